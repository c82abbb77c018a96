/*
 * Holds achievement progress and best scores in maps, loaded once at construction and written back
 * whole after each accepted report. The maps change during the call itself, while the answer is
 * posted to the main-thread queue. Sign-in is the exception: signedIn_ changes only when the
 * posted answer runs, so a report made between Authenticate and its answer is refused.
 */
#include "platform/games/GamesService.h"

#include <cstdlib>
#include <nlohmann/json.hpp>

#include "platform/files/AtomicFile.h"
#include "platform/files/PlayerFiles.h"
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
  const JsonFile read = ReadJsonObjectFile(file_, "Games service", "starting without achievements");
  if (!read.ok) return;
  const nlohmann::json& doc = read.doc;
  // Entries of the wrong type are skipped singly, so one bad value does not cost the rest.
  // Progress may be any number; a score must be an integer, so 12.5 is dropped there.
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
  // The login name comes from the environment and need not be UTF-8.
  const std::string text = doc.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
  std::string error;
  if (!WriteFileAtomically(file_, text, error)) Log::Warning("Games service: " + error);
}

void LocalGamesService::Authenticate(std::function<void(bool, const std::string&)> answer) {
  ++authenticationCount;
  const bool ok = !failAuthentication;
  const std::string error = ok ? std::string() : failureText;
  // The outcome is fixed at the call, so flipping failAuthentication later does not change an
  // answer under way. The lambda holds a bare `this`: the service must still exist when the queue
  // runs it.
  mainThread_->Post([this, ok, error, answer = std::move(answer)] {
    signedIn_ = ok;
    if (answer) answer(ok, error);
  });
}

void LocalGamesService::ReportProgress(const std::string& achievementId, double percent,
                                       std::function<void(bool)> answer) {
  const bool ok = signedIn_;
  if (ok) {
    // A new achievement starts at 0, and a lower percentage than the stored one changes nothing.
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
    // The 1001st entry makes the oldest 500 go, leaving 501, so the costly shift is rare.
    reported_.emplace_back(leaderboardId, score);
    // Kept for a look at the latest only: a long session must not grow it for ever.
    if (reported_.size() > 1000) reported_.erase(reported_.begin(), reported_.begin() + 500);
    // Looking for the entry first lets a negative first score be stored; a default of 0 would beat
    // it.
    auto it = scores_.find(leaderboardId);
    if (it == scores_.end() || score > it->second) scores_[leaderboardId] = score;
    Save();
  }
  mainThread_->Post([ok, answer = std::move(answer)] {
    if (answer) answer(ok);
  });
}

}  // namespace tq
