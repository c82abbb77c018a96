/*
 * Checks how cameras follow cars and how control passes from car to car, by building a small scene
 * in a Harness, running frames and comparing the resulting transforms and flags. The VehicleCamera
 * tests share MakeCameraRig, which wires a car, a rig and a child camera before the component
 * wakes, so effects of creation can be checked before a frame runs. The other tests build their
 * scenes directly and set the public fields ahead of the first frame. Queued pointer input acts
 * when the next frame runs, so the order of queueing and RunFrames is part of what is tested.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/app/Engine.h"
#include "platform/math/MathUtil.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/testing/Harness.h"
#include "support/TestGrounds.h"
#include "vehicle/CameraFollow.h"
#include "vehicle/CameraScript.h"
#include "vehicle/FollowObject.h"
#include "vehicle/Vehicle.h"
#include "vehicle/VehicleCamera.h"
#include "vehicle/VehicleSwitcher.h"

using namespace tq;

namespace {

// Plain pointers into the scene that MakeCameraRig builds. The tests use them only while the
// Harness declared just before is still in scope.
struct CameraRig {
  SceneObject* car = nullptr;
  SceneObject* rig = nullptr;
  VehicleCamera* vc = nullptr;
  Camera* cam = nullptr;
};

// A car object with a VehicleCamera whose rig starts at `rigPose` (a root,
// so its local pose is its world pose).
CameraRig MakeCameraRig(VehicleCamera::View view, const Vec3& rigPos, const Vec3& rigEuler,
                        bool followRotation = true) {
  // The scope stays open until the function returns, so even followRotation, assigned last, is in
  // place when the component wakes.
  Engine::BuildScope scope;  // fields are set before Awake
  CameraRig r;
  r.car = SceneObject::Create("car");
  r.rig = SceneObject::Create("rig");
  r.rig->transform().setLocalPosition(rigPos);
  r.rig->transform().setLocalEulerAngles(rigEuler);
  SceneObject* camObject = SceneObject::Create("cam", r.rig);
  camObject->transform().setLocalPosition({0.f, 2.f, -6.f});
  r.cam = camObject->AddComponent<Camera>();
  // An odd rect that matches none of the views 0 to 8, so a view that leaves the camera alone can
  // be told from one that writes a viewport.
  r.cam->rect = {0.1f, 0.2f, 0.3f, 0.4f};
  r.vc = r.car->AddComponent<VehicleCamera>();
  r.vc->rig = r.rig;
  r.vc->view = view;
  r.vc->followRotation = followRotation;
  return r;
}

}  // namespace

TEST(VehicleCamera, EachViewSetsItsViewportAndOthersChangeNothing) {
  struct Case {
    // A plain int, so that the table can also hold 9 and -1. Their expected rect is the one
    // MakeCameraRig gave the camera, that is, unchanged.
    int view;
    ViewportRect rect;
  };
  const Case cases[] = {
      {0, {0.f, 0.f, 1.f, 1.f}},     {1, {0.f, 0.5f, 1.f, 0.5f}},    {2, {0.f, 0.f, 1.f, 0.5f}},
      {3, {0.f, 0.f, 0.5f, 1.f}},    {4, {0.5f, 0.f, 0.5f, 1.f}},    {5, {0.f, 0.5f, 0.5f, 0.5f}},
      {6, {0.5f, 0.5f, 0.5f, 0.5f}}, {7, {0.f, 0.f, 0.5f, 0.5f}},    {8, {0.5f, 0.f, 0.5f, 0.5f}},
      {9, {0.1f, 0.2f, 0.3f, 0.4f}}, {-1, {0.1f, 0.2f, 0.3f, 0.4f}},
  };
  for (const Case& c : cases) {
    Harness h;
    CameraRig r = MakeCameraRig(static_cast<VehicleCamera::View>(c.view), {}, {});
    // MakeCameraRig never assigns vehicleCamera. The component has to find the camera under the
    // rig by itself, and has done so before any frame runs.
    EXPECT_EQ(r.vc->vehicleCamera.get(), r.cam);
    EXPECT_EQ(r.cam->rect, c.rect) << c.view;
    // Applied at creation only.
    r.vc->view = VehicleCamera::View::Full;
    h.RunFrames(2);
    EXPECT_EQ(r.cam->rect, c.rect) << c.view;
  }
}

TEST(VehicleCamera, FollowsWithAWorldSpaceOffsetAndTheCarsHeading) {
  for (bool followRotation : {true, false}) {
    Harness h;
    CameraRig r = MakeCameraRig(VehicleCamera::View::Full, {0.f, 1.f, -2.f}, {10.f, 0.f, 0.f}, followRotation);
    // The car has not been moved since it was created, so the captured offset equals the rig's own
    // starting position.
    EXPECT_EQ(r.vc->cameraPositionOffset, (Vec3{0.f, 1.f, -2.f}));
    EXPECT_NEAR(r.vc->cameraRotationOffset.x, 10.f, 1e-3f);
    // Copied before the car turns, so that the case without followRotation can be compared exactly
    // at the end.
    const Quat rigStart = r.rig->transform().rotation();
    r.car->transform().setPositionAndRotation({30.f, 0.f, 5.f}, Quat::Euler(0.f, 90.f, 0.f));
    // Three seconds let the rig catch up with the 30 m jump to within a centimetre.
    h.RunSeconds(3.0);
    const Vec3 off = r.rig->transform().position() - r.car->transform().position();
    // The offset stays in world axes. Although the car has turned by 90 degrees, the rig is still
    // 2 m towards -z and not 2 m towards -x, which is where an offset in the car's own space would
    // put it.
    EXPECT_NEAR(off.x, 0.f, 1e-2f);
    EXPECT_NEAR(off.y, 1.f, 1e-2f);
    EXPECT_NEAR(off.z, -2.f, 1e-2f);
    if (followRotation) {
      // The target rotation combines the rig's starting pitch of 10 degrees with the car's yaw of
      // 90.
      EXPECT_LT(Angle(r.rig->transform().rotation(), Quat::Euler(10.f, 90.f, 0.f)), 0.5f);
      // The camera swings round behind the turned car: now on its -x side.
      EXPECT_LT(r.cam->transform().position().x, r.car->transform().position().x - 4.f);
    } else {
      // Exact equality: without followRotation the rig's rotation must not change at all, not even
      // by rounding.
      EXPECT_EQ(r.rig->transform().rotation(), rigStart);
    }
  }
}

TEST(CameraFollow, LooksAtTheCarAndMovesToItsFirstFollowPos) {
  Harness h;
  SceneObject* car = SceneObject::Create("car");
  car->transform().setPosition({0.f, 0.f, 20.f});
  // A child with another name comes first, so taking child 0 without looking at the name would
  // fail.
  SceneObject::Create("other", car);
  SceneObject* first = SceneObject::Create("FollowPos", car);
  first->transform().setLocalPosition({0.f, 3.f, -6.f});
  // A second marker of the same name, 50 m to the side. Picking it instead of the first would send
  // the camera far off.
  SceneObject::Create("FollowPos", car)->transform().setLocalPosition({50.f, 3.f, -6.f});
  SceneObject* camObject = SceneObject::Create("chase");
  auto* follow = camObject->AddComponent<CameraFollow>();
  follow->FollowCar = car;
  h.RunFrames(1);
  EXPECT_EQ(follow->FollowPos.get(), first);
  // Read after the frame that found the marker, so the next frame is one plain follow step from a
  // known position.
  const Vec3 before = camObject->transform().position();
  h.RunFrames(1);
  // The share per frame is 3/60 = 0.05: the camera covers a twentieth of the remaining way each
  // frame.
  const Vec3 expected = Lerp(before, first->transform().position(), (1.f / 60.f) * 3.f);
  EXPECT_NEAR(Distance(camObject->transform().position(), expected), 0.f, 1e-4f);
  // 300 frames that each keep 0.95 of the distance leave about 2e-7 of it, far below the 0.01
  // allowed.
  h.RunSeconds(5.0);
  EXPECT_NEAR(Distance(camObject->transform().position(), first->transform().position()), 0.f, 0.01f);
  const Vec3 toCar = (car->transform().position() - camObject->transform().position()).normalized();
  // A dot product of 0.999 between unit vectors allows an aim error of about 2.6 degrees.
  EXPECT_GT(Dot(camObject->transform().forward(), toCar), 0.999f);
}

TEST(CameraFollow, WithoutAMarkerStaysPut) {
  Harness h;
  SceneObject* car = SceneObject::Create("car");
  // The marker is a grandchild of the car. Only direct children count, so this must behave as if
  // there were no marker.
  SceneObject::Create("FollowPos", SceneObject::Create("deep", car));
  SceneObject* camObject = SceneObject::Create("chase");
  camObject->transform().setPosition({1.f, 2.f, 3.f});
  camObject->AddComponent<CameraFollow>()->FollowCar = car;
  h.RunFrames(5);
  EXPECT_EQ(camObject->transform().position(), (Vec3{1.f, 2.f, 3.f}));
  // The failed search must leave a message that names the marker.
  EXPECT_TRUE(h.log().Contains("FollowPos"));
}

TEST(CameraScript, DragOrbitsTheTargetButNotOnTheReleaseFrame) {
  Harness h;
  SceneObject* target = SceneObject::Create("pivot");
  SceneObject* camObject = SceneObject::Create("orbit");
  camObject->transform().setPosition({0.f, 0.f, -10.f});
  auto* script = camObject->AddComponent<CameraScript>();
  script->RotateTarget = target;
  InputState& in = h.engine().input();
  const float sens = in.mouseSensitivity;
  h.RunFrames(1);

  // Down and up in one frame: no turn.
  in.QueuePointerButton(0, true);
  // Press and release are both queued before the same frame, so by its end the button is up and
  // the 100 units of movement must be ignored.
  in.QueuePointerButton(0, false);
  in.QueuePointerDelta(100.f, 0.f);
  h.RunFrames(1);
  EXPECT_FALSE(script->MouseClick);
  EXPECT_EQ(camObject->transform().position(), (Vec3{0.f, 0.f, -10.f}));

  // A drag: turns by axis x speed degrees about the pivot's up.
  in.QueuePointerButton(0, true);
  // The press gets a frame of its own without movement, so the whole turn measured below comes
  // from the next frame.
  h.RunFrames(1);
  EXPECT_TRUE(script->MouseClick);
  // Dividing by the sensitivity and by the speed of 5 cancels both, so the turn is 90 degrees
  // whatever the sensitivity is. With 0.1, for example, the delta would be 180.
  in.QueuePointerDelta(90.f / (sens * 5.f), 0.f);  // 90 degrees
  h.RunFrames(1);
  // A quarter turn about the up axis takes (0, 0, -10) to (-10, 0, 0).
  EXPECT_NEAR(camObject->transform().position().x, -10.f, 1e-3f);
  EXPECT_NEAR(camObject->transform().position().z, 0.f, 1e-3f);
  // The radius must stay at 10: the camera orbits the pivot and does not drift towards or away
  // from it.
  EXPECT_NEAR(Distance(camObject->transform().position(), Vec3{}), 10.f, 1e-3f);
  // The frame the button comes up turns nothing.
  in.QueuePointerButton(0, false);
  in.QueuePointerDelta(50.f, 0.f);
  h.RunFrames(1);
  EXPECT_FALSE(script->MouseClick);
  EXPECT_NEAR(camObject->transform().position().x, -10.f, 1e-3f);
}

TEST(FollowObject, StaysOverTheTrackedObjectsScreenPoint) {
  Harness h;
  SceneObject* camObject = SceneObject::Create("main");
  camObject->transform().setPosition({0.f, 2.f, -10.f});
  auto* cam = camObject->AddComponent<Camera>();
  // FollowObject is given no camera here, so it depends on the one marked as main.
  cam->isMain = true;
  SceneObject* target = SceneObject::Create("car");
  target->transform().setPosition({1.f, 0.f, 5.f});
  SceneObject* label = SceneObject::Create("label");
  auto* f = label->AddComponent<FollowObject>();
  f->TrackObject = target;
  f->Offset = {0.f, 40.f, 0.f};
  h.RunFrames(1);
  // The offset is added after projection, so 40 is in screen units and does not shrink with the
  // target's distance.
  const Vec3 expected = cam->WorldToScreenPoint(target->transform().position()) + Vec3{0.f, 40.f, 0.f};
  EXPECT_NEAR(Distance(label->transform().position(), expected), 0.f, 1e-3f);
  // The z of a screen point is its depth, and a positive one means the target is in front of the
  // camera.
  EXPECT_GT(label->transform().position().z, 0.f);
}

TEST(VehicleSwitcher, PassesControlAndDrawOrderOnV) {
  // With a single car, V hands control back to the same car. With three, the index has to wrap
  // around.
  for (int count : {1, 3}) {
    Harness h;
    grounds::MakeSplitGround("asphalt", "dirt");
    std::vector<Vehicle*> cars;
    std::vector<Camera*> cams;
    auto* switcher = SceneObject::Create("switcher")->AddComponent<VehicleSwitcher>();
    for (int i = 0; i < count; ++i) {
      auto parts = grounds::SpawnTestCar({-40.f + 10.f * static_cast<float>(i), 0.5f, 0.f});
      cars.push_back(parts.vehicleObject->GetComponent<Vehicle>());
      cams.push_back(parts.vehicleObject->GetComponent<VehicleCamera>()->vehicleCamera.get());
      switcher->vehicles.emplace_back(cars.back());
    }
    // Checks every car, so that a switch which leaves two cars in control, or none, is caught as
    // well.
    auto expectInControl = [&](int k) {
      for (int i = 0; i < count; ++i) {
        EXPECT_EQ(cars[static_cast<std::size_t>(i)]->controllable, i == k) << count << " car " << i;
        // The car in control draws on top; a car that lost control drops to -1,
        // one never selected keeps its own order.
        if (i == k) {
          EXPECT_EQ(cams[static_cast<std::size_t>(i)]->depth, 1.f) << count << " car " << i;
        } else {
          EXPECT_LT(cams[static_cast<std::size_t>(i)]->depth, 1.f) << count << " car " << i;
        }
      }
    };
    // The first frame hands control to car 0 with no key pressed.
    h.RunFrames(1);
    expectInControl(0);
    // As many presses as there are cars make a full round: with three, control goes to 1, 2 and
    // back to 0.
    for (int press = 1; press <= count; ++press) {
      h.TapKey(KeyCode::V);
      expectInControl(press % count);
      // Car press - 1 is the one that just lost control. With one car it is also the one that
      // gained it, so its depth is 1 and the check does not apply.
      if (count > 1) { EXPECT_EQ(cams[static_cast<std::size_t>(press - 1)]->depth, -1.f); }
    }
    EXPECT_EQ(switcher->index, 0);
  }
}

TEST(VehicleSwitcher, CarLeftWithoutControlCoasts) {
  Harness h;
  grounds::MakeSplitGround("asphalt", "dirt");
  auto a = grounds::SpawnTestCar({-40.f, 0.5f, 0.f});
  auto b = grounds::SpawnTestCar({-30.f, 0.5f, 0.f});
  auto* switcher = SceneObject::Create("switcher")->AddComponent<VehicleSwitcher>();
  switcher->vehicles = {a.vehicleObject->GetComponent<Vehicle>(), b.vehicleObject->GetComponent<Vehicle>()};
  // Lets both cars drop from their spawn height and come to rest before the key goes down.
  h.RunFrames(30);
  // Held until the end of the test, across the switch, so the same key has to act on whichever car
  // is in control.
  h.PressKey(KeyCode::UpArrow);
  h.RunFrames(60);
  auto* ballA = a.ball->GetComponent<Rigidbody>();
  auto* ballB = b.ball->GetComponent<Rigidbody>();
  EXPECT_GT(ballA->velocity().z, 8.f);
  EXPECT_LT(ballB->velocity().magnitude(), 0.5f);  // not in control: ignores the key
  h.TapKey(KeyCode::V);
  // Read after the switch, so the comparison covers only the ten frames in which car A has no
  // driver.
  const float speedA = ballA->velocity().z;
  h.RunFrames(10);
  EXPECT_GT(ballA->velocity().z, speedA * 0.8f);  // coasting, not braked
  EXPECT_GT(ballB->velocity().z, 0.5f);           // now driven by the held key
  h.ReleaseKey(KeyCode::UpArrow);
}
