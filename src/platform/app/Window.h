#pragma once
// The window the game draws into, with its OpenGL ES 3.0 context, as the
// back end linked into the program makes it: a desktop window
// (platform/window) or the browser page's canvas with WebGL 2
// (platform/web). Frames and input events come from it.

#include <filesystem>
#include <memory>
#include <string>

#include "platform/app/Backend.h"

namespace tq {

struct WindowOptions {
  std::string title = "Torquella";
  int width = 1280;  // desktop only: the page decides the canvas's size
  int height = 720;
  bool vsync = true;
  bool resizable = true;
  // The player's own gamepad mappings (SDL's gamecontrollerdb.txt format),
  // read when the file exists; the desktop's window only.
  std::filesystem::path padMappings;
};

class Window : public Backend {
 public:
  using Options = WindowOptions;

  // nullptr (and an error line) when no window or GL context can be made,
  // for example with no display or a browser without WebGL 2. Defined by
  // the back end.
  static std::unique_ptr<Window> Open(const Options& options);

  // Size of the drawing surface in pixels.
  virtual int drawableWidth() const = 0;
  virtual int drawableHeight() const = 0;
};

}  // namespace tq
