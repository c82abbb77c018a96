/*
 * Checks a replay by playing it in a child process. Run, on the server's side, writes the bytes
 * into a folder made for this check, starts the program with --check-replay, waits up to a
 * deadline and turns the exit code and the first printed line into a ReplayOutcome. RunHere is
 * what the child executes: it caps its own memory, runs the engine headless and returns the exit
 * code that Run looks at.
 */
#include "server/ReplayCheck.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

#include "Game.h"
#include "game_data/BestTimes.h"
#include "game_data/ModeRace.h"
#include "game_data/StoreKeys.h"
#include "platform/app/Application.h"
#include "platform/app/Backend.h"
#include "platform/app/CommandLine.h"
#include "platform/app/Engine.h"
#include "platform/log/Log.h"

extern char** environ;

namespace tq::server {

namespace fs = std::filesystem;

namespace {

// A check process may take this much memory; a replay within the size
// limit plays in a fraction of it.
constexpr rlim_t kCheckMemoryBytes = rlim_t{1} << 30;

// AddressSanitizer reserves terabytes of address space for its shadow, so
// under it the cap would stop every check before it starts.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kCapAddressSpace = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kCapAddressSpace = false;
#else
constexpr bool kCapAddressSpace = true;
#endif
#else
constexpr bool kCapAddressSpace = true;
#endif

// A file that cannot be opened gives an empty string; for the result line, the JSON parse in Run
// then refuses it.
std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The last error line of the check's log: the game's own reason.
std::string LastError(const std::string& log) {
  std::string last;
  std::istringstream in(log);
  // The marker is seven characters long, so "error: wrong lap" gives "wrong lap". A log without
  // the marker gives an empty string.
  for (std::string line; std::getline(in, line);)
    if (const auto at = line.find("error: "); at != std::string::npos) last = line.substr(at + 7);
  return last;
}

// Numbers the check folders: checks may run at the same time in one process, where the process id
// alone would give them all the same folder.
std::atomic<unsigned> g_checkSerial{0};

}  // namespace

int ReplayCheck::RunHere(const std::string& file, const fs::path& dataDir) {
  // Set before the engine exists, so that all it allocates counts. The cap of 1 << 30 bytes is 1
  // GiB and binds this process, not the server that started it.
  if (kCapAddressSpace) {
    rlimit memory{kCheckMemoryBytes, kCheckMemoryBytes};
    setrlimit(RLIMIT_AS, &memory);
  }
  CommandLine cli("torquella-server");
  AddGameOptions(cli);
  const char* argv[] = {"torquella-server", "--replay", file.c_str()};
  if (!cli.Parse(3, argv)) return 2;
  Engine::Config config;
  config.headless = true;
  config.dataDir = dataDir;
  Engine engine(config);
  // Consent belongs to a player; the check has none to ask.
  store_keys::kUserGaveConsent.Set(1);
  RegisterGame(engine, cli);
  engine.LoadSceneNow(FirstSceneName());
  HeadlessBackend backend;
  const int rc = engine.Run(backend, -1);
  // A non-zero engine result goes first; the application's exit code counts only when that is 0.
  return rc != 0 ? rc : Application::exitCode();
}

ReplayOutcome ReplayCheck::Run(const std::string& program, const std::string& bytes, const fs::path& workDir,
                               double timeoutSeconds) {
  ReplayOutcome out;
  const fs::path dir = workDir / ("check-" + std::to_string(getpid()) + "-" + std::to_string(++g_checkSerial));
  std::error_code ec;
  // Process ids come round again, so a folder of this name may be left from an earlier run; its
  // old output must not be read as this check's.
  fs::remove_all(dir, ec);
  fs::create_directories(dir, ec);
  const fs::path file = dir / "claim.tqreplay", stdoutFile = dir / "out.txt", logFile = dir / "log.txt";
  {
    std::ofstream f(file, std::ios::binary);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!f) {
      out.reason = "the server cannot write the replay to check it";
      fs::remove_all(dir, ec);
      return out;
    }
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child gets an empty input, and its output and log go to separate files so that log text
  // cannot mix with the result line.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, stdoutFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  const std::string fileArg = file.string(), dirArg = dir.string();
  const char* argv[] = {program.c_str(), "--check-replay", fileArg.c_str(), "--data-dir", dirArg.c_str(), nullptr};
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, const_cast<char* const*>(argv), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    out.reason = "the server cannot start a replay check";
    fs::remove_all(dir, ec);
    return out;
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
  int status = 0;
  bool timedOut = false;
  for (;;) {
    // WNOHANG returns 0 while the child still runs, so the loop comes round about every 5 ms and
    // can notice the deadline.
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid || (done < 0 && errno != EINTR)) break;
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      // The killed child must still be waited for, or it would stay behind as a zombie.
      waitpid(pid, &status, 0);
      timedOut = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  const std::string printed = ReadAll(stdoutFile), log = ReadAll(logFile);
  // Both files are in memory by now, so the folder can go before any of the returns below.
  fs::remove_all(dir, ec);
  if (timedOut) {
    out.reason = "the replay took too long to play";
    return out;
  }
  // A child ended by a signal, as in a crash, has no exit code and is refused like one that
  // returned non-zero.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    const std::string why = LastError(log);
    out.reason = "the replay does not play as recorded" + (why.empty() ? std::string() : ": " + why);
    return out;
  }
  // Without a newline, find gives npos and substr takes the whole text. The last argument makes
  // broken JSON a discarded value instead of an exception, and is_object refuses that below.
  const auto line = nlohmann::json::parse(printed.substr(0, printed.find('\n')), nullptr, false);
  if (!line.is_object() || !line.contains("mode") || !line["mode"].is_string()) {
    out.reason = "the replay has no finish";
    return out;
  }
  const auto mode = ModeFromName(line["mode"].get<std::string>());
  out.mode = mode ? ModeValue(*mode) : -1;
  out.track = line.value("track", -1);
  out.car = line.value("car", -1);
  out.won = line.value("won", false);
  out.ms = BestTimes::ToMilliseconds(line.value("race_time", 0.0));
  out.played = true;
  return out;
}

}  // namespace tq::server
