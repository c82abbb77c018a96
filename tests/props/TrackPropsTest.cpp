// The scripted track props on real physics: roaming and shuttling bodies,
// the launched body, the hopping ball, falling fences, revealed objects, the
// spinner, the percentage label and the post-processing that outlives scenes.

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/math/MathUtil.h"
#include "platform/math/Quat.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/PostProcess.h"
#include "platform/testing/Harness.h"
#include "platform/ui/UISlider.h"
#include "platform/ui/UIText.h"
#include "props/BounceBall.h"
#include "props/FallingFencesTrigger.h"
#include "props/JustRotate.h"
#include "props/MovingBall.h"
#include "props/PostProcessingManager.h"
#include "props/PropTemplates.h"
#include "props/RollingSide.h"
#include "props/RunningVehicle.h"
#include "props/SliderValuePass.h"
#include "props/TriggerEvents.h"

using namespace tq;

namespace {

// The dynamic body most tests here start from: a sphere collider with a rigid body on the same
// object. A Harness must already be alive, so the tests construct one before their first call.
// Tests that compare exact velocities pass gravity as false.
SceneObject* Body(const std::string& name, const Vec3& p, float radius = 0.5f, bool gravity = true) {
  SceneObject* o = SceneObject::Create(name);
  o->transform().setPosition(p);
  o->AddComponent<SphereCollider>()->setRadius(radius);
  auto* rb = o->AddComponent<Rigidbody>();
  rb->useGravity = gravity;
  return o;
}

// Adds no Rigidbody, so the box stays where it is put. The position is the centre and the size is
// the full extent on each axis, not half of it.
SceneObject* StaticBox(const std::string& name, const Vec3& p, const Vec3& size, bool trigger = false,
                       const std::string& tag = "Untagged") {
  SceneObject* o = SceneObject::Create(name);
  o->setTag(tag);
  o->transform().setPosition(p);
  auto* b = o->AddComponent<BoxCollider>();
  b->setSize(size);
  b->setIsTrigger(trigger);
  return o;
}

SceneObject* Ground() { return StaticBox("Ground", {0.f, -0.5f, 0.f}, {400.f, 1.f, 400.f}); }

// The object must carry a Rigidbody, because the lookup is dereferenced without a check.
Vec3 VelocityOf(SceneObject* o) { return o->GetComponent<Rigidbody>()->velocity(); }

bool Near(const Vec3& a, const Vec3& b, float eps = 1e-3f) { return (a - b).magnitude() < eps; }

// Every candidate has y = 0, so a velocity with any real vertical part fails even when its x and z
// match a diagonal.
bool IsDiagonal(const Vec3& v, float s) {
  for (const Vec3& d : {Vec3{s, 0.f, -s}, Vec3{-s, 0.f, s}, Vec3{-s, 0.f, -s}, Vec3{s, 0.f, s}})
    if (Near(v, d)) return true;
  return false;
}

}  // namespace

// --- MovingBall -----------------------------------------------------------

TEST(MovingBall, PicksADiagonalOnlyWhenAHorizontalComponentStalls) {
  // The starting velocity and whether it has to be replaced. One horizontal component between -1
  // and 1 is enough: (7, 0, 0.5) is redrawn because of z alone, while (-7, 3, 1.5) is kept.
  struct Case {
    Vec3 start;
    bool picksNew;
  } cases[] = {
      {{0.f, 0.f, 0.f}, true},     // at rest
      {{7.f, 0.f, 7.f}, false},    // already on a diagonal
      {{7.f, 0.f, 0.5f}, true},    // z below 1
      {{-0.9f, 0.f, -7.f}, true},  // x above -1
      {{-7.f, 3.f, 1.5f}, false},  // both clear of the band; falling is its own business
  };
  for (const Case& c : cases) {
    Harness h;
    // Gravity is off because the kept velocities are compared within 0.001 on all three axes. One
    // frame of falling would already add about 0.16 to y.
    SceneObject* ball = Body("Ball", {0.f, 10.f, 0.f}, 0.5f, /*gravity=*/false);
    ball->GetComponent<Rigidbody>()->setVelocity(c.start);
    ball->AddComponent<MovingBall>();
    h.RunFrames(1);
    const Vec3 v = VelocityOf(ball);
    if (c.picksNew)
      EXPECT_TRUE(IsDiagonal(v, 7.f)) << c.start.x << "," << c.start.z << " -> " << v.x << "," << v.y << "," << v.z;
    else EXPECT_TRUE(Near(v, c.start)) << c.start.x << "," << c.start.z << " -> " << v.x << "," << v.y << "," << v.z;
  }
}

