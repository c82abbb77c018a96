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
  Vec3 PointAhead(int seg, float t, float metres, int* outSeg = nullptr) const;
  void Locate(const Vec3& p);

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
  float steerMemory_ = 0.f;
};

}  // namespace tq
