#pragma once
// FrameMonitor: times every frame on the wall clock, from one frame's start
// to the next (events, simulation, drawing and the swap: what the player
// waits for), and keeps FrameStats of the frames after the first second of
// the engine's unscaled clock, so loading and first uploads do not count. F3 shows fps and frame time in the
// top left corner, averaged over the last half second.

#include <functional>
#include <string>

#include "platform/app/Subsystem.h"
#include "platform/time/FrameStats.h"

namespace tq {

class FrameMonitor : public Subsystem {
 public:
  static constexpr double kSettleSeconds = 1.0;
  static constexpr double kOverlayPeriodSeconds = 0.5;

  // Seconds on a steady clock; tests pass their own.
  using WallClock = std::function<double()>;
  FrameMonitor();
  explicit FrameMonitor(WallClock clock);

  void Attached(Engine& engine) override;
  void BeginFrame() override;
  void OnGui() override;

  const FrameStats& stats() const { return stats_; }

  bool overlayShown() const { return overlay_; }
  void ShowOverlay(bool on) { overlay_ = on; }
  // The overlay's text, e.g. "118 fps  8.5 ms  (max 11.2 ms)"; empty until
  // the first half second has been measured.
  const std::string& overlayText() const { return overlayText_; }

 private:
  WallClock clock_;
  Engine* engine_ = nullptr;
  FrameStats stats_;
  double last_ = -1.0;
  double lastClock_ = 0.0;  // engine's unscaled time of the frame being timed
  bool overlay_ = false;
  // The overlay's running period.
  double periodStart_ = -1.0, periodMax_ = 0.0;
  int periodFrames_ = 0;
  std::string overlayText_;
};

}  // namespace tq
