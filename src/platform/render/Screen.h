#pragma once
// Size of the drawing surface in pixels. The window keeps it current;
// headless runs report the default 1280x720 so that layout maths still work.

namespace tq {

class Screen {
 public:
  static int width();
  static int height();
  static void SetSize(int w, int h);
};

}  // namespace tq
