/*
 * Drives the cars in simulation and turns the results into JSON lines. FlatRoadProbe owns an
 * engine with one car on a plane and runs its tests in a fixed sequence, queueing key events and
 * stepping frames, so a test may start from the state the one before it left. AutopilotLapSeconds
 * builds a full track world for a single lap. RunHandlingReport joins both kinds of figures for
 * each car, and times come from counting frames.
 */
#include "world/HandlingReport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "platform/app/Engine.h"
#include "platform/math/MathUtil.h"
#include "platform/mesh/MeshFilter.h"
#include "platform/mesh/MeshRenderer.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Rigidbody.h"
#include "vehicle/Autopilot.h"
#include "vehicle/CarTemplates.h"
#include "vehicle/TrackProgress.h"
#include "vehicle/Vehicle.h"
#include "world/TrackLibrary.h"
#include "world/World.h"

namespace tq {

namespace {

// Turns frame counts into seconds, which holds only while one Engine::Frame advances the
// simulation by 1/60 s.
constexpr int kFps = 60;

Vec3 FlatVec(const Vec3& v) { return {v.x, 0.f, v.z}; }

// One car on a flat road of its own, driven by key presses.
class FlatRoadProbe {
 public:
  explicit FlatRoadProbe(int car) {
    // Templates have to be registered before Instantiate can find the car by name.
    RegisterCarTemplates(engine_);
    SceneObject* road = SceneObject::Create("Road");
    auto mesh = Mesh::Plane(2400.f, 2400.f, 120);
    road->AddComponent<MeshFilter>()->mesh = mesh;
    road->AddComponent<MeshRenderer>()->materials = {Material::Make("road", Color::Hex(0x6d6d72))};
    road->AddComponent<MeshCollider>();
    SceneObject* root = engine_.Instantiate(CarTemplateName(car), Start(0.f), Quat::identity());
    vehicle_ = Vehicle::OfCar(root);
    ball_ = vehicle_ ? vehicle_->sphere.get() : nullptr;
  }

  bool ok() const { return vehicle_ && ball_; }

  // The order matters: coasting and braking start from the top speed found first, and reversing
  // goes on from the brake test with the key still down. Without a vehicle or ball the figures
  // keep their initial values.
  CarFigures Measure() {
    CarFigures f;
    if (!ok()) return f;
    Frames(kFps / 2);
    // Throttle from rest until the speed settles.
    Hold(KeyCode::UpArrow, true);
    float lastSecond = 0.f;
    for (int i = 1; i <= kFps * 20; ++i) {
      Frames(1);
      const float s = Speed();
      // Zero means not reached yet, so the first frame at 15 or more is kept: frame 150 gives 2.5
      // s.
      if (f.seconds0To15 == 0.f && s >= 15.f) f.seconds0To15 = static_cast<float>(i) / kFps;
      if (i % kFps == 0) {
        // Settled means gaining less than 0.05 over a whole second. The first two seconds are
        // exempt, so a slow start is not taken for top speed.
        if (i >= 3 * kFps && s - lastSecond < 0.05f) break;
        lastSecond = s;
      }
    }
    f.topSpeed = Speed();
    // Letting go at top speed.
    Hold(KeyCode::UpArrow, false);
    const float before = Speed();
    Frames(kFps);
    f.coastFraction = before > 0.f ? Speed() / before : 0.f;
    // Back to top speed, then the brake.
    Hold(KeyCode::UpArrow, true);
    // Speed creeps up on its limit ever more slowly, so 98 percent is enough; waiting for the
    // exact figure could use up the ten seconds.
    for (int i = 0; i < kFps * 10 && Speed() < 0.98f * f.topSpeed; ++i) Frames(1);
    Hold(KeyCode::UpArrow, false);
    Hold(KeyCode::DownArrow, true);
    for (int i = 1; i <= kFps * 10; ++i) {
      Frames(1);
      // Uses signed forward speed, because Speed() has no sign and would rise again once the held
      // brake drives the car backwards.
      if (Dot(ball_->velocity(), Vec3::forward()) <= 0.3f) {
        f.brakeStop = static_cast<float>(i) / kFps;
        break;
      }
    }
    // The brake still held: the car reverses until its speed settles.
    float lastReverse = 0.f;
    for (int i = 1; i <= kFps * 20; ++i) {
      Frames(1);
      if (i % kFps == 0) {
        const float s = Speed();
        if (i >= 3 * kFps && std::fabs(s - lastReverse) < 0.05f) break;
        lastReverse = s;
      }
    }
    // Zero when the car did not end up rolling backwards.
    f.reverseTopSpeed = Dot(ball_->velocity(), Vec3::forward()) < 0.f ? Speed() : 0.f;
    Hold(KeyCode::DownArrow, false);

    // Full steer from 12 m/s with the throttle held: how fast the path turns.
    PutAt(Start(60.f));
    Hold(KeyCode::UpArrow, true);
    for (int i = 0; i < kFps * 5 && Speed() < 12.f; ++i) Frames(1);
    Hold(KeyCode::RightArrow, true);
    // Steering is smoothed, so it gets half a second to build up, to about 87 percent of full,
    // before the turn is timed.
    Frames(kFps / 2);
    const Vec3 from = FlatVec(ball_->velocity());
    Frames(kFps);
    // The span is one second, so the angle in degrees is also the rate per second; it cannot read
    // above 180.
    f.turnRate = std::fabs(SignedAngle(from, FlatVec(ball_->velocity()), Vec3::up()));
    Hold(KeyCode::RightArrow, false);
    Hold(KeyCode::UpArrow, false);

    // One jump from standing on flat road.
    PutAt(Start(120.f));
    Frames(kFps * 3 / 2);
    // Taken after the car has come to rest on its wheels, as apex and landing are both judged
    // against this height.
    const float y0 = ball_->position().y;
    Hold(KeyCode::Space, true);
    Frames(1);
    Hold(KeyCode::Space, false);
    bool left = false;
    for (int i = 1; i <= kFps * 120; ++i) {
      const float y = ball_->position().y;
      f.jumpApex = std::max(f.jumpApex, y - y0);
      // The ball must first rise more than 0.1; otherwise the opening sample, still at y0, would
      // count as a landing.
      if (y > y0 + 0.1f) left = true;
      if (left && y <= y0 + 0.05f) {
        f.jumpAir = static_cast<float>(i) / kFps;
        break;
      }
      Frames(1);
    }
    // A ball that did not rise that far made no jump, so small bounces are dropped.
    if (!left) f.jumpApex = 0.f;
    return f;
  }

