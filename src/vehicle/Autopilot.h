#pragma once
// Drives the player's car round the checkpoint path with the car's own
// controls (accelerate, brake, steer), as a player would: for tests,
// benchmarks and the headless demo. Sits next to Vehicle on the vehicle
// object.

#include <vector>

#include "platform/math/Vec3.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace tq {

class SceneObject;
class Vehicle;

class Autopilot : public Component {
 public:
  float lookAhead = 7.f;        // metres along the path to aim at
  float speedLookAhead = 36.f;  // metres of path read for the next bend
  float topSpeed = 40.f;        // wanted speed on straights
  float bendSpeed = 9.f;        // wanted speed through a right-angle bend
  float steerBand = 1.5f;       // degrees of heading error left alone
  float skill = 1.f;            // share of both wanted speeds: below 1 a more careful driver
  float passOffset = 2.6f;      // metres to the side of the path when passing a slower car
  float passLookAhead = 14.f;   // metres ahead a slower car is seen
  float giveUpOffRoad = 3.f;    // seconds off the road before asking for the way back (R)
  float giveUpCaught = 5.f;     // seconds without progress before asking for it
  bool takeShortcuts = true;    // drive the track's second lines (its TrackRoute's shortcuts)

  // Puts an autopilot on the vehicle object of car `car` (0..4), its
  // straight-line speed the car's measured top speed: at skill 1 it drives
  // flat out, below 1 it holds back on straights as in bends.
  static Autopilot* Drive(SceneObject* vehicleObject, int car, float skill = 1.f);

  // Metres driven along the path since the start (grows past one lap).
  float distanceDriven() const { return driven_; }
  float pathLength() const { return length_; }

  // Drives round this path (its children in order) instead of the one
  // tagged "Checkpoints" in the scene.
  void Follow(SceneObject* path);

  void Start() override;
  void Update() override;

 private:
  bool ReadPath();
  // Puts each shortcut's line in place of the path's points it passes by.
  void TakeShortcuts();
  Vec3 PointAhead(int seg, float t, float metres, int* outSeg = nullptr) const;
  void Locate(const Vec3& p);
  // Asks for the way back when lost off the road or caught on something.
  bool GiveUp(float dt);
  // The side (-1 left, 1 right, 0 none) to pass the slowest car ahead on.
  float PassSide(const Vec3& p, const Vec3& fwd, float speed) const;

  Vehicle* vehicle_ = nullptr;
  Ref<SceneObject> path_;
  std::vector<Vec3> points_;
  std::vector<float> segLen_;
  float length_ = 0.f;
  int seg_ = -1;
  float segT_ = 0.f;
  float driven_ = 0.f;
  float lastAlong_ = 0.f;
  float stuckTime_ = 0.f;
  float reverseTime_ = 0.f;
  float offRoadTime_ = 0.f;
  float sinceGiveUp_ = 1e9f;
  Vec3 lastPosition_{};
  float steerMemory_ = 0.f;
  float offset_ = 0.f;  // metres right of the path aimed at
  float passSide_ = 0.f;
};

}  // namespace tq
