#include <gtest/gtest.h>

#include <cmath>

#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/testing/Harness.h"
#include "race/TrackHalfLapTrigger.h"
#include "race/TrackLapTrigger.h"
#include "support/GameProcess.h"
#include "support/RaceTestSupport.h"
#include "support/TempDir.h"
#include "vehicle/AICar.h"
#include "vehicle/Autopilot.h"
#include "vehicle/CarTemplates.h"
#include "vehicle/ControlBindings.h"
#include "vehicle/ResetToTrack.h"
#include "vehicle/TrackProgress.h"
#include "vehicle/TrackRoute.h"
#include "vehicle/Vehicle.h"
#include "world/TrackLibrary.h"
#include "world/World.h"

using namespace tq;

namespace {

class ResetOnTrack : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterWorld(h.engine());
    h.engine().Instantiate(TrackTemplateName(0));
    h.engine().Instantiate(CheckpointTemplateName(0));
    const TrackData& d = TrackLibrary::Get(0).data;
    car = h.engine().Instantiate(CarTemplateName(0), d.startGrid[4].position, d.startGrid[4].rotation);
    vehicle = car->GetChild(0)->GetComponent<Vehicle>();
    progress = TrackProgress::Of(car);
    reset = car->GetChild(0)->GetComponent<ResetToTrack>();
    h.RunSeconds(0.5);
  }
  // Drives the car (arrow keys) until it has come `metres` round the track.
  void DriveTo(float metres) {
    h.PressKey(KeyCode::UpArrow);
    ASSERT_TRUE(h.RunUntil([&] { return progress->progress() >= metres; }, 60 * 30));
    h.ReleaseKey(KeyCode::UpArrow);
  }
  // Back on the road at the route's spot for `at`, facing along it, standing.
  void ExpectBackAt(float at) {
    const TrackRoute* route = progress->route();
    const Vec3 p = vehicle->sphere->position();
    EXPECT_NEAR(progress->progress(), at, 3.f);
    EXPECT_TRUE(progress->onRoad());
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(p, Vec3::down(), 1.5f, hit));
    EXPECT_EQ(hit.collider->sceneObject()->name(), "Road");
    EXPECT_GT(Dot(car->GetChild(0)->transform().forward(), route->ForwardAt(at)), 0.95f);
    EXPECT_LT(vehicle->sphere->velocity().magnitude(), 1.f);
  }

  Harness h;
  SceneObject* car = nullptr;
  Vehicle* vehicle = nullptr;
  TrackProgress* progress = nullptr;
  ResetToTrack* reset = nullptr;
};

// Out of the house and falling: back on the road within 4 s, at the last
// checkpoint passed.
TEST_F(ResetOnTrack, CarDroppedOutsideTheWorldIsBackOnTheRoad) {
  DriveTo(60.f);
  const float spot = progress->route()->ResetProgress(progress->bestProgress());
  vehicle->SetPosition({5000.f, 20.f, 5000.f}, Quat::identity());
  ASSERT_TRUE(h.RunUntil([&] { return reset->resets() == 1; }, 60 * 4));
  h.RunSeconds(0.5);
  ExpectBackAt(spot);
  EXPECT_EQ(reset->resets(), 1);
}

// Off the road and going nowhere: put back after 3 s, not before.
TEST_F(ResetOnTrack, CarStuckOffTheRoadIsPutBackAfterThreeSeconds) {
  DriveTo(60.f);
  const float spot = progress->route()->ResetProgress(progress->bestProgress());
  const Vec3 beside = progress->route()->PointAt(60.f) + Cross(Vec3::up(), progress->route()->ForwardAt(60.f)) * 18.f;
  vehicle->SetPosition(beside + Vec3{0.f, 0.3f, 0.f}, Quat::identity());
  h.RunSeconds(2.5);
  EXPECT_FALSE(progress->onRoad());
  EXPECT_EQ(reset->resets(), 0);
  ASSERT_TRUE(h.RunUntil([&] { return reset->resets() == 1; }, 60 * 2));
  h.RunSeconds(0.5);
  ExpectBackAt(spot);
}

// The player's R key, pressed as a player would.
TEST_F(ResetOnTrack, RKeyPutsTheCarBack) {
  DriveTo(100.f);
  const float spot = progress->route()->ResetProgress(progress->bestProgress());
  h.TapKey(KeyCode::R);
  h.RunSeconds(1.0);
  EXPECT_EQ(reset->resets(), 1);
  ExpectBackAt(spot);
}

