#include "vehicle/Autopilot.h"

#include <algorithm>
#include <cmath>

#include "platform/app/Engine.h"
#include "platform/math/MathUtil.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/SceneObject.h"
#include "platform/time/Time.h"
#include "vehicle/CarFigures.h"
#include "vehicle/ResetToTrack.h"
#include "vehicle/TrackProgress.h"
#include "vehicle/TrackRoute.h"
#include "vehicle/Vehicle.h"

namespace tq {

namespace {
Vec3 Flat(const Vec3& v) { return {v.x, 0.f, v.z}; }
// Further than any car goes in one frame.
constexpr float kAutopilotTeleport = 8.f;
constexpr float kAutopilotGiveUpPause = 3.f;
}  // namespace

Autopilot* Autopilot::Drive(SceneObject* vehicleObject, int car, float skill) {
  if (!vehicleObject) return nullptr;
  auto* pilot = vehicleObject->GetComponent<Autopilot>();
  if (!pilot) pilot = vehicleObject->AddComponent<Autopilot>();
  // A little over the top speed, so that at skill 1 the throttle stays down.
  pilot->topSpeed = MeasuredFigures(car).topSpeed * 1.05f;
  pilot->skill = skill;
  return pilot;
}

void Autopilot::Start() { vehicle_ = sceneObject()->GetComponent<Vehicle>(); }

void Autopilot::Follow(SceneObject* path) {
  path_ = Ref<SceneObject>(path);
  points_.clear();
}

bool Autopilot::ReadPath() {
  SceneObject* root = path_.get();
  if (!root) {
    root = Engine::Current().FindWithTag("Checkpoints");
    if (!root) return false;
    path_ = Ref<SceneObject>(root);
    points_.clear();
  }
  if (!points_.empty()) return true;
  for (int i = 0; i < root->childCount(); ++i) points_.push_back(root->GetChild(i)->transform().position());
  if (points_.size() < 2) {
    points_.clear();
    return false;
  }
  if (takeShortcuts) TakeShortcuts();
  segLen_.assign(points_.size(), 0.f);
  length_ = 0.f;
  for (std::size_t i = 0; i < points_.size(); ++i) {
    segLen_[i] = Distance(Flat(points_[i]), Flat(points_[(i + 1) % points_.size()]));
    length_ += segLen_[i];
  }
  seg_ = -1;
  return true;
}

void Autopilot::TakeShortcuts() {
  const TrackRoute* route = Engine::Current().FindObjectOfType<TrackRoute>();
  if (!route || route->empty() || route->shortcuts.empty()) return;
  // Every point by its distance round the route, counted from the first,
  // so that sorting keeps the path's own order.
  const float length = route->length();
  std::vector<std::pair<float, Vec3>> line;
  int seg = route->Nearest(points_.front(), 0, route->pointCount()).segment;
  const float start = route->Nearest(points_.front(), 0, route->pointCount()).distance;
  auto key = [&](float d) { return std::fmod(d - start + 2.f * length, length); };
  for (const Vec3& p : points_) {
    // Each point a little ahead of the last, as the walls follow each other.
    const TrackRoute::Fix f = route->Nearest(p, seg - 1, 40);
    seg = f.segment;
    bool skipped = false;
    for (const TrackRoute::Shortcut& c : route->shortcuts)
      skipped = skipped || (f.distance > c.from && f.distance < c.to);
    if (!skipped) line.push_back({key(f.distance), p});
  }
  for (const TrackRoute::Shortcut& c : route->shortcuts) {
    const std::size_t n = c.line.size();
    for (std::size_t i = 0; i < n; ++i) {
      const float share = n > 1 ? static_cast<float>(i) / static_cast<float>(n - 1) : 0.f;
      line.push_back({key(c.from + (c.to - c.from) * share), c.line[i]});
    }
  }
  std::stable_sort(line.begin(), line.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  points_.clear();
  for (const auto& [d, p] : line) points_.push_back(p);
}

Vec3 Autopilot::PointAhead(int seg, float t, float metres, int* outSeg) const {
  const int n = static_cast<int>(points_.size());
  float left = metres + t * segLen_[static_cast<std::size_t>(seg)];
  for (int guard = 0; guard < n * 2; ++guard) {
    const float len = segLen_[static_cast<std::size_t>(seg)];
    if (left <= len || len <= 0.f) {
      if (outSeg) *outSeg = seg;
      const float f = len > 0.f ? left / len : 0.f;
      return Lerp(points_[static_cast<std::size_t>(seg)], points_[static_cast<std::size_t>((seg + 1) % n)], f);
    }
    left -= len;
    seg = (seg + 1) % n;
  }
  return points_[static_cast<std::size_t>(seg)];
}

void Autopilot::Locate(const Vec3& p) {
  const int n = static_cast<int>(points_.size());
  auto project = [&](int s, float& t) {
    const Vec3 a = Flat(points_[static_cast<std::size_t>(s)]), b = Flat(points_[static_cast<std::size_t>((s + 1) % n)]);
    const Vec3 ab = b - a;
    const float len2 = std::max(1e-4f, ab.sqrMagnitude());
    t = Clamp01(Dot(Flat(p) - a, ab) / len2);
    return (a + ab * t - Flat(p)).sqrMagnitude();
  };
  int best = 0;
  float bestD = 1e30f, bestT = 0.f;
  // A fresh start searches the whole path; later only the next few walls,
  // so a loop that passes near itself cannot make the car jump ahead.
  const int from = seg_ < 0 ? 0 : seg_ - 1, count = seg_ < 0 ? n : 5;
  for (int k = 0; k < count; ++k) {
    const int s = ((from + k) % n + n) % n;
    float t;
    const float d = project(s, t);
    if (d < bestD) {
      bestD = d;
      best = s;
      bestT = t;
    }
  }
  // Progress along the path, for lap tests.
  float along = 0.f;
  for (int s = 0; s < best; ++s) along += segLen_[static_cast<std::size_t>(s)];
  along += bestT * segLen_[static_cast<std::size_t>(best)];
  if (seg_ >= 0) {
    float delta = along - lastAlong_;
    if (delta < -length_ * 0.5f) delta += length_;
    if (delta > length_ * 0.5f) delta -= length_;
    driven_ += delta;
  }
  lastAlong_ = along;
  seg_ = best;
  segT_ = bestT;
}

float Autopilot::PassSide(const Vec3& p, const Vec3& fwd, float speed) const {
  const Vec3 right{fwd.z, 0.f, -fwd.x};
  Rigidbody* own = vehicle_->sphere.get();
  float nearest = 1e9f, side = 0.f;
  for (TrackProgress* other : TrackProgress::All()) {
    Rigidbody* body = other->body.get();
    if (!body || body == own) continue;
    const Vec3 d = Flat(body->position() - p);
    const float along = Dot(d, fwd), across = Dot(d, right);
    // Still alongside one being passed: keep to the side taken.
    if (passSide_ != 0.f && along > -4.f && along <= 0.f && std::fabs(across) < passOffset + 1.5f) return passSide_;
    if (along <= 0.f || along > passLookAhead || std::fabs(across) > passOffset) continue;
    if (Dot(Flat(body->velocity()), fwd) > speed + 0.5f || along >= nearest) continue;
    nearest = along;
    side = passSide_ != 0.f ? passSide_ : (across >= 0.f ? -1.f : 1.f);
  }
  return side;
}

bool Autopilot::GiveUp(float dt) {
  const auto* progress = sceneObject()->GetComponent<TrackProgress>();
  if (!progress || !progress->tracking() || !sceneObject()->GetComponentInParent<ResetToTrack>()) return false;
  // Once asked, the fade and the way back take their time.
  sinceGiveUp_ += dt;
  if (sinceGiveUp_ < kAutopilotGiveUpPause) return false;
  // Over a barrier the car still gains ground crawling along it, so off the
  // road counts on its own; on the road only being held fast does.
  offRoadTime_ = progress->onRoad() ? 0.f : offRoadTime_ + dt;
  if (offRoadTime_ < giveUpOffRoad && progress->secondsWithoutProgress() < giveUpCaught) return false;
  vehicle_->ControlReset();
  sinceGiveUp_ = offRoadTime_ = 0.f;
  stuckTime_ = reverseTime_ = 0.f;
  return true;
}

void Autopilot::Update() {
  if (!vehicle_ || !ReadPath()) return;
  const Vec3 p = sceneObject()->transform().position();
  // Put somewhere else (back on the track, or by code): look for the path
  // afresh rather than near where the car was.
  if (Distance(p, lastPosition_) > kAutopilotTeleport) seg_ = -1;
  lastPosition_ = p;
  Locate(p);
  const float dt = Time::deltaTime();
  if (GiveUp(dt)) return;
  SceneObject* model = vehicle_->vehicleModel.get();
  const Vec3 fwd = Flat(model ? model->transform().forward() : sceneObject()->transform().forward()).normalized();
  Rigidbody* ball = vehicle_->sphere.get();
  const float speed = ball ? Flat(ball->velocity()).magnitude() : 0.f;

  // Stuck against something: back off with the wheel turned the other way.
  if (reverseTime_ > 0.f) {
    reverseTime_ -= dt;
    vehicle_->ControlBrake();
    vehicle_->ControlSteer(steerMemory_ > 0.f ? -1 : 1);
    return;
  }
  stuckTime_ = speed < 1.5f ? stuckTime_ + dt : 0.f;
  if (stuckTime_ > 1.5f) {
    stuckTime_ = 0.f;
    reverseTime_ = 1.f;
  }

  // A slower car ahead is passed on its free side, then the path is taken again.
  passSide_ = PassSide(p, fwd, speed);
  offset_ = MoveTowards(offset_, passSide_ * passOffset, 3.f * dt);
  int aimSeg = seg_;
  Vec3 target = PointAhead(seg_, segT_, lookAhead + speed * 0.25f, &aimSeg);
  if (offset_ != 0.f) {
    const int n = static_cast<int>(points_.size());
    const Vec3 along =
        Flat(points_[static_cast<std::size_t>((aimSeg + 1) % n)] - points_[static_cast<std::size_t>(aimSeg)])
            .normalized();
    target += Vec3{along.z, 0.f, -along.x} * offset_;
  }
  const float err = SignedAngle(fwd, Flat(target - p).normalized(), Vec3::up());
  steerMemory_ = err;
  if (err > steerBand) vehicle_->ControlSteer(1);
  else if (err < -steerBand) vehicle_->ControlSteer(-1);

  // Wanted speed from the sharpest bend in the stretch ahead.
  const int n = static_cast<int>(points_.size());
  const Vec3 here =
      Flat(points_[static_cast<std::size_t>((seg_ + 1) % n)] - points_[static_cast<std::size_t>(seg_)]).normalized();
  float bend = 0.f;
  for (float d = 6.f; d <= speedLookAhead; d += 6.f) {
    int s = seg_;
    PointAhead(seg_, segT_, d, &s);
    const Vec3 dir =
        Flat(points_[static_cast<std::size_t>((s + 1) % n)] - points_[static_cast<std::size_t>(s)]).normalized();
    bend = std::max(bend, Angle(here, dir) * (1.f - 0.5f * d / speedLookAhead));
  }
  bend = std::max(bend, std::fabs(err) * 0.8f);
  const float wanted = Lerp(topSpeed, bendSpeed, bend / 90.f) * skill;
  if (speed > wanted + 3.f) vehicle_->ControlBrake();
  else if (speed < wanted) vehicle_->ControlAccelerate();
}

}  // namespace tq
