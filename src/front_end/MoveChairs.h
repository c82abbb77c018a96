#pragma once
// One stand of the car table: slides to its slot (or out past a pivot and
// in from the other end), and plays its car's idle and showcase clips.

#include <functional>

#include "platform/animation/Animation.h"
#include "platform/math/Vec3.h"
#include "platform/routine/Routine.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"

namespace tq {

class MoveChairs : public Component {
 public:
  using ExitCameraDelegate = std::function<void()>;

  int _carID = 0;
  Ref<SceneObject> _carObject;
  Ref<Animation> _animCar;
  ExitCameraDelegate _exitScreenDelegate;
  ExitCameraDelegate _enterScreenDelegate;
  float _speed = 10.f;
  Vec3 _exitDir{};
  Vec3 _targetDir{};
  int id = 0;

  void Start() override;
  void Update() override;

  // Properties. Only setting TargetDir does more than store the value.
  const Vec3& TargetDir() const { return _targetDir; }
  void TargetDir(const Vec3& value);
  int Id() const { return id; }
  void Id(int value) { id = value; }
  const ExitCameraDelegate& ExitScreenDelegate() const { return _exitScreenDelegate; }
  void ExitScreenDelegate(ExitCameraDelegate d) { _exitScreenDelegate = std::move(d); }
  const Vec3& ExitDir() const { return _exitDir; }
  void ExitDir(const Vec3& value) { _exitDir = value; }
  float Speed() const { return _speed; }
  void Speed(float value) { _speed = value; }
  const ExitCameraDelegate& EnterScreenDelegate() const { return _enterScreenDelegate; }
  void EnterScreenDelegate(ExitCameraDelegate d) { _enterScreenDelegate = std::move(d); }
  SceneObject* CarObject() const { return _carObject.get(); }
  void CarObject(SceneObject* value) { _carObject = Ref<SceneObject>(value); }
  int CarID() const { return _carID; }
  void CarID(int value) { _carID = value; }

  void PlayAnim();
  Routine PlayCarAnimation();

  static constexpr const char* kIdleClip = "CarIdleAnim";
};

}  // namespace tq
