#pragma once
// Headless engine for tests: builds a scene in code, runs frames or runs
// until a condition holds (with a bound), injects input, reads the log.
// Frames last a fixed time, so every run repeats exactly.

#include <functional>
#include <memory>
#include <string>

#include "platform/app/Engine.h"
#include "platform/log/Log.h"

namespace tq {

class Harness {
 public:
  explicit Harness(Engine::Config config = {});
  ~Harness();

  Engine& engine() { return *engine_; }
  LogCapture& log() { return log_; }

  // Runs `n` frames of the fixed frame time.
  void RunFrames(int n);
  // Runs frames until `done` holds or `maxFrames` have run; true if it held.
  bool RunUntil(const std::function<bool()>& done, int maxFrames);
  // Runs frames for `seconds` of wall (unscaled) time.
  void RunSeconds(double seconds);

  // Input for the next frame.
  void PressKey(KeyCode k) { engine_->input().QueueKey(k, true); }
  void ReleaseKey(KeyCode k) { engine_->input().QueueKey(k, false); }
  // Down in the next frame, up in the one after.
  void TapKey(KeyCode k);
  void FingerDown(int id, float x, float y) { engine_->input().QueueFinger(id, x, y, true); }
  void FingerUp(int id, float x, float y) { engine_->input().QueueFinger(id, x, y, false); }
  void FingerMove(int id, float x, float y) { engine_->input().QueueFingerMove(id, x, y); }

 private:
  LogCapture log_;
  std::unique_ptr<Engine> engine_;
};

}  // namespace tq