// Back on the track is a driving action like the others: the pad's X does
// it, and so does the key the player bound it to (and R no more).
TEST_F(ResetOnTrack, ThePadButtonAndAReboundKeyPutTheCarBack) {
  DriveTo(100.f);
  h.engine().input().QueuePadConnected(0, "Test pad", false);
  h.RunFrames(2);
  h.engine().input().QueuePadButton(0, PadButton::X, true);
  h.RunFrames(1);
  h.engine().input().QueuePadButton(0, PadButton::X, false);
  h.RunSeconds(1.0);
  EXPECT_EQ(reset->resets(), 1);

  ControlBindings b = ControlBindings::Load();
  b.SetKey(DriveAction::Reset, 0, KeyCode::T);
  b.Save();
  h.RunFrames(2);
  h.TapKey(KeyCode::R);
  h.RunSeconds(1.0);
  EXPECT_EQ(reset->resets(), 1) << "R is no longer bound";
  h.TapKey(KeyCode::T);
  h.RunSeconds(1.0);
  EXPECT_EQ(reset->resets(), 2);
}

// The built-in player does what a player would: over the barrier, where it
// still gains ground crawling along it, or held fast on the road (a fallen
// fence across it), it asks for the way back instead of going on for good.
TEST_F(ResetOnTrack, AutopilotAsksForTheWayBackWhenLostOrHeld) {
  const TrackRoute* route = progress->route();
  const float at = 40.f;
  const Vec3 forward = route->ForwardAt(at), right = Cross(Vec3::up(), forward);
  RaycastHit barrier;
  ASSERT_TRUE(Physics::Raycast(route->PointAt(at) + Vec3{0.f, 0.5f, 0.f}, right, 30.f, barrier));
  ASSERT_EQ(barrier.collider->sceneObject()->name(), "Barriers");
  struct Case {
    const char* what;
    bool behindBarrier;
  };
  const TrackData& d = TrackLibrary::Get(0).data;
  h.engine().DestroyImmediate(car);
  for (const Case c : {Case{"behind the barrier", true}, Case{"held on the road", false}}) {
    SCOPED_TRACE(c.what);
    car = h.engine().Instantiate(CarTemplateName(0), d.startGrid[4].position, d.startGrid[4].rotation);
    vehicle = car->GetChild(0)->GetComponent<Vehicle>();
    progress = TrackProgress::Of(car);
    reset = car->GetChild(0)->GetComponent<ResetToTrack>();
    h.RunSeconds(0.5);
    SceneObject* fence = nullptr;
    if (c.behindBarrier) {
      vehicle->SetPosition(barrier.point + right * 3.f + Vec3{0.f, 0.3f, 0.f},
                           Quat::AngleAxis(-20.f, Vec3::up()) * Quat::LookRotation(forward));
    } else {
      vehicle->SetPosition(route->PointAt(at) + Vec3{0.f, 0.6f, 0.f}, Quat::LookRotation(forward));
      fence = SceneObject::Create("Fence");
      fence->transform().setPositionAndRotation(route->PointAt(at + 12.f) + Vec3{0.f, 1.f, 0.f},
                                                Quat::LookRotation(forward));
      fence->AddComponent<BoxCollider>()->setSize({40.f, 2.f, 0.5f});
    }
    Autopilot::Drive(car->GetChild(0), 0);
    h.RunSeconds(1.0);
    EXPECT_EQ(progress->onRoad(), !c.behindBarrier);
    ASSERT_TRUE(h.RunUntil([&] { return reset->resets() == 1; }, 60 * 8));
    EXPECT_TRUE(progress->onRoad());
    EXPECT_LT(std::fabs(progress->offset()), 3.f);
    if (fence) h.engine().DestroyImmediate(fence);
    h.engine().DestroyImmediate(car);
  }
}

