#pragma once
// A real window under the tests' private Xvfb whose events drive a
// harness's engine, so that virtual pads reach the game through SDL's
// controller events exactly as a plugged-in pad does. Frames keep the
// harness's fixed frame time.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>

#include "platform/testing/Harness.h"
#include "platform/testing/XvfbDisplay.h"
#include "platform/window/SdlWindow.h"
#include "platform/window/VirtualPad.h"

namespace tq::padtest {

class PadWindow {
 public:
  // False (with a test failure) when no window could be opened.
  bool Open(Harness& h, const std::filesystem::path& padMappings = {}) {
    h_ = &h;
    if (!XvfbDisplay::Ensure()) {
      ADD_FAILURE() << "Xvfb did not start";
      return false;
    }
    SdlWindow::Options o;
    o.title = "torquella-pad-test";
    o.vsync = false;
    o.resizable = false;
    o.padMappings = padMappings;
    window_ = SdlWindow::Create(o);
    if (!window_) ADD_FAILURE() << "no window";
    return window_ != nullptr;
  }
  void Close() { window_.reset(); }

  // One frame: the window's events, the engine's frame, the rumble it
  // asked for. Nothing is drawn, so no buffers are swapped.
  void Frame() {
    Engine& e = h_->engine();
    window_->PumpEvents(e, e.input());
    e.Frame();
    window_->SendRumble(e.input());
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  bool Until(const std::function<bool()>& done, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
      if (done()) return true;
      Frame();
    }
    return done();
  }
  // Presses and lets go, a few frames each, as a thumb does.
  void Tap(VirtualPad& pad, PadButton b, int holdFrames = 3) {
    pad.SetButton(b, true);
    Frames(holdFrames);
    pad.SetButton(b, false);
    Frames(holdFrames);
  }

  SdlWindow* window() const { return window_.get(); }

 private:
  Harness* h_ = nullptr;
  std::unique_ptr<SdlWindow> window_;
};

}  // namespace tq::padtest
