#pragma once
// SdlWindow: the desktop window (SDL2) and its OpenGL ES 3.0 context (EGL),
// as the engine's Window. It turns SDL events into InputState events (keys
// by KeyCode, the mouse, touch fingers, gamepads; F11 toggles fullscreen), reports
// focus changes to the engine, keeps Screen's size current, measures the
// frame time and swaps buffers after each frame.
//
// This folder is the only code that talks to SDL (window, input, audio
// device); everything else sees Backend, InputState and AudioMixer.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/app/Window.h"
#include "platform/input/FingerIds.h"

struct SDL_Window;

namespace tq {

class SdlGamepads;

class SdlWindow : public Window {
 public:
  // nullptr (and an error line) when no window or GL context can be made,
  // for example with no display.
  static std::unique_ptr<SdlWindow> Create(const Options& options);
  ~SdlWindow() override;
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  bool PumpEvents(Engine& engine, InputState& input) override;
  double NextFrameTime(Engine& engine) override;
  void EndFrame(Engine& engine) override;

  // Hands the frame's rumble requests to the pads (part of EndFrame).
  void SendRumble(InputState& input);

  void ToggleFullscreen();
  void SetFullscreen(bool on);
  bool fullscreen() const { return fullscreen_; }
  // Waits for the display's refresh between frames (false when the display
  // cannot).
  bool SetVsync(bool on);
  bool vsync() const { return vsync_; }
  // Whether the system's screen saver may blank the screen now.
  static bool screenSaverAllowed();
  int drawableWidth() const override { return drawW_; }
  int drawableHeight() const override { return drawH_; }
  SDL_Window* sdlWindow() const { return window_; }
  const SdlGamepads* gamepads() const { return gamepads_.get(); }

 private:
  SdlWindow() = default;
  void UpdateSize();

  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  void ApplyDisplayRequests();

  bool fullscreen_ = false;
  bool vsync_ = false;
  int drawW_ = 0, drawH_ = 0;
  int winW_ = 0, winH_ = 0;
  std::uint64_t lastCounter_ = 0;
  bool touchScreen_ = false;  // a phone or tablet: touch is the way to drive
  FingerIds fingers_;
  std::unique_ptr<SdlGamepads> gamepads_;
  bool padsSynced_ = false;
};

}  // namespace tq
