#pragma once
// Shared pieces of the services tests: a fixed remote configuration, and
// running frames while worker threads answer (the local HTTP server is in
// TestServer.h).

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Game.h"
#include "platform/remote_config/RemoteConfig.h"
#include "platform/testing/Harness.h"
#include "services/AdsListener.h"

namespace tq::testutil {

// Remote values fixed by the test; keys it does not name read as unset.
class FixedRemoteConfig : public RemoteConfig {
 public:
  std::map<std::string, ConfigDefault> values;
  void CheckAndFixDependencies(std::function<void(DependencyStatus)> answer) override {
    answer(DependencyStatus::Available);
  }
  void SetDefaults(std::map<std::string, ConfigDefault>, std::function<void()> done) override {
    if (done) done();
  }
  void Fetch(double, std::function<void(TaskOutcome)> done) override {
    if (done) done(TaskOutcome::Completed);
  }
  ConfigInfo Info() const override { return {}; }
  void Activate(std::function<void(bool)> done) override {
    if (done) done(false);
  }
  ConfigValue GetValue(const std::string& key) const override {
    auto it = values.find(key);
    if (it == values.end()) return ConfigValue(std::string{}, ValueSource::Static);
    return ConfigValue(it->second, ValueSource::Remote);
  }
};

// Runs frames until `done` holds or `maxFrames` have run. While a worker
// thread's answer is in flight a headless frame waits for it (up to one
// frame's length), so the frames keep pace with the outside world without
// any sleep here, and the bound is at most maxFrames / 60 seconds of waiting.
inline bool RunUntilAnswered(Harness& h, const std::function<bool()>& done, int maxFrames = 600) {
  return h.RunUntil(done, maxFrames);
}

// Counts what the ad manager tells its listeners.
struct AdRecorder : AdsListener {
  int interstitialClosed = 0;
  std::vector<bool> rewards;
  void onAdLoadClosed() override {}
  void onAdInterstitialClosed() override { ++interstitialClosed; }
  void onAdRewardClosed(bool result) override { rewards.push_back(result); }
};

// Registers the game's scenes with the given command-line options.
inline void RegisterGameWith(Engine& engine, std::vector<std::string> args = {}) {
  CommandLine cli("torquella");
  AddGameOptions(cli);
  std::vector<const char*> argv{"torquella"};
  for (const auto& a : args) argv.push_back(a.c_str());
  cli.Parse(static_cast<int>(argv.size()), argv.data());
  RegisterGame(engine, cli);
}

}  // namespace tq::testutil
