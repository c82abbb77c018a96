#pragma once
// Base class of every behaviour attached to a scene object.
//
// Callbacks (all optional; see Engine.h for their order within a frame):
//   Awake            once, when the component is created on a shown object, or
//                    when its object is first shown; templates and scene
//                    builders defer it until the whole subtree is built, so
//                    field values set by the builder are visible in Awake.
//   OnEnable/Disable whenever the component becomes (in)active.
//   Start            once, before the component's first FixedUpdate/Update.
//   FixedUpdate      every physics step (Time::deltaTime() is the step length).
//   Update           every frame.
//   LateUpdate       every frame, after all Updates and routine resumption.
//   OnTriggerEnter   when a trigger overlap with `other` begins (physics step).
//   OnGUI            the immediate-mode interface pass.
//   OnDrawGizmos     the developer overlay pass (debug lines).
//   OnApplicationFocus when the app gains or loses focus.
//   OnDestroy        once, when the component or its object is destroyed.

#include <cstdint>
#include <string>
#include <type_traits>

#include "platform/routine/Routine.h"
#include "platform/scene/Object.h"

namespace tq {

class SceneObject;
class Transform;
class Collider;

class Component : public Object {
 public:
  Component() = default;
  ~Component() override = default;

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnTriggerEnter(Collider* /*other*/) {}
  virtual void OnGUI() {}
  virtual void OnDrawGizmos() {}
  virtual void OnApplicationFocus(bool /*hasFocus*/) {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  // True for a component that only shows the game (interface, a viewing
  // camera): it also runs in view frames, which leave the game itself
  // standing still (Engine::ViewFrame).
  virtual bool RunsInViewFrames() const { return false; }

  SceneObject* sceneObject() const { return owner_; }
  Transform& transform() const;
  const std::string& name() const;

  bool enabled() const { return enabled_; }
  void setEnabled(bool on);
  // Enabled, and its object shown through all its parents.
  bool isActiveAndEnabled() const;

  // Starts a stepped routine on this component. The routine runs at once up
  // to its first wait. Refused (warning in the log) when the object is hidden.
  RoutineId StartRoutine(Routine routine);
  void StopRoutine(RoutineId id);
  void StopAllRoutines();

 private:
  friend class SceneObject;
  friend class Engine;

  // The per-frame callbacks a component class overrides: the engine calls
  // only those (most components, such as meshes, colliders and interface
  // parts, have none). Found from the class itself when it is added.
  enum Phase : std::uint8_t { kFixedUpdate = 1, kUpdate = 2, kLateUpdate = 4, kOnGUI = 8, kAllPhases = 15 };
  template <class T>
  static constexpr std::uint8_t PhasesOf() {
    using Base = void (Component::*)();
    std::uint8_t p = 0;
    if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), Base>) p |= kFixedUpdate;
    if constexpr (!std::is_same_v<decltype(&T::Update), Base>) p |= kUpdate;
    if constexpr (!std::is_same_v<decltype(&T::LateUpdate), Base>) p |= kLateUpdate;
    if constexpr (!std::is_same_v<decltype(&T::OnGUI), Base>) p |= kOnGUI;
    return p;
  }

  SceneObject* owner_ = nullptr;
  std::uint8_t phases_ = kAllPhases;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enabledCalled_ = false;  // OnEnable delivered and not yet undone
  bool destroyed_ = false;
};

}  // namespace tq
