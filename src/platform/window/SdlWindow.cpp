/*
 * Creates the SDL window with its OpenGL ES context and runs the per-frame exchange between SDL
 * and the engine. Create builds the object in steps, and the destructor copes with one that is
 * only partly built. PumpEvents applies pending display requests, then drains SDL's queue: the
 * gamepads get the first look at an event, and what they leave becomes queued input, a focus
 * change or a new size. Window and drawable sizes are kept side by side because SDL gives the
 * mouse in window coordinates, while the input queue receives drawable pixels.
 */
#include "platform/window/SdlWindow.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/app/Application.h"
#include "platform/app/Display.h"
#include "platform/app/Engine.h"
#include "platform/log/Log.h"
#include "platform/render/Screen.h"
#include "platform/window/SdlGamepads.h"
#include "platform/window/SdlKeys.h"

namespace tq {

std::unique_ptr<Window> Window::Open(const Options& options) { return SdlWindow::Create(options); }

std::unique_ptr<SdlWindow> SdlWindow::Create(const Options& o) {
  // No EGL hints: on X11, SDL takes GLX where it can make an OpenGL ES 3.0
  // context and EGL where it cannot. With a software rasteriser, EGL sends
  // every finished frame down the X socket, a few milliseconds a frame
  // that GLX does not pay.
  // Touches arrive as fingers only; the mouse is its own pointer.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    Log::Error(std::string("Cannot start the video system: ") + SDL_GetError());
    return nullptr;
  }
  // SDL chooses the pixel format while creating the window, so these attributes must be set before
  // SDL_CreateWindow.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);

  // From here on an early return destroys w, whose destructor shuts down the subsystems started
  // above along with whatever was made by then.
  std::unique_ptr<SdlWindow> w(new SdlWindow());
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (o.resizable) flags |= SDL_WINDOW_RESIZABLE;
  w->window_ = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, std::max(o.width, 64),
                                std::max(o.height, 64), flags);
  if (!w->window_) {
    Log::Error(std::string("Cannot open the window: ") + SDL_GetError());
    return nullptr;
  }
  w->context_ = SDL_GL_CreateContext(w->window_);
  if (!w->context_) {
    Log::Error(std::string("Cannot create an OpenGL ES 3.0 context: ") + SDL_GetError());
    return nullptr;
  }
  SDL_GL_MakeCurrent(w->window_, w->context_);
  w->SetVsync(o.vsync);
  w->UpdateSize();
  const std::string platform = SDL_GetPlatform();
  // Decided by the system's name alone, so a laptop with a touch screen does not count.
  w->touchScreen_ = platform == "Android" || platform == "iOS";
  w->gamepads_ = std::make_unique<SdlGamepads>(o.padMappings);
  // Starts the frame clock; otherwise the first NextFrameTime would measure from a counter of 0.
  w->lastCounter_ = SDL_GetPerformanceCounter();
  // SDL keeps the screen saver off from its start; the game says when.
  Application::SetScreenKeeper([](bool on) {
    if (on) SDL_DisableScreenSaver();
    else SDL_EnableScreenSaver();
  });
  return w;
}

