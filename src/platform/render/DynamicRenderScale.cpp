/*
 * Collects frame times and, after each full batch, moves the scale by at most one step according
 * to their median.
 */
#include "platform/render/DynamicRenderScale.h"

#include <algorithm>
#include <cmath>

namespace tq {

void DynamicRenderScale::Reset(float scale) {
  scale_ = scale;
  count_ = 0;
}

float DynamicRenderScale::Update(double frameMs, double targetMs, float minScale, float maxScale) {
  frames_[static_cast<std::size_t>(count_++)] = frameMs >= 0.0 ? frameMs : 0.0;
  if (count_ == kFramesPerStep) {
    count_ = 0;
    auto mid = frames_.begin() + kFramesPerStep / 2;
    std::nth_element(frames_.begin(), mid, frames_.end());
    // With a 16 ms target, a median of 17 lowers the scale, 11 raises it, and 12 to 16 holds it.
    if (*mid > targetMs) scale_ -= kStep;
    else if (*mid < targetMs * 0.75) scale_ += kStep;
  }
  // Whole steps only, so the view's size takes few distinct values.
  scale_ = std::clamp(std::round(scale_ / kStep) * kStep, minScale, maxScale);
  return scale_;
}

}  // namespace tq
