#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/physics/Rigidbody.h"
#include "platform/testing/Harness.h"
#include "support/WorldTestSupport.h"
#include "vehicle/AICar.h"
#include "vehicle/Autopilot.h"
#include "vehicle/CarTemplates.h"
#include "vehicle/TrackProgress.h"
#include "vehicle/TrackRoute.h"
#include "world/TrackLibrary.h"
#include "world/World.h"

using namespace tq;

namespace {

// A square loop of 100 m sides, heading +z from the origin, points every 10 m.
TrackRoute* SquareRoute() {
  std::vector<Vec3> pts;
  for (int i = 0; i < 10; ++i) pts.push_back({0.f, 0.f, 10.f * static_cast<float>(i)});
  for (int i = 0; i < 10; ++i) pts.push_back({10.f * static_cast<float>(i), 0.f, 100.f});
  for (int i = 0; i < 10; ++i) pts.push_back({100.f, 0.f, 100.f - 10.f * static_cast<float>(i)});
  for (int i = 0; i < 10; ++i) pts.push_back({100.f - 10.f * static_cast<float>(i), 0.f, 0.f});
  auto* route = SceneObject::Create("Route")->AddComponent<TrackRoute>();
  route->SetCentreLine(pts, std::vector<float>(pts.size(), 8.f));
  return route;
}

TEST(TrackRoute, MeasuresAlongAndAcrossTheCentreLine) {
  Harness h;
  TrackRoute* r = SquareRoute();
  ASSERT_FLOAT_EQ(r->length(), 400.f);
  const TrackRoute::Fix f = r->Nearest({3.f, 5.f, 25.f}, 0, r->pointCount());
  EXPECT_NEAR(f.distance, 25.f, 1e-3f);
  EXPECT_NEAR(f.offset, 3.f, 1e-3f) << "x lies to the right of a car heading +z";
  EXPECT_NEAR(f.halfWidth, 4.f, 1e-4f);
  const TrackRoute::Fix g = r->Nearest({50.f, 0.f, 104.f}, 0, r->pointCount());
  EXPECT_NEAR(g.distance, 150.f, 1e-3f);
  EXPECT_NEAR(g.offset, -4.f, 1e-3f) << "heading +x, +z is on the left";
  EXPECT_NEAR(r->PointAt(-10.f).x, 10.f, 1e-3f);
  EXPECT_NEAR(r->PointAt(410.f).z, 10.f, 1e-3f);
  EXPECT_NEAR(Dot(r->ForwardAt(150.f), Vec3::right()), 1.f, 1e-4f);

  SceneObject::Create("Broken")->AddComponent<TrackRoute>()->SetCentreLine({{0.f, 0.f, 0.f}}, {8.f});
  EXPECT_TRUE(h.log().Contains("needs two points"));
}

// The spot a car goes back to: the last checkpoint it passed, kept off the
// finish and half-lap lines, and never a spot it has not reached.
TEST(TrackRoute, ResetSpotIsTheLastPassedCheckpointClearOfTheLines) {
  Harness h;
  TrackRoute* r = SquareRoute();
  r->checkpoints = {20.f, 120.f, 198.f, 202.f, 300.f, 398.f};
  r->halfLapDistance = 200.f;
  struct Case {
    float progress, spot;
  };
  const Case cases[] = {
      {50.f, 22.f},                      // just past the last checkpoint
      {10.f, 5.f},      {-3.f, -5.f},    // past the finish line; before it
      {3.f, -5.f},      {-10.f, -98.f},  // not yet over the line: the last spot before it
      {199.f, 195.f},                    // 198 passed, the half-lap line not: kept before it
      {201.f, 205.f},   {206.f, 205.f},  // the line crossed: past it, clear of its volume
      {450.f, 422.f},   {399.f, 395.f},  // a later lap; the checkpoint by the finish line stays before it
      {-350.f, -378.f},
  };
  for (const Case& c : cases) EXPECT_NEAR(r->ResetProgress(c.progress), c.spot, 1e-3f) << c.progress;
}

class TrackProgressOnTrack : public ::testing::Test {
 protected:
  void SetUp() override { RegisterWorld(h.engine()); }
  Harness h;
};

// On the grid every car is before the finish line, the opponents (rows 0
// and 1) ahead of the player (row 4).
TEST_F(TrackProgressOnTrack, StartGridIsBeforeTheLineInGridOrder) {
  h.engine().Instantiate(TrackTemplateName(3));
  const TrackData& d = TrackLibrary::Get(3).data;
  SceneObject* car = h.engine().Instantiate(CarTemplateName(1), d.startGrid[4].position, d.startGrid[4].rotation);
  SceneObject* opp = h.engine().Instantiate(OpponentTemplateName(2), d.startGrid[0].position, d.startGrid[0].rotation);
  h.RunFrames(2);
  TrackProgress* mine = TrackProgress::Of(car);
  TrackProgress* theirs = TrackProgress::Of(opp);
  ASSERT_TRUE(mine && theirs);
  ASSERT_TRUE(mine->tracking() && theirs->tracking());
  EXPECT_NEAR(mine->progress(), -22.f, 1.5f);
  EXPECT_NEAR(theirs->progress(), -8.f, 1.5f);
  EXPECT_EQ(mine->lapsCompleted(), 0);
  EXPECT_EQ(mine->lastCheckpoint(), static_cast<int>(d.checkpoints.size()) - 1);
  EXPECT_TRUE(mine->onRoad() && mine->insideWorld());
}

// Driven round the real track, progress grows steadily, the checkpoints
// pass in order, and the lap turns over where the race counts it.
TEST_F(TrackProgressOnTrack, FollowsALapOfTheRealTrack) {
  h.engine().Instantiate(TrackTemplateName(0));
  h.engine().Instantiate(CheckpointTemplateName(0));
  const TrackData& d = TrackLibrary::Get(0).data;
  SceneObject* car = h.engine().Instantiate(CarTemplateName(0), d.startGrid[4].position, d.startGrid[4].rotation);
  SceneObject* vo = car->GetChild(0);
  vo->AddComponent<Autopilot>();
  TrackProgress* p = TrackProgress::Of(car);
  ASSERT_NE(p, nullptr);
  h.RunFrames(1);
  const float length = p->route()->length();
  test::LapWatch watch(d, 14.f);
  std::vector<int> passed;
  float last = p->progress(), worstDrop = 0.f, atLap = 0.f;
  int lapFrame = -1, lapsFlipFrame = -1;
  for (int f = 0; f < 60 * 120 && (lapFrame < 0 || f < lapFrame + 300); ++f) {
    h.RunFrames(1);
    worstDrop = std::max(worstDrop, last - p->progress());
    last = p->progress();
    if (passed.empty() || passed.back() != p->lastCheckpoint()) passed.push_back(p->lastCheckpoint());
    if (watch.Step(vo->transform().position()) && lapFrame < 0) {
      lapFrame = f;
      atLap = p->progress();
    }
    if (lapsFlipFrame < 0 && p->lapsCompleted() == 1) lapsFlipFrame = f;
  }
  ASSERT_GE(lapFrame, 0) << "the car did not lap";
  EXPECT_LT(worstDrop, 0.5f);
  EXPECT_NEAR(atLap, length, 2.f);
  EXPECT_NEAR(lapsFlipFrame, lapFrame, 6);
  EXPECT_GT(p->progress(), length + 20.f);
  // From the grid: the last wall of the lap before, then the finish, then every wall in turn.
  const int n = static_cast<int>(d.checkpoints.size());
  std::vector<int> expected = {n - 1, -1};
  for (int i = 0; i < n; ++i) expected.push_back(i);
  expected.push_back(-1);
  expected.push_back(0);
  ASSERT_GE(passed.size(), expected.size());
  passed.resize(expected.size());
  EXPECT_EQ(passed, expected);
}

// A car that leaves the road keeps the progress of where it left; one
// under the floor is outside the world.
TEST_F(TrackProgressOnTrack, OffTheRoadAndOutOfTheWorld) {
  h.engine().Instantiate(TrackTemplateName(0));
  SceneObject* opp = h.engine().Instantiate(OpponentTemplateName(0));
  TrackProgress* p = TrackProgress::Of(opp);
  TrackRoute* route = nullptr;
  const Vec3 start = TrackLibrary::Get(0).path.AtDistance(40.f).centre + Vec3{0.f, 0.6f, 0.f};
  opp->transform().setPosition(start);
  h.RunFrames(2);
  route = p->route();
  ASSERT_NE(route, nullptr);
  EXPECT_NEAR(p->progress(), 40.f, 1.f);
  EXPECT_TRUE(p->onRoad());
  const Vec3 right = Cross(Vec3::up(), route->ForwardAt(40.f));
  opp->transform().setPosition(start + right * 14.f);
  h.RunFrames(2);
  EXPECT_FALSE(p->onRoad());
  EXPECT_TRUE(p->insideWorld());
  EXPECT_NEAR(p->offset(), 14.f, 1.f);
  EXPECT_NEAR(p->progress(), 40.f, 1.5f);
  h.RunSeconds(1.0);
  EXPECT_NEAR(p->secondsOffRoadWithoutProgress(), 1.f, 0.1f);
  opp->transform().setPosition(start - Vec3{0.f, 30.f, 0.f});
  h.RunFrames(2);
  EXPECT_FALSE(p->insideWorld());
}

}  // namespace
