#include "race/WrongWayNotice.h"

#include "game_data/DataManager.h"
#include "game_data/ModeRace.h"
#include "platform/math/Vec3.h"
#include "platform/physics/Rigidbody.h"
#include "platform/time/Time.h"
#include "race/RaceClock.h"
#include "race/TrackManager.h"
#include "vehicle/TrackProgress.h"
#include "vehicle/TrackRoute.h"
#include "vehicle/Vehicle.h"

namespace tq {

namespace {
// Along the track faster than this (m/s) is going one way or the other;
// slower, the car's heading tells whether it has turned round.
constexpr float kMoving = 1.f;
constexpr float kFacing = 0.5f;  // cosine of the heading to the track's way
float FlatDot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.z * b.z; }
}  // namespace

void WrongWayNotice::Show(bool on) {
  shown_ = on;
  if (SceneObject* b = box.get(); b && b->activeSelf() != on) b->SetActive(on);
}

void WrongWayNotice::Update() {
  const RaceClock* clock = RaceClock::Instance();
  const DataManager* data = DataManager::Instance();
  const TrackManager* tracks = TrackManager::Instance();
  SceneObject* car = tracks ? tracks->car.get() : nullptr;
  const TrackProgress* p = car ? TrackProgress::Of(car) : nullptr;
  const TrackRoute* route = p ? p->route() : nullptr;
  const Rigidbody* body = p ? p->body.get() : nullptr;
  const Vehicle* vehicle = car ? Vehicle::OfCar(car) : nullptr;
  if (!clock || !clock->running() || !data || data->actualMode == ModeValue(ModeRace::Free) || !route ||
      route->empty() || !body || !vehicle || !p->tracking()) {
    wrongFor_ = 0.f;
    Show(false);
    return;
  }
  const Vec3 way = route->ForwardAt(p->distanceInLap());
  const float along = FlatDot(body->velocity(), way);
  const float facing = FlatDot(vehicle->transform().forward().normalized(), way);
  if (along < -kMoving) {
    wrongFor_ += Time::deltaTime();
  } else if (along > kMoving || facing > kFacing) {
    wrongFor_ = 0.f;
  }
  Show(wrongFor_ > delay);
}

}  // namespace tq
