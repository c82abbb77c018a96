// The game's command line, whatever it holds (arguments separated by NUL
// bytes): parsed, and the game's options read and acted on by a fresh
// headless engine, as at a start (no scene is loaded: that would go to the
// network).

#include <memory>
#include <vector>

#include "FuzzSupport.h"
#include "Game.h"
#include "platform/app/CommandLine.h"

using namespace tq;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::Quiet();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> args{"torquella"};
  std::string current;
  for (std::size_t i = 0; i < size && args.size() < 64; ++i) {
    if (data[i] == '\0') {
      args.push_back(current);
      current.clear();
    } else {
      current.push_back(static_cast<char>(data[i]));
    }
  }
  if (!current.empty()) args.push_back(current);
  std::vector<const char*> argv;
  for (const auto& a : args) argv.push_back(a.c_str());

  CommandLine cli("torquella");
  AddGameOptions(cli);
  if (!cli.Parse(static_cast<int>(argv.size()), argv.data())) {
    if (cli.error().empty()) fuzz::Fail("a refusal without a reason");
    return 0;
  }
  cli.Usage();
  Engine::Config config;
  config.headless = true;
  auto engine = std::make_unique<Engine>(config);
  RegisterGame(*engine, cli);
  FirstSceneName();
  return 0;
}
