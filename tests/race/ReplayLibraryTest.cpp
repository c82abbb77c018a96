// The replays folder keeps the last ten races of any kind and, per track
// and mode, the fastest won race: a slower win or a loss leaves the best
// alone, a best that can no longer be read is replaced, free rides have
// none.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game_data/ModeRace.h"
#include "platform/testing/Harness.h"
#include "race/HouseTrackScene.h"
#include "race/ReplayLibrary.h"
#include "support/TempDir.h"
#include "world/World.h"

namespace tq {
namespace {

namespace fs = std::filesystem;

class ReplayFolder : public ::testing::Test {
 protected:
  ReplayFolder() : h(Config(dir)) {
    RegisterWorld(h.engine());
    RegisterRaceTemplates(h.engine());
  }
  static Engine::Config Config(const TempDir& d) {
    Engine::Config c;
    c.dataDir = d.path();
    return c;
  }

  // A finished race as the recorder keeps it, playable by this game.
  static Replay Race(ModeRace mode, std::int32_t track, bool won, std::int32_t ms, std::int64_t at) {
    Replay r;
    r.fingerprint = ReplayLibrary::Fingerprint(track);
    r.gameVersion = TQ_VERSION;
    r.recordedAt = at;
    r.mode = ModeValue(mode);
    r.track = track;
    r.opponents[0] = 0;
    r.opponents[1] = 1;
    r.goFrame = 1;
    r.finishFrame = 2;
    r.won = won;
    r.raceMs = ms;
    r.frames = {ReplayFrame{1.0 / 60.0, 1.f, {}}, ReplayFrame{1.0 / 60.0, 1.f, {}}};
    return r;
  }
  std::vector<std::string> Recent() const {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(ReplayLibrary::Folder()))
      if (e.path().filename().string().rfind("best-", 0) != 0) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }
  std::int32_t BestMs(ModeRace mode, std::int32_t track) const {
    std::string error;
    const auto best = ReplayLibrary::Load(ReplayLibrary::BestPath(ModeValue(mode), track), error);
    return best ? best->raceMs : -1;
  }

