#pragma once
// Where frames come from: the window (events, wall-clock frame time) or the
// headless runner (no events, fixed frame time).

#include <functional>

#include "platform/input/Input.h"

namespace tq {

class Engine;

// A window's frame times are whole multiples of 1 / kFrameTimeSteps seconds
// (under a microsecond), so that a record of them can be kept small.
inline constexpr double kFrameTimeSteps = 1048576.0;

class Backend {
 public:
  virtual ~Backend() = default;
  // Queues the platform's events on `input`; false once the app must close.
  virtual bool PumpEvents(Engine& engine, InputState& input) = 0;
  // Frame time of the coming frame in wall seconds.
  virtual double NextFrameTime(Engine& engine) = 0;
  // Called after each frame (swap buffers, pacing).
  virtual void EndFrame(Engine& /*engine*/) {}
  // Calls `frame` until it returns false. In a browser the page calls back
  // once per display refresh instead: there Loop never returns and the
  // caller's local variables are gone, so `frame` carries all it needs and
  // whatever ends the run belongs in it.
  virtual void Loop(std::function<bool()> frame) {
    while (frame()) {}
  }
};

// No window, no events; every frame lasts the engine's fixed frame time.
class HeadlessBackend : public Backend {
 public:
  bool PumpEvents(Engine&, InputState&) override { return true; }
  double NextFrameTime(Engine& engine) override;
};

}  // namespace tq
