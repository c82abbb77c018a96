// Best times in the settings store: their keys, which time is kept, damaged
// values, and the text the screens show.

#include <gtest/gtest.h>

#include "game_data/BestTimes.h"
#include "platform/settings/SettingsStore.h"
#include "platform/testing/Harness.h"

namespace tq {
namespace {

using Record = BestTimes::Record;

// A progress name must not be a prefix of a best-time key: rfind with position 0 can match only at
// the start of the key, so a result of 0 would mean that the key begins with that name.
TEST(BestTimesTest, KeysSayWhatTheyHoldAndStayClearOfTheProgressKeys) {
  EXPECT_EQ(BestTimes::Key(Record::RaceTime, 0), "BestTime_race_0");
  EXPECT_EQ(BestTimes::Key(Record::RaceLap, 17), "BestLap_race_17");
  EXPECT_EQ(BestTimes::Key(Record::TrialTime, 5), "BestTime_time_5");
  for (const char* progress :
       {"SavedCash", "SoundOn", "TrackRaceLock", "TrackTimeLock", "CarLock", "CarReward", "Rated", "Downloaded",
        "RaceWon", "RaceModeCompleted", "TimeModeCompleted", "GDPR_UserGaveConsent"})
    for (Record r : {Record::RaceTime, Record::RaceLap, Record::TrialTime})
      EXPECT_NE(BestTimes::Key(r, 1).rfind(progress, 0), 0u) << progress;
}

TEST(BestTimesTest, OnlyAFasterPositiveTimeReplacesTheRecord) {
  struct Case {
    std::int32_t stored;  // 0: no key
    std::int32_t offered;
    bool kept;
    std::int32_t after;
  };
  // An equal time is refused, so 61234 against 61234 keeps nothing new. A stored -40 counts as no
  // record, which lets 50000 in although it is the larger number.
  for (const Case c : {Case{0, 61234, true, 61234}, Case{61234, 60000, true, 60000}, Case{61234, 61234, false, 61234},
                       Case{61234, 70000, false, 61234}, Case{0, 0, false, 0}, Case{61234, -5, false, 61234},
                       Case{-40, 50000, true, 50000}}) {
    SCOPED_TRACE(std::to_string(c.stored) + " <- " + std::to_string(c.offered));
    // The row {0, 0} expects no record after earlier rows have stored one, so each row needs a
    // Harness of its own.
    Harness h;
    if (c.stored != 0) Settings::SetInt("BestTime_time_3", c.stored);
    EXPECT_EQ(BestTimes::Offer(Record::TrialTime, 3, c.offered), c.kept);
    EXPECT_EQ(BestTimes::Read(Record::TrialTime, 3), c.after);
    EXPECT_EQ(BestTimes::Read(Record::RaceTime, 3), 0) << "each record has its own key";
  }
}

TEST(BestTimesTest, ADamagedRecordReadsAsNoneWithALogLine) {
  Harness h;
  Settings::SetInt("BestLap_race_2", -1200);
  EXPECT_EQ(BestTimes::Read(Record::RaceLap, 2), 0);
  EXPECT_TRUE(h.log().Contains("BestLap_race_2"));
}

TEST(BestTimesTest, TimesAsTheScreensShowThem) {
  struct Case {
    std::int32_t ms;
    bool tenths;
    const char* shown;
  };
  // Digits are cut, not rounded: 61299 ms with tenths gives 1:01.2, not 1:01.3. Seconds are padded
  // to two digits, and minutes may grow past one.
  for (const Case c : {Case{0, false, "-:--.--"}, Case{0, true, "-:--.-"}, Case{61234, false, "1:01.23"},
                       Case{61299, true, "1:01.2"}, Case{9050, false, "0:09.05"}, Case{600000, false, "10:00.00"}})
    EXPECT_EQ(BestTimes::Format(c.ms, c.tenths), c.shown) << c.ms;
  // 61.2344 s is 61234.4 ms and loses the fraction; 1e12 s does not fit in 32 bits and stops at
  // the largest value.
  EXPECT_EQ(BestTimes::ToMilliseconds(61.2344), 61234);
  EXPECT_EQ(BestTimes::ToMilliseconds(-1.0), 0);
  EXPECT_EQ(BestTimes::ToMilliseconds(1e12), 2147483647);
}

}  // namespace
}  // namespace tq