SdlWindow::~SdlWindow() {
  if (window_) {
    // Whatever the game asked for, the screen may sleep again once it is gone.
    Application::SetScreenKeeper(nullptr);
    SDL_EnableScreenSaver();
  }
  // The pads go while SDL is still running, and the context goes before the window it belongs to.
  gamepads_.reset();
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

bool SdlWindow::screenSaverAllowed() { return SDL_IsScreenSaverEnabled() == SDL_TRUE; }

void SdlWindow::UpdateSize() {
  SDL_GL_GetDrawableSize(window_, &drawW_, &drawH_);
  SDL_GetWindowSize(window_, &winW_, &winH_);
  // Only Screen keeps its last size; drawW_ and drawH_ have already taken the new values.
  if (drawW_ <= 0 || drawH_ <= 0) return;  // minimised: keep the last size
  Screen::SetSize(drawW_, drawH_);
}

void SdlWindow::ToggleFullscreen() { SetFullscreen(!fullscreen_); }

// fullscreen_ changes only when SDL accepts the switch. The report goes out even if nothing
// changed or the switch failed, so Display hears the state in force.
void SdlWindow::SetFullscreen(bool on) {
  if (on != fullscreen_) {
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
      Log::Warning(std::string("Cannot switch fullscreen: ") + SDL_GetError());
    else fullscreen_ = on;
    UpdateSize();
  }
  Display::Report(fullscreen_, vsync_);
}

// Returns the state in force, not the one asked for: if the display refuses an interval of 1, the
// interval is set to 0 and the result is false.
bool SdlWindow::SetVsync(bool on) {
  if (on && SDL_GL_SetSwapInterval(1) != 0) {
    Log::Info("No vsync on this display; frames are not paced");
    on = false;
  }
  if (!on) SDL_GL_SetSwapInterval(0);
  vsync_ = on;
  Display::Report(fullscreen_, vsync_);
  return vsync_;
}

void SdlWindow::ApplyDisplayRequests() {
  bool on = false;
  if (Display::TakeFullscreenRequest(on)) SetFullscreen(on);
  if (Display::TakeVsyncRequest(on) && on != vsync_) SetVsync(on);
}

bool SdlWindow::PumpEvents(Engine& engine, InputState& input) {
  // Window coordinates to drawable pixels (differ on high-density screens).
  const float sx = winW_ > 0 ? static_cast<float>(drawW_) / static_cast<float>(winW_) : 1.f;
  // A 1280 by 720 window over a 2560 by 1440 drawable gives 2 on both axes, so a mouse event at
  // (100, 50) is queued as (200, 100).
  const float sy = winH_ > 0 ? static_cast<float>(drawH_) / static_cast<float>(winH_) : 1.f;
  ApplyDisplayRequests();
  input.touchScreenDevice = touchScreen_;
  // Done once, on the first pump, because Sync needs an InputState and Create has none.
  if (gamepads_ && !padsSynced_) {
    gamepads_->Sync(input);
    padsSynced_ = true;
  }
  SDL_Event e;
  bool open = true;
  while (SDL_PollEvent(&e)) {
    if (gamepads_ && gamepads_->Handle(e, input)) continue;
    switch (e.type) {
      // The loop still drains the queue after a quit, so events behind it are handled too.
      case SDL_QUIT: open = false; break;
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_FOCUS_GAINED: engine.SetFocus(true); break;
          case SDL_WINDOWEVENT_FOCUS_LOST:
            // Key releases go to another window once focus is lost, so anything held now would
            // otherwise stay down.
            input.ReleaseAll();
            engine.SetFocus(false);
            break;
          case SDL_WINDOWEVENT_SIZE_CHANGED:
          case SDL_WINDOWEVENT_RESIZED: UpdateSize(); break;
          default: break;
        }
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        // A held key gives one press and one release; without this, F11 would also keep toggling.
        if (e.key.repeat) break;
        const bool down = e.type == SDL_KEYDOWN;
        if (down && e.key.keysym.sym == SDLK_F11) ToggleFullscreen();
        const KeyCode k = KeyFromSdl(e.key.keysym.sym);
        if (k != KeyCode::None) input.QueueKey(k, down);
        break;
      }
      case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID) break;
        input.QueuePointerMove(static_cast<float>(e.motion.x) * sx, static_cast<float>(e.motion.y) * sy);
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        if (e.button.which == SDL_TOUCH_MOUSEID) break;
        const int b = e.button.button == SDL_BUTTON_LEFT     ? 0
                      : e.button.button == SDL_BUTTON_RIGHT  ? 1
                      : e.button.button == SDL_BUTTON_MIDDLE ? 2
                                                             : -1;
        if (b < 0) break;
        // The move goes first, so that the press lands where the click happened even if no motion
        // event came before it.
        input.QueuePointerMove(static_cast<float>(e.button.x) * sx, static_cast<float>(e.button.y) * sy);
        input.QueuePointerButton(b, e.type == SDL_MOUSEBUTTONDOWN);
        break;
      }
      case SDL_FINGERDOWN:
      case SDL_FINGERUP:
      case SDL_FINGERMOTION: {
        // SDL gives finger positions as fractions of the window, so they scale by the drawable
        // size and not by sx and sy.
        const float x = e.tfinger.x * static_cast<float>(drawW_), y = e.tfinger.y * static_cast<float>(drawH_);
        const int id = fingers_.Of(static_cast<std::int64_t>(e.tfinger.fingerId), e.type == SDL_FINGERUP);
        if (e.type == SDL_FINGERMOTION) input.QueueFingerMove(id, x, y);
        else input.QueueFinger(id, x, y, e.type == SDL_FINGERDOWN);
        break;
      }
      default: break;
    }
  }
  return open;
}

double SdlWindow::NextFrameTime(Engine& /*engine*/) {
  const std::uint64_t now = SDL_GetPerformanceCounter();
  // Measures from the previous call, so call this once a frame. A stall of 3 s comes out as about
  // 0.1 s, and 1/60 s, which is 17476.27 steps, as 17476 steps.
  double dt = static_cast<double>(now - lastCounter_) / static_cast<double>(SDL_GetPerformanceFrequency());
  lastCounter_ = now;
  // A stall (window dragged, debugger) must not fling the simulation ahead.
  dt = std::clamp(dt, 1e-4, 0.1);
  // In whole steps of 2^-20 s (under a microsecond): such a time is a small
  // whole number of steps, which a replay stores in three bytes.
  return std::round(dt * kFrameTimeSteps) / kFrameTimeSteps;
}

void SdlWindow::SendRumble(InputState& input) {
  if (gamepads_) gamepads_->SendRumble(input);
}

void SdlWindow::EndFrame(Engine& engine) {
  // Sent before the swap, which may wait for the display when vsync is on.
  SendRumble(engine.input());
  SDL_GL_SwapWindow(window_);
}

}  // namespace tq
