#pragma once
// The window's display mode as the game asks for it: fullscreen, and
// waiting for the display's refresh between frames (vsync). The window
// applies a request before the next frame and reports what it got (F11
// toggles fullscreen too); without a window the asked values are simply
// kept. --no-vsync holds vsync off for the run whatever is asked.

namespace tq {

class Display {
 public:
  static bool fullscreen();
  static bool vsync();
  static void SetFullscreen(bool on);
  static void SetVsync(bool on);
  static void HoldVsyncOff();

  // The window's side: a request made since the last call (true, and the
  // wanted value in `on`), and what the window has now.
  static bool TakeFullscreenRequest(bool& on);
  static bool TakeVsyncRequest(bool& on);
  static void Report(bool fullscreen, bool vsync);
};

}  // namespace tq
