/*
 * Runs scenes through a Harness frame by frame and checks what physics makes of them: forces,
 * drawn poses, raycasts, trigger reports and repeatable results. Each test builds its Harness
 * before any scene object, then mixes direct calls on objects with simulated time. Frames come at
 * 60 per second and physics steps at 50, so a frame may pass without a step; tests that need
 * exactly one step wait on the world's step counter instead of counting frames. Trigger tests
 * share one log, reached through a file-level pointer that their fixture sets and clears.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/mesh/MeshFilter.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/PoseInterpolator.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/testing/Harness.h"
#include "support/TestGrounds.h"

using namespace tq;

namespace {

// The name "Ball" is fixed because the trigger tests compare logged names. On ground at height 0
// the centre rests at y equal to the radius, which several checks rely on.
SceneObject* Ball(const Vec3& p, float radius = 0.5f, float mass = 1.f) {
  SceneObject* o = SceneObject::Create("Ball");
  o->transform().setPosition(p);
  o->AddComponent<SphereCollider>()->setRadius(radius);
  o->AddComponent<Rigidbody>()->setMass(mass);
  return o;
}

// Gets no Rigidbody, so the box is a static collider that moves only when a test moves its
// transform.
SceneObject* Box(const std::string& name, const Vec3& p, const Vec3& size, bool trigger = false) {
  SceneObject* o = SceneObject::Create(name);
  o->transform().setPosition(p);
  auto* b = o->AddComponent<BoxCollider>();
  b->setSize(size);
  b->setIsTrigger(trigger);
  return o;
}

// Not owned: points at the running fixture's vector, and is null outside the trigger tests, where
// TriggerLog then records nothing.
std::vector<std::string>* g_log = nullptr;

// Writes one "receiver<other" entry per report. The second name is that of the object holding the
// collider, not of its body, so a gate entered by a car's child "hull" logs "gate<hull".
class TriggerLog : public Component {
 public:
  void OnTriggerEnter(Collider* other) override {
    if (g_log) g_log->push_back(sceneObject()->name() + "<" + other->sceneObject()->name());
  }
};

}  // namespace

TEST(PhysicsBody, FallsOntoMeshGroundAndRests) {
  Harness h;
  grounds::MakeSplitGround("a", "b");
  SceneObject* ball = Ball({0.f, 3.f, 0.f});
  h.RunSeconds(3.0);
  // The drop of 2.5 m takes roughly 0.7 s under ordinary gravity, which leaves over two seconds to
  // settle at the ball's radius above the ground.
  EXPECT_NEAR(ball->transform().position().y, 0.5f, 0.05f);
  EXPECT_NEAR(ball->GetComponent<Rigidbody>()->velocity().magnitude(), 0.f, 0.05f);
  // The ground has a collider but no body, so the ball alone is counted.
  EXPECT_EQ(PhysicsWorld::Get().bodyCount(), 1);
}

TEST(PhysicsBody, ForceModesScaleByMassAndStep) {
  struct Case {
    ForceMode mode;
    float expected;  // velocity after one step of 0.02 s, mass 2, push 2
  };
  // Force gives 2 / 2 * 0.02 = 0.02 and Acceleration skips the mass: 2 * 0.02 = 0.04. Impulse
  // skips the step instead: 2 / 2 = 1, and VelocityChange skips both and adds the full 2.
  for (const Case& c : {Case{ForceMode::Force, 0.02f}, Case{ForceMode::Acceleration, 0.04f},
                        Case{ForceMode::Impulse, 1.f}, Case{ForceMode::VelocityChange, 2.f}}) {
    Harness h;
    SceneObject* o = Ball({0.f, 10.f, 0.f}, 0.5f, 2.f);
    auto* rb = o->GetComponent<Rigidbody>();
    rb->useGravity = false;
    rb->angularDrag = 0.f;
    h.RunFrames(2);  // first step builds the body
    rb->AddForce({2.f, 0.f, 0.f}, c.mode);
    // Read after the push and before any frame, so that the wait ends at the first step that
    // applies it. A fixed frame count could cover no step, or two.
    const auto steps = PhysicsWorld::Get().stepCount();
    h.RunUntil([&] { return PhysicsWorld::Get().stepCount() > steps; }, 5);
    EXPECT_NEAR(rb->velocity().x, c.expected, 1e-4f) << static_cast<int>(c.mode);
    // Forces last one step only.
    h.RunFrames(3);
    // Three frames span 0.05 s, at least two more steps, so a Force that lingered would add 0.02
    // each time and fail here.
    EXPECT_NEAR(rb->velocity().x, c.expected, 1e-4f);
  }
}

TEST(PhysicsBody, RelativeForceUsesOwnAxesAndDragDividesVelocity) {
  Harness h;
  SceneObject* o = Ball({0.f, 10.f, 0.f});
  o->transform().setRotation(Quat::Euler(0.f, 90.f, 0.f));  // nose along +x
  auto* rb = o->GetComponent<Rigidbody>();
  rb->useGravity = false;
  h.RunFrames(2);
  // Local +z is world +x after the turn, so the whole push must show up in the x velocity and none
  // in z.
  rb->AddRelativeForce({0.f, 0.f, 10.f}, ForceMode::VelocityChange);
  rb->drag = 1.f;
  const auto steps = PhysicsWorld::Get().stepCount();
  h.RunUntil([&] { return PhysicsWorld::Get().stepCount() > steps; }, 5);
  // One step divides by 1 + drag * 0.02, giving 9.8039. Multiplying by 1 - 0.02 would give 9.8,
  // which the tolerance of 0.001 tells apart. A second step would divide again, hence the wait for
  // a single one.
  EXPECT_NEAR(rb->velocity().x, 10.f / 1.02f, 1e-3f);
  EXPECT_NEAR(rb->velocity().z, 0.f, 1e-4f);
}

TEST(PhysicsBody, TorqueSpinsAndGravitySwitchAndKinematic) {
  Harness h;
  SceneObject* spinner = Ball({0.f, 10.f, 0.f});
  auto* rb = spinner->GetComponent<Rigidbody>();
  rb->useGravity = false;
  SceneObject* floater = Ball({5.f, 10.f, 0.f});
  // Gravity stays switched on for this body, so its constant height below comes from being
  // kinematic.
  floater->GetComponent<Rigidbody>()->setIsKinematic(true);
  h.RunFrames(2);
  // VelocityChange adds 5 rad/s whatever the inertia. The check asks for more than 4 because the
  // default angular drag is left in place.
  rb->AddTorque({0.f, 5.f, 0.f}, ForceMode::VelocityChange);
  h.RunFrames(3);
  EXPECT_GT(rb->angularVelocity().y, 4.f);
  // Even four steps of falling would lower the ball by about 4 cm, far beyond this tolerance.
  EXPECT_NEAR(spinner->transform().position().y, 10.f, 1e-4f);
  EXPECT_NEAR(floater->transform().position().y, 10.f, 1e-4f);
  // A kinematic body goes where code puts it.
  floater->transform().setPosition({5.f, 4.f, 0.f});
  h.RunFrames(2);
  // Reads the body rather than the transform, to show that the new pose has reached the physics
  // side.
  EXPECT_NEAR(floater->GetComponent<Rigidbody>()->position().y, 4.f, 1e-4f);
}

TEST(PhysicsBody, TimeScaleZeroStopsAndTeleportMoves) {
  Harness h;
  SceneObject* o = Ball({0.f, 10.f, 0.f});
  h.RunFrames(5);
  // Set after five frames of falling, so the ball has speed that would carry it on if a step still
  // ran. The comparison below can therefore be exact.
  Time::setTimeScale(0.f);
  const Vec3 p = o->transform().position();
  h.RunFrames(10);
  EXPECT_EQ(o->transform().position(), p);
  Time::setTimeScale(1.f);
  o->GetComponent<Rigidbody>()->setPosition({3.f, 20.f, 0.f});
  // Checked before any frame runs: setting the body's position must show in the transform at once.
  EXPECT_EQ(o->transform().position(), (Vec3{3.f, 20.f, 0.f}));
  o->transform().setPosition({-3.f, 30.f, 0.f});  // code moving the transform teleports too
  h.RunFrames(2);
  EXPECT_NEAR(o->transform().position().x, -3.f, 1e-4f);
  // The ball is falling again, so its height is only bounded from below, while x must be the
  // transform's -3 and not the body's earlier 3.
  EXPECT_GT(o->transform().position().y, 29.f);
}

TEST(PhysicsBody, DrawnPoseFollowsInterpolationMode) {
  // 60 fps frames over 50 Hz steps leave a fraction of a step to draw.
  for (auto mode :
       {RigidbodyInterpolation::None, RigidbodyInterpolation::Interpolate, RigidbodyInterpolation::Extrapolate}) {
    Harness h;
    SceneObject* o = Ball({0.f, 10.f, 0.f});
    auto* rb = o->GetComponent<Rigidbody>();
    rb->useGravity = false;
    rb->angularDrag = 0.f;
    rb->interpolation = mode;
    h.RunFrames(1);
    rb->setVelocity({10.f, 0.f, 0.f});
    h.RunFrames(7);
    // The part of a step left over after the last physics step. Eight frames make 8 / 60 / 0.02 =
    // 6.67 steps, so about 0.67 is left. Near 0, None and Extrapolate would draw the same place
    // and the test would prove little.
    const float alpha = h.engine().clock().interpolationAlpha;
    ASSERT_GT(alpha, 0.05f);
    const float physicsX = rb->position().x;
    const float drawnX = o->transform().position().x;
    // A step at 10 m/s covers 0.2 m. Interpolate draws between the last two steps and so trails
    // the body by 0.2 * (1 - alpha); Extrapolate runs ahead by 0.2 * alpha. With alpha at 0.67
    // that is about 0.067 behind and 0.133 ahead.
    switch (mode) {
      case RigidbodyInterpolation::None: EXPECT_FLOAT_EQ(drawnX, physicsX); break;
      case RigidbodyInterpolation::Interpolate: EXPECT_NEAR(drawnX, physicsX - 0.2f * (1.f - alpha), 1e-3f); break;
      case RigidbodyInterpolation::Extrapolate: EXPECT_NEAR(drawnX, physicsX + 0.2f * alpha, 1e-3f); break;
    }
  }
}

// A body drawn between steps that code turns or moves: a rotation set in
// Update keeps the body's own position (no snap back to where it was drawn),
// a position set teleports the drawn pose at once.
TEST(PhysicsBody, InterpolatedBodyTakesCodesPoseAndKeepsTheRest) {
  Harness h;
  SceneObject* o = Ball({0.f, 10.f, 0.f});
  auto* rb = o->GetComponent<Rigidbody>();
  rb->useGravity = false;
  rb->interpolation = RigidbodyInterpolation::Interpolate;
  h.RunFrames(1);
  rb->setVelocity({10.f, 0.f, 0.f});
  h.RunFrames(7);
  float last = o->transform().position().x;
  // A frame at 10 m/s covers about 0.167 m, and the bounds of 0.1 and 0.24 sit on both sides of
  // it. If setting the rotation also wrote the drawn position back into the body, the ball would
  // lose ground and fall below the lower bound.
  for (int i = 0; i < 30; ++i) {
    o->transform().setRotation(Quat::Euler(0.f, 3.f * static_cast<float>(i), 0.f));  // as in an Update
    h.RunFrames(1);
    const float x = o->transform().position().x;
    EXPECT_GT(x, last + 0.1f) << "frame " << i;
    EXPECT_LT(x, last + 0.24f) << "frame " << i;
    last = x;
  }
  // The drawn pose may trail the body by up to one step, 0.2 m, plus a little rounding.
  EXPECT_NEAR(o->transform().position().x, rb->position().x, 0.21f);
  o->transform().setPosition({50.f, 10.f, 0.f});
  h.RunFrames(1);
  EXPECT_NEAR(o->transform().position().x, 50.f, 0.2f);
  // A blend from the old place, some 45 m back, would land below 50; the ball may only have moved
  // on from the new one.
  EXPECT_GE(o->transform().position().x, 50.f);
}

// An object moved in steps by code is drawn between its step poses; a
// jump marked as one is drawn at once.
TEST(PhysicsDrawing, PoseInterpolatorGlidesBetweenStepsAndTeleports) {
  // Advances its own x by 0.2 per step and never reads the transform back, so the in-between poses
  // drawn there do not feed into the motion.
  class Mover : public Component {
   public:
    float x = 0.f;
    void FixedUpdate() override {
      x += 0.2f;
      transform().setPosition({x, 0.f, 0.f});
    }
  };
  Harness h;
  SceneObject* o = SceneObject::Create("Mover");
  auto* m = o->AddComponent<Mover>();
  o->AddComponent<PoseInterpolator>();
  // Lets at least two steps pass, so that there is a pair of poses to draw between before
  // measuring starts.
  h.RunFrames(3);
  float last = o->transform().position().x;
  for (int i = 0; i < 20; ++i) {
    h.RunFrames(1);
    const float x = o->transform().position().x;
    // Evenly spread, 0.2 m per 0.02 s step is 0.1667 m per frame. Without the interpolator a frame
    // would show a full 0.2 or nothing.
    EXPECT_NEAR(x - last, 0.2f * (1.f / 60.f) / 0.02f, 1e-3f) << "frame " << i;
    last = x;
  }
  m->x = 100.f;
  o->GetComponent<PoseInterpolator>()->Teleported();
  // The new x reaches the transform in the next FixedUpdate, as 100.2, and the next frame may hold
  // no step; hence a short wait.
  h.RunUntil([&] { return o->transform().position().x > 99.f; }, 3);
  EXPECT_GT(o->transform().position().x, 99.f) << "drawn halfway";
}

TEST(PhysicsRaycast, ReportsPointNormalDistanceAndTriangleOfMesh) {
  Harness h;
  SceneObject* g = grounds::MakeSplitGround("asphalt", "dirt", 20.f, 4);
  const Mesh& mesh = *g->GetComponent<MeshFilter>()->mesh;
  // One ray on each side of the split at x = 0, which must report submesh 0 on the left and 1 on
  // the right.
  for (float x : {-3.f, 3.f}) {
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({x, 2.f, 1.f}, Vec3::down(), 5.f, hit));
    EXPECT_NEAR(hit.distance, 2.f, 1e-4f);
    EXPECT_NEAR(hit.point.y, 0.f, 1e-4f);
    EXPECT_NEAR(hit.normal.y, 1.f, 1e-4f);
    EXPECT_EQ(hit.collider, g->GetComponent<MeshCollider>());
    // Must stop the test on failure, since the index is used below to look into the triangle list.
    ASSERT_GE(hit.triangleIndex, 0);
    EXPECT_EQ(mesh.SubMeshOfTriangle(hit.triangleIndex), x < 0.f ? 0 : 1);
    // The reported triangle really lies under the ray.
    const auto& t = mesh.triangles();
    // The list holds three vertex indices per triangle, so triangle 5 starts at entry 15.
    const auto tri = static_cast<std::size_t>(hit.triangleIndex) * 3;
    float minX = 1e9f, maxX = -1e9f;
    for (std::size_t k = 0; k < 3; ++k) {
      minX = std::min(minX, mesh.vertices[t[tri + k]].x);
      maxX = std::max(maxX, mesh.vertices[t[tri + k]].x);
    }
    EXPECT_LE(minX, x);
    EXPECT_GE(maxX, x);
  }
  EXPECT_FALSE(Physics::Raycast({0.f, 2.f, 0.f}, Vec3::down(), 1.5f));  // too short
  EXPECT_FALSE(Physics::Raycast({0.f, -2.f, 0.f}, Vec3::up(), 5.f));    // from behind the surface
  EXPECT_FALSE(Physics::Raycast({0.f, 2.f, 0.f}, Vec3::zero(), 5.f));   // no direction
}

TEST(PhysicsRaycast, IgnoresRayExemptLayerAndCollidersHoldingTheOrigin) {
  Harness h;
  grounds::MakeSplitGround("a", "b", 40.f, 2);
  // Sphere, box and crate are all centred at y = 1 and reach 0.5 up, so one expected top of 1.5
  // serves the three. No frame is run in this test, so queries must see new colliders and layer
  // changes without a step.
  SceneObject* sphere = Ball({0.f, 1.f, 0.f}, 0.5f);
  sphere->GetComponent<Rigidbody>()->setIsKinematic(true);
  SceneObject* box = Box("box", {5.f, 1.f, 0.f}, {1.f, 1.f, 1.f});
  SceneObject* hull = grounds::MakeCrate({-5.f, 1.f, 0.f}, 1.f);
  // Makes the crate a solid hull, which like the sphere and box reports triangle index -1.
  hull->GetComponent<MeshCollider>()->setConvex(true);
  struct Case {
    SceneObject* target;
    float x;
  };
  for (const Case& c : {Case{sphere, 0.f}, Case{box, 5.f}, Case{hull, -5.f}}) {
    RaycastHit hit;
    // From above: the shape's top.
    ASSERT_TRUE(Physics::Raycast({c.x, 3.f, 0.f}, Vec3::down(), 5.f, hit)) << c.target->name();
    EXPECT_EQ(hit.collider->sceneObject(), c.target);
    EXPECT_NEAR(hit.point.y, 1.5f, 0.02f);
    EXPECT_EQ(hit.triangleIndex, -1);
    // From inside: the shape is not seen, the ground below is.
    ASSERT_TRUE(Physics::Raycast({c.x, 1.2f, 0.f}, Vec3::down(), 5.f, hit));
    EXPECT_NE(hit.collider->sceneObject(), c.target) << c.target->name();
    EXPECT_NEAR(hit.point.y, 0.f, 1e-3f);
    EXPECT_TRUE(hit.collider->sceneObject()->name() == "Ground");
    // On the ray-exempt layer: seen only with a mask that includes layer 2.
    c.target->setLayer(kIgnoreRaycastLayer);
    // Without an explicit mask the ray passes this layer by and hits the ground beneath; the same
    // ray with kAllLayers finds the target again.
    ASSERT_TRUE(Physics::Raycast({c.x, 3.f, 0.f}, Vec3::down(), 5.f, hit));
    EXPECT_NE(hit.collider->sceneObject(), c.target);
    ASSERT_TRUE(Physics::Raycast({c.x, 3.f, 0.f}, Vec3::down(), 5.f, hit, Physics::kAllLayers));
    EXPECT_EQ(hit.collider->sceneObject(), c.target);
  }
}

TEST(PhysicsRaycast, FindsChildCollidersOfABodyAndFollowsMovedStatics) {
  Harness h;
  SceneObject* car = SceneObject::Create("car");
  car->transform().setPosition({0.f, 5.f, 0.f});
  auto* rb = car->AddComponent<Rigidbody>();
  rb->setIsKinematic(true);
  // The colliders sit on children while the body is on the parent. A hit must name the child as
  // its object and still lead to the parent's body.
  SceneObject* front = SceneObject::Create("front", car);
  front->transform().setLocalPosition({0.f, 0.f, 2.f});
  front->AddComponent<BoxCollider>();
  SceneObject* back = SceneObject::Create("back", car);
  back->transform().setLocalPosition({0.f, 0.f, -2.f});
  back->AddComponent<SphereCollider>();
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0.f, 10.f, 2.f}, Vec3::down(), 20.f, hit));
  EXPECT_EQ(hit.collider->sceneObject(), front);
  EXPECT_EQ(hit.rigidbody(), rb);
  ASSERT_TRUE(Physics::Raycast({0.f, 10.f, -2.f}, Vec3::down(), 20.f, hit));
  EXPECT_EQ(hit.collider->sceneObject(), back);
  // The car object has no collider of its own, so a ray between its two children meets nothing.
  EXPECT_FALSE(Physics::Raycast({0.f, 10.f, 0.f}, Vec3::down(), 20.f));

  // A static collider moved by code is found at its new place after a step.
  SceneObject* wall = Box("wall", {20.f, 0.f, 0.f}, {1.f, 1.f, 1.f});
  ASSERT_TRUE(Physics::Raycast({20.f, 5.f, 0.f}, Vec3::down(), 10.f));
  wall->transform().setPosition({30.f, 0.f, 0.f});
  // Two frames last 0.033 s, enough for at least one step to pick up the moved wall.
  h.RunFrames(2);
  EXPECT_FALSE(Physics::Raycast({20.f, 5.f, 0.f}, Vec3::down(), 10.f));
  EXPECT_TRUE(Physics::Raycast({30.f, 5.f, 0.f}, Vec3::down(), 10.f));

  // Switched-off colliders, hidden and destroyed objects leave the world.
  wall->GetComponent<BoxCollider>()->setEnabled(false);
  // From here on no frame is run: each switch has to take effect on the very next query.
  EXPECT_FALSE(Physics::Raycast({30.f, 5.f, 0.f}, Vec3::down(), 10.f));
  wall->GetComponent<BoxCollider>()->setEnabled(true);
  EXPECT_TRUE(Physics::Raycast({30.f, 5.f, 0.f}, Vec3::down(), 10.f));
  wall->SetActive(false);
  EXPECT_FALSE(Physics::Raycast({30.f, 5.f, 0.f}, Vec3::down(), 10.f));
  wall->SetActive(true);
  EXPECT_TRUE(Physics::Raycast({30.f, 5.f, 0.f}, Vec3::down(), 10.f));
  h.engine().DestroyImmediate(wall);
  EXPECT_FALSE(Physics::Raycast({30.f, 5.f, 0.f}, Vec3::down(), 10.f));
  // Destroying the parent must take the children's colliders with it, as well as the one body in
  // the scene.
  h.engine().DestroyImmediate(car);
  EXPECT_FALSE(Physics::Raycast({0.f, 10.f, 2.f}, Vec3::down(), 20.f));
  EXPECT_EQ(PhysicsWorld::Get().bodyCount(), 0);
}

TEST(PhysicsRaycast, BrokenMeshIsLoggedAndIgnored) {
  Harness h;
  SceneObject* o = SceneObject::Create("broken");
  auto mesh = std::make_shared<Mesh>();
  mesh->vertices = {{0, 0, 0}, {1, 0, 0}};
  // Index 7 points past the two vertices, so this mesh cannot be built into a shape. The object's
  // name has to appear in the log.
  mesh->SetTriangles(0, {0, 1, 7});
  o->AddComponent<MeshCollider>()->setSharedMesh(mesh);
  EXPECT_FALSE(Physics::Raycast({0.2f, 1.f, 0.1f}, Vec3::down(), 5.f));
  EXPECT_TRUE(h.log().Contains("broken"));
}

// The vector outlives the Harness, which is local to each test body, so reports made while a scene
// is torn down still have a place to go. Clearing the pointer afterwards keeps later tests from
// writing into a dead vector.
class PhysicsTrigger : public ::testing::Test {
 protected:
  void SetUp() override { g_log = &log; }
  void TearDown() override { g_log = nullptr; }
  std::vector<std::string> log;
};

TEST_F(PhysicsTrigger, EntryReportedOnceToBothSidesAndAgainAfterLeaving) {
  Harness h;
  SceneObject* gate = Box("gate", {0.f, 0.f, 0.f}, {4.f, 4.f, 1.f}, true);
  gate->AddComponent<TriggerLog>();
  SceneObject* ball = Ball({0.f, 0.f, -5.f});
  ball->AddComponent<TriggerLog>();
  auto* rb = ball->GetComponent<Rigidbody>();
  rb->useGravity = false;
  h.RunFrames(1);
  rb->setVelocity({0.f, 0.f, 5.f});
  // The gate reaches to z = -0.5 and the ball has radius 0.5, so they touch at z = -1, after 0.8
  // s. The remaining 0.2 s holds about ten overlapping steps, which must add no further entries.
  h.RunSeconds(1.0);  // enters the gate, stays inside a while
  EXPECT_EQ(log, (std::vector<std::string>{"gate<Ball", "Ball<gate"}));
  h.RunSeconds(1.0);  // leaves
  // The ball is now near z = 5, well clear of the gate, so coming back counts as a new entry.
  log.clear();
  rb->setVelocity({0.f, 0.f, -5.f});
  h.RunSeconds(1.0);  // back through
  EXPECT_EQ(log, (std::vector<std::string>{"gate<Ball", "Ball<gate"}));
}

TEST_F(PhysicsTrigger, ChildColliderReportsToItsObjectAndItsBodyInColliderOrder) {
  Harness h;
  SceneObject* gateA = Box("gateA", {0.f, 0.f, 0.f}, {6.f, 6.f, 6.f}, true);
  gateA->AddComponent<TriggerLog>();
  SceneObject* gateB = Box("gateB", {0.f, 0.f, 0.f}, {6.f, 6.f, 6.f}, true);
  gateB->AddComponent<TriggerLog>();
  SceneObject* car = SceneObject::Create("car");
  car->transform().setPosition({0.f, 0.f, -10.f});
  car->AddComponent<TriggerLog>();
  auto* rb = car->AddComponent<Rigidbody>();
  rb->useGravity = false;
  SceneObject* hull = SceneObject::Create("hull", car);
  hull->AddComponent<BoxCollider>();
  hull->AddComponent<TriggerLog>();
  // A static collider without a body never reports to a static trigger.
  SceneObject* post = Box("post", {2.f, 0.f, 0.f}, {1.f, 1.f, 1.f});
  post->AddComponent<TriggerLog>();
  h.RunFrames(1);
  rb->setVelocity({0.f, 0.f, 10.f});
  h.RunSeconds(1.0);
  // Both gates fill the same space and are entered in the same step, so the order follows the
  // colliders: all of gateA, then gateB. Within a gate the trigger hears first, then the
  // collider's object, then the body's object.
  EXPECT_EQ(log, (std::vector<std::string>{"gateA<hull", "hull<gateA", "car<gateA", "gateB<hull", "hull<gateB",
                                           "car<gateB"}));
}

TEST(PhysicsDeterminism, SameSceneSameResult) {
  // Each call has its own Harness and so starts from a fresh scene. The result is three floats per
  // ball, compared exactly: a difference in the last bit fails, and so would a NaN.
  auto run = [] {
    Harness h;
    grounds::MakeSplitGround("a", "b", 40.f, 10);
    std::vector<SceneObject*> balls;
    for (int i = 0; i < 6; ++i)
      balls.push_back(
          Ball({0.3f * static_cast<float>(i), 1.f + 1.1f * static_cast<float>(i), 0.1f * static_cast<float>(i)}));
    for (int i = 0; i < 3; ++i) {
      SceneObject* crate = grounds::MakeCrate({1.f, 0.3f, static_cast<float>(i)});
      crate->GetComponent<MeshCollider>()->setConvex(true);
      crate->AddComponent<Rigidbody>();
    }
    h.RunSeconds(2.0);
    std::vector<float> out;
    for (SceneObject* b : balls) {
      const Vec3 p = b->transform().position();
      out.insert(out.end(), {p.x, p.y, p.z});
    }
    return out;
  };
  EXPECT_EQ(run(), run());
}

TEST(PhysicsBody, BallRollsOverInnerEdgesAndVerticesOfAFlatMeshWithoutBumps) {
  // Along a grid line the ball passes straight over the mesh's vertices.
  for (float x : {-20.f, -15.f}) {
    Harness h;
    grounds::MakeSplitGround("a", "b", 200.f, 20);
    SceneObject* ball = Ball({x, 0.5f, -60.f}, 0.5f, 100.f);
    auto* rb = ball->GetComponent<Rigidbody>();
    // Lets the ball settle first, so that the landing is not measured as a bump.
    h.RunFrames(10);
    rb->setVelocity({0.f, 0.f, 15.f});
    float maxUp = 0.f;
    for (int i = 0; i < 400; ++i) {
      h.RunFrames(1);
      maxUp = std::max(maxUp, std::fabs(rb->velocity().y));
    }
    // Shows that the ball really crossed the mesh: 400 frames at 15 m/s allow about 100 m from z =
    // -60, so a stuck ball cannot pass with a low bump reading.
    EXPECT_GT(ball->transform().position().z, 0.f);
    // Unsmoothed edge contacts kick a ball at this speed up by about 2 m/s;
    // what remains is at most one step of gravity before a contact renews.
    EXPECT_LT(maxUp, 0.25f) << "x=" << x;
  }
}

TEST_F(PhysicsTrigger, CodeMovedCollidersMeetRestingBodies) {
  Harness h;
  grounds::MakeSplitGround("a", "b", 40.f, 4);
  SceneObject* ball = Ball({0.f, 0.5f, 0.f});
  ball->AddComponent<TriggerLog>();
  auto* rb = ball->GetComponent<Rigidbody>();
  // Sleep is the precondition for both halves of this test, so it stops here if the ball does not
  // come to rest.
  ASSERT_TRUE(h.RunUntil([&] { return rb->IsSleeping(); }, 600));
  // A trigger carried by code over the resting ball reports it.
  SceneObject* gate = Box("gate", {0.f, 0.5f, -6.f}, {2.f, 2.f, 1.f}, true);
  gate->AddComponent<TriggerLog>();
  h.RunFrames(1);
  // The gate needs 20 moves of 0.25 to go from z = -6 to -1, where it touches the ball. Thirty
  // leave a margin, and the loop ends at the first report.
  for (int i = 0; i < 30 && log.empty(); ++i) {
    gate->transform().Translate({0.f, 0.f, 0.25f});
    h.RunFrames(1);
  }
  EXPECT_EQ(log, (std::vector<std::string>{"gate<Ball", "Ball<gate"}));
  // A solid collider pushed into it by code wakes it and shoves it.
  ASSERT_TRUE(h.RunUntil([&] { return rb->IsSleeping(); }, 600));
  SceneObject* plough = Box("plough", {3.f, 0.5f, 0.f}, {1.f, 1.f, 1.f});
  h.RunFrames(1);
  // The plough's face goes from x = 2.5 to -0.5 and meets the ball at 0.5 after 20 moves; the last
  // ten push it.
  for (int i = 0; i < 30; ++i) {
    plough->transform().Translate({-0.1f, 0.f, 0.f});
    h.RunFrames(1);
  }
  EXPECT_FALSE(rb->IsSleeping());
  EXPECT_LT(ball->transform().position().x, -0.2f);
}

TEST(PhysicsWorldLifetime, MadeOnFirstUseEvenInsideAnotherSubsystemsHook) {
  // Creates its collider while the engine is running subsystem hooks, so the physics world comes
  // into being in the middle of that pass. The flag limits it to one object.
  class LateSpawner : public Subsystem {
   public:
    void AfterUpdate(float) override {
      if (done) return;
      done = true;
      SceneObject::Create("late")->AddComponent<SphereCollider>();
    }
    bool done = false;
  };
  Harness h;
  h.engine().AddSubsystem(std::make_unique<LateSpawner>());
  // The Harness alone does not make a world. This has to be asked before anything that uses one.
  EXPECT_EQ(PhysicsWorld::GetIfExists(), nullptr);
  h.RunFrames(3);
  ASSERT_NE(PhysicsWorld::GetIfExists(), nullptr);
  EXPECT_EQ(PhysicsWorld::Get().colliderCount(), 1);
  // A world made halfway through a frame must still join the loop and be stepped in the frames
  // after it.
  EXPECT_GT(PhysicsWorld::Get().stepCount(), 0);
}
