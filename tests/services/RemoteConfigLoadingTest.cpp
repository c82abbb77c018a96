/*
 * Tests the way from the remote configuration to the game: the fetch made while "ServicesLoader"
 * is up, the move to "Menu", and the tuning values read afterwards. Whatever the fetch does, the
 * loader has to reach "Menu", and a value that is missing or unusable has to read as its default.
 * The loading tests run a local server and poll frame by frame; the TuningValues tests put a fixed
 * configuration into the hub and read through it directly.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <thread>

#include "game_data/DataManager.h"
#include "game_data/TrackandModesManager.h"
#include "game_data/TuningValues.h"
#include "platform/service_hub/ServiceHub.h"
#include "race/Replay.h"
#include "services/AdmobManager.h"
#include "services/FirebaseRemoteConfigManager.h"
#include "support/ServiceTestUtil.h"
#include "support/TestServer.h"

using namespace tq;
using namespace tq::testutil;

namespace {

// The server is declared after the harness and so stops first. Tests call Start, adjust the
// returned configuration, and then call ReachMenu.
class RemoteConfigLoadingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server.server().Get("/slow", [](const httplib::Request&, httplib::Response& res) {
      // Six times the 0.2 s fetch time-out that the slow test sets.
      std::this_thread::sleep_for(std::chrono::milliseconds(1200));
      res.set_content("{}", "application/json");
    });
  }

  // Loads "ServicesLoader" with the remote configuration at `path` of the
  // local server ("" for none) and runs until "Menu" is up.
  HttpRemoteConfig& Start(const std::string& path) {
    ServiceHub& hub = ServiceHub::Get();
    // Only the address and the registration are done here; the scene is loaded by ReachMenu or by
    // the test. This gap is where a test can set a time-out or a dependency status before the
    // fetch begins.
    hub.build().Set(build_keys::kRemoteConfigUrl, path.empty() ? "" : server.url(path));
    auto& config = dynamic_cast<HttpRemoteConfig&>(hub.remoteConfig());
    RegisterGameWith(h.engine());
    return config;
  }

  // Up to 30 s of game time: the loader gives up waiting after 15.
  bool ReachMenu() {
    h.engine().LoadSceneNow("ServicesLoader");
    return RunUntilAnswered(
        h, [&] { return h.engine().activeScene() == "Menu"; }, 1800);
  }

  int LapsOn(int track) {
    // Changes the current track and leaves it changed, so later reads in the same test refer to
    // this track.
    DataManager::Instance()->setActualTrack(track);
    return TrackandModesManager::Instance()->actualTrackLaps();
  }

  Harness h;
  TestServer server;
};

// Each case gets its own harness and server, so no log line or fetched value carries over. Two
// kinds of failure end in the default of 1 lap: a fetch that fails as a whole, and a fetch that
// succeeds with a value that cannot be used, such as "four", 0 or 5000000000.
TEST(RemoteConfigFetchOutcomes, EveryOutcomeReachesMenu) {
  struct Case {
    const char* name;
    int status;
    std::string body;
    int lapsTrack0;
    // Parts of log lines that must all appear; the texts stop short of anything that varies, such
    // as a time.
    std::vector<std::string> lines;
  };
  const std::vector<Case> cases = {
      {"remote value",
       200,
       R"({"laps_track_0": 4})",
       4,
       {"Fetching data...", "Fetch completed successfully!", "Remote data loaded and ready (last fetch time "}},
      {"server error", 500, "oops", 1, {"Fetch encountered an error.", "Fetch failed for unknown reason"}},
      {"throttled", 429, "", 1, {"Fetch encountered an error.", "Fetch throttled until "}},
      {"not JSON", 200, "<html>", 1, {"Fetch encountered an error."}},
      {"text for a number",
       200,
       R"({"laps_track_0": "four"})",
       1,
       {"Fetch completed successfully!", "Tuning value laps_track_0 = 'four' is not a whole number"}},
      {"beyond 32 bits", 200, R"({"laps_track_0": 5000000000})", 1, {"does not fit in 32 bits"}},
      {"no laps", 200, R"({"laps_track_0": 0})", 1, {"laps_track_0 = 0 is below one lap"}},
      {"negative laps", 200, R"({"laps_track_0": -3})", 1, {"laps_track_0 = -3 is below one lap"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Harness local;
    TestServer srv;
    srv.Text("/config", c.status, c.body);
    ServiceHub::Get().build().Set(build_keys::kRemoteConfigUrl, srv.url("/config"));
    RegisterGameWith(local.engine());
    local.engine().LoadSceneNow("ServicesLoader");
    // 900 frames are 15 s of game time. The last check in the loop makes sure the loader left
    // because the fetch ended and not because its own wait ran out.
    ASSERT_TRUE(RunUntilAnswered(
        local, [&] { return local.engine().activeScene() == "Menu"; }, 900));
    // The loader goes on at the announcement, which comes before the values are activated, so
    // reading the laps at once could still give the default.
    local.RunFrames(3);  // activation lands
    DataManager::Instance()->setActualTrack(0);
    EXPECT_EQ(TrackandModesManager::Instance()->actualTrackLaps(), c.lapsTrack0);
    for (const auto& line : c.lines) EXPECT_TRUE(local.log().Contains(line)) << line;
    EXPECT_FALSE(local.log().Contains("No remote configuration after"));
  }
}

TEST_F(RemoteConfigLoadingTest, NoAddressFailsAtOnceAndDefaultsRule) {
  // Without an address the fetch fails with no request made, and the values below are the defaults
  // of the table.
  HttpRemoteConfig& config = Start("");
  ASSERT_TRUE(ReachMenu());
  h.RunFrames(2);
  EXPECT_TRUE(h.log().Contains("Fetch encountered an error."));
  EXPECT_EQ(config.Info().lastFetchStatus, LastFetchStatus::Failure);
  EXPECT_EQ(LapsOn(15), 3);
  DataManager::Instance()->setActualTrack(11);
  EXPECT_FLOAT_EQ(TrackandModesManager::Instance()->actualTrackTimeMark(), 65.f);
  // The ad manager was started on leaving the loader.
  ASSERT_NE(AdmobManager::Instance(), nullptr);
  EXPECT_TRUE(AdmobManager::Instance()->sceneObject()->activeSelf());
}

TEST_F(RemoteConfigLoadingTest, TimedOutFetchStillReachesMenu) {
  HttpRemoteConfig& config = Start("/slow");
  // Has to be set before ReachMenu loads the scene, because the fetch starts from there.
  config.fetchTimeoutSeconds = 0.2f;
  ASSERT_TRUE(ReachMenu());
  EXPECT_TRUE(h.log().Contains("Fetch encountered an error."));
  // A fetch that times out is still announced as ended, so the loader does not sit out its own 15
  // s.
  EXPECT_FALSE(h.log().Contains("No remote configuration after"));
  EXPECT_EQ(LapsOn(0), 1);
}

TEST_F(RemoteConfigLoadingTest, UnavailableDependenciesStillReachMenu) {
  HttpRemoteConfig& config = Start("");
  // The dependency check comes before the fetch, so a bad status is logged as an error and
  // "Fetching data..." never appears.
  config.dependencyStatus = DependencyStatus::UnavailableMissing;
  ASSERT_TRUE(ReachMenu());
  EXPECT_TRUE(h.log().Contains(LogLevel::Error, "Could not resolve all Firebase dependencies: UnavailableMissing"));
  EXPECT_FALSE(h.log().Contains("Fetching data..."));
  EXPECT_EQ(LapsOn(15), 3);
}

TEST_F(RemoteConfigLoadingTest, AnnouncementThatNeverComesTimesOut) {
  HttpRemoteConfig& config = Start("");
  // Unlike a failure, this gives the loader nothing to react to; only its own 15-second limit gets
  // the game to "Menu", well inside the 30 s that ReachMenu allows.
  config.dependencyNeverAnswers = true;
  ASSERT_TRUE(ReachMenu());
  EXPECT_TRUE(h.log().Contains("No remote configuration after 15 seconds"));
  EXPECT_EQ(LapsOn(2), 2);
}

TEST_F(RemoteConfigLoadingTest, AnnouncementPrecedesActivationAndOnlyTheFirstReachesTheLoader) {
  server.Text("/config", 200, R"({"laps_track_0": 4})");
  Start("/config");
  // Loaded here and not through ReachMenu, because the listener has to be added before any frame
  // can bring the announcement.
  h.engine().LoadSceneNow("ServicesLoader");
  auto* manager = FirebaseRemoteConfigManager::Instance();
  ASSERT_NE(manager, nullptr);
  int announcements = 0;
  bool activatedAtFirst = true;
  std::int64_t announcedFrame = -1;
  manager->onFetchCompleted.Add([&] {
    // Only the first announcement is recorded. The second one comes after an activation and would
    // overwrite what is being tested.
    if (++announcements == 1) {
      activatedAtFirst = h.log().Contains("Remote data loaded and ready");
      announcedFrame = Time::frameCount();
    }
  });
  // Taken with "ServicesLoader" already loaded, so the one load expected at the end is that of
  // "Menu".
  const int loadsBefore = h.engine().sceneLoadCount();
  ASSERT_TRUE(RunUntilAnswered(h, [&] { return h.engine().activeScene() == "Menu"; }));
  EXPECT_EQ(announcements, 1);
  EXPECT_FALSE(activatedAtFirst);
  EXPECT_GT(Time::frameCount(), announcedFrame);  // the loader left on a later frame

  // A second fetch reaches this test's listener but must not make the loader load "Menu" again;
  // the five extra frames give such a load time to show.
  manager->FetchDataAsync();
  ASSERT_TRUE(RunUntilAnswered(h, [&] { return announcements == 2; }));
  h.RunFrames(5);
  EXPECT_EQ(h.engine().sceneLoadCount(), loadsBefore + 1);  // "Menu" once
  EXPECT_EQ(LapsOn(0), 4);
}

TEST(TuningValuesTest, TableHoldsEveryKeyWithItsDefault) {
  const auto& t = TuningValues::Defaults();
  // Adding or removing a key changes this count, so the number has to be kept in step with the
  // table.
  EXPECT_EQ(t.size(), 59u);
  Harness h;
  // Holds no values, so every read below falls through to the table.
  auto* fixed = ServiceHub::Get().SetRemoteConfig(std::make_unique<FixedRemoteConfig>());
  (void)fixed;
  struct Case {
    const char* key;
    int value;
  };
  for (const Case c : std::vector<Case>{{"ads_frequency", 1},
                                        {"frequency_race_rate", 7},
                                        {"laps_track_17", 3},
                                        {"time_track_1", 150},
                                        {"car4_cant_cash", 1500},
                                        {"car2_cant_reward", 5},
                                        {"cars_reward_active", 1},
                                        {"crosspromo_newgame_frequency", 5}}) {
    EXPECT_EQ(TuningValues::GetInt(TuningKey(c.key)), c.value) << c.key;
  }
  // The default promotion text must hold at least one '|', since an item without it is left out by
  // the switcher.
  EXPECT_NE(TuningValues::GetString(tuning::kAdsCrosspromo).find('|'), std::string::npos);
}

TEST(TuningValuesTest, BadRemoteValuesReadAsTheDefault) {
  Harness h;
  auto* fixed = ServiceHub::Get().SetRemoteConfig(std::make_unique<FixedRemoteConfig>());
  // "lots" is no number and 2^40 (1099511627776) does not fit in 32 bits, so tracks 3 read their
  // defaults of 1 lap and 90. The text "3" is accepted as 3.
  fixed->values = {{"laps_track_3", std::string("lots")},
                   {"time_track_3", std::int64_t{1} << 40},
                   {"ads_frequency", std::string("3")},
                   {"reward_enabled", std::int64_t{-5}}};
  EXPECT_EQ(TuningValues::GetInt(tuning::LapsTrack(3)), 1);
  EXPECT_EQ(TuningValues::GetInt(tuning::TimeTrack(3)), 90);
  EXPECT_EQ(TuningValues::GetInt(tuning::kAdsFrequency), 3);  // a number in text is a number
  EXPECT_FALSE(TuningValues::IsEnabled(tuning::kRewardEnabled));
  EXPECT_TRUE(h.log().Contains("Tuning value laps_track_3"));
  EXPECT_TRUE(h.log().Contains("Tuning value time_track_3"));
}

// Readers name keys through constants; a key made from a wrong name says so.
TEST(TuningValuesTest, AnUnknownKeyLogs) {
  Harness h;
  ServiceHub::Get().SetRemoteConfig(std::make_unique<FixedRemoteConfig>());
  // A name that is not in the table has no default to fall back on, so it reads as 0 and is
  // logged. The same goes for a key that holds text but is read as a number.
  EXPECT_EQ(TuningValues::GetInt(TuningKey("laps_trak_0")), 0);
  EXPECT_TRUE(h.log().Contains("Unknown tuning key 'laps_trak_0'"));
  EXPECT_EQ(TuningValues::GetInt(tuning::kAdsCrosspromo), 0);
  EXPECT_TRUE(h.log().Contains("Tuning key ads_crosspromo holds text but is read as a number"));
}

}  // namespace

namespace {

TEST(RemoteConfigOption, CommandLineAddressIsFetched) {
  Harness h;
  TestServer server;
  server.Text("/tuning", 200, R"({"laps_track_5": 6, "type_rate": 1})");
  // The address comes in as a start option here, and the build value is left alone.
  RegisterGameWith(h.engine(), {"--remote-config", server.url("/tuning")});
  h.engine().LoadSceneNow("ServicesLoader");
  ASSERT_TRUE(RunUntilAnswered(h, [&] { return h.engine().activeScene() == "Menu"; }));
  h.RunFrames(2);
  DataManager::Instance()->setActualTrack(5);
  EXPECT_EQ(TrackandModesManager::Instance()->actualTrackLaps(), 6);
  EXPECT_EQ(TuningValues::GetInt(tuning::kTypeRate), 1);
  EXPECT_EQ(TuningValues::GetInt(tuning::LapsTrack(4)), 1);  // not fetched: its default
}

}  // namespace

// Every whole number from outside meets the table's range, whichever way it
// comes: the remote configuration, or a replay's recorded values (which a
// replay file holding them is refused for, and which read as the default
// should they reach the reader).
TEST(TuningValuesTest, OutsideNumbersMeetTheTablesRangeFromEveryPath) {
  // Each case sends one number down three paths: the remote configuration, values set for a
  // replay, and an encoded replay file. The rows sit on both sides of the limits: 99 laps are kept
  // and 100 are not, 1800 is kept as a time and 1801 is not.
  Harness h;
  auto* fixed = ServiceHub::Get().SetRemoteConfig(std::make_unique<FixedRemoteConfig>());
  struct Case {
    const char* key;
    std::int64_t value;
    std::int32_t read;  // what the reader gets
  };
  const Case cases[] = {
      {"laps_track_0", 2147483647, 1},  // would overflow the lap count
      {"laps_track_0", 100, 1},         {"laps_track_0", 99, 99},
      {"laps_track_0", 0, 1},           {"laps_track_0", -1, 1},
      {"time_track_0", 2147483647, 90},  // not a float that converts back
      {"time_track_0", 1801, 90},       {"time_track_0", 1800, 1800},
      {"time_track_0", -5, 90},         {"car4_cant_cash", 2147483647, 1500},
      {"car2_cant_reward", -1, 5},      {"ads_frequency", 2000000, 1},
      {"frequency_race_rate", 12, 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " = " + std::to_string(c.value));
    const TuningKey key(c.key);
    fixed->values = {{c.key, c.value}};
    EXPECT_EQ(TuningValues::GetInt(key), c.read) << "remote";
    // Emptied so that the replay checks below cannot get their number from the remote
    // configuration.
    fixed->values.clear();

    // Works because no refused row holds a value equal to its default; such a row would wrongly
    // count as usable.
    const bool usable = c.read == c.value;
    EXPECT_EQ(!TuningValues::Unusable(c.key, c.value), usable);
    // The cast loses nothing, as the largest value in the table is 2147483647, the top of the
    // 32-bit range.
    TuningValues::SetReplayValues({{c.key, static_cast<std::int32_t>(c.value)}});
    EXPECT_EQ(TuningValues::GetInt(key), c.read) << "held by a replay";
    // Cleared so that the next case's remote check does not read this case's replay value.
    TuningValues::ClearReplayValues();

    Replay r;
    r.mode = 0;
    r.tuning = {{c.key, static_cast<std::int32_t>(c.value)}};
    // Three frames of 1/60 s give the replay some content, so the tuning value is what decides
    // between the rows.
    r.frames.assign(3, ReplayFrame{1.0 / 60.0, 1.f, {}});
    std::string error;
    // Encode writes the number as it is and Decode refuses it: an unusable value gives an empty
    // result and an error that names the key.
    EXPECT_EQ(Replay::Decode(r.Encode(), error).has_value(), usable) << "replay file: " << error;
    if (!usable) { EXPECT_NE(error.find(c.key), std::string::npos) << error; }
  }
}
