// The replays folder keeps the last ten races of any kind and, per track
// and mode, the fastest won race: a slower win or a loss leaves the best
// alone, a best that can no longer be read is replaced, free rides have
// none.

#include <gtest/gtest.h>

#include <algorithm>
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

}  // namespace
}  // namespace tq
