/*
 * Gives the fuzz drivers one engine and one scratch folder, each made on first use and held in a
 * function-local static, so later calls return the same object. Drivers write their input there
 * with WriteFile and empty the folder with ClearScratch between inputs. A broken property, or a
 * folder that cannot be made, ends in Fail, whose abort the fuzzer sees as a crash.
 */
#include "FuzzSupport.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>

#include "platform/log/Log.h"

namespace tq::fuzz {

namespace fs = std::filesystem;

void Quiet() { Log::SetEcho(false); }

Engine& SharedEngine() {
  static std::unique_ptr<Engine> engine = [] {
    Engine::Config config;
    config.headless = true;
    return std::make_unique<Engine>(config);
  }();
  return *engine;
}

const fs::path& Scratch() {
  static const fs::path dir = [] {
    const fs::path base = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    std::string tmpl = (base / "torquella-fuzz-XXXXXX").string();
    // mkdtemp writes the real name over the X's in place, so tmpl is copied to a path only
    // afterwards.
    if (!mkdtemp(tmpl.data())) Fail("cannot make a scratch folder");
    const fs::path made = tmpl;
    // Removed at the end of the run; a crash leaves it for a look.
    std::atexit([] {
      std::error_code ec;
      fs::remove_all(Scratch(), ec);
    });
    return made;
  }();
  return dir;
}

void ClearScratch() {
  std::error_code ec;
  // Deletes the entries but keeps the folder, because Scratch() goes on returning the same path.
  for (const auto& e : fs::directory_iterator(Scratch(), ec)) fs::remove_all(e.path(), ec);
}

void WriteFile(const fs::path& file, const std::uint8_t* data, std::size_t size) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

void Fail(const std::string& what) {
  std::fprintf(stderr, "fuzz property failed: %s\n", what.c_str());
  std::abort();
}

}  // namespace tq::fuzz
