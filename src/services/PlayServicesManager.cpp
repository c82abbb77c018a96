/*
 * Signs the player in to the games service and reports achievements and wins to it. Operations
 * that need an account go through Authenticate and do their work in its success callback, while
 * the store keys are written whether or not that succeeds. Awake has to claim the instance before
 * Start, which sets the service up only for the claimed one. _initialized records a successful
 * sign-in, and IncrementRaceWon posts only when it is set.
 */
#include "services/PlayServicesManager.h"

#include "game_data/StoreKeys.h"
#include "platform/log/Log.h"
#include "platform/scene/Ref.h"
#include "platform/service_hub/ServiceHub.h"
#include "platform/settings/SettingsStore.h"
#include "services/GamesServiceIds.h"
#include "services/WorldLeaderboard.h"

namespace tq {

namespace {

GamesService& Games() { return ServiceHub::Get().games(); }

void LogLoginFailed(const std::string& error) {
  Log::Info("Login failed");
  Log::Info("Error: " + error);
}

// Runs `onSuccess` on the manager after a successful authentication; a
// failure is logged and ends the operation.
template <class F>
void Authenticate(PlayServicesManager* m, F onSuccess) {
  // The answer may arrive after the manager is destroyed; the Ref then gives null and onSuccess is
  // skipped.
  Ref<PlayServicesManager> self(m);
  Games().Authenticate([self, onSuccess](bool success, const std::string& error) {
    if (!success) {
      LogLoginFailed(error);
      return;
    }
    // Signed in to the games service: to the games server too, when there is one.
    if (WorldLeaderboard* w = WorldLeaderboard::Instance()) w->SignIn();
    if (PlayServicesManager* p = self.get()) onSuccess(*p);
  });
}

}  // namespace

void PlayServicesManager::Awake() { ClaimInstance(this, Survive::Yes); }

void PlayServicesManager::Start() {
  // A duplicate must not set the service up a second time.
  if (Instance() != this) return;
  GamesService& games = Games();
  games.InitializeInstance(GamesClientConfiguration{});
  games.SetDebugLog(true);
  games.Activate();
}

void PlayServicesManager::LoginGPS() {
  // One attempt per manager: the flag stays set after a failure. The calls below do not test it,
  // so opening a screen can still sign the player in.
  if (_initialized || _alreadyTryLogin) return;
  _alreadyTryLogin = true;
  Authenticate(this, [](PlayServicesManager& m) {
    Log::Info("Login succes");
    m._initialized = true;
  });
}

void PlayServicesManager::ShowAchievementsUI() {
  Authenticate(this, [](PlayServicesManager& m) {
    Games().ShowAchievementsUI();
    m._initialized = true;
  });
}

void PlayServicesManager::ShowLeaderboardUI() {
  Authenticate(this, [](PlayServicesManager& m) {
    Games().ShowLeaderboardUI();
    m._initialized = true;
  });
}

void PlayServicesManager::UnlockAchievement(const std::string& achievementId, const StoreKey& storeKey) {
  Authenticate(this, [achievementId](PlayServicesManager& m) {
    Games().ReportProgress(achievementId, 100.0, [](bool) {});
    if (WorldLeaderboard* w = WorldLeaderboard::Instance()) w->PostAchievement(achievementId, 100.0);
    m._initialized = true;
  });
  // Outside the callback on purpose of order: the unlock is stored even when signing in fails.
  storeKey.Set(1);
}

void PlayServicesManager::UnlockedAchievementRaceModeCompleted() {
  UnlockAchievement(GamesServiceIds::achievement_mode_completed, store_keys::kRaceModeCompleted);
}

void PlayServicesManager::UnlockedAchievementTimeModeCompleted() {
  UnlockAchievement(ServiceHub::Get().build().Get("achievement_time_mode_completed"), store_keys::kTimeModeCompleted);
}

void PlayServicesManager::IncrementRaceWon() {
  // The running total is posted, not a single win: with 4 stored, 5 is sent. Wins made while
  // signed out are therefore included in the next post.
  const std::int32_t won = store_keys::kRaceWon.Get() + 1;
  if (_initialized) {
    Authenticate(this, [won](PlayServicesManager&) {
      Games().ReportScore(won, GamesServiceIds::leaderboard_score, [](bool) {});
    });
  }
  store_keys::kRaceWon.Set(won);
}

void PlayServicesManager::SignOut() { Games().SignOut(); }

}  // namespace tq
