#pragma once
// The games service: a local player, authentication, achievement progress,
// leaderboard scores, and the achievements and leaderboard screens. Answers
// come later, on the main thread.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace tq {

class MainThreadQueue;

struct GamesClientConfiguration {};  // default settings

class GamesService {
 public:
  virtual ~GamesService() = default;
  virtual void InitializeInstance(const GamesClientConfiguration& config) = 0;
  virtual void SetDebugLog(bool on) = 0;
  virtual void Activate() = 0;  // becomes the provider of the social interface
  virtual void Authenticate(std::function<void(bool success, const std::string& error)> answer) = 0;
  virtual void ShowAchievementsUI() = 0;
  virtual void ShowLeaderboardUI() = 0;
  virtual void ReportProgress(const std::string& achievementId, double percent, std::function<void(bool)> answer) = 0;
  virtual void ReportScore(std::int64_t score, const std::string& leaderboardId, std::function<void(bool)> answer) = 0;
  virtual void SignOut() = 0;
};

// Desktop games service: a local player profile; achievements and the best
// score per leaderboard kept in a JSON file of the data directory. The two
// screens are state that the game draws. Authentication failure can be
// switched on (tests, or a player who cancels).
class LocalGamesService : public GamesService {
 public:
  enum class ScreenKind { None, Achievements, Leaderboard };

  LocalGamesService(std::shared_ptr<MainThreadQueue> mainThread, std::filesystem::path file);

  void InitializeInstance(const GamesClientConfiguration&) override { initialized_ = true; }
  void SetDebugLog(bool on) override { debugLog_ = on; }
  void Activate() override { active_ = true; }
  void Authenticate(std::function<void(bool, const std::string&)> answer) override;
  void ShowAchievementsUI() override { screen_ = ScreenKind::Achievements; }
  void ShowLeaderboardUI() override { screen_ = ScreenKind::Leaderboard; }
  void ReportProgress(const std::string& achievementId, double percent, std::function<void(bool)> answer) override;
  void ReportScore(std::int64_t score, const std::string& leaderboardId, std::function<void(bool)> answer) override;
  void SignOut() override { signedIn_ = false; }

  ScreenKind screen() const { return screen_; }
  void CloseScreen() { screen_ = ScreenKind::None; }
  bool signedIn() const { return signedIn_; }
  bool active() const { return active_; }
  const std::string& playerName() const { return playerName_; }
  const std::map<std::string, double>& achievements() const { return achievements_; }
  const std::map<std::string, std::int64_t>& bestScores() const { return scores_; }
  // The scores reported in this run, newest last (leaderboard, score); the
  // newest 1000 at most.
  const std::vector<std::pair<std::string, std::int64_t>>& reportedScores() const { return reported_; }

  // Switches.
  bool failAuthentication = false;
  std::string failureText = "The player cancelled the sign-in";
  int authenticationCount = 0;

 private:
  void Load();
  void Save() const;
  std::shared_ptr<MainThreadQueue> mainThread_;
  std::filesystem::path file_;
  std::string playerName_ = "Player";
  bool initialized_ = false, debugLog_ = false, active_ = false, signedIn_ = false;
  ScreenKind screen_ = ScreenKind::None;
  std::map<std::string, double> achievements_;
  std::map<std::string, std::int64_t> scores_;
  std::vector<std::pair<std::string, std::int64_t>> reported_;
};

}  // namespace tq
