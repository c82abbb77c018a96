/*
 * Holds one process-wide record of the wanted display mode, shared by the game and the window. A
 * setter stores the value and raises a flag, a Take call hands it over and lowers the flag, and
 * Report overwrites the value with what the window really has.
 */
#include "platform/app/Display.h"

namespace tq {

namespace {
struct DisplayState {
  bool fullscreen = false;
  bool vsync = true;
  bool vsyncHeldOff = false;
  bool fullscreenAsked = false;
  bool vsyncAsked = false;
};
DisplayState& TheDisplay() {
  static DisplayState state;
  return state;
}
}  // namespace

bool Display::fullscreen() { return TheDisplay().fullscreen; }
bool Display::vsync() { return TheDisplay().vsync && !TheDisplay().vsyncHeldOff; }

void Display::SetFullscreen(bool on) {
  DisplayState& d = TheDisplay();
  // Setting the value already held raises nothing, and an earlier unread request stays raised.
  d.fullscreenAsked = d.fullscreenAsked || d.fullscreen != on;
  d.fullscreen = on;
}

void Display::SetVsync(bool on) {
  DisplayState& d = TheDisplay();
  d.vsyncAsked = d.vsyncAsked || d.vsync != on;
  d.vsync = on;
}

void Display::HoldVsyncOff() { TheDisplay().vsyncHeldOff = true; }

bool Display::TakeFullscreenRequest(bool& on) {
  DisplayState& d = TheDisplay();
  on = d.fullscreen;
  const bool asked = d.fullscreenAsked;
  d.fullscreenAsked = false;
  return asked;
}

bool Display::TakeVsyncRequest(bool& on) {
  DisplayState& d = TheDisplay();
  on = d.vsync && !d.vsyncHeldOff;
  const bool asked = d.vsyncAsked;
  d.vsyncAsked = false;
  return asked;
}

void Display::Report(bool fullscreen, bool vsync) {
  DisplayState& d = TheDisplay();
  d.fullscreen = fullscreen;
  // While held off, the game's own vsync choice is kept instead of the window's.
  if (!d.vsyncHeldOff) d.vsync = vsync;
}

}  // namespace tq