// Forces a fresh draw in every frame by stalling the ball again, then checks that all the outcomes
// turn up. If the four diagonals are equally likely, 200 draws miss one with negligible
// probability.
TEST(MovingBall, DrawsAllFourDiagonalsAtItsOwnSpeed) {
  Harness h;
  SceneObject* ball = Body("Ball", {0.f, 10.f, 0.f}, 0.5f, false);
  ball->AddComponent<MovingBall>()->speed = 3;
  auto* rb = ball->GetComponent<Rigidbody>();
  std::set<std::pair<int, int>> seen;
  for (int i = 0; i < 200; ++i) {
    rb->setVelocity({0.f, -2.f, 0.f});
    h.RunFrames(1);
    const Vec3 v = rb->velocity();
    ASSERT_TRUE(IsDiagonal(v, 3.f)) << v.x << "," << v.y << "," << v.z;  // vertical speed dropped too
    // The signs of x and z together identify the diagonal, so the set can hold at most four
    // entries.
    seen.insert({v.x > 0.f ? 1 : -1, v.z > 0.f ? 1 : -1});
  }
  EXPECT_EQ(seen.size(), 4u);
}

TEST(MovingBall, KeepsRoamingAWalledRoom) {
  Harness h;
  Ground();
  // The walls are centred 20 out and 1 thick, so their inner faces are at 19.5 and a ball of
  // radius 0.5 touches them with its centre at 19. They are 42 long, so they overlap at the
  // corners and leave no gap.
  StaticBox("Wall N", {0.f, 1.f, 20.f}, {42.f, 2.f, 1.f});
  StaticBox("Wall S", {0.f, 1.f, -20.f}, {42.f, 2.f, 1.f});
  StaticBox("Wall E", {20.f, 1.f, 0.f}, {1.f, 2.f, 42.f});
  StaticBox("Wall W", {-20.f, 1.f, 0.f}, {1.f, 2.f, 42.f});
  SceneObject* ball = Body("Ball", {0.f, 0.5f, 0.f});
  ball->AddComponent<MovingBall>();
  // Starts far above any real speed, so that the first sample replaces it.
  float minSpeed = 1e9f;
  float spanX = 0.f, spanZ = 0.f;
  for (int i = 0; i < 60 * 20; ++i) {
    h.RunFrames(1);
    const Vec3 p = ball->transform().position();
    // The limit is one unit beyond the contact position of 19. That allows some overlap during a
    // bounce but catches a ball that tunnels through or climbs out.
    ASSERT_LT(std::fabs(p.x), 20.f);
    ASSERT_LT(std::fabs(p.z), 20.f);
    spanX = std::max(spanX, std::fabs(p.x));
    spanZ = std::max(spanZ, std::fabs(p.z));
    // The first second is left out so that the start from rest does not count. Only horizontal
    // speed is measured, since bobbing on the ground must not pass for roaming.
    if (i > 60) minSpeed = std::min(minSpeed, Vec3{VelocityOf(ball).x, 0.f, VelocityOf(ball).z}.magnitude());
  }
  EXPECT_GT(minSpeed, 1.f);  // never left standing
  EXPECT_GT(spanX, 15.f);    // and reaches the walls
  EXPECT_GT(spanZ, 15.f);
}

// --- RollingSide ----------------------------------------------------------

