/*
 * Plays every combination of car, skill and track on autopilot and holds the results against fixed
 * targets. RunBalanceReport lists the runs and shares them out among worker threads; Drive plays
 * one in a child process and picks the result out of its output. After the threads have joined,
 * the outcomes are copied into the flat arrays of BalanceResults, which BalanceLines and
 * MissedBalanceTargets then only read. The output is one JSON object a line, with a summary last.
 * Skills are passed as indices, into kBalanceSkills for races and kTrialSkills for time trials,
 * and the two must not be mixed.
 */
#include "race/BalanceReport.h"

#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <thread>

#include "game_data/TrackRules.h"
#include "platform/app/ChildProcess.h"
#include "platform/log/Log.h"

namespace tq {

namespace fs = std::filesystem;

namespace {

// The targets (wins and losses counted per seed, over 18 tracks).
constexpr int kWinsAtFullSkill = 15;     // at skill 1, on every seed
constexpr int kEarlyWinsAtSkill09 = 4;   // of tracks 0..5, at skill 0.9
constexpr int kLateWinsAtSkill09 = 3;    // at most, of tracks 12..17
constexpr int kWinsAtSkill085 = 6;       // at most (it loses 12 or more)
constexpr int kEasyStartTracks = 2;      // won by car 0 at skill 0.8
constexpr float kTrialShareMin = 0.60f;  // of the limit, at skill 1
constexpr float kTrialShareMax = 0.92f;
constexpr int kTrialLossesCareful = 6;  // by car 0 at skill 0.85, at least
// A run still going after this many frames (20 minutes of game time) has a
// car that never gets round; it counts as a failed run rather than holding
// the report for good.
constexpr int kRunFrames = 60 * 60 * 20;
// Indices into kBalanceSkills. They must follow that array's order, or the targets would be
// checked against the wrong skill.
constexpr int kSkill1 = 0, kSkill095 = 1, kSkill09 = 2, kSkill085 = 3, kSkill08 = 4;

// %g keeps six significant digits, so 0.9f, which is 0.89999998 as a double, becomes "0.9".
std::string Skill(float s) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%g", static_cast<double>(s));
  return buf;
}

// Both track bounds are inclusive. A run without a result has position 0 and so does not count as
// a win.
int WinsOn(const BalanceResults& r, int car, int skill, int seed, int fromTrack, int toTrack) {
  int wins = 0;
  for (int t = fromTrack; t <= toTrack; ++t) wins += r.position(car, skill, t, seed) == 1 ? 1 : 0;
  return wins;
}

int Wins(const BalanceResults& r, int car, int skill, int fromTrack = 0, int toTrack = kTrackCount - 1) {
  int wins = 0;
  for (int s = 0; s < r.seeds; ++s) wins += WinsOn(r, car, skill, s, fromTrack, toTrack);
  return wins;
}

// The part of the track's time limit that the trial used. A failed trial has 0 seconds, so its
// share is 0 and shows up as the minimum in the report.
float Share(const BalanceResults& r, int car, int skill, int track) {
  return r.trialSeconds[r.trial(car, skill, track)] / static_cast<float>(kTrackRules[track].timeSeconds);
}

// One run, as a child process with a data directory of its own.
struct Run {
  bool time = false;
  // skill indexes kTrialSkills when time is set, and kBalanceSkills otherwise. seed counts from 0
  // in the list of runs and from 1 in the copy given to Drive.
  int car = 0, skill = 0, track = 0, seed = 0;
};

// The other fields mean something only when ok is true; until then they keep these defaults.
struct Outcome {
  bool ok = false;
  int position = 0;
  bool won = false;
  float seconds = 0.f;
};

// Called from several threads at once, so it works on locals and on a folder of its own.
Outcome Drive(const Run& run) {
  Outcome o;
  std::string pattern = (fs::temp_directory_path() / "torquella-balance-XXXXXX").string();
  // mkdtemp creates the folder and writes its real name over the X's, so from here on pattern is
  // the path handed to the child.
  if (!mkdtemp(pattern.data())) {
    Log::Warning("Balance report: no temporary folder for a run");
    return o;
  }
  const float skill = run.time ? kTrialSkills[run.skill] : kBalanceSkills[run.skill];
  const std::optional<ChildResult> child = RunSelf(
      {"--headless", "--mode", run.time ? "time" : "race", "--track", std::to_string(run.track), "--car",
       std::to_string(run.car), "--autoplay", "--autoplay-skill", Skill(skill), "--seed", std::to_string(run.seed),
       "--quit-after-race", "--frames", std::to_string(kRunFrames), "--data-dir", pattern});
  std::error_code ec;
  // Comes before the exit code check so that failed runs are cleaned up too. The error_code form
  // reports a failed removal without throwing; an exception leaving a worker thread would end the
  // whole report.
  fs::remove_all(pattern, ec);
  if (!child || child->exitCode != 0) return o;
  // The result is the last line that is a JSON object.
  const std::string& text = child->output;
  // Walks the lines from the last to the first, with end just past the current one. In "a\n{}\n",
  // 5 characters long, the first pass finds the newline at 4, sees an empty line and sets end to
  // 4; the second finds the newline at 1 and takes "{}".
  std::size_t end = text.size();
  while (end > 0) {
    const std::size_t start = text.rfind('\n', end - 1);
    const std::size_t from = start == std::string::npos ? 0 : start + 1;
    const std::string line = text.substr(from, end - from);
    end = start == std::string::npos ? 0 : start;
    if (line.empty() || line[0] != '{') continue;
    // With exceptions turned off, bad JSON gives a discarded value, which is not an object, so the
    // search moves on to the line above.
    const nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
    if (!j.is_object() || !j.contains("won")) continue;
    o.won = j.value("won", false);
    // A result that names no position counts as place 1 if won and place 3 if not.
    o.position = j.value("position", o.won ? 1 : 3);
    o.seconds = j.value("race_time", 0.f);
    o.ok = true;
    break;
  }
  return o;
}

}  // namespace

