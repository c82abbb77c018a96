#pragma once
// Game clocks. `deltaTime` is the frame time scaled by the time scale; inside
// FixedUpdate it is the physics step length. A time scale of 0 stops physics
// steps, game-time waits and the scaled frame time.

#include <cstdint>

namespace tq {

struct Clock {
  double time = 0.0;           // game seconds since start (scaled)
  double unscaledTime = 0.0;   // wall seconds since start as fed by the backend
  float deltaTime = 0.f;       // this frame, scaled
  double frameTime = 0.0;      // this frame's wall seconds as given to the engine
  float frameTimeScale = 1.f;  // the time scale this frame runs at (a change shows next frame)
  float unscaledDeltaTime = 0.f;
  float fixedDeltaTime = 0.02f;  // physics step length (project setting)
  float timeScale = 1.f;
  std::int64_t frameCount = 0;
  // Every frame, shown-only ones too (Engine::ViewFrame); unlike the frame
  // count it is never set back.
  std::int64_t serial = 0;
  std::int64_t physicsStepCount = 0;
  bool inFixedStep = false;
  float interpolationAlpha = 0.f;  // fraction of a physics step left over for drawing
};

class Time {
 public:
  static float deltaTime();
  static float unscaledDeltaTime();
  static float fixedDeltaTime();
  static double time();
  static double unscaledTime();
  static float timeScale();
  static void setTimeScale(float scale);
  static std::int64_t frameCount();
};

}  // namespace tq