TEST(RollingSide, ShuttlesBetweenEndStopsOnItsOwnAxisOnly) {
  struct Case {
    bool sideX;
    int speed;
  } cases[] = {{true, 7}, {false, 7}, {true, 4}};
  for (const Case& c : cases) {
    Harness h;
    // End stops across the axis; the body floats so nothing else moves it.
    const Vec3 axis = c.sideX ? Vec3{1.f, 0.f, 0.f} : Vec3{0.f, 0.f, 1.f};
    const Vec3 stopSize = c.sideX ? Vec3{1.f, 4.f, 10.f} : Vec3{10.f, 4.f, 1.f};
    // The inner faces are 7.5 from the middle, so the sphere makes contact with its centre 7 out.
    // The stops span y from 0 to 4, with the shuttle halfway up at y = 2.
    StaticBox("Stop +", axis * 8.f + Vec3{0.f, 2.f, 0.f}, stopSize);
    StaticBox("Stop -", axis * -8.f + Vec3{0.f, 2.f, 0.f}, stopSize);
    SceneObject* body = Body("Shuttle", {0.f, 2.f, 0.f}, 0.5f, false);
    // Stalled along its axis, moving along the others.
    body->GetComponent<Rigidbody>()->setVelocity(c.sideX ? Vec3{0.f, 2.f, 3.f} : Vec3{3.f, 2.f, 0.f});
    auto* rs = body->AddComponent<RollingSide>();
    rs->sideX = c.sideX;
    rs->speed = c.speed;
    std::set<int> directions;
    bool hitBothEnds[2] = {false, false};
    // Twelve seconds leave a wide margin: at speed 4, going from the middle to one stop takes 1.75
    // s and crossing to the other takes 3.5 s.
    for (int i = 0; i < 60 * 12; ++i) {
      h.RunFrames(1);
      const Vec3 v = VelocityOf(body);
      // Subtracting the part along the axis leaves the sideways and vertical motion. For the x
      // shuttle, the starting velocity (0, 2, 3) leaves a length of about 3.6, so the check in
      // frame 0 passes only if that motion is cleared at once.
      const Vec3 off = v - axis * Dot(v, axis);
      ASSERT_LT(off.magnitude(), 1e-3f) << "frame " << i << ": " << v.x << "," << v.y << "," << v.z;
      const float along = Dot(v, axis);
      // Near a stop the speed along the axis can pass through zero, where its sign says nothing
      // about the direction of travel. Such frames are not counted.
      if (std::fabs(along) > 0.5f) {
        directions.insert(along > 0.f ? 1 : -1);
        EXPECT_LE(std::fabs(along), static_cast<float>(c.speed) + 1e-3f);
      }
      const float pos = Dot(body->transform().position(), axis);
      // 6.5 is half a unit short of the contact position of 7, so a body that turns back early
      // does not count as having reached the end.
      if (pos > 6.5f) hitBothEnds[0] = true;
      if (pos < -6.5f) hitBothEnds[1] = true;
    }
    EXPECT_EQ(directions.size(), 2u);
    EXPECT_TRUE(hitBothEnds[0] && hitBothEnds[1]);
  }
}

// --- RunningVehicle -------------------------------------------------------

TEST(RunningVehicle, LaunchesOnceAtItsVelocity) {
  struct Case {
    int x, y, z;
  } cases[] = {{5, 5, 5}, {-3, 8, 0}};
  for (const Case& c : cases) {
    Harness h;
    Ground();
    SceneObject* body = Body("Toy", {0.f, 0.5f, 0.f});
    auto* rv = body->AddComponent<RunningVehicle>();
    // The 5, 5, 5 case leaves the fields untouched, so it also checks that these are the
    // component's default values.
    if (c.x != 5 || c.y != 5 || c.z != 5) {
      rv->x = c.x;
      rv->y = c.y;
      rv->z = c.z;
    }
    // Start runs before the frame's physics steps: at most a step of gravity
    // on top of the launch.
    h.RunFrames(1);
    const Vec3 launched{static_cast<float>(c.x), static_cast<float>(c.y), static_cast<float>(c.z)};
    // Gravity changes y by less than 0.2 in a step of a fiftieth of a second or shorter, so 0.25
    // admits one step but not a wrong component.
    EXPECT_TRUE(Near(VelocityOf(body), launched, 0.25f));
    // Then the body is left to physics: it comes down and stays down.
    h.RunSeconds(4.0);
    // Even the launch at 8 upwards is back after about 1.6 s, well within the four seconds.
    // Resting height is 0.5, so a body that was launched again and again would show up here.
    EXPECT_LT(body->transform().position().y, 1.f);
  }
}

