// The balance report's targets, read from a table of race positions and
// trial times: one that meets them all, and single changes that each miss
// one.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "game_data/TrackRules.h"
#include "race/BalanceReport.h"

namespace tq {
namespace {

// Wins on tracks 0..lastWon at each skill (by index: 1, 0.95, 0.9, 0.85,
// 0.8), trials at 80 % of the limit at skill 1 and lost at 0.85.
BalanceResults Meeting(int seeds) {
  BalanceResults r(seeds);
  // The last won track is inclusive, so the wins per seed are 18, 15, 9, 5 and 2 of the 18 tracks.
  // The cases below start from these numbers.
  const int lastWon[kBalanceSkillCount] = {17, 14, 8, 4, 1};
  for (int car = 0; car < kCarCount; ++car) {
    for (int skill = 0; skill < kBalanceSkillCount; ++skill)
      for (int t = 0; t < kTrackCount; ++t)
        for (int s = 0; s < seeds; ++s) r.position(car, skill, t, s) = t <= lastWon[skill] ? 1 : 2;
    for (int t = 0; t < kTrackCount; ++t) {
      r.trialSeconds[r.trial(car, 0, t)] = 0.8f * static_cast<float>(kTrackRules[t].timeSeconds);
      r.trialWon[r.trial(car, 0, t)] = 1;
      // The second index of trial() counts trial skills, not race skills: 1 is 0.85 here, but 0.95
      // in position(). No win is set for these trials.
      r.trialSeconds[r.trial(car, 1, t)] = static_cast<float>(kTrackRules[t].timeSeconds);
    }
  }
  return r;
}

// One edit of a passing table and the exact line the report must give for it; the line also names
// the case in a failure.
struct MissCase {
  const char* missed;
  std::function<void(BalanceResults&)> change;
};

TEST(BalanceTargets, EachIsCheckedOnItsOwn) {
  // The unchanged table must miss nothing, or its own misses would turn up in every case below.
  EXPECT_TRUE(MissedBalanceTargets(Meeting(3)).empty());
  const MissCase cases[] = {
      {"car 2: skill 1 wins fewer than 15 tracks on seed 3",
       [](BalanceResults& r) {
         // Seed index 2 is reported as seed 3. Losing 4 of 18 tracks leaves 14 wins there, one
         // short of 15.
         for (int t = 0; t < 4; ++t) r.position(2, 0, t, 2) = 3;
       }},
      {"car 0: skill 0.9 wins fewer than 4 of tracks 0-5",
       [](BalanceResults& r) {
         // Tracks 0-5 were all won; losing three on every seed leaves 3, below 4.
         for (int s = 0; s < 3; ++s)
           for (int t = 0; t < 3; ++t) r.position(0, 2, t, s) = 2;
       }},
      {"car 4: skill 0.9 wins more than 3 of tracks 12-17",
       [](BalanceResults& r) {
         // None of tracks 12-17 was won before; 12 to 15 make four, one over the limit.
         for (int s = 0; s < 3; ++s)
           for (int t = 12; t < 16; ++t) r.position(4, 2, t, s) = 1;
       }},
      {"car 4: skill 0.85 loses fewer than 12 of 18",
       [](BalanceResults& r) {
         // Wins on tracks 5 and 6 raise five wins to seven, so 11 races are lost instead of 13.
         for (int s = 0; s < 3; ++s)
           for (int t = 5; t < 7; ++t) r.position(4, 3, t, s) = 1;
       }},
      {"car 3: skill 0.95 wins less than the cheaper car", [](BalanceResults& r) { r.position(3, 1, 0, 0) = 2; }},
      {"car 0: skill 0.8 loses one of the first two tracks on seed 2",
       [](BalanceResults& r) { r.position(0, 4, 1, 1) = 3; }},
      {"car 1: the skill 1 trial of track 7 takes 95 % of the limit",
       [](BalanceResults& r) { r.trialSeconds[r.trial(1, 0, 7)] = 0.95f * kTrackRules[7].timeSeconds; }},
      {"car 0: skill 0.85 loses fewer than 6 trials",
       [](BalanceResults& r) {
         // 13 of 18 trials won leaves 5 lost, one too few.
         for (int t = 0; t < 13; ++t) r.trialWon[r.trial(0, 1, t)] = 1;
       }},
  };
  for (const MissCase& c : cases) {
    SCOPED_TRACE(c.missed);
    // A fresh table for each case, so that changes don't add up.
    BalanceResults r = Meeting(3);
    c.change(r);
    // Comparing the whole list also fails a change that trips a second target.
    EXPECT_EQ(MissedBalanceTargets(r), std::vector<std::string>{c.missed});
  }
}

TEST(BalanceTargets, LinesCountPerCarAndSkill) {
  BalanceResults r = Meeting(2);
  // Takes a won race on track 3 from the second seed: 36 races become 35, 18 wins 17, and the 12
  // wins on tracks 0-5 become 11.
  r.position(0, 2, 3, 1) = 0;  // a run that failed counts as no race
  const std::vector<std::string> lines = BalanceLines(r);
  ASSERT_EQ(lines.size(), static_cast<std::size_t>(kCarCount * (kBalanceSkillCount + kTrialSkillCount)));
  // Index 2 is car 0 at the third race skill, the row changed above.
  const std::string& first09 = lines[2];
  EXPECT_NE(first09.find("\"car\":0"), std::string::npos) << first09;
  EXPECT_NE(first09.find("\"skill\":0.9"), std::string::npos) << first09;
  EXPECT_NE(first09.find("\"races\":35"), std::string::npos) << first09;
  EXPECT_NE(first09.find("\"wins\":17"), std::string::npos) << first09;
  EXPECT_NE(first09.find("\"wins_tracks_0_5\":11"), std::string::npos) << first09;
  EXPECT_NE(first09.find("\"wins_tracks_12_17\":0"), std::string::npos) << first09;
  EXPECT_NE(first09.find("\"wins_per_seed\":[9,8]"), std::string::npos) << first09;
}

}  // namespace
}  // namespace tq
