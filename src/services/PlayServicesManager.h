#pragma once
// Signs the player in to the games service, unlocks the mode-completion
// achievements, counts won races and time trials and posts the total as the
// leaderboard score, and opens the service's two screens.

#include <string>

#include "game_data/StoreKeys.h"
#include "platform/app/KeepFirstInstance.h"
#include "platform/scene/Component.h"

namespace tq {

class PlayServicesManager : public Component, public KeepFirstInstance<PlayServicesManager> {
 public:
  void Awake() override;
  void Start() override;

  void LoginGPS();
  void ShowAchievementsUI();
  void ShowLeaderboardUI();
  void UnlockedAchievementRaceModeCompleted();
  void UnlockedAchievementTimeModeCompleted();
  void IncrementRaceWon();

  bool initialized() const { return _initialized; }
  bool alreadyTryLogin() const { return _alreadyTryLogin; }

 private:
  void SignOut();
  void UnlockAchievement(const std::string& achievementId, const StoreKey& storeKey);

  bool _initialized = false;
  bool _alreadyTryLogin = false;
};

}  // namespace tq
