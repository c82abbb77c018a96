#pragma once
// WebWindow: the browser page's canvas with a WebGL 2 context (OpenGL ES
// 3.0 for the renderer), as the engine's Window. The canvas's backing store
// follows its size on the page times the device-pixel ratio. Keys, the
// mouse and every finger on the canvas become InputState events; the
// browser's back button and Escape are the back key; losing focus or being
// hidden (another tab, the phone's home screen) pauses and saves as a
// desktop window's focus loss does. The browser calls the frame loop once
// per display refresh; at each scene change and at the end the frame times
// of the scene are written to the console, and the settings screen's
// fullscreen switch works the page's fullscreen.
//
// This folder is the only code that talks to the browser (html5.h, fetch,
// IndexedDB, Web Audio); everything else sees the platform's interfaces.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/app/Window.h"
#include "platform/input/FingerIds.h"
#include "platform/time/FrameStats.h"

namespace tq {

class WebWindow : public Window {
 public:
  // nullptr (and an error line) when the browser gives no WebGL 2 context.
  static std::unique_ptr<WebWindow> Create(const Options& options);
  ~WebWindow() override;
  WebWindow(const WebWindow&) = delete;
  WebWindow& operator=(const WebWindow&) = delete;

  bool PumpEvents(Engine& engine, InputState& input) override;
  double NextFrameTime(Engine& engine) override;
  void EndFrame(Engine& engine) override;
  void Loop(std::function<bool()> frame) override;

  int drawableWidth() const override { return drawW_; }
  int drawableHeight() const override { return drawH_; }

  // Sharper than this costs phones more fill than the eye gains.
  static constexpr double kMaxPixelRatio = 2.0;
  // How often appended files (the analytics log) reach lasting storage.
  static constexpr double kPersistSeconds = 20.0;

 private:
  WebWindow() = default;
  void UpdateSize();
  void RegisterCallbacks();
  void ReportFrameTimes();
  static void Tick(void* self);

  std::intptr_t context_ = 0;
  int drawW_ = 0, drawH_ = 0;
  double cssW_ = 0.0, cssH_ = 0.0;
  unsigned buttonsHeld_ = 0;  // mouse buttons pressed on the canvas
  double lastFrame_ = 0.0;
  double lastPersist_ = 0.0;
  FingerIds fingers_;
  std::function<bool()> frame_;
  bool touchScreen_ = false;
  // Frame times of the scene on show (its first frame, which builds it, aside).
  std::string scene_;
  int sceneLoads_ = -1;
  bool firstOfScene_ = true;
  FrameStats sceneFrames_;
};

}  // namespace tq
