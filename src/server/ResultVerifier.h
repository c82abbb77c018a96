#pragma once
// Decides whether a posted result stands: the replay is read and bounded
// first (cheap refusals need no simulation), then played by a check
// process, and the claim must be what the simulation gives: a win, on the
// track, with the car, in the mode and in the time claimed.

#include <cstdint>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "race/Replay.h"
#include "server/ReplayCheck.h"

namespace tq::server {

struct ResultClaim {
  std::int32_t mode = 0, track = 0, car = 0;
  std::int32_t ms = 0;
};

class ResultVerifier {
 public:
  struct Settings {
    std::string program;  // this program, started again for each check
    std::filesystem::path workDir;
    double checkSeconds = 60.0;
    std::size_t maxReplayBytes = 1u << 20;
    nlohmann::json remoteConfig = nlohmann::json::object();
  };
  explicit ResultVerifier(Settings s) : s_(std::move(s)) {}

  // The reason a claim cannot stand before playing it, if any; `replay`
  // is the decoded file.
  std::optional<std::string> Precheck(const ResultClaim& claim, const std::string& bytes, Replay& replay) const;
  // Plays the replay; the reason it does not give the claim, if any.
  std::optional<std::string> Play(const ResultClaim& claim, const std::string& bytes) const;

  // What the games run with for a whole-number key: the remote
  // configuration's value where the game would take it, else the default.
  std::int32_t TuningInForce(const std::string& key) const;
  std::size_t maxReplayBytes() const { return s_.maxReplayBytes; }

 private:
  Settings s_;
};

}  // namespace tq::server
