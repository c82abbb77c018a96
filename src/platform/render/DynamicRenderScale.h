#pragma once
// DynamicRenderScale: picks the 3D view's resolution from measured frame
// times so that frames hold a target time. Every half second of frames (30)
// it looks at their median, so one slow frame (a load, a hitch) moves
// nothing, and steps by 5 % of the window size: the fill cost follows the
// pixel count, the square of the scale. It lowers the scale while the median
// is over the target and raises it again once frames are clearly under it (a
// quarter below), so it does not see-saw.

#include <array>

namespace tq {

class DynamicRenderScale {
 public:
  static constexpr float kStep = 0.05f;
  static constexpr int kFramesPerStep = 30;

  // One frame's wall time; returns the scale to draw the next frame at, from
  // `minScale` to `maxScale`.
  float Update(double frameMs, double targetMs, float minScale, float maxScale);
  float scale() const { return scale_; }
  void Reset(float scale);

 private:
  float scale_ = 1.f;
  std::array<double, kFramesPerStep> frames_{};
  int count_ = 0;
};

}  // namespace tq