// --- BounceBall -----------------------------------------------------------

namespace {

// Records the ball's velocity just after BounceBall has seen the entry.
class EntryProbe : public Component {
 public:
  std::vector<std::pair<std::string, Vec3>> entries;
  // Reads the velocity as BounceBall left it, so the probe has to be added after BounceBall:
  // HoppingBall adds that one first and the tests add the probe to its result. The trigger is on
  // the child sensor, yet the entry is expected on the ball, which holds the rigid body.
  void OnTriggerEnter(Collider* other) override {
    entries.push_back({other->sceneObject()->name(), sceneObject()->GetComponent<Rigidbody>()->velocity()});
  }
};

// The sensor's radius is 0.1 larger than the solid sphere's, so the ground is noticed while the
// ball is still falling, before the solid contact can alter its velocity.
SceneObject* HoppingBall(const Vec3& p) {
  SceneObject* ball = Body("Hopper", p, 0.5f);
  SceneObject* sensor = SceneObject::Create("Sensor", ball);
  auto* trigger = sensor->AddComponent<SphereCollider>();
  trigger->setRadius(0.6f);
  trigger->setIsTrigger(true);
  ball->AddComponent<BounceBall>();
  return ball;
}

}  // namespace

TEST(BounceBall, HopsOnUntaggedGroundAndIgnoresTaggedObjects) {
  struct Case {
    std::string tag;
    bool hops;
  } cases[] = {{"Untagged", true}, {"Player", false}, {"Opponent2", false}};
  for (const Case& c : cases) {
    Harness h;
    StaticBox("Ground", {0.f, -0.5f, 0.f}, {50.f, 1.f, 50.f}, false, c.tag);
    SceneObject* ball = HoppingBall({0.f, 3.f, 0.f});
    ball->GetComponent<Rigidbody>()->setVelocity({2.f, 0.f, -1.f});
    auto* probe = ball->AddComponent<EntryProbe>();
    // The ball falls 2.4 before the sensor touches, from a centre height of 3 to 0.6, which takes
    // about 0.7 s. The limit of 120 frames is two seconds.
    ASSERT_TRUE(h.RunUntil([&] { return !probe->entries.empty(); }, 120)) << c.tag;
    const Vec3 v = probe->entries.front().second;
    if (c.hops) {
      // The hop replaces the whole velocity instead of adding to it: the sideways (2, -1) is gone
      // and the upward speed is exactly 6.
      EXPECT_TRUE(Near(v, {0.f, 6.f, 0.f})) << v.x << "," << v.y << "," << v.z;
    } else {
      EXPECT_NEAR(v.x, 2.f, 0.05f) << c.tag;
      EXPECT_NEAR(v.z, -1.f, 0.05f) << c.tag;
      // After falling 2.4 the ball moves down at nearly 7, so this separates an untouched fall
      // from any upward push.
      EXPECT_LT(v.y, -1.f) << c.tag;  // still falling
    }
  }
}

