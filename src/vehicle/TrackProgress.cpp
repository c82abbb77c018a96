#include "vehicle/TrackProgress.h"

#include <algorithm>
#include <cmath>

#include "platform/app/Engine.h"
#include "platform/scene/SceneObject.h"
#include "platform/time/Time.h"
#include "vehicle/TrackRoute.h"

namespace tq {

namespace {
// Segments read around the last one each step: a car at 60 m/s covers
// 1.2 m per step, a segment is about 2 m.
constexpr int kBehind = 2, kAhead = 4;
// Read when the car is off the road, to find it back on it further on.
constexpr int kWideBehind = 5, kWideAhead = 30;
constexpr float kStray = 10.f;        // metres beyond the road's edge where progress stops being measured
constexpr float kVerge = 1.f;         // metres beyond the road's edge still counted as road
constexpr float kStripVerge = 0.5f;   // and beyond a shortcut strip's edge (the floor lies under it)
constexpr float kProgressMark = 1.f;  // metres of new progress that restart the stall clocks

std::vector<TrackProgress*>& Registry() {
  static std::vector<TrackProgress*> cars;
  return cars;
}
}  // namespace

const std::vector<TrackProgress*>& TrackProgress::All() { return Registry(); }

void TrackProgress::OnEnable() {
  auto& cars = Registry();
  if (std::find(cars.begin(), cars.end(), this) == cars.end()) cars.push_back(this);
}

void TrackProgress::OnDisable() { std::erase(Registry(), this); }

TrackRoute* TrackProgress::route() const { return route_.get(); }

int TrackProgress::lapsCompleted() const {
  const TrackRoute* r = route_.get();
  if (!r || r->empty() || best_ <= 0.f) return 0;
  return static_cast<int>(std::floor(best_ / r->length()));
}

float TrackProgress::distanceInLap() const { return inLap_; }

int TrackProgress::lastCheckpoint() const {
  const TrackRoute* r = route_.get();
  if (!r || r->empty()) return -1;
  const float lap = std::floor(best_ / r->length());
  return r->CheckpointBefore(best_ - lap * r->length());
}

TrackProgress* TrackProgress::Of(SceneObject* car) {
  if (!car) return nullptr;
  // A car has one: when it is switched on it is found among the few that
  // are, without walking the car's model.
  TrackProgress* found = nullptr;
  int matches = 0;
  for (TrackProgress* p : Registry()) {
    const SceneObject* o = p->sceneObject();
    if (p->alive() && o && (o == car || o->IsChildOf(car))) {
      found = p;
      ++matches;
    }
  }
  if (matches == 1) return found;
  if (auto* p = car->GetComponent<TrackProgress>()) return p;
  return car->GetComponentInChildren<TrackProgress>(true);
}

bool TrackProgress::FindRoute() {
  if (route_.get()) return true;
  located_ = false;
  if (retry_ > 0.f) return false;
  retry_ = 1.f;
  TrackRoute* r = Engine::Current().FindObjectOfType<TrackRoute>();
  if (!r || r->empty()) return false;
  route_ = r;
  return true;
}

void TrackProgress::Start() {
  if (FindRoute()) Locate(true);
}

void TrackProgress::Locate(bool fresh) {
  const TrackRoute& r = *route_.get();
  const Vec3 p = transform().position();
  TrackRoute::Fix f = fresh ? r.Nearest(p, 0, r.pointCount()) : r.Nearest(p, segment_ - kBehind, kBehind + kAhead + 1);
  float stripDistance = 0.f;
  if (!fresh && std::fabs(f.offset) > f.halfWidth + kVerge) {
    if (r.OnShortcut(p, kStripVerge, &stripDistance)) {
      // On a shortcut's strip: on the road, coming round as it goes.
      f.distance = stripDistance;
      f.segment = r.SegmentAt(stripDistance);
      f.offset = 0.f;
    } else {
      // Off the road here: back on it a little further on (a corner cut, a
      // landing) is taken, road far away round the loop is not.
      const TrackRoute::Fix wide = r.Nearest(p, segment_ - kWideBehind, kWideBehind + kWideAhead + 1);
      if (std::fabs(wide.offset) <= wide.halfWidth + kVerge) f = wide;
    }
  }
  offset_ = f.offset;
  onRoad_ = std::fabs(f.offset) <= f.halfWidth + kVerge;
  inside_ = r.Inside(p);
  // Far from the road, where it is along the loop means nothing: the
  // progress stays where the car left.
  if (!fresh && (std::fabs(f.offset) > f.halfWidth + kStray || !inside_)) return;
  const float length = r.length();
  if (fresh) {
    // The far half of the loop lies behind the finish line: a car on the
    // start grid has yet to cross it.
    lap_ = f.distance > 0.5f * length ? -1 : 0;
  } else {
    const float delta = f.distance - inLap_;
    if (delta < -0.5f * length) ++lap_;
    else if (delta > 0.5f * length) --lap_;
  }
  segment_ = f.segment;
  inLap_ = f.distance;
  progress_ = static_cast<float>(lap_) * length + inLap_;
  if (fresh) best_ = mark_ = progress_;
  located_ = true;
}

void TrackProgress::PlaceAt(float progress) {
  TrackRoute* r = route_.get();
  if (!r || r->empty()) return;
  const float length = r->length();
  lap_ = static_cast<int>(std::floor(progress / length));
  inLap_ = progress - static_cast<float>(lap_) * length;
  segment_ = r->SegmentAt(inLap_);
  progress_ = progress;
  mark_ = best_;
  stall_ = offRoadStall_ = 0.f;
  onRoad_ = inside_ = true;
  offset_ = 0.f;
}

void TrackProgress::RestartStallClocks() {
  mark_ = best_;
  stall_ = offRoadStall_ = 0.f;
}

void TrackProgress::FixedUpdate() {
  const float h = Time::deltaTime();
  if (retry_ > 0.f) retry_ -= h;
  if (!FindRoute()) return;
  Locate(!located_);
  if (progress_ > best_) best_ = progress_;
  if (best_ >= mark_ + kProgressMark) {
    mark_ = best_;
    stall_ = offRoadStall_ = 0.f;
  } else {
    stall_ += h;
    offRoadStall_ = onRoad_ ? 0.f : offRoadStall_ + h;
  }
  if (onRoad_) offRoadStall_ = 0.f;
}

}  // namespace tq