// Two of the sizes are read from positions and trialSeconds, so the class must declare those
// before seconds and trialWon. The zeros stand for runs with no result.
BalanceResults::BalanceResults(int s)
    : seeds(s),
      positions(static_cast<std::size_t>(kCarCount * kBalanceSkillCount * kTrackCount * s), 0),
      seconds(positions.size(), 0.f),
      trialSeconds(static_cast<std::size_t>(kCarCount * kTrialSkillCount * kTrackCount), 0.f),
      trialWon(trialSeconds.size(), 0) {}

// The seed varies fastest, then track, skill and car. With 18 tracks and 3 seeds, car 0, skill 1,
// track 2, seed 1 is cell (18 + 2) * 3 + 1 = 61. Keep each index in its range, since one that is
// too large can land in a neighbour's cell.
std::size_t BalanceResults::cell(int car, int skill, int track, int seed) const {
  return static_cast<std::size_t>(((car * kBalanceSkillCount + skill) * kTrackCount + track) * seeds + seed);
}

float& BalanceResults::raceSeconds(int car, int skill, int track, int seed) {
  return seconds[cell(car, skill, track, seed)];
}

float BalanceResults::raceSeconds(int car, int skill, int track, int seed) const {
  return seconds[cell(car, skill, track, seed)];
}

int& BalanceResults::position(int car, int skill, int track, int seed) {
  return positions[cell(car, skill, track, seed)];
}

int BalanceResults::position(int car, int skill, int track, int seed) const {
  return positions[cell(car, skill, track, seed)];
}

// Has no seed, as each trial is run once, with seed 1.
std::size_t BalanceResults::trial(int car, int skill, int track) const {
  return static_cast<std::size_t>((car * kTrialSkillCount + skill) * kTrackCount + track);
}