TEST(BounceBall, KeepsHoppingInPlace) {
  Harness h;
  Ground();
  SceneObject* ball = HoppingBall({3.f, 2.f, -4.f});
  auto* probe = ball->AddComponent<EntryProbe>();
  float top = 0.f;
  for (int i = 0; i < 60 * 6; ++i) {
    h.RunFrames(1);
    top = std::max(top, ball->transform().position().y);
  }
  int hops = 0;
  // An entry counts as a hop only if it came from the ground and left exactly the hop velocity.
  for (const auto& [name, v] : probe->entries)
    if (name == "Ground" && Near(v, {0.f, 6.f, 0.f})) ++hops;
  // The first touch comes after about 0.5 s, and each hop at speed 6 lasts 12 / 9.81, about 1.2 s.
  // Six seconds thus hold five touches, one more than is required.
  EXPECT_GE(hops, 4);                    // about one hop per 1.2 s
  // The lower bound is 2.05, just above the starting height of 2, so the initial drop alone cannot
  // satisfy it: the ball has to hop that high.
  EXPECT_NEAR(top, 0.5f + 1.9f, 0.35f);  // 6^2 / 2g above the resting height
  EXPECT_NEAR(ball->transform().position().x, 3.f, 0.05f);
  EXPECT_NEAR(ball->transform().position().z, -4.f, 0.05f);
}

// --- FallingFencesTrigger and TriggerEvents --------------------------------

namespace {

// A body tagged like the player's car (or not), pushed through a gate.
SceneObject* Runner(const std::string& tag, const Vec3& p, const Vec3& v) {
  // Without gravity the runner keeps its height and crosses the gate in a straight line, with no
  // ground friction to slow it.
  SceneObject* o = Body("Runner", p, 0.5f, false);
  o->setTag(tag);
  o->GetComponent<Rigidbody>()->setVelocity(v);
  return o;
}

class ShowCounter : public Component {
 public:
  int shown = 0;
  // Counts how often the object becomes enabled, which tells a single reveal from repeated hiding
  // and showing, something the final active state cannot do.
  void OnEnable() override { ++shown; }
};

}  // namespace

TEST(FallingFencesTrigger, DropsTheFenceOnceThePlayerEnters) {
  struct Case {
    std::string tag;
    bool falls;
  } cases[] = {{"Player", true}, {"Untagged", false}, {"Opponent0", false}};
  for (const Case& c : cases) {
    Harness h;
    Ground();
    SceneObject* fence = SceneObject::Create("Fence");
    fence->transform().setPosition({6.f, 3.f, 8.f});  // off the runner's line
    fence->AddComponent<BoxCollider>()->setSize({0.3f, 2.f, 4.f});
    auto* body = fence->AddComponent<Rigidbody>();
    body->useGravity = false;
    SceneObject* gate = StaticBox("Gate", {0.f, 1.f, 0.f}, {1.f, 2.f, 6.f}, true);
    gate->AddComponent<FallingFencesTrigger>()->fences = fence;
    SceneObject* runner = Runner(c.tag, {-5.f, 1.f, 0.f}, {});
    // Long enough for the floating fence to fall asleep first (adding a body
    // would wake it, so the runner waits in place).
    h.RunSeconds(3.0);
    // The sleeping state is a condition of the test: switching gravity on is not enough if the
    // body stays asleep, so the drop below also shows that it gets woken.
    EXPECT_TRUE(body->IsSleeping());
    // At speed 5 the runner touches the gate after 0.8 s, when its centre reaches x = -1. That
    // leaves over two seconds for a fall of two units, which needs about 0.64 s.
    runner->GetComponent<Rigidbody>()->setVelocity({5.f, 0.f, 0.f});
    h.RunSeconds(3.0);
    if (!c.falls) {
      EXPECT_FALSE(body->useGravity) << c.tag;
      EXPECT_NEAR(fence->transform().position().y, 3.f, 1e-3f) << c.tag;
      continue;
    }
    EXPECT_TRUE(body->useGravity);
    // The fence is 2 high, so upright on the ground its centre is at about 1, and lower if it
    // topples. It started at 3.
    EXPECT_LT(fence->transform().position().y, 2.2f);  // down on the ground
    // Back through the gate: nothing more happens, the fence stays down.
    runner->GetComponent<Rigidbody>()->setPosition({3.f, 1.f, 0.f});
    runner->GetComponent<Rigidbody>()->setVelocity({-5.f, 0.f, 0.f});
    h.RunSeconds(3.0);
    EXPECT_TRUE(body->useGravity);
    EXPECT_LT(fence->transform().position().y, 2.2f);
  }
}

