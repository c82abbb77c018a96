/*
 * Exercises the cash balance, car prices, track rewards, track choice, loading overlay and track
 * buttons as components on scene objects inside a Harness. The cash and price tests put their
 * starting values into the settings store or a fixed remote config, then build a DataObject and
 * run a frame before they read anything. That order matters, because the components take over the
 * stored balance and the car tables once they run. The settings store is also the link between a
 * balance and the next start of the game, and between won races and the buttons that are unlocked.
 */
#include <gtest/gtest.h>

#include "game_data/CashValues.h"
#include "game_data/DataManager.h"
#include "game_data/GameCounts.h"
#include "game_data/GlobalCash.h"
#include "game_data/LoadingMenu.h"
#include "game_data/TrackLocker.h"
#include "game_data/TrackandModesManager.h"
#include "platform/service_hub/ServiceHub.h"
#include "platform/settings/SettingsStore.h"
#include "support/ServiceTestUtil.h"
#include "support/TempDir.h"

using namespace tq;
using namespace tq::testutil;

namespace {

// Puts the three data components on one scene object, as the tests need them together. The
// pointers are plain references to components of that object, and nothing here deletes them.
// Create it after the Harness, and run a frame before reading balances or tables.
struct DataObject {
  DataObject() {
    SceneObject* o = SceneObject::Create("DataManager");
    data = o->AddComponent<DataManager>();
    cash = o->AddComponent<GlobalCash>();
    values = o->AddComponent<CashValues>();
  }
  DataManager* data;
  GlobalCash* cash;
  CashValues* values;
};

TEST(GlobalCashTest, PayAtEqualBalanceRefuseBelowAndStoreEveryChange) {
  struct Case {
    int balance, cost;
    bool paid;
    int after;
  };
  // A negative cost would add coins: refused.
  for (const Case c : std::vector<Case>{{700, 700, true, 0},
                                        {700, 701, false, 700},
                                        {1000, 400, true, 600},
                                        {0, 0, true, 0},
                                        {700, -500, false, 700}}) {
    // Folds both numbers into one label that tells the rows apart: 700 and 701 show as 7000701,
    // 700 and -500 as 6999500.
    SCOPED_TRACE(c.balance * 10000 + c.cost);
    Harness h;
    Settings::SetInt("SavedCash", c.balance);
    DataObject d;
    h.RunFrames(1);
    EXPECT_EQ(d.cash->getCash(), c.balance);
    EXPECT_EQ(d.cash->pay(c.cost), c.paid);
    // TotalCash and the stored setting must be right as soon as pay returns, whether it paid or
    // refused; CashValue is checked only after a further frame.
    EXPECT_EQ(d.cash->TotalCash, c.after);
    EXPECT_EQ(Settings::GetInt("SavedCash", -1), c.after);
    h.RunFrames(1);
    EXPECT_EQ(d.cash->CashValue, c.after);
  }
}

TEST(GlobalCashTest, RewardsAreStoredAtOnceAndSurviveARestart) {
  TempDir dir;
  Engine::Config cfg;
  cfg.dataDir = dir.path();
  {
    // The inner scope ends the first Harness before the second starts on the same data folder, so
    // the 350 can only come from what was saved there.
    Harness h(cfg);
    DataObject d;
    h.RunFrames(1);
    d.cash->increaseCash(150);
    // No frame runs between the reward and this check, so a store that waited for the next frame
    // would fail it.
    EXPECT_EQ(Settings::GetInt("SavedCash", 0), 150);
    d.cash->increaseCash(200);
  }
  Harness h(cfg);
  DataObject d;
  h.RunFrames(1);
  EXPECT_EQ(d.cash->TotalCash, 350);
}

TEST(GlobalCashTest, BalanceDoesNotWrapPastTheLargestAmount) {
  Harness h;
  // 2147483000 + 1000 is 353 more than a 32-bit int holds; the sum must stop at 2147483647 instead
  // of turning negative.
  Settings::SetInt("SavedCash", 2147483000);
  DataObject d;
  h.RunFrames(1);
  d.cash->increaseCash(1000);
  EXPECT_EQ(d.cash->TotalCash, 2147483647);
}

TEST(CashValuesTest, DefaultTablesAndTrackRewards) {
  Harness h;
  // Installed before the components exist, because the car tables are read only once and a later
  // config would go unseen.
  ServiceHub::Get().SetRemoteConfig(std::make_unique<FixedRemoteConfig>());
  DataObject d;
  h.RunFrames(1);
  EXPECT_EQ(d.values->carValuesList, (std::vector<std::int32_t>{0, 400, 700, 1000, 1500}));
  EXPECT_EQ(d.values->carCantRewardList, (std::vector<std::int32_t>{0, 0, 5, 0, 10}));
  EXPECT_EQ(d.values->getCarValue(2), 700);
  EXPECT_EQ(d.values->getCarReward(3), 0);
  // 9 and 10 sit on either side of the step from 150 to 200, 17 is the last track and 18 the first
  // index past it.
  EXPECT_EQ(d.values->getTrackReward(5), 100);
  EXPECT_EQ(d.values->getTrackReward(9), 150);
  EXPECT_EQ(d.values->getTrackReward(10), 200);
  EXPECT_EQ(d.values->getTrackReward(17), 200);
  EXPECT_EQ(d.values->getTrackReward(18), 0);  // out of range: logged, no crash
}

// A negative price would pay the player for a car, a negative count unlock it
// with the first video: both read as the car's default, with a log line.
TEST(CashValuesTest, NegativePricesAndCountsReadAsTheDefault) {
  Harness h;
  auto* config = ServiceHub::Get().SetRemoteConfig(std::make_unique<FixedRemoteConfig>());
  config->values["car1_cant_cash"] = std::int64_t{-500};
  config->values["car2_cant_reward"] = std::int64_t{-1};
  DataObject d;
  h.RunFrames(1);
  EXPECT_EQ(d.values->getCarValue(1), 400);
  EXPECT_EQ(d.values->getCarReward(2), 5);
  EXPECT_TRUE(h.log().Contains("car1_cant_cash = -500 is a negative price"));
  EXPECT_TRUE(h.log().Contains("car2_cant_reward = -1 is a negative count"));
}

TEST(CashValuesTest, CarTablesAreReadOnce) {
  Harness h;
  auto* config = ServiceHub::Get().SetRemoteConfig(std::make_unique<FixedRemoteConfig>());
  config->values["car1_cant_cash"] = std::int64_t{444};
  DataObject d;
  h.RunFrames(1);
  // A second frame passes with the new price in the config, yet 444 must stay: prices do not
  // change under a running game.
  config->values["car1_cant_cash"] = std::int64_t{999};
  h.RunFrames(1);
  EXPECT_EQ(d.values->getCarValue(1), 444);
}

TEST(DataManagerTest, NextRaceWrapsAfterTheLastTrack) {
  Harness h;
  DataObject d;
  // Tracks count from 0 to 17, so 17 is the one case where adding 1 would leave the range.
  for (const auto& [from, to] : std::vector<std::pair<int, int>>{{0, 1}, {16, 17}, {17, 0}}) {
    d.data->setActualTrack(from);
    d.data->nextRace();
    EXPECT_EQ(d.data->getActualTrack(), to) << from;
  }
}

TEST(DataManagerTest, ReloadingMenuKeepsTheFirstInstancesAndTheirState) {
  Harness h;
  RegisterGameWith(h.engine());
  h.engine().LoadSceneNow("Menu");
  DataManager* first = DataManager::Instance();
  ASSERT_NE(first, nullptr);
  first->setActualMode(1);
  first->setActualCar(3);
  first->setActualTrack(9);
  first->IncreaseRacesWonsInSession();
  first->SetShowedRate(true);
  // The second load brings another set of the same components. After three frames one of each must
  // be left, and it must be the first, since that one holds the mode, car, track and session state
  // set above.
  h.engine().LoadScene("Menu");
  h.RunFrames(3);
  EXPECT_EQ(DataManager::Instance(), first);
  EXPECT_EQ(h.engine().FindObjectsOfType<DataManager>().size(), 1u);
  EXPECT_EQ(h.engine().FindObjectsOfType<TrackandModesManager>().size(), 1u);
  EXPECT_EQ(first->getActualMode(), 1);
  EXPECT_EQ(first->getActualCar(), 3);
  EXPECT_EQ(first->getActualTrack(), 9);
  EXPECT_EQ(first->GetRacesWonsInSession(), 1);
  EXPECT_TRUE(first->ShowedRate());
  EXPECT_FALSE(first->ShowedNewGame());
}

TEST(LoadingMenuTest, ShowAndHideTheOverlay) {
  Harness h;
  auto* overlay = SceneObject::Create("LoadingMenu")->AddComponent<LoadingMenu>();
  ASSERT_EQ(LoadingMenu::Instance(), overlay);
  // Hiding switches the object off, but Instance must still return it, or callers could not show
  // it again.
  overlay->HideLoadingMenu();
  EXPECT_FALSE(overlay->sceneObject()->activeSelf());
  EXPECT_EQ(LoadingMenu::Instance(), overlay);
  overlay->ShowLoadingMenu();
  EXPECT_TRUE(overlay->sceneObject()->activeSelf());
}

TEST(TrackLockerTest, EachModeShowsItsOwnWins) {
  Harness h;
  SceneObject* o = SceneObject::Create("TrackLocker");
  auto* locker = o->AddComponent<TrackLocker>();
  // The position in the list is the track number, so the buttons are added in track order and
  // before a mode is applied.
  for (int i = 0; i < kTrackCount; ++i)
    locker->TrackButtonList.push_back(SceneObject::Create("Track" + std::to_string(i), o)->AddComponent<UIButton>());
  // Two won races on tracks 0 and 1.
  Settings::SetInt("TrackRaceLock1", 1);
  // The number in the key is the track it opens: keys 1 and 2 make buttons 1 and 2 usable, and 3
  // onwards stay locked.
  Settings::SetInt("TrackRaceLock2", 1);
  locker->RaceModeTracks();
  for (int i = 1; i < kTrackCount; ++i) EXPECT_EQ(locker->TrackButtonList[i]->interactable, i <= 2) << i;
  EXPECT_TRUE(locker->TrackButtonList[0]->interactable);  // never touched
  // No time-mode key is set, so every button after the first must lock again, including the two
  // that race mode had just opened. The race list keeps its own result through the switch.
  locker->TimeModeTracks();
  for (int i = 1; i < kTrackCount; ++i) EXPECT_FALSE(locker->TrackButtonList[i]->interactable) << i;
  EXPECT_TRUE(locker->UnlockTrackRMList[2]);
  EXPECT_FALSE(locker->UnlockTrackTMList[2]);
}

}  // namespace
