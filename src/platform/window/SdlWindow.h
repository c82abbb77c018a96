#pragma once
// SdlWindow: the desktop window (SDL2) and its OpenGL ES 3.0 context (EGL),
// as the engine's Window. It turns SDL events into InputState events (keys
// by KeyCode, the mouse, touch fingers; F11 toggles fullscreen), reports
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

  void ToggleFullscreen();
  bool fullscreen() const { return fullscreen_; }
  int drawableWidth() const override { return drawW_; }
  int drawableHeight() const override { return drawH_; }
  SDL_Window* sdlWindow() const { return window_; }

 private:
  SdlWindow() = default;
  void UpdateSize();

  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  bool fullscreen_ = false;
  int drawW_ = 0, drawH_ = 0;
  int winW_ = 0, winH_ = 0;
  std::uint64_t lastCounter_ = 0;
  FingerIds fingers_;
};

}  // namespace tq