TEST(TriggerEvents, ShowsItsObjectOnceForThePlayer) {
  struct Case {
    std::string tag;
    int shown;
  } cases[] = {{"Player", 1}, {"Untagged", 0}, {"Wall", 0}};
  for (const Case& c : cases) {
    Harness h;
    SceneObject* sign = SceneObject::Create("Shortcut Sign");
    // The sign is hidden before the counter is added, so the counter starts at 0 and only a later
    // reveal raises it.
    sign->SetActive(false);
    auto* counter = sign->AddComponent<ShowCounter>();
    SceneObject* gate = StaticBox("Gate", {0.f, 1.f, 0.f}, {1.f, 2.f, 6.f}, true);
    gate->AddComponent<TriggerEvents>()->obj = sign;
    // Through the gate, back again, and through once more.
    SceneObject* runner = Runner(c.tag, {-5.f, 1.f, 0.f}, {8.f, 0.f, 0.f});
    h.RunSeconds(1.5);
    // Each leg covers 12 units in 1.5 s, from x = -5 to 7 and back, so the runner clears the gate
    // completely before it is turned around.
    runner->GetComponent<Rigidbody>()->setVelocity({-8.f, 0.f, 0.f});
    h.RunSeconds(1.5);
    runner->GetComponent<Rigidbody>()->setVelocity({8.f, 0.f, 0.f});
    h.RunSeconds(1.5);
    EXPECT_EQ(sign->activeSelf(), c.shown > 0) << c.tag;
    // Three passes by the player still give a count of 1.
    EXPECT_EQ(counter->shown, c.shown) << c.tag;
  }
}

TEST(PropTriggers, EmptyTargetOrFenceWithoutBodyIsHarmless) {
  Harness h;
  SceneObject* gate = StaticBox("Gate", {0.f, 1.f, 0.f}, {1.f, 2.f, 6.f}, true);
  // The target stays unset here, and the second component on the same gate gets a fence without a
  // Rigidbody, so one entry exercises both cases.
  gate->AddComponent<TriggerEvents>();
  SceneObject* fence = SceneObject::Create("Fence without a body");
  gate->AddComponent<FallingFencesTrigger>()->fences = fence;
  Runner("Player", {-3.f, 1.f, 0.f}, {8.f, 0.f, 0.f});
  h.RunSeconds(1.0);
  EXPECT_TRUE(h.log().Contains("has no rigid body"));
}

// --- JustRotate -----------------------------------------------------------

TEST(JustRotate, TurnsFifteenDegreesASecondAboutItsForwardAxis) {
  Harness h;
  SceneObject* fan = SceneObject::Create("Fan");
  const Quat start = Quat::Euler(0.f, 90.f, 0.f);  // facing +x
  fan->transform().setRotation(start);
  fan->AddComponent<JustRotate>();
  h.RunFrames(120);
  // 120 frames are two seconds, and 2 * 15 gives 30 degrees. Multiplying on the right applies the
  // roll in the object's own frame, about its forward axis and not the world's z.
  const Quat want = start * Quat::Euler(0.f, 0.f, 30.f);
  // A quaternion and its negative describe the same rotation, hence the absolute value. A dot
  // product of 0.99999 corresponds to about half a degree of error.
  EXPECT_GT(std::fabs(Dot(fan->transform().rotation(), want)), 0.99999f);
  // Same axis: the nose stays put; positive sense: the right side rises.
  EXPECT_TRUE(Near(fan->transform().forward(), {1.f, 0.f, 0.f}));
  // The starting yaw leaves the right side level, so its height is sin 30 = 0.5. A roll in the
  // opposite sense would give -0.5.
  EXPECT_NEAR(fan->transform().right().y, std::sin(30.f * kPi / 180.f), 1e-3f);
}

