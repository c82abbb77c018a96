#pragma once
// How hard the races are with every car, as players of every skill would
// find out: `torquella --headless --balance-report [--seeds N] [--jobs N]`
// drives every car on every track with the autopilot at the skills below,
// in races against the real opponents (seeds 1..N) and in time trials, and
// prints one JSON line per car and skill, one per car and trial skill, and
// a summary with the targets the balance is held to and how long it took.
//
// Every run is a headless game of its own (this program started again), so
// the runs spread over the cores and each stays exactly as it would be
// alone: the report is the same on any machine and with any number of jobs.

#include <cstdio>
#include <string>
#include <vector>

#include "game_data/GameCounts.h"
#include "platform/app/CommandLine.h"

namespace tq {

// The skills of the report's races, and of its time trials.
inline constexpr float kBalanceSkills[] = {1.f, 0.95f, 0.9f, 0.85f, 0.8f};
inline constexpr float kTrialSkills[] = {1.f, 0.85f};
inline constexpr int kBalanceSkillCount = static_cast<int>(std::size(kBalanceSkills));
inline constexpr int kTrialSkillCount = static_cast<int>(std::size(kTrialSkills));

// What the runs came to. Race cells: by car, skill and track, one position
// per seed (0: the run failed). Trial cells: by car, trial skill and track,
// the trial's seconds and whether it was won.
struct BalanceResults {
  int seeds = 0;
  std::vector<int> positions;  // [car][skill][track][seed]
  std::vector<float> seconds;  // the player's race time, the same cells
  std::vector<float> trialSeconds;
  std::vector<char> trialWon;  // [car][trial skill][track]

  explicit BalanceResults(int seeds);
  int& position(int car, int skill, int track, int seed);
  int position(int car, int skill, int track, int seed) const;
  float& raceSeconds(int car, int skill, int track, int seed);
  float raceSeconds(int car, int skill, int track, int seed) const;
  std::size_t trial(int car, int skill, int track) const;
  std::size_t cell(int car, int skill, int track, int seed) const;
};

// The report's lines for the results (without the summary).
std::vector<std::string> BalanceLines(const BalanceResults& r);
// The targets the results miss, one short text each; empty when all hold.
std::vector<std::string> MissedBalanceTargets(const BalanceResults& r);

// Runs the report (the options of the command line above); returns the
// exit code: 0, or 1 when a run failed.
int RunBalanceReport(const CommandLine& cli, std::FILE* out);

}  // namespace tq
