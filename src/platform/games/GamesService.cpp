#include "platform/games/GamesService.h"

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/files/AtomicFile.h"
#include "platform/log/Log.h"
#include "platform/service_hub/MainThreadQueue.h"

namespace tq {

namespace fs = std::filesystem;

LocalGamesService::LocalGamesService(std::shared_ptr<MainThreadQueue> mainThread, fs::path file)
    : mainThread_(std::move(mainThread)), file_(std::move(file)) {
  if (const char* user = std::getenv("USER"); user && *user) playerName_ = user;
  Load();
}

void LocalGamesService::Load() {
  if (file_.empty()) return;
  std::error_code ec;
  if (!fs::exists(file_, ec)) return;
  std::ifstream in(file_, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  const auto doc = nlohmann::json::parse(ss.str(), nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    Log::Warning("Games service: " + file_.string() + " is unreadable; starting without achievements");
    return;
  }
  if (auto it = doc.find("achievements"); it != doc.end() && it->is_object())
    for (const auto& [k, v] : it->items())
      if (v.is_number()) achievements_[k] = v.get<double>();
  if (auto it = doc.find("leaderboards"); it != doc.end() && it->is_object())
    for (const auto& [k, v] : it->items())
      if (v.is_number_integer()) scores_[k] = v.get<std::int64_t>();
}

void LocalGamesService::Save() const {
  if (file_.empty()) return;
  nlohmann::json doc;
  doc["player"] = playerName_;
  doc["achievements"] = achievements_;
  doc["leaderboards"] = scores_;
  std::string error;
  if (!WriteFileAtomically(file_, doc.dump(2) + "\n", error)) Log::Warning("Games service: " + error);
}

void LocalGamesService::Authenticate(std::function<void(bool, const std::string&)> answer) {
  ++authenticationCount;
  const bool ok = !failAuthentication;
  const std::string error = ok ? std::string() : failureText;
  mainThread_->Post([this, ok, error, answer = std::move(answer)] {
    signedIn_ = ok;
    if (answer) answer(ok, error);
  });
}

void LocalGamesService::ReportProgress(const std::string& achievementId, double percent,
                                       std::function<void(bool)> answer) {
  const bool ok = signedIn_;
  if (ok) {
    double& p = achievements_[achievementId];
    if (percent > p) p = percent;
    Save();
  }
  mainThread_->Post([ok, answer = std::move(answer)] {
    if (answer) answer(ok);
  });
}

void LocalGamesService::ReportScore(std::int64_t score, const std::string& leaderboardId,
                                    std::function<void(bool)> answer) {
  const bool ok = signedIn_;
  if (ok) {
    reported_.emplace_back(leaderboardId, score);
    auto it = scores_.find(leaderboardId);
    if (it == scores_.end() || score > it->second) scores_[leaderboardId] = score;
    Save();
  }
  mainThread_->Post([ok, answer = std::move(answer)] {
    if (answer) answer(ok);
  });
}

}  // namespace tq
