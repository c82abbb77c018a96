/*
 * Checks how the manager signs in and what it stores and reports, using a games service that works
 * locally and can be told to fail. Requests are answered on a later frame, so a test calls the
 * manager, runs a frame or two and then reads the service. Wins and completed modes go into the
 * settings whatever the sign-in does, while the service sees them just after a successful one. The
 * last test uses the service alone and checks its file.
 */
#include <gtest/gtest.h>

#include "platform/service_hub/ServiceHub.h"
#include "platform/settings/SettingsStore.h"
#include "services/GamesServiceIds.h"
#include "services/PlayServicesManager.h"
#include "support/ServiceTestUtil.h"
#include "support/TempDir.h"

using namespace tq;

namespace {

class PlayServicesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test needs the local service itself, for its failure switch and its counters, and not
    // just the interface the hub returns.
    games = dynamic_cast<LocalGamesService*>(&ServiceHub::Get().games());
    manager = SceneObject::Create("PlayServicesManager")->AddComponent<PlayServicesManager>();
    h.RunFrames(1);
  }
  Harness h;
  LocalGamesService* games = nullptr;
  PlayServicesManager* manager = nullptr;
};

TEST(PlayServicesSignIn, OneAutomaticSignInPerStartEvenAfterAFailure) {
  for (bool fails : {true, false}) {
    SCOPED_TRACE(fails ? "failing" : "succeeding");
    // Each pass needs its own harness, because the single automatic sign-in is counted per start.
    // That is also why the fixture, which already creates a manager, is not used.
    Harness local;
    auto* g = dynamic_cast<LocalGamesService*>(&ServiceHub::Get().games());
    g->failAuthentication = fails;
    auto* m = SceneObject::Create("PlayServicesManager")->AddComponent<PlayServicesManager>();
    local.RunFrames(1);
    EXPECT_TRUE(g->active());
    m->LoginGPS();
    local.RunFrames(2);
    // The first sign-in has been answered by now, so this call tests that even a failed attempt is
    // not repeated.
    m->LoginGPS();
    local.RunFrames(2);
    EXPECT_EQ(g->authenticationCount, 1);
    EXPECT_EQ(m->initialized(), !fails);
    EXPECT_EQ(local.log().Contains("Login succes"), !fails);
    EXPECT_EQ(local.log().Contains("Login failed"), fails);
    if (fails) { EXPECT_TRUE(local.log().Contains("Error: " + g->failureText)); }
  }
}

TEST_F(PlayServicesTest, WinsAreCountedWhateverTheAnswerAndTheTotalIsPostedAfterSignIn) {
  // Starting at 4 shows that the manager adds to the stored total: the three wins below make it 5,
  // 6 and 7.
  Settings::SetInt("RaceWon", 4);
  manager->IncrementRaceWon();  // not signed in: counted, nothing posted
  h.RunFrames(2);
  EXPECT_EQ(Settings::GetInt("RaceWon", 0), 5);
  EXPECT_TRUE(games->reportedScores().empty());

  games->failAuthentication = true;
  manager->LoginGPS();
  h.RunFrames(2);
  manager->IncrementRaceWon();
  h.RunFrames(2);
  EXPECT_EQ(Settings::GetInt("RaceWon", 0), 6);
  EXPECT_TRUE(games->reportedScores().empty());

  // Signing in later through a screen button posts the full total at the next win.
  games->failAuthentication = false;
  manager->ShowLeaderboardUI();
  h.RunFrames(2);
  EXPECT_TRUE(manager->initialized());
  EXPECT_EQ(games->screen(), LocalGamesService::ScreenKind::Leaderboard);
  // Two earlier wins were never posted, yet one post is enough, because the full total of 7 is
  // sent and not a single win.
  manager->IncrementRaceWon();
  h.RunFrames(2);
  EXPECT_EQ(Settings::GetInt("RaceWon", 0), 7);
  ASSERT_EQ(games->reportedScores().size(), 1u);
  EXPECT_EQ(games->reportedScores()[0], std::make_pair(GamesServiceIds::leaderboard_score, std::int64_t{7}));
}

TEST_F(PlayServicesTest, AchievementsAreStoredEvenWhenSignInFails) {
  games->failAuthentication = true;
  manager->UnlockedAchievementRaceModeCompleted();
  // Read before any frame has run, so the setting cannot depend on the answer to the sign-in.
  EXPECT_EQ(Settings::GetInt("RaceModeCompleted", 0), 1);  // at once
  h.RunFrames(2);
  EXPECT_TRUE(games->achievements().empty());
  games->failAuthentication = false;
  // The test never calls LoginGPS, so unlocking an achievement must sign in by itself. The
  // progress is then reported as 100 percent under the id from the build values.
  manager->UnlockedAchievementTimeModeCompleted();
  h.RunFrames(2);
  EXPECT_EQ(Settings::GetInt("TimeModeCompleted", 0), 1);
  EXPECT_DOUBLE_EQ(games->achievements().at(ServiceHub::Get().build().Get("achievement_time_mode_completed")), 100.0);
}

TEST_F(PlayServicesTest, ScreenButtonsAuthenticateEveryTime) {
  manager->LoginGPS();
  h.RunFrames(2);
  const int before = games->authenticationCount;
  manager->ShowAchievementsUI();
  manager->ShowAchievementsUI();
  h.RunFrames(2);
  // Counted from the number before, because the automatic sign-in has already added one. Both
  // calls authenticate although the player is signed in.
  EXPECT_EQ(games->authenticationCount, before + 2);
  EXPECT_EQ(games->screen(), LocalGamesService::ScreenKind::Achievements);
}

TEST(LocalGamesServiceTest, ProgressIsKeptInTheDataDirectory) {
  TempDir dir;
  auto queue = std::make_shared<MainThreadQueue>();
  {
    LocalGamesService g(queue, dir.path() / "games.json");
    g.Authenticate(nullptr);
    // No frames run here, so the queue is emptied by hand to deliver the sign-in before anything
    // is reported.
    queue->Drain();
    g.ReportProgress("ach", 100.0, nullptr);
    g.ReportScore(12, "board", nullptr);
    g.ReportScore(3, "board", nullptr);  // the best score stays
  }
  // The first service has gone out of scope, so this one can know the values just from the file.
  // Of the scores 12 and 3 it must hold 12.
  LocalGamesService again(queue, dir.path() / "games.json");
  EXPECT_DOUBLE_EQ(again.achievements().at("ach"), 100.0);
  EXPECT_EQ(again.bestScores().at("board"), 12);
}

}  // namespace
