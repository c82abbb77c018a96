// Driving the real car a whole lap the wrong way round: no lap counts, and
// the notice says why.

#include <gtest/gtest.h>

#include <cmath>

#include "platform/math/MathUtil.h"
#include "platform/physics/Rigidbody.h"
#include "race/WrongWayNotice.h"
#include "support/RaceTestSupport.h"
#include "vehicle/TrackProgress.h"
#include "vehicle/TrackRoute.h"
#include "vehicle/Vehicle.h"

namespace tq::racetest {
namespace {

class WrongWay : public RaceScene {
 protected:
  // Holds the gas and steers by the arrow keys toward a point `lead`
  // metres back along the track, as a player driving round backwards.
  void SteerBackwards(TrackProgress* p, Vehicle* v, float lead) {
    const TrackRoute* route = p->route();
    const Vec3 target = route->PointAt(p->distanceInLap() - lead);
    const Vec3 to = target - v->transform().position();
    const Vec3 fwd = v->transform().forward();
    const float side = fwd.z * to.x - fwd.x * to.z;  // > 0: target to the right
    const bool right = side > 0.5f, left = side < -0.5f;
    if (right != right_) right ? h.PressKey(KeyCode::RightArrow) : h.ReleaseKey(KeyCode::RightArrow);
    if (left != left_) left ? h.PressKey(KeyCode::LeftArrow) : h.ReleaseKey(KeyCode::LeftArrow);
    right_ = right;
    left_ = left;
  }
  bool right_ = false, left_ = false;
};

TEST_F(WrongWay, ALapDrivenBackwardsCountsNothingAndTheNoticeShows) {
  Enter({"--mode", "race", "--track", "0", "--car", "0", "--autoplay", "--then", "stay"});
  driver()->drive = false;
  ASSERT_TRUE(RunUntilRacing());
  auto* counter = Named("LapTrigger")->GetComponent<TrackLapTrigger>();
  auto* notice = engine().FindObjectOfType<WrongWayNotice>(true);
  ASSERT_NE(notice, nullptr);
  SceneObject* car = tracks()->car.get();
  Vehicle* v = Vehicle::OfCar(car);
  TrackProgress* p = TrackProgress::Of(car);
  const float length = p->route()->length();
  const float from = p->progress();
  // Turned round on the grid.
  v->SetPosition(v->sphere->position(), Quat::AngleAxis(180.f, Vec3::up()) * v->transform().rotation());
  h.PressKey(KeyCode::UpArrow);
  bool noticeSeen = false, noticeEarly = false;
  int slow = 0;
  for (int frame = 0; frame < 60 * 240 && p->progress() > from - length - 30.f; ++frame) {
    SteerBackwards(p, v, 10.f);
    h.RunFrames(1);
    // A jump's ramp is a wall from behind: the car is lifted past it, as
    // far from either line as the ramps are.
    slow = v->sphere->velocity().magnitude() < 1.f ? slow + 1 : 0;
    if (slow > 90) {
      const float past = p->progress() - 15.f;
      v->SetPosition(p->route()->PointAt(past) + Vec3{0.f, 0.6f, 0.f},
                     Quat::LookRotation(p->route()->ForwardAt(past) * -1.f, Vec3::up()));
      p->PlaceAt(past);
      slow = 0;
    }
    noticeSeen = noticeSeen || Shown("WrongWay");
    if (Shown("WrongWay") && frame / 60.0 < 2.0) noticeEarly = true;
  }
  EXPECT_LT(p->progress(), from - length) << "a whole lap driven backwards";
  EXPECT_TRUE(noticeSeen);
  EXPECT_FALSE(noticeEarly) << "not in the first two seconds";
  EXPECT_EQ(TextOf("WrongWayText"), "Wrong way");
  EXPECT_EQ(counter->playerLapCount, 1);
  EXPECT_FALSE(FinishShown());
  // Turned the right way round again, the notice goes.
  h.ReleaseKey(KeyCode::UpArrow);
  h.RunSeconds(1.0);
  const float here = p->distanceInLap();
  v->SetPosition(v->sphere->position(), Quat::LookRotation(p->route()->ForwardAt(here), Vec3::up()));
  h.PressKey(KeyCode::UpArrow);
  h.RunSeconds(1.0);
  EXPECT_FALSE(Shown("WrongWay"));
  EXPECT_FALSE(notice->shown());
}

}  // namespace
}  // namespace tq::racetest
