#pragma once
// An engine service with hooks into the frame (physics world, renderer,
// sound, on-screen interface). Hooks run in the order the subsystems were
// added; see Engine.h for where each sits in the frame.

namespace tq {

class Engine;

class Subsystem {
 public:
  virtual ~Subsystem() = default;
  virtual void Attached(Engine& /*engine*/) {}
  virtual void BeginFrame() {}
  // After every component's FixedUpdate of one physics step; `step` in seconds.
  virtual void PhysicsStep(float /*step*/) {}
  // After the frame's physics steps, before Update: `alpha` is the fraction
  // of a step the accumulator holds, for drawing poses between the steps.
  virtual void AfterPhysics(float /*alpha*/) {}
  virtual void AfterUpdate(float /*deltaTime*/) {}
  virtual void BeginGui() {}
  // In the interface pass, after every component's OnGUI (overlays of the engine).
  virtual void OnGui() {}
  virtual void EndGui() {}
  // `alpha`: fraction of a physics step since the last one, for interpolation.
  virtual void Render(float /*alpha*/) {}
  virtual void EndFrame() {}
  virtual void SceneUnloading() {}
  virtual void Shutdown() {}
};

}  // namespace tq