std::vector<std::string> BalanceLines(const BalanceResults& r) {
  std::vector<std::string> lines;
  for (int car = 0; car < kCarCount; ++car) {
    for (int skill = 0; skill < kBalanceSkillCount; ++skill) {
      nlohmann::json j;
      j["car"] = car;
      // Going through text gives the JSON 0.9 rather than the long decimal that the float turns
      // into as a double.
      j["skill"] = std::stod(Skill(kBalanceSkills[skill]));
      int races = 0, placeSum = 0;
      std::vector<int> bySeed, byTrack;
      for (int s = 0; s < r.seeds; ++s) bySeed.push_back(WinsOn(r, car, skill, s, 0, kTrackCount - 1));
      for (int t = 0; t < kTrackCount; ++t) {
        int w = 0;
        for (int s = 0; s < r.seeds; ++s) {
          const int p = r.position(car, skill, t, s);
          // Failed runs stay out of the race count and the mean: places 1, 3 and 0 give 2 races
          // with a mean of 2.
          if (p > 0) {
            ++races;
            placeSum += p;
          }
          w += p == 1 ? 1 : 0;
        }
        byTrack.push_back(w);
      }
      j["wins"] = Wins(r, car, skill);
      j["races"] = races;
      j["mean_position"] = races > 0 ? std::round(100.0 * placeSum / races) / 100.0 : 0.0;
      j["wins_tracks_0_5"] = Wins(r, car, skill, 0, 5);
      j["wins_tracks_12_17"] = Wins(r, car, skill, 12, 17);
      std::vector<double> seconds;
      for (int t = 0; t < kTrackCount; ++t) {
        // The mean covers just the seeds that gave a result; a track with none shows 0.
        double sum = 0.0;
        int n = 0;
        for (int s = 0; s < r.seeds; ++s)
          if (r.position(car, skill, t, s) > 0) {
            sum += r.raceSeconds(car, skill, t, s);
            ++n;
          }
        seconds.push_back(n > 0 ? std::round(10.0 * sum / n) / 10.0 : 0.0);
      }
      j["wins_per_seed"] = bySeed;
      j["race_seconds_by_track"] = seconds;
      j["wins_by_track"] = byTrack;
      lines.push_back(j.dump());
    }
    for (int skill = 0; skill < kTrialSkillCount; ++skill) {
      nlohmann::json j;
      j["car"] = car;
      j["mode"] = "time";
      j["skill"] = std::stod(Skill(kTrialSkills[skill]));
      int wins = 0;
      float lo = 1e9f, hi = 0.f;
      std::vector<double> shares;
      for (int t = 0; t < kTrackCount; ++t) {
        const float share = Share(r, car, skill, t);
        wins += r.trialWon[r.trial(car, skill, t)] ? 1 : 0;
        lo = std::min(lo, share);
        hi = std::max(hi, share);
        shares.push_back(std::round(100.0 * share) / 100.0);
      }
      j["trials"] = kTrackCount;
      j["wins"] = wins;
      j["share_of_limit_min"] = std::round(100.0 * lo) / 100.0;
      j["share_of_limit_max"] = std::round(100.0 * hi) / 100.0;
      j["share_of_limit_by_track"] = shares;
      lines.push_back(j.dump());
    }
  }
  return lines;
}

// An empty list means that all targets are met. A run without a result counts as not won, so read
// the list together with the summary's failed_runs.
std::vector<std::string> MissedBalanceTargets(const BalanceResults& r) {
  std::vector<std::string> missed;
  auto miss = [&](int car, const std::string& what) { missed.push_back("car " + std::to_string(car) + ": " + what); };
  for (int car = 0; car < kCarCount; ++car) {
    // Checked seed by seed: good seeds do not make up for a bad one.
    for (int s = 0; s < r.seeds; ++s)
      if (WinsOn(r, car, kSkill1, s, 0, kTrackCount - 1) < kWinsAtFullSkill)
        miss(car, "skill 1 wins fewer than 15 tracks on seed " + std::to_string(s + 1));
    // This target and the next two hold the total over all seeds against the per-seed figure times
    // the seeds. With 3 seeds, 12 early wins are enough, even if they fall as 2, 5 and 5.
    if (Wins(r, car, kSkill09, 0, 5) < kEarlyWinsAtSkill09 * r.seeds)
      miss(car, "skill 0.9 wins fewer than 4 of tracks 0-5");
    if (Wins(r, car, kSkill09, 12, 17) > kLateWinsAtSkill09 * r.seeds)
      miss(car, "skill 0.9 wins more than 3 of tracks 12-17");
    if (Wins(r, car, kSkill085) > kWinsAtSkill085 * r.seeds) miss(car, "skill 0.85 loses fewer than 12 of 18");
    // Compares each car with the one before it, which car 0 does not have. Equal wins pass.
    if (car > 0)
      for (int skill : {kSkill095, kSkill09})
        if (Wins(r, car, skill) < Wins(r, car - 1, skill))
          miss(car, "skill " + Skill(kBalanceSkills[skill]) + " wins less than the cheaper car");
    for (int t = 0; t < kTrackCount; ++t) {
      const float share = Share(r, car, 0, t);
      // The trial must be won and also take 60 to 92 % of the limit: with a limit of 200 s, that
      // is 120 to 184 s. A win in 100 s is therefore listed, as 50 %.
      if (!r.trialWon[r.trial(car, 0, t)] || share < kTrialShareMin || share > kTrialShareMax)
        miss(car, "the skill 1 trial of track " + std::to_string(t) + " takes " +
                      std::to_string(static_cast<int>(std::lround(100.f * share))) + " % of the limit");
    }
  }
  for (int s = 0; s < r.seeds; ++s)
    if (WinsOn(r, 0, kSkill08, s, 0, kEasyStartTracks - 1) < kEasyStartTracks)
      miss(0, "skill 0.8 loses one of the first two tracks on seed " + std::to_string(s + 1));
  int losses = 0;
  // The 1 is an index into kTrialSkills, not kSkill095. A failed trial counts as a loss here.
  for (int t = 0; t < kTrackCount; ++t) losses += r.trialWon[r.trial(0, 1, t)] ? 0 : 1;
  if (losses < kTrialLossesCareful) miss(0, "skill 0.85 loses fewer than 6 trials");
  return missed;
}