 private:
  static Vec3 Start(float x) { return {x, 0.6f, -1100.f}; }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine_.Frame();
  }
  void Hold(KeyCode k, bool down) { engine_.input().QueueKey(k, down); }
  // Height is left out, so bouncing does not count as speed.
  float Speed() const { return FlatVec(ball_->velocity()).magnitude(); }
  // The second of frames lets the drop settle and the smoothed drive and steering fade, since
  // SetPosition does not clear those.
  void PutAt(const Vec3& p) {
    vehicle_->SetPosition(p, Quat::identity());
    Frames(kFps);
  }

  Engine engine_;
  Vehicle* vehicle_ = nullptr;
  Rigidbody* ball_ = nullptr;
};

std::string Figure(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(v));
  return buf;
}

}  // namespace

CarFigures MeasureOnFlatRoad(int car) {
  FlatRoadProbe probe(car);
  return probe.Measure();
}

float AutopilotLapSeconds(int track, int car, float skill, float limitSeconds, bool shortcuts) {
  Engine engine;
  RegisterWorld(engine);
  engine.Instantiate(TrackTemplateName(track));
  engine.Instantiate(CheckpointTemplateName(track));
  const TrackData& d = TrackLibrary::Get(track).data;
  SceneObject* root = engine.Instantiate(CarTemplateName(car), d.startGrid[4].position, d.startGrid[4].rotation);
  SceneObject* vo = root->GetChild(0);
  Autopilot::Drive(vo, car, skill)->takeShortcuts = shortcuts;
  TrackProgress* progress = TrackProgress::Of(root);
  if (!progress) return -1.f;
  // The default 300 seconds allows 18000 frames. The -1 result also covers a car without
  // TrackProgress.
  const int limit = static_cast<int>(limitSeconds * kFps);
  for (int i = 1; i <= limit; ++i) {
    engine.Frame();
    if (progress->lapsCompleted() >= 1) return static_cast<float>(i) / kFps;
  }
  return -1.f;
}

float MedianAutopilotLap(int car, float skill) {
  std::vector<float> laps;
  for (int track = 0; track < kTrackCount; ++track) {
    const float lap = AutopilotLapSeconds(track, car, skill);
    // A failed lap comes back as -1 and would sort as the fastest, so it is replaced by a huge
    // time that sorts last.
    laps.push_back(lap > 0.f ? lap : 1e9f);
  }
  std::sort(laps.begin(), laps.end());
  const std::size_t n = laps.size();
  return n % 2 ? laps[n / 2] : 0.5f * (laps[n / 2 - 1] + laps[n / 2]);
}

std::string HandlingReportLine(int car, const CarFigures& f, const std::vector<float>& laps) {
  std::string s = "{\"car\":" + std::to_string(car) + ",\"name\":\"" + CarDisplayName(car) + "\"";
  s += ",\"top_speed_ms\":" + Figure(f.topSpeed);
  s += ",\"seconds_0_to_15_ms\":" + Figure(f.seconds0To15);
  s += ",\"coast_fraction_after_1s\":" + Figure(f.coastFraction);
  s += ",\"brake_stop_s\":" + Figure(f.brakeStop);
  s += ",\"reverse_top_speed\":" + Figure(f.reverseTopSpeed);
  s += ",\"turn_rate_deg_s\":" + Figure(f.turnRate);
  s += ",\"jump_apex_m\":" + Figure(f.jumpApex);
  s += ",\"jump_air_s\":" + Figure(f.jumpAir);
  s += ",\"autopilot_lap_s\":{";
  // Laps are matched to kReportTracks by position, so they must come in that order; a failed lap
  // prints as -1.00.
  for (std::size_t i = 0; i < laps.size() && i < std::size(kReportTracks); ++i)
    s += (i ? ",\"" : "\"") + std::to_string(kReportTracks[i]) + "\":" + Figure(laps[i]);
  return s + "}}";
}

int RunHandlingReport(std::FILE* out) {
  for (int car = 0; car < kCarCount; ++car) {
    const CarFigures f = MeasureOnFlatRoad(car);
    std::vector<float> laps;
    for (int track : kReportTracks) laps.push_back(AutopilotLapSeconds(track, car));
    std::fprintf(out, "%s\n", HandlingReportLine(car, f, laps).c_str());
    // Flushed per car, so finished lines are visible while the slow remaining runs go on.
    std::fflush(out);
  }
  return 0;
}

}  // namespace tq
