// A race replays exactly: an autopilot race recorded by the game binary is
// played from its file by a new process, and the result line and the final
// poses of every car are the same bit for bit. A file that is damaged or
// from another version of the game is refused with a line and the menu.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "race/Replay.h"
#include "support/GameRun.h"

namespace tq {
namespace {

namespace fs = std::filesystem;

// The text after `prefix` on each log line that starts with it (after the
// level tag, if any).
std::vector<std::string> Lines(const std::string& log, const std::string& prefix) {
  std::vector<std::string> out;
  std::istringstream in(log);
  for (std::string line; std::getline(in, line);)
    if (const auto at = line.find(prefix); at != std::string::npos) out.push_back(line.substr(at + prefix.size()));
  return out;
}

std::string WithoutSpeed(std::string line) {
  if (const auto at = line.find(",\"sim_per_wall\""); at != std::string::npos) line = line.substr(0, at) + "}";
  while (!line.empty() && line.back() == '\n') line.pop_back();
  return line;
}

std::vector<fs::path> Recordings(const TempDir& dir) {
  std::vector<fs::path> out;
  for (const auto& e : fs::directory_iterator(dir.path() / "replays"))
    if (e.path().filename().string().rfind("best-", 0) != 0) out.push_back(e.path());
  std::sort(out.begin(), out.end());
  return out;
}

std::string Store(const TempDir& dir) {
  std::ifstream in(dir.path() / "settings.json");
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

struct Case {
  const char* name;
  const char* args;
  const char* file;  // part of the recording's name to play
  int race;          // its place among the races the run drove (0: the first)
  friend void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }
};

class ReplayDeterminism : public ::testing::TestWithParam<Case> {};

TEST_P(ReplayDeterminism, ReplaysBitForBitInANewProcess) {
  const Case c = GetParam();
  TempDir dir;
  const GameRun recorded = RunGame(c.args, dir);
  ASSERT_EQ(recorded.status, 0) << recorded.log;
  fs::path file;
  for (const fs::path& f : Recordings(dir))
    if (f.filename().string().find(c.file) != std::string::npos) file = f;
  ASSERT_FALSE(file.empty()) << "no recording named " << c.file;
  const auto racePoses = Lines(recorded.log, "Race poses: ");
  ASSERT_GT(racePoses.size(), static_cast<std::size_t>(c.race));

  const std::string progress = Store(dir);
  const GameRun replayed = RunGame("--replay '" + file.string() + "'", dir);
  EXPECT_EQ(replayed.status, 0) << replayed.log;
  const auto replayPoses = Lines(replayed.log, "Replay poses: ");
  ASSERT_EQ(replayPoses.size(), 1u) << replayed.log;
  EXPECT_EQ(replayPoses[0], racePoses[static_cast<std::size_t>(c.race)]);
  const auto results = Lines(recorded.log, "Race result: ");
  if (std::string(c.name).find("free") != std::string::npos) {
    // A free ride has no finish and so no result line.
    EXPECT_TRUE(results.empty());
    EXPECT_EQ(replayed.out, "");
  } else {
    ASSERT_GT(results.size(), static_cast<std::size_t>(c.race));
    EXPECT_EQ(WithoutSpeed(replayed.out), WithoutSpeed(results[static_cast<std::size_t>(c.race)]));
    EXPECT_EQ(Lines(replayed.log, "Replay: finished as recorded").size(), 1u) << replayed.log;
  }
  // Watching earns nothing (coins, tracks, wins, records are as the
  // recording run left them) and is not recorded again.
  EXPECT_EQ(Store(dir), progress);
  EXPECT_EQ(Lines(replayed.log, "Replay saved").size(), 0u);
}

// Three tracks (one lap, two, three) in every mode, the two-wheeled car and
// a car with four, and a race rebuilt in place after two others.
INSTANTIATE_TEST_SUITE_P(
    Races, ReplayDeterminism,
    ::testing::Values(Case{"race0", "--mode race --track 0 --car 3 --autoplay --quit-after-race", "race-track00", 0},
                      Case{"race7", "--mode race --track 7 --car 1 --autoplay --quit-after-race", "race-track07", 0},
                      Case{"race15", "--mode race --track 15 --car 4 --autoplay --quit-after-race", "race-track15", 0},
                      Case{"time0", "--mode time --track 0 --car 3 --autoplay --quit-after-race", "time-track00", 0},
                      Case{"time7", "--mode time --track 7 --car 1 --autoplay --quit-after-race", "time-track07", 0},
                      Case{"time15", "--mode time --track 15 --car 4 --autoplay --quit-after-race", "time-track15", 0},
                      Case{"free0", "--mode free --track 0 --car 3 --autoplay --frames 2400", "free-track00", 0},
                      Case{"free7", "--mode free --track 7 --car 1 --autoplay --frames 2400", "free-track07", 0},
                      Case{"free15", "--mode free --track 15 --car 4 --autoplay --frames 2400", "free-track15", 0},
                      Case{"raceRebuilt", "--mode race --track 3 --car 2 --autoplay --then next --frames 17500",
                           "race-track05", 2}),
    [](const auto& info) { return std::string(info.param.name); });

class ReplayRefused : public ::testing::Test {
 protected:
  // A real recording to damage.
  static std::string Recorded(const TempDir& dir) {
    const GameRun r = RunGame("--mode time --track 0 --car 0 --autoplay --quit-after-race", dir);
    EXPECT_EQ(r.status, 0);
    const auto files = Recordings(dir);
    EXPECT_EQ(files.size(), 1u);
    std::ifstream in(files.at(0), std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  static fs::path Write(const TempDir& dir, const std::string& name, const std::string& bytes) {
    const fs::path p = dir.path() / name;
    std::ofstream(p, std::ios::binary) << bytes;
    return p;
  }
  // Refused: the reason in the log, then the menu, then (headless) exit 1.
  static void ExpectRefused(const TempDir& dir, const fs::path& file, const std::string& reason) {
    const GameRun r = RunGame("--replay '" + file.string() + "'", dir);
    EXPECT_EQ(r.status, 1) << r.log;
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.log.find(reason), std::string::npos) << r.log;
    EXPECT_NE(r.log.find("Scene Menu loaded"), std::string::npos) << r.log;
  }
};

TEST_F(ReplayRefused, DamagedCutShortMissingOrOtherVersion) {
  TempDir dir;
  const std::string bytes = Recorded(dir);
  ExpectRefused(dir, Write(dir, "cut.tqreplay", bytes.substr(0, bytes.size() / 2)), "cut short");
  std::string damaged = bytes;
  damaged[damaged.size() / 3] ^= 0x20;
  ExpectRefused(dir, Write(dir, "damaged.tqreplay", damaged), "damaged");
  ExpectRefused(dir, Write(dir, "empty.tqreplay", ""), "is not a replay");
  ExpectRefused(dir, dir.path() / "missing.tqreplay", "cannot be read");
  // Recorded by a game whose cars or tracks were other: its fingerprint
  // (bytes 6..13) differs and its checksum is right.
  std::string other = bytes.substr(0, bytes.size() - 4);
  other[6] = static_cast<char>(other[6] ^ 0x01);
  const std::uint32_t crc = Replay::Checksum(other);
  for (int k = 0; k < 4; ++k) other.push_back(static_cast<char>(crc >> (8 * k)));
  ExpectRefused(dir, Write(dir, "other.tqreplay", other), "another version of the game");
}

}  // namespace
}  // namespace tq