  TempDir dir;
  Harness h;
};

TEST_F(ReplayFolder, KeepsTheLastTenAndTheBestOfEachTrackAndMode) {
  struct Step {
    ModeRace mode;
    bool won;
    std::int32_t ms;
    std::int32_t bestRace, bestTime;  // the kept bests of track 3 after it (-1: none)
  };
  const Step steps[] = {
      {ModeRace::Race, true, 60000, 60000, -1},    {ModeRace::Race, true, 70000, 60000, -1},
      {ModeRace::Race, false, 50000, 60000, -1},   {ModeRace::Time, true, 80000, 60000, 80000},
      {ModeRace::Race, true, 55000, 55000, 80000}, {ModeRace::Free, true, 1000, 55000, 80000},
      {ModeRace::Time, false, 1000, 55000, 80000}, {ModeRace::Time, true, 79999, 55000, 79999},
  };
  std::int64_t at = 1700000000;
  for (const Step& s : steps) {
    SCOPED_TRACE(at);
    ASSERT_FALSE(ReplayLibrary::Save(Race(s.mode, 3, s.won, s.ms, at++)).empty());
    EXPECT_EQ(BestMs(ModeRace::Race, 3), s.bestRace);
    EXPECT_EQ(BestMs(ModeRace::Time, 3), s.bestTime);
  }
  EXPECT_FALSE(fs::exists(ReplayLibrary::BestPath(ModeValue(ModeRace::Free), 3)));
  // Twelve races in all: the first two recent ones go, the bests stay.
  for (int i = 0; i < 4; ++i) ReplayLibrary::Save(Race(ModeRace::Race, 5, false, 90000, at++));
  const auto recent = Recent();
  ASSERT_EQ(recent.size(), static_cast<std::size_t>(ReplayLibrary::kKeepRecent));
  EXPECT_EQ(recent.front().substr(0, 15), "20231114-221322") << "the third race is now the oldest";
  EXPECT_EQ(ReplayLibrary::Latest().filename().string(), recent.back());
  EXPECT_EQ(BestMs(ModeRace::Race, 3), 55000);
  EXPECT_EQ(BestMs(ModeRace::Time, 3), 79999);
}

TEST_F(ReplayFolder, ABestThatCannotBeReadIsReplacedByTheNextWin) {
  ASSERT_FALSE(ReplayLibrary::Save(Race(ModeRace::Time, 2, true, 40000, 1700000000)).empty());
  const fs::path best = ReplayLibrary::BestPath(ModeValue(ModeRace::Time), 2);
  std::ofstream(best, std::ios::binary | std::ios::trunc) << "TQRP cut";
  ASSERT_FALSE(ReplayLibrary::Save(Race(ModeRace::Time, 2, true, 50000, 1700000001)).empty());
  EXPECT_EQ(BestMs(ModeRace::Time, 2), 50000);
}

// The recent ten are trimmed by when they were recorded, never by the
// files' times, and the new one is never among those trimmed: files copied
// in, or a clock stepped back, must not delete each race as it is saved.
TEST_F(ReplayFolder, TheNewReplayIsKeptWhateverTheOthersSay) {
  const auto future = fs::file_time_type::clock::now() + std::chrono::hours(24 * 365);
  for (int i = 0; i < ReplayLibrary::kKeepRecent; ++i) {
    const fs::path f = ReplayLibrary::Save(Race(ModeRace::Race, 5, false, 90000, 1900000000 + i));
    ASSERT_FALSE(f.empty());
    fs::last_write_time(f, future);
  }
  const fs::path made = ReplayLibrary::Save(Race(ModeRace::Race, 5, false, 90000, 1700000000));
  ASSERT_FALSE(made.empty());
  EXPECT_TRUE(fs::exists(made)) << "the replay just saved was deleted";
  const auto recent = Recent();
  ASSERT_EQ(recent.size(), static_cast<std::size_t>(ReplayLibrary::kKeepRecent));
  EXPECT_EQ(std::count(recent.begin(), recent.end(), made.filename().string()), 1);
  EXPECT_EQ(recent[1].substr(0, 15), "20300317-174641") << "the oldest recorded of the others went";

  // Two in one second: the second is the newer one.
  const fs::path again = ReplayLibrary::Save(Race(ModeRace::Race, 5, false, 90000, 1900000000 + 20));
  const fs::path twin = ReplayLibrary::Save(Race(ModeRace::Race, 5, false, 90000, 1900000000 + 20));
  EXPECT_NE(twin.filename().string().find("-2.tqreplay"), std::string::npos) << twin;
  EXPECT_EQ(ReplayLibrary::Latest(), twin);
  EXPECT_TRUE(fs::exists(again));
}

// A kept best that is not the track's and mode's, or holds no real time,
// is set aside with a line, and the next win takes its place.
TEST_F(ReplayFolder, ABestOfAnotherTrackModeOrTimeIsSetAside) {
  struct Case {
    const char* what;
    Replay planted;
    const char* logged;  // nullptr: not readable, replaced without a line
  };
  Replay notWon = Race(ModeRace::Time, 2, false, 1000, 1700000000);
  Replay noTime = Race(ModeRace::Time, 2, true, 0, 1700000000);
  Replay negative = Race(ModeRace::Time, 2, true, INT32_MIN, 1700000000);
  const Case cases[] = {
      {"another track", Race(ModeRace::Time, 7, true, 1000, 1700000000), "a replay of track 7 in time mode"},
      {"another mode", Race(ModeRace::Race, 2, true, 1000, 1700000000), "a replay of track 2 in race mode"},
      {"not won", notWon, "no finished, won race with a time"},
      {"no time", noTime, "no finished, won race with a time"},
      {"-2^31 ms", negative, nullptr},
  };
  const fs::path best = ReplayLibrary::BestPath(ModeValue(ModeRace::Time), 2);
  fs::create_directories(ReplayLibrary::Folder());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& e : fs::directory_iterator(ReplayLibrary::Folder())) fs::remove(e.path());
    std::ofstream(best, std::ios::binary) << c.planted.Encode();
    h.log().Clear();
    std::string error;
    EXPECT_FALSE(ReplayLibrary::LoadBest(ModeValue(ModeRace::Time), 2, error));
    if (c.logged) {
      EXPECT_TRUE(h.log().Contains(LogLevel::Warning, c.logged)) << error;
      EXPECT_FALSE(fs::exists(best));
      int aside = 0;
      for (const auto& e : fs::directory_iterator(ReplayLibrary::Folder()))
        aside += e.path().filename().string().find(".corrupt-") != std::string::npos;
      EXPECT_EQ(aside, 1);
    }
    ASSERT_FALSE(ReplayLibrary::Save(Race(ModeRace::Time, 2, true, 50000, 1700000001)).empty());
    EXPECT_EQ(BestMs(ModeRace::Time, 2), 50000) << "a real win replaces it";
  }
}

// A write cut short by a kill leaves its temporary file: the next start
// clears the game's own, and nothing else.
TEST_F(ReplayFolder, InterruptedWritesAreClearedAtStart) {
  ASSERT_FALSE(ReplayLibrary::Save(Race(ModeRace::Race, 1, false, 1000, 1700000000)).empty());
  const fs::path folder = ReplayLibrary::Folder();
  const fs::path left = folder / "20231114-221320-race-track01-car0.tqreplay.tmp";
  const fs::path other = folder / "notes.tmp";
  std::ofstream(left) << "TQRP";
  std::ofstream(other) << "mine";
  ReplayLibrary::ClearStaleTemporaries();
  EXPECT_FALSE(fs::exists(left));
  EXPECT_TRUE(fs::exists(other));
  EXPECT_EQ(Recent().size(), 2u) << "the replay and the other file stay";
  EXPECT_TRUE(h.log().Contains("removed 1 unfinished write"));
}

}  // namespace
}  // namespace tq