// An opponent whose driver goes nowhere is put back and heads for the next
// checkpoint after the spot.
TEST_F(ResetOnTrack, StuckOpponentIsPutBackAndDrivesOn) {
  const TrackData& d = TrackLibrary::Get(0).data;
  SceneObject* opp = h.engine().Instantiate(OpponentTemplateName(1), d.startGrid[0].position, d.startGrid[0].rotation);
  opp->GetComponent<Rigidbody>()->useGravity = true;
  auto* ai = opp->GetComponent<AICar>();
  auto* oppReset = opp->GetComponent<ResetToTrack>();
  auto* oppProgress = TrackProgress::Of(opp);
  ASSERT_TRUE(h.RunUntil([&] { return oppProgress->progress() > 80.f; }, 60 * 20));
  const float speed = ai->MoveSpeed;
  ai->MoveSpeed = 0.f;
  opp->GetComponent<Rigidbody>()->setVelocity(Vec3::zero());
  h.RunSeconds(3.5);
  EXPECT_EQ(oppReset->resets(), 0);
  ASSERT_TRUE(h.RunUntil([&] { return oppReset->resets() == 1; }, 60 * 2));
  const float at = oppProgress->progress();
  EXPECT_EQ(ai->ai.idx, oppProgress->route()->CheckpointBefore(at) + 1);
  ai->MoveSpeed = speed;
  h.RunSeconds(3.0);
  EXPECT_GT(oppProgress->progress(), at + 20.f);
  EXPECT_EQ(oppReset->resets(), 1);
}

// In a real race: a reset just past the finish line or just past the
// half-lap line counts nothing, and the laps still count when driven.
class ResetInRace : public racetest::RaceScene {};

TEST_F(ResetInRace, ResetCountsNoLap) {
  Enter({"--mode", "race", "--track", "2", "--car", "0", "--autoplay", "--then", "stay"});
  ASSERT_TRUE(RunUntilRacing());
  auto* lapTrigger = Named("LapTrigger")->GetComponent<TrackLapTrigger>();
  TrackProgress* p = TrackProgress::Of(tracks()->car.get());
  ResetToTrack* r = tracks()->car->GetChild(0)->GetComponent<ResetToTrack>();
  const float length = p->route()->length();
  const float half = p->route()->halfLapDistance;
  // Past the half-lap line: the flag stays set through the reset.
  ASSERT_TRUE(h.RunUntil([&] { return p->progress() > half + 8.f; }, 60 * 120));
  ASSERT_TRUE(TrackHalfLapTrigger::isHalfLapDone());
  h.TapKey(KeyCode::R);
  h.RunSeconds(1.0);
  EXPECT_EQ(r->resets(), 1);
  EXPECT_TRUE(TrackHalfLapTrigger::isHalfLapDone());
  EXPECT_EQ(lapTrigger->playerLapCount, 1);
  // Just past the finish line: lap 2 counted once, not again.
  ASSERT_TRUE(h.RunUntil([&] { return p->progress() > length + 3.f; }, 60 * 120));
  EXPECT_EQ(lapTrigger->playerLapCount, 2);
  h.TapKey(KeyCode::R);
  h.RunSeconds(1.0);
  EXPECT_EQ(r->resets(), 2);
  EXPECT_GT(p->progress(), length);
  EXPECT_EQ(lapTrigger->playerLapCount, 2);
  EXPECT_FALSE(TrackHalfLapTrigger::isHalfLapDone());
  // The second lap still counts when driven: the race ends.
  ASSERT_TRUE(RunUntilFinish(200.0));
  EXPECT_GT(p->progress(), 2.f * length - 4.f);
}

// An opponent stuck or knocked off the road by the finish line, just before
// it (already touching the line's volume) or just past it, is put back
// behind the line; it counts the lap it drives once.
class OpponentResetByTheLine : public racetest::RaceScene, public ::testing::WithParamInterface<float> {};

TEST_P(OpponentResetByTheLine, CountsTheLapOnce) {
  Enter({"--mode", "race", "--track", "0", "--car", "0", "--autoplay", "--then", "stay"});
  driver()->drive = false;
  ASSERT_TRUE(RunUntilRacing());
  // The player's car is lifted out of the way, so the race runs on.
  Vehicle* player = Vehicle::OfCar(tracks()->car.get());
  player->controllable = false;
  player->sphere->setIsKinematic(true);
  player->sphere->setPosition(player->sphere->position() + Vec3{0.f, 40.f, 0.f});
  auto* lapTrigger = Named("LapTrigger")->GetComponent<TrackLapTrigger>();
  SceneObject* opp = tracks()->op01.get();
  TrackProgress* p = TrackProgress::Of(opp);
  auto* r = opp->GetComponent<ResetToTrack>();
  const float length = p->route()->length();
  ASSERT_TRUE(h.RunUntil([&] { return p->progress() >= length + GetParam(); }, 60 * 200));
  // Held there, as a car stuck against something, and put back.
  auto* ai = opp->GetComponent<AICar>();
  const float speed = ai->MoveSpeed;
  ai->MoveSpeed = 0.f;
  opp->GetComponent<Rigidbody>()->setVelocity(Vec3::zero());
  r->Request();
  ASSERT_TRUE(h.RunUntil([&] { return r->resets() == 1; }, 60));
  ai->MoveSpeed = speed;
  EXPECT_LT(p->progress(), length) << "behind the line";
  ASSERT_TRUE(h.RunUntil([&] { return p->progress() > length + 20.f; }, 60 * 20));
  EXPECT_EQ(lapTrigger->rc1LapCount, 1);
  EXPECT_EQ(r->resets(), 1);
}

