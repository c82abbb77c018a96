// The time trial's ghost: the best trial of the track, driven again by a
// see-through car that nothing can touch, with the gap to it at every
// checkpoint and at the finish; none when the player switched it off, in a
// race, or when the best replay cannot be played.

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <string>

#include "game_data/GameSettings.h"
#include "game_data/ModeRace.h"
#include "platform/mesh/MeshRenderer.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "race/GhostCar.h"
#include "race/ReplayLibrary.h"
#include "race/ReplayPlayer.h"
#include "race/ReplayRecorder.h"
#include "support/RaceTestSupport.h"
#include "support/TempDir.h"
#include "vehicle/TrackProgress.h"
#include "vehicle/Vehicle.h"

namespace tq::racetest {
namespace {

struct GhostDataDir {
  TempDir dir;
  Engine::Config Config() const {
    Engine::Config c;
    c.dataDir = dir.path();
    return c;
  }
};

class Ghost : public GhostDataDir, public RaceScene {
 protected:
  Ghost() : RaceScene(Config()) {}

  GhostCar* ghost() const { return GhostCar::Instance(); }
  Vec3 PlayerAt() const { return Vehicle::OfCar(tracks()->car.get())->transform().position(); }
  Vec3 GhostAt() const { return ghost()->car()->transform().position(); }
  bool Rebuild() {
    menu()->RetryRace();
    h.RunFrames(1);
    return RunUntilRacing();
  }
};

TEST(GhostGap, Formatting) {
  const std::pair<std::int32_t, const char*> cases[] = {
      {0, "+0.00"}, {-420, "-0.42"}, {1259, "+1.25"}, {-9999, "-9.99"}, {61234, "+1:01.23"}};
  for (const auto& [ms, text] : cases) EXPECT_EQ(GhostCar::FormatGap(ms), text) << ms;
}

TEST_F(Ghost, TheBestTrialDrivesAgainAndChangesNothing) {
  EnterRace("time", 0);
  driver()->then = "stay";
  ASSERT_TRUE(RunUntilRacing());
  EXPECT_EQ(ghost()->lap(), nullptr) << "no best trial yet";
  ASSERT_TRUE(RunUntilFinish(150.0));
  ASSERT_TRUE(h.log().Contains("Replay kept as the best of track 0 in time mode"));
  const std::int32_t bestMs = ReplayRecorder::Instance()->lastFinished()->raceMs;
  const std::size_t splits = ReplayRecorder::Instance()->lastFinished()->splits.size();
  EXPECT_GT(splits, 10u) << "the lap's checkpoints";

  ASSERT_TRUE(Rebuild());
  ASSERT_NE(ghost()->lap(), nullptr);
  EXPECT_EQ(ghost()->lap()->raceMs, bestMs);
  SceneObject* car = ghost()->car();
  ASSERT_NE(car, nullptr);
  // A picture only: nothing that collides, drives, counts or is looked for.
  EXPECT_TRUE(car->GetComponentsInChildren<Collider>(true).empty());
  EXPECT_TRUE(car->GetComponentsInChildren<Rigidbody>(true).empty());
  EXPECT_TRUE(car->GetComponentsInChildren<Vehicle>(true).empty());
  EXPECT_TRUE(car->GetComponentsInChildren<TrackProgress>(true).empty());
  EXPECT_EQ(TrackProgress::All().size(), 1u);
  const auto renderers = car->GetComponentsInChildren<MeshRenderer>(true);
  ASSERT_FALSE(renderers.empty());
  for (const MeshRenderer* mr : renderers) {
    EXPECT_FALSE(mr->castShadows);
    for (const auto& m : mr->materials) {
      EXPECT_TRUE(m->transparent) << m->name;
      EXPECT_LT(m->color.a, 0.5f) << m->name;
    }
  }
  // It starts where the best trial started, on the player's grid place,
  // and keeps to the recorded lap: the autopilot drives much the same one.
  EXPECT_LT(Distance(GhostAt(), PlayerAt()), 0.5f);
  int gaps = 0;
  float furthest = 0.f;
  std::string lastGap;
  const std::regex gapForm(R"([+-]\d+\.\d\d)");
  for (int frame = 0; frame < 150 * 60 && !FinishShown(); ++frame) {
    h.RunFrames(1);
    if (ghost()->car()->activeSelf()) furthest = std::max(furthest, Distance(GhostAt(), PlayerAt()));
    const std::string gap = TextOf("GhostGapText");
    const Replay* live = ReplayRecorder::Instance()->current();
    if (Shown("GhostGap") && gap != lastGap && live) {
      ++gaps;
      lastGap = gap;
      // The newest checkpoint's time less the ghost's at the same one.
      const std::size_t i = live->splits.size() - 1;
      EXPECT_TRUE(std::regex_match(gap, gapForm)) << gap;
      EXPECT_EQ(gap, GhostCar::FormatGap(static_cast<std::int32_t>(live->splits[i]) -
                                         static_cast<std::int32_t>(ghost()->lap()->splits[i])));
    }
  }
  ASSERT_TRUE(FinishShown());
  EXPECT_GT(gaps, 0) << "a gap at the checkpoints";
  EXPECT_LT(furthest, 3.f);
  ASSERT_TRUE(ReplayRecorder::Instance()->lastFinished()->won);

  // The trial driven with the ghost plays again exactly without one.
  ReplayPlayer::Queue(ReplayRecorder::Instance()->lastFinishedShared());
  menu()->RetryRace();
  for (int guard = 0; guard < 60 * 60 * 5; ++guard) {
    ReplayPlayer* p = ReplayPlayer::Instance();
    double frameTime = 0.0;
    if (p && p->replay() && !p->playing()) break;
    if (p && p->NextFrame(frameTime)) engine().Frame(frameTime);
    else h.RunFrames(1);
  }
  EXPECT_EQ(ghost()->lap(), nullptr) << "no ghost in a replay";
  EXPECT_TRUE(h.log().Contains("Replay: finished as recorded"));
}

// A best trial made up for the track: one pose on the grid, finished and won.
Replay MadeUpBest() {
  Replay r;
  r.fingerprint = ReplayLibrary::Fingerprint(0);
  r.gameVersion = TQ_VERSION;
  r.mode = ModeValue(ModeRace::Time);
  r.track = 0;
  r.car = 2;
  r.goFrame = 1;
  r.finishFrame = 2;
  r.won = true;
  r.raceMs = 40000;
  r.splits = {10000, 20000};
  r.frames = {ReplayFrame{1.0 / 60.0, 1.f, {}}, ReplayFrame{1.0 / 60.0, 1.f, {}}};
  r.poses = {{1, {1.f, 2.f, 3.f}, Quat::identity()}, {2, {4.f, 2.f, 3.f}, Quat::identity()}};
  return r;
}

TEST_F(Ghost, NoneWhenSwitchedOffInARaceInAReplayOrWhenTheBestCannotBePlayed) {
  EnterRace("time", 0, false);
  const std::int32_t time = ModeValue(ModeRace::Time), race = ModeValue(ModeRace::Race);
  struct Case {
    const char* name;
    std::int32_t mode;
    bool on;
    bool watching;
    bool damaged;
    const char* log;  // what the log says, when anything
  };
  const Case cases[] = {
      {"shown", time, true, false, false, "Ghost: the best time trial of track 0"},
      {"switched off", time, false, false, false, nullptr},
      {"race", race, true, false, false, nullptr},
      {"replay", time, true, true, false, nullptr},
      {"damaged", time, true, false, true, "Ghost: none on track 0: The replay"},
  };
  const auto file = ReplayLibrary::BestPath(time, 0);
  std::filesystem::create_directories(file.parent_path());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameSettings::SetGhost(c.on);
    std::string bytes = MadeUpBest().Encode();
    if (c.damaged) bytes[bytes.size() / 2] ^= 0x10;
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
    h.log().Clear();
    ghost()->Begin(c.mode, 0, c.watching);
    const bool shown = std::string(c.name) == "shown";
    EXPECT_EQ(ghost()->lap() != nullptr, shown);
    EXPECT_EQ(ghost()->car() != nullptr, shown);
    if (shown) { EXPECT_LT(Distance(GhostAt(), Vec3(1.f, 2.f, 3.f)), 1e-4f) << "on its first pose"; }
    if (c.log) {
      EXPECT_TRUE(h.log().Contains(c.log)) << c.log;
    } else {
      EXPECT_FALSE(h.log().Contains("Ghost:"));
    }
  }
}

}  // namespace
}  // namespace tq::racetest
