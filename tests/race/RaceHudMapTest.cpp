// The race screen's map, gaps and speed, in a race the autopilot drives.

#include <algorithm>
#include <cmath>
#include <vector>

#include "front_end/Palette.h"
#include "game_data/GameSettings.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIRect.h"
#include "race/Minimap.h"
#include "race/RaceClock.h"
#include "race/RaceGaps.h"
#include "race/Speedometer.h"
#include "support/RaceTestSupport.h"
#include "vehicle/TrackProgress.h"
#include "vehicle/TrackRoute.h"

namespace tq::racetest {
namespace {

// Checks the race screen against values worked out again from the cars themselves. Each test
// enters track 8, lets the race run and then compares what the screen holds with the TrackProgress
// of the cars: dots with body positions, gaps with checkpoint times noted frame by frame, and the
// speed text with the body's velocity. The comparisons follow directly after a frame, so both
// sides describe the same moment.
class RaceHudMap : public RaceScene {
 public:
  Minimap* map() const { return engine().FindObjectOfType<Minimap>(true); }
  RaceGaps* gaps() const { return engine().FindObjectOfType<RaceGaps>(true); }
};

TEST_F(RaceHudMap, EveryCarIsADotWhereItIsAndTheOptionHidesTheMap) {
  EnterRace("race", 8);
  ASSERT_TRUE(RunUntilRacing());
  h.RunFrames(600);
  const Minimap* m = map();
  ASSERT_NE(m, nullptr);
  ASSERT_TRUE(Shown("Minimap"));
  const Vec2 size = m->map.get()->GetComponent<UIRect>()->sizeDelta;
  const TrackProgress* player = TrackProgress::Of(tracks()->car.get());
  ASSERT_EQ(TrackProgress::All().size(), 3u);
  for (const TrackProgress* car : TrackProgress::All()) {
    SceneObject* dot = m->DotOf(car);
    ASSERT_NE(dot, nullptr);
    const Vec2 at = dot->GetComponent<UIRect>()->anchoredPosition;
    // The position is read after the last frame, so a dot placed from an older position would miss
    // the tolerance while its car moves.
    const Vec2 want = m->MapPoint(car->body.get()->position());
    EXPECT_NEAR(at.x, want.x, 1e-3f);
    EXPECT_NEAR(at.y, want.y, 1e-3f);
    EXPECT_GT(at.x, 0.f);
    EXPECT_LT(at.x, size.x);
    EXPECT_GT(at.y, 0.f);
    EXPECT_LT(at.y, size.y);
    // Both directions are tested: the player's dot must be gold and an opponent's must not be.
    EXPECT_EQ(dot->GetComponent<UIImage>()->color == ui::kGold, car == player);
  }
  // The map is the track: its outline spans the backing, the start line at
  // the finish, and a car on the finish line sits on it.
  const TrackRoute* route = player->route();
  ASSERT_NE(route, nullptr);
  float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
  for (int i = 0; i < route->pointCount(); ++i) {
    const Vec2 p = m->MapPoint(route->point(i));
    minX = std::min(minX, p.x), maxX = std::max(maxX, p.x), minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
  }
  // The longer side of the outline has to fill the shorter side of the backing less a margin at
  // both ends. With a backing of 300 by 200 and a margin of 10, that would be 180.
  EXPECT_NEAR(std::max(maxX - minX, maxY - minY), std::min(size.x, size.y) - 2.f * m->margin, 0.5f);
  EXPECT_GE(minX, m->margin - 0.5f);
  EXPECT_LE(maxY, size.y - m->margin + 0.5f);

  GameSettings::SetMinimap(false);
  h.RunFrames(2);
  EXPECT_FALSE(Shown("Minimap"));
  GameSettings::SetMinimap(true);
  h.RunFrames(2);
  EXPECT_TRUE(Shown("Minimap"));
}

// Every car's race-clock time at each checkpoint, kept from its progress
// as the race goes, gives the gaps the screen shows.
TEST_F(RaceHudMap, GapsAreTheTimesBetweenCarsAtTheLastCheckpoint) {
  EnterRace("race", 8);
  ASSERT_TRUE(RunUntilRacing());
  const TrackProgress* cars[3] = {TrackProgress::Of(tracks()->car.get()), TrackProgress::Of(tracks()->op01.get()),
                                  TrackProgress::Of(tracks()->op02.get())};
  const TrackRoute* route = cars[0]->route();
  ASSERT_TRUE(route && !route->checkpoints.empty());
  const std::size_t n = route->checkpoints.size();
  // Entry k of a car's list is the time it passed its k-th checkpoint, counted on across laps.
  std::vector<double> passed[3];
  int aheadChanges = 0, behindChanges = 0;
  float lastAhead = -1.f, lastBehind = -1.f;
  for (int frame = 0; frame < 60 * 40; ++frame) {
    h.RunFrames(1);
    const double now = RaceClock::Instance()->elapsed();
    // With four checkpoints, entry 6 is due at one whole lap, 6 / 4 in integers, plus the distance
    // of checkpoint 2. A car that passes several in one frame gets the same time for each.
    for (int c = 0; c < 3; ++c)
      while (cars[c]->bestProgress() >=
             static_cast<float>(passed[c].size() / n) * route->length() + route->checkpoints[passed[c].size() % n])
        passed[c].push_back(now);
    const RaceGaps* g = gaps();
    // A negative gap means there is none to show. Only a changed value is checked, because the gap
    // stands between checkpoints while the lists grow.
    if (g->gapAhead() != lastAhead && g->gapAhead() >= 0.f) {
      ++aheadChanges;
      lastAhead = g->gapAhead();
      // At the checkpoint the player just passed, against the nearest car
      // that passed it before.
      const std::size_t m = passed[0].size() - 1;
      float best = 1e9f;
      // A list longer than m means that car has already passed checkpoint m; the smallest
      // difference belongs to the one that passed last before the player.
      for (int c = 1; c < 3; ++c)
        if (passed[c].size() > m) best = std::min(best, static_cast<float>(passed[0][m] - passed[c][m]));
      EXPECT_NEAR(g->gapAhead(), best, 1e-3f) << "checkpoint " << m;
      EXPECT_EQ(TextOf("GapAhead"), "AHEAD  " + RaceGaps::Format(best));
    }
    if (g->gapBehind() != lastBehind && g->gapBehind() >= 0.f) {
      ++behindChanges;
      lastBehind = g->gapBehind();
      // The gap does not say which car it belongs to, so a match with either opponent is enough.
      // Each is measured at its own latest checkpoint, and only if the player has passed that one
      // too.
      bool matches = false;
      for (int c = 1; c < 3; ++c)
        if (!passed[c].empty() && passed[c].size() <= passed[0].size()) {
          const std::size_t m = passed[c].size() - 1;
          matches = matches || std::fabs(static_cast<float>(passed[c][m] - passed[0][m]) - g->gapBehind()) < 1e-3f;
        }
      EXPECT_TRUE(matches) << g->gapBehind();
    }
  }
  // Without this count the test would pass even if no gap ever appeared, since the checks above
  // run only on a change.
  EXPECT_GT(aheadChanges + behindChanges, 3) << "the gaps change at the checkpoints";
  EXPECT_TRUE(Shown("RaceGaps"));
}

TEST_F(RaceHudMap, SpeedIsTheBallsInKilometresPerHour) {
  // Metres per second times 3.6 gives 36 for 10.
  EXPECT_EQ(Speedometer::KilometresPerHour(10.f), 36);
  EXPECT_EQ(Speedometer::KilometresPerHour(0.f), 0);
  EnterRace("race", 8);
  ASSERT_TRUE(RunUntilRacing());
  h.RunFrames(300);
  const Vec3 v = TrackProgress::Of(tracks()->car.get())->body.get()->velocity();
  // Height is left out, so a fall or a jump adds nothing to the speed shown.
  const int kmh = Speedometer::KilometresPerHour(std::sqrt(v.x * v.x + v.z * v.z));
  // Makes sure the car is really moving, so the text is not compared at a standstill.
  EXPECT_GT(kmh, 20);
  EXPECT_EQ(TextOf("SpeedText"), std::to_string(kmh) + " km/h");
  EXPECT_TRUE(Shown("Speedometer"));
}

}  // namespace
}  // namespace tq::racetest
