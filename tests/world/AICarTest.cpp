/*
 * Tests the computer driver that steers from one checkpoint wall to the next. The first half uses
 * MakePath and MakeOpponent to set up bare walls without a ground, so target choice, turning and
 * switching off can be checked on their own, partly by calling OnTriggerEnter directly. The second
 * half uses RaceOpponent to put a template opponent on a library track and watches it over many
 * frames for long flights and for pushing a standing car. The driver finds its path in its first
 * step, so tests that look at or change its target run a frame before doing so.
 */
#include <gtest/gtest.h>

#include "platform/math/MathUtil.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/testing/Harness.h"
#include "vehicle/AICar.h"
#include "vehicle/Checkpoints.h"

using namespace tq;

namespace {

// A straight path of walls along +z, 20 m apart, named by `names`.
SceneObject* MakePath(const std::vector<std::string>& names) {
  SceneObject* root = SceneObject::Create("Path");
  root->setTag("Checkpoints");
  root->AddComponent<Checkpoints>()->WallSize = {10.f, 6.f, 1.f};
  for (std::size_t i = 0; i < names.size(); ++i) {
    SceneObject* w = SceneObject::Create(names[i], root);
    w->setTag("Wall");
    // Wall i stands at z = 20 x (i + 1), so three walls are at 20, 40 and 60 and the origin lies
    // 20 m before the first.
    w->transform().setPosition({0.f, 0.f, 20.f * static_cast<float>(i + 1)});
    w->transform().setLocalScale({10.f, 6.f, 1.f});
    // A trigger reports the car's entry without stopping it, so the car can drive through.
    w->AddComponent<BoxCollider>()->setIsTrigger(true);
  }
  return root;
}

AICar* MakeOpponent(const Vec3& at) {
  SceneObject* o = SceneObject::Create("Opponent");
  o->setTag("OpponentX");
  o->transform().setPosition(at);
  auto* rb = o->AddComponent<Rigidbody>();
  // There is no ground in these scenes, so with gravity the car would simply fall away from the
  // path.
  rb->useGravity = false;
  rb->drag = 4.f;
  // Keeps physics from spinning the body, so a change in rotation comes from the driver.
  rb->setConstraints(kFreezeRotation);
  o->AddComponent<SphereCollider>();
  auto* ai = o->AddComponent<AICar>();
  ai->MoveSpeed = 0.5f;
  return ai;
}

struct WallRuleCase {
  std::vector<std::string> names;
  int target;   // current target before the entry
  int touched;  // wall entered
  int next;     // expected target after
};

// The rule under test takes the number in the current target's name and adds one. If the result is
// not below the number of walls, the target becomes 0. In the fourth row, target 3 is named "12",
// so the next is 13 and not 4; in the fifth the same name gives 13 of 13 walls and so 0.
TEST(AICar, NextTargetComesFromTheCurrentTargetsNumber) {
  const WallRuleCase cases[] = {
      {{"Checkpoint (0)", "Checkpoint (1)", "Checkpoint (2)"}, 0, 0, 1},
      {{"Checkpoint (0)", "Checkpoint (1)", "Checkpoint (2)"}, 2, 2, 0},  // wraps
      {{"Checkpoint (0)", "Checkpoint (1)", "Checkpoint (2)"}, 0, 2, 1},  // wall touched does not matter
      {{"0", "1", "2", "12", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14"}, 3, 3, 13},
      {{"0", "1", "2", "12", "4", "5", "6", "7", "8", "9", "10", "11", "12"}, 3, 3, 0},  // 13 children
      {{"0", "1", "2", "99999999999"}, 3, 1, 0},  // too large to fit: past the end
  };
  for (const auto& c : cases) {
    Harness h;
    SceneObject* path = MakePath(c.names);
    // Far behind the first wall, so no real trigger entry can change the target during the frame
    // that follows.
    AICar* ai = MakeOpponent({0.f, 0.f, -50.f});
    h.RunFrames(1);  // the driver's first step finds the path
    ASSERT_EQ(ai->ai.checkpoints.get(), path);
    // The target is set and the entry reported by hand, so any pair of target and touched wall can
    // be tried without driving there.
    ai->ai.idx = c.target;
    ai->OnTriggerEnter(path->GetChild(c.touched)->GetComponent<BoxCollider>());
    EXPECT_EQ(ai->ai.idx, c.next) << c.names[static_cast<std::size_t>(c.target)];
  }
}

TEST(AICar, IgnoresTriggersNotTaggedWall) {
  Harness h;
  SceneObject* path = MakePath({"0", "1", "2"});
  AICar* ai = MakeOpponent({0.f, 0.f, -50.f});
  h.RunFrames(1);
  path->GetChild(1)->setTag("Untagged");
  ai->OnTriggerEnter(path->GetChild(1)->GetComponent<BoxCollider>());
  // Had the entry counted, the target would now be 1.
  EXPECT_EQ(ai->ai.idx, 0);
}

TEST(AICar, DrivesThroughTheWallsInOrderAndWrapsAround) {
  Harness h;
  MakePath({"Checkpoint (0)", "Checkpoint (1)", "Checkpoint (2)"});
  AICar* ai = MakeOpponent({0.f, 0.f, 0.f});
  std::vector<int> targets{0};
  h.RunUntil(
      [&] {
        // Records a target only when it changes, so the list holds the order of the targets and
        // not one entry per frame.
        if (ai->ai.idx != targets.back()) targets.push_back(ai->ai.idx);
        return targets.size() >= 5;
      },
      60 * 30);
  // After wall 2 it heads back to wall 0, turns through 1 again.
  ASSERT_GE(targets.size(), 4u);
  EXPECT_EQ((std::vector<int>{targets[0], targets[1], targets[2], targets[3]}), (std::vector<int>{0, 1, 2, 0}));
}

TEST(AICar, SwitchedOffDriverNeitherTurnsNorAccelerates) {
  Harness h;
  MakePath({"0", "1", "2"});
  AICar* ai = MakeOpponent({5.f, 0.f, 0.f});
  ai->transform().setRotation(Quat::Euler(0.f, 90.f, 0.f));  // looking away from the path
  ai->setEnabled(false);
  h.RunSeconds(2.0);
  auto* rb = ai->sceneObject()->GetComponent<Rigidbody>();
  // Exactly zero: a driver that is off must not apply even a small force.
  EXPECT_EQ(rb->velocity(), Vec3::zero());
  EXPECT_LT(Angle(ai->transform().rotation(), Quat::Euler(0.f, 90.f, 0.f)), 0.01f);
  EXPECT_NEAR(Distance(ai->transform().position(), {5.f, 0.f, 0.f}), 0.f, 1e-4f);
  // Switched on, it turns toward checkpoint 0 and moves.
  ai->setEnabled(true);
  h.RunSeconds(1.0);
  EXPECT_GT(rb->velocity().magnitude(), 1.f);
  // The direction from the starting point (5, 0, 0) to wall 0 at (0, 0, 20). The car has moved
  // during the second, so the true direction has shifted a little and 20 degrees are allowed.
  EXPECT_LT(Angle(ai->transform().forward(), Vec3{-5.f, 0.f, 20.f}.normalized()), 20.f);
}

TEST(AICar, TurnsByTurnSpeedShareEachStep) {
  Harness h;
  SceneObject* path = MakePath({"0", "1"});
  AICar* ai = MakeOpponent({0.f, 0.f, 0.f});
  // Without movement the direction to the wall stays fixed, so the rotation is the only thing that
  // changes.
  ai->MoveSpeed = 0.f;
  ai->TurnSpeed = 0.25f;
  ai->transform().setRotation(Quat::Euler(0.f, 90.f, 0.f));
  const Quat before = ai->transform().rotation();
  // One frame of 1/60 s holds at most one 0.02 s step.
  h.RunUntil([&] { return ai->transform().rotation() != before; }, 10);
  // The wall lies straight ahead along +z and the car starts at a yaw of 90, so one step with a
  // share of 0.25 turns it by about 22 degrees.
  const Quat target = Quat::LookRotation(path->GetChild(0)->transform().position() - ai->transform().position());
  EXPECT_LT(Angle(ai->transform().rotation(), RotationLerp(before, target, 0.25f)), 0.05f);
}

}  // namespace

#include "platform/physics/Physics.h"
#include "vehicle/CarTemplates.h"
#include "vehicle/TrackProgress.h"
#include "vehicle/TrackRoute.h"
#include "vehicle/Vehicle.h"
#include "world/TrackLibrary.h"
#include "world/World.h"

namespace {

// A real opponent of a race, on a real track, at the track's pace.
SceneObject* RaceOpponent(Harness& h, int track, int which, int gridSlot = 0) {
  RegisterWorld(h.engine());
  // The track and its checkpoints are in the scene before the opponent, whose driver looks for the
  // path in its first step.
  h.engine().Instantiate(TrackTemplateName(track));
  h.engine().Instantiate(CheckpointTemplateName(track));
  const TrackData& d = TrackLibrary::Get(track).data;
  // gridSlot is used unchecked as an index, so it must be below the size of the track's starting
  // grid.
  const Pose& p = d.startGrid[static_cast<std::size_t>(gridSlot)];
  SceneObject* o = h.engine().Instantiate(OpponentTemplateName(which), p.position, p.rotation);
  o->GetComponent<Rigidbody>()->useGravity = true;
  // Scales the speed that comes with the template, so the opponent keeps its own character and
  // also gets the track's pace.
  o->GetComponent<AICar>()->MoveSpeed *= d.opponentPace;
  return o;
}

// Over the jumps of the last track an opponent flies like a car: every
// spell in the air ends within 1.3 s.
TEST(AICarOnTrack, LandsAfterARampLikeACar) {
  Harness h;
  SceneObject* o = RaceOpponent(h, 17, 2);
  TrackProgress* p = TrackProgress::Of(o);
  float air = 0.f, longest = 0.f;
  int spells = 0;
  ASSERT_TRUE(h.RunUntil(
      [&] {
        // The car counts as airborne when a ray of 0.9 m straight down hits nothing.
        const bool down = Physics::Raycast(o->transform().position(), Vec3::down(), 0.9f);
        if (!down) {
          // Adds one frame's time, which relies on the condition being evaluated once per frame.
          air += 1.f / 60.f;
        } else {
          // Gaps of up to 0.3 s are not counted as jumps, although they still go into longest.
          if (air > 0.3f) ++spells;
          air = 0.f;
        }
        longest = std::max(longest, air);
        return p->lapsCompleted() >= 1;
      },
      60 * 200));
  // Without this, a lap in which the car never left the ground would pass the time limit without
  // testing anything.
  EXPECT_GT(spells, 0) << "never took off";
  EXPECT_LE(longest, 1.3f) << "seconds in the air";
}

// A car standing on the road in an opponent's way is not shoved along: the
// opponent brakes behind it and goes round.
TEST(AICarOnTrack, DoesNotPushAStandingCar) {
  Harness h;
  SceneObject* o = RaceOpponent(h, 0, 4);
  SceneObject* track = h.engine().FindObjectOfType<TrackRoute>()->sceneObject();
  const TrackRoute* route = track->GetComponent<TrackRoute>();
  const float at = 40.f;
  // Placed slightly above the road and facing along it, 40 m into the route.
  SceneObject* car = h.engine().Instantiate(CarTemplateName(1), route->PointAt(at) + Vec3{0.f, 0.6f, 0.f},
                                            Quat::LookRotation(route->ForwardAt(at)));
  // The ball is the body that physics moves, so a push shows in its position.
  Rigidbody* ball = car->GetChild(0)->GetComponent<Vehicle>()->sphere.get();
  // The car first drops onto the road, so that settling is not counted as being pushed.
  h.RunSeconds(0.5);
  const Vec3 start = ball->position();
  TrackProgress* p = TrackProgress::Of(o);
  float furthest = 0.f;
  ASSERT_TRUE(h.RunUntil(
      [&] {
        // Keeps the largest distance and not the last one, so a car that is pushed and then rolls
        // back is still noticed.
        furthest = std::max(furthest, Distance(ball->position(), start));
        // 30 m beyond the standing car, so the opponent must really have gone round it and driven
        // on.
        return p->progress() > at + 30.f;
      },
      60 * 20))
      << "the opponent did not get past";
  EXPECT_LT(furthest, 3.f) << "metres the standing car was pushed";
}

}  // namespace