int RunBalanceReport(const CommandLine& cli, std::FILE* out) {
  const auto began = std::chrono::steady_clock::now();
  const int seeds = static_cast<int>(std::clamp<long long>(cli.GetInt("seeds").value_or(3), 1, 100));
  // hardware_concurrency may return 0 when the count is unknown, which would leave no workers by
  // default.
  const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  const int jobs = static_cast<int>(std::clamp<long long>(cli.GetInt("jobs").value_or(cores), 1, 256));

  std::vector<Run> runs;
  for (int car = 0; car < kCarCount; ++car) {
    for (int skill = 0; skill < kBalanceSkillCount; ++skill)
      for (int track = 0; track < kTrackCount; ++track)
        for (int seed = 0; seed < seeds; ++seed) runs.push_back({false, car, skill, track, seed});
    for (int skill = 0; skill < kTrialSkillCount; ++skill)
      for (int track = 0; track < kTrackCount; ++track) runs.push_back({true, car, skill, track, 0});
  }
  // Sized before the threads start and not resized after, so workers can write to their own
  // elements without a lock.
  std::vector<Outcome> outcomes(runs.size());
  std::atomic<std::size_t> next{0};
  std::vector<std::thread> workers;
  for (int w = 0; w < jobs; ++w)
    workers.emplace_back([&] {
      // The atomic increment gives each index to a single worker, and a worker that finishes early
      // takes the next one. Workers beyond the number of runs stop at once.
      for (std::size_t i = next++; i < runs.size(); i = next++) {
        Run run = runs[i];
        // Changes the copy only; the list keeps the seed from 0, which is what the result arrays
        // are indexed by.
        run.seed += 1;  // seeds 1..N
        outcomes[i] = Drive(run);
      }
    });
  // Outcomes may be read only after this, when no worker can still be writing.
  for (std::thread& t : workers) t.join();

  BalanceResults results(seeds);
  int failed = 0;
  for (std::size_t i = 0; i < runs.size(); ++i) {
    const Run& run = runs[i];
    const Outcome& o = outcomes[i];
    if (!o.ok) {
      ++failed;
      Log::Warning("Balance report: the run of car " + std::to_string(run.car) + " on track " +
                   std::to_string(run.track) + " (seed " + std::to_string(run.seed + 1) + ", " +
                   (run.time ? "time trial" : "race") + ") gave no result");
    }
    if (run.time) {
      results.trialSeconds[results.trial(run.car, run.skill, run.track)] = o.seconds;
      results.trialWon[results.trial(run.car, run.skill, run.track)] = o.ok && o.won ? 1 : 0;
    } else {
      // Position 0 marks a failed race for all the counts and means that follow.
      results.position(run.car, run.skill, run.track, run.seed) = o.ok ? o.position : 0;
      results.raceSeconds(run.car, run.skill, run.track, run.seed) = o.seconds;
    }
  }
  for (const std::string& line : BalanceLines(results)) std::fprintf(out, "%s\n", line.c_str());
  const std::vector<std::string> missed = MissedBalanceTargets(results);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
  nlohmann::json summary;
  summary["summary"] = true;
  summary["runs"] = runs.size();
  summary["seeds"] = seeds;
  summary["failed_runs"] = failed;
  summary["jobs"] = jobs;
  summary["seconds"] = std::round(10.0 * seconds) / 10.0;
  summary["targets_met"] = missed.empty();
  summary["targets_missed"] = missed;
  std::fprintf(out, "%s\n", summary.dump().c_str());
  std::fflush(out);
  // Only failed runs make the exit code 1; missed targets are reported in the summary and leave it
  // at 0.
  return failed > 0 ? 1 : 0;
}

}  // namespace tq