INSTANTIATE_TEST_SUITE_P(Metres, OpponentResetByTheLine, ::testing::Values(-1.2f, 2.5f));

// Put back on the road beside a shortcut's strip (the last checkpoint lies
// along the strip's span), the autopilot drives on along the road rather
// than across the rail towards the strip's line, and takes the strip again
// on the next lap.
class ResetBesideAShortcut : public racetest::RaceScene, public ::testing::WithParamInterface<int> {};

TEST_P(ResetBesideAShortcut, DrivesOnAlongTheRoad) {
  Enter({"--mode", "race", "--track", std::to_string(GetParam()), "--car", "1", "--autoplay", "--seed", "3", "--then",
         "stay"});
  ASSERT_TRUE(RunUntilRacing());
  TrackProgress* p = TrackProgress::Of(tracks()->car.get());
  ResetToTrack* r = tracks()->car->GetChild(0)->GetComponent<ResetToTrack>();
  Vehicle* v = Vehicle::OfCar(tracks()->car.get());
  const TrackRoute* route = p->route();
  ASSERT_FALSE(route->shortcuts.empty());
  const TrackRoute::Shortcut& strip = route->shortcuts.front();
  const float length = route->length();
  // Along the strip, past a checkpoint that lies by the road beside it.
  const float along = strip.from + 0.15f * (strip.to - strip.from);
  ASSERT_TRUE(h.RunUntil([&] { return p->progress() > along; }, 60 * 150));
  ASSERT_TRUE(route->OnShortcut(v->sphere->position(), 0.f, nullptr)) << "the autopilot takes the strip";
  const int before = r->resets();
  r->Request();
  ASSERT_TRUE(h.RunUntil([&] { return r->resets() == before + 1; }, 60));
  ASSERT_GT(p->progress(), strip.from);
  ASSERT_FALSE(route->OnShortcut(v->sphere->position(), 0.f, nullptr)) << "back on the road beside the strip";
  ASSERT_TRUE(h.RunUntil([&] { return p->progress() > strip.to + 20.f; }, 60 * 30))
      << "held at " << p->progress() << " m after " << r->resets() - before << " resets";
  EXPECT_EQ(r->resets(), before + 1);
  // The next lap takes the strip again.
  ASSERT_TRUE(h.RunUntil([&] { return p->progress() > length + along; }, 60 * 150));
  EXPECT_TRUE(route->OnShortcut(v->sphere->position(), 0.f, nullptr));
  EXPECT_EQ(r->resets(), before + 1);
}

INSTANTIATE_TEST_SUITE_P(Tracks, ResetBesideAShortcut, ::testing::Values(13, 16));

// The whole game, as the balance report runs it: races where the car,
// stuck at the rail short of a checkpoint by a shortcut's strip, was put
// back a few metres on, over and over, and never finished.
TEST(ResetBesideAShortcutInTheGame, TheRaceFinishes) {
  struct Case {
    int track, car, seed;
    const char* skill;
  };
  for (const Case& c : {Case{16, 1, 3, "1"}, Case{16, 4, 2, "0.95"}, Case{13, 2, 2, "0.95"}}) {
    SCOPED_TRACE("track " + std::to_string(c.track) + " car " + std::to_string(c.car) + " seed " +
                 std::to_string(c.seed));
    TempDir dir;
    tq::testing::GameProcess game({"--headless", "--mode", "race", "--track", std::to_string(c.track), "--car",
                                   std::to_string(c.car), "--autoplay", "--autoplay-skill", c.skill, "--seed",
                                   std::to_string(c.seed), "--quit-after-race", "--frames", "40000", "--data-dir",
                                   dir.path().string()});
    EXPECT_TRUE(game.WaitForLine("Race result:"));
    game.Wait();
    std::size_t resets = 0;
    for (std::size_t at = game.log().find("Reset to track: 'Vehicle'"); at != std::string::npos;
         at = game.log().find("Reset to track: 'Vehicle'", at + 1))
      ++resets;
    EXPECT_LE(resets, 2u) << game.log().substr(0, 4000);
  }
}

}  // namespace