// --- SliderValuePass ------------------------------------------------------

TEST(SliderValuePass, WritesWholePercentRoundingHalvesToEven) {
  // 0.125, 0.375 and 0.625 are exact in binary, so they are true ties: 12.5 goes to 12, 37.5 to 38
  // and 62.5 to 62. Values outside 0 to 1 are not clamped, and -0.001 must not print as "-0%".
  struct Case {
    float content;
    const char* text;
  } cases[] = {
      {0.5f, "50%"},    {0.125f, "12%"}, {0.375f, "38%"}, {0.625f, "62%"},   {0.f, "0%"},     {1.f, "100%"},
      {0.999f, "100%"}, {0.014f, "1%"},  {0.0049f, "0%"}, {-0.125f, "-12%"}, {-0.001f, "0%"}, {2.5f, "250%"},
  };
  Harness h;
  SceneObject* label = SceneObject::Create("Progress");
  auto* text = label->AddComponent<UIText>();
  auto* pass = label->AddComponent<SliderValuePass>();
  // Nothing assigns progress here: the component finds the UIText on its own object, which was
  // added before it.
  EXPECT_EQ(pass->progress.get(), text);
  for (const Case& c : cases) {
    pass->UpdateProgress(c.content);
    EXPECT_EQ(text->text, c.text) << c.content;
  }
}

TEST(SliderValuePass, FollowsASliderAndSurvivesAMissingLabel) {
  Harness h;
  SceneObject* o = SceneObject::Create("Loading");
  auto* text = o->AddComponent<UIText>();
  auto* slider = o->AddComponent<UISlider>();
  auto* pass = o->AddComponent<SliderValuePass>();
  slider->onValueChanged.AddListener([pass](float v) { pass->UpdateProgress(v); });
  // No frame runs between this call and the check, so the listener has to be called from within
  // SetValue.
  slider->SetValue(0.5f);
  EXPECT_EQ(text->text, "50%");
  slider->SetValue(0.125f);
  EXPECT_EQ(text->text, "12%");

  SceneObject* bare = SceneObject::Create("No label");
  auto* lone = bare->AddComponent<SliderValuePass>();
  // With no UIText on the object the update has nothing to write to. It must leave a log message
  // instead of failing.
  lone->UpdateProgress(0.5f);
  EXPECT_TRUE(h.log().Contains("has no text label"));
}

// --- PostProcessingManager ------------------------------------------------

TEST(PostProcessingManager, CarriesTheGradeAcrossSceneLoads) {
  Harness h;
  // The templates have to be registered before the first scene loads, because that scene's builder
  // instantiates one by name.
  RegisterPropTemplates(h.engine());
  h.engine().RegisterScene("First", [] { Engine::Current().Instantiate(kPostProcessingTemplate); });
  h.engine().RegisterScene("Second", [] { SceneObject::Create("Something else"); });
  h.engine().LoadSceneNow("First");
  h.RunFrames(1);
  SceneObject* pp = h.engine().Find(kPostProcessingTemplate);
  ASSERT_NE(pp, nullptr);
  ASSERT_NE(pp->GetComponent<PostProcessingManager>(), nullptr);
  const PostProcess* grade = pp->GetComponent<PostProcess>();
  ASSERT_NE(grade, nullptr);
  EXPECT_EQ(PostProcess::active(), grade);
  h.engine().LoadScene("Second");
  h.RunFrames(2);
  // Comparing pointers proves that the same object survived. The second scene creates no such
  // object itself.
  EXPECT_EQ(h.engine().Find(kPostProcessingTemplate), pp);
  EXPECT_EQ(PostProcess::active(), grade);
  // Confirms that the second scene really loaded. Otherwise the two checks above would hold
  // trivially.
  EXPECT_NE(h.engine().Find("Something else"), nullptr);
}
