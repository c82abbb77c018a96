/*
 * Spawns a track, its checkpoints and a self-driving car, then logs the time of each lap. Start
 * settles the track and car numbers before using them; Update compares the car's signed distances
 * to the finish and half-lap lines with the previous frame's. A lap counts only if the half-lap
 * line was crossed since the last counted one.
 */
#include "world/TrackDemo.h"

#include <cmath>
#include <cstdio>

#include "platform/app/Engine.h"
#include "platform/log/Log.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/time/Time.h"
#include "vehicle/AICar.h"
#include "vehicle/Autopilot.h"
#include "vehicle/CarTemplates.h"
#include "world/TrackLibrary.h"

namespace tq {

namespace {
// Signed distance past a line, or a large value when far from it.
float Along(const Pose& line, const Vec3& p, float halfWidth) {
  const Vec3 d = p - line.position;
  const float along = Dot(d, line.rotation * Vec3::forward());
  const float across = std::fabs(Dot(d, line.rotation * Vec3::right()));
  // Negative before the line, positive past it: 3 units short gives -3. Outside the zone the
  // result is 1e9, also positive, so callers must filter it out.
  return std::fabs(along) < 20.f && across < halfWidth ? along : 1e9f;
}
}  // namespace

void TrackDemo::Start() {
  Engine& e = Engine::Current();
  if (track < 0 || track >= kTrackCount) {
    Log::Warning("Track demo: no track " + std::to_string(track) + "; showing track 0");
    track = 0;
  }
  if (car < 0 || car >= kCarCount) {
    Log::Warning("Track demo: no car " + std::to_string(car) + "; using car 0");
    car = 0;
  }
  e.Instantiate(TrackTemplateName(track));
  e.Instantiate(CheckpointTemplateName(track));
  const TrackData& d = TrackLibrary::Get(track).data;
  // Slot 4 keeps clear of the opponents, which take slots 0 and 1.
  SceneObject* root = e.Instantiate(CarTemplateName(car), d.startGrid[4].position, d.startGrid[4].rotation);
  vehicle_ = root->GetChild(0);
  Autopilot::Drive(vehicle_.get(), car);
  if (Camera* cam = root->GetComponentInChildren<Camera>()) cam->isMain = true;
  if (opponents) {
    for (int k = 0; k < 2; ++k) {
      const int which = (track + 2 * k) % kOpponentCount;
      SceneObject* o = e.Instantiate(OpponentTemplateName(which), d.startGrid[static_cast<std::size_t>(k)].position,
                                     d.startGrid[static_cast<std::size_t>(k)].rotation);
      o->GetComponent<Rigidbody>()->useGravity = true;
    }
  }
  // Lap one is timed from here, not from the finish line.
  lapStart_ = Time::time();
  Log::Info("Track demo: track " + std::to_string(track) + " \"" + d.name + "\" (" + d.place + "), car " +
            std::to_string(car));
}

void TrackDemo::Update() {
  SceneObject* v = vehicle_.get();
  if (!v) return;
  const TrackData& d = TrackLibrary::Get(track).data;
  const Vec3 p = v->transform().position();
  const float fin = Along(*d.finishLine, p, 14.f), half = Along(*d.halfLapLine, p, 14.f);
  // Going from -0.5 to 0.7 is a forward crossing; the 1e8 limit rejects a car leaving the zone
  // sideways, which jumps from negative to 1e9.
  if (lastHalf_ < 0.f && half >= 0.f && half < 1e8f) sawHalf_ = true;
  if (lastFinish_ < 0.f && fin >= 0.f && fin < 1e8f && sawHalf_) {
    sawHalf_ = false;
    ++laps_;
    char buf[96];
    std::snprintf(buf, sizeof buf, "Track demo: lap %d in %.1f s", laps_, Time::time() - lapStart_);
    Log::Info(buf);
    lapStart_ = Time::time();
  }
  // Stored last, because the tests above need the previous frame's distances.
  lastFinish_ = fin;
  lastHalf_ = half;
}

}  // namespace tq
