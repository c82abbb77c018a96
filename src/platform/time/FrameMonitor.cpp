/*
 * Measures the wall time between successive BeginFrame calls. Each interval goes to the statistics
 * once the engine has settled, and to a running period that yields the overlay text. The text is
 * refreshed even while the overlay is hidden, and OnGui draws the latest one.
 */
#include "platform/time/FrameMonitor.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "platform/app/Engine.h"
#include "platform/render/Screen.h"
#include "platform/ui/Gui.h"

namespace tq {

namespace {
double SteadySeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
}  // namespace

FrameMonitor::FrameMonitor() : FrameMonitor(&SteadySeconds) {}
FrameMonitor::FrameMonitor(WallClock clock) : clock_(std::move(clock)) {}

void FrameMonitor::Attached(Engine& engine) { engine_ = &engine; }

void FrameMonitor::BeginFrame() {
  if (engine_ && engine_->input().GetKeyDown(KeyCode::F3)) overlay_ = !overlay_;
  const double now = clock_();
  // Engine time at the start of the interval being measured, so an interval that began before the
  // settling time is left out.
  const double timed = lastClock_;
  lastClock_ = engine_ ? engine_->clock().unscaledTime : 0.0;
  // A negative value means there is no earlier reading to measure from.
  if (last_ < 0.0) {
    last_ = periodStart_ = now;
    return;
  }
  const double ms = (now - last_) * 1000.0;
  last_ = now;
  // The small margin absorbs rounding in the summed frame times.
  if (timed + 1e-9 >= kSettleSeconds) stats_.Add(ms);

  ++periodFrames_;
  periodMax_ = std::max(periodMax_, ms);
  const double period = now - periodStart_;
  if (period >= kOverlayPeriodSeconds) {
    char buf[96];
    // 30 frames in 0.5 s read as 60 fps and 16.7 ms.
    std::snprintf(buf, sizeof buf, "%.0f fps  %.1f ms  (max %.1f ms)", periodFrames_ / period,
                  period * 1000.0 / periodFrames_, periodMax_);
    overlayText_ = buf;
    periodStart_ = now;
    periodFrames_ = 0;
    periodMax_ = 0.0;
  }
}

void FrameMonitor::OnGui() {
  if (!overlay_ || overlayText_.empty()) return;
  const float size = std::max(16.f, static_cast<float>(Screen::height()) * 0.025f);
  const UIBox box{10.f, 8.f, size * 20.f, size * 1.5f};
  GuiStyle shadow{.fontSize = static_cast<int>(size), .textColor = Color(0.f, 0.f, 0.f, 0.8f), .wordWrap = false};
  GuiStyle text = shadow;
  text.textColor = Color(1.f, 1.f, 0.4f, 1.f);
  Gui::Label({box.x + 1.5f, box.y + 1.5f, box.width, box.height}, overlayText_, shadow);
  Gui::Label(box, overlayText_, text);
}

}  // namespace tq
