/*
 * Turns a slider fraction into percentage text and writes it to the label looked up in Awake; with
 * no label an update does nothing.
 */
#include "props/SliderValuePass.h"

#include <cmath>
#include <cstdio>

#include "platform/log/Log.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/UIText.h"

namespace tq {

namespace {

// Explicit, so the result does not hang on the floating-point rounding mode.
double RoundHalfEven(double x) {
  // 12.5 has the even floor 12 and stays 12; 37.5 has the odd floor 37 and becomes 38.
  const double f = std::floor(x);
  const double d = x - f;
  if (d > 0.5) return f + 1.0;
  if (d < 0.5) return f;
  return std::fmod(f, 2.0) == 0.0 ? f : f + 1.0;
}

}  // namespace

void SliderValuePass::Awake() {
  progress = sceneObject()->GetComponent<UIText>();
  if (!progress) Log::Warning("SliderValuePass on '" + sceneObject()->name() + "' has no text label");
}

std::string SliderValuePass::PercentText(float content) {
  const float scaled = content * 100.f;
  // Also catches a finite content that overflows to infinity when scaled.
  if (!std::isfinite(scaled)) return "0%";
  // + 0.0 turns a rounded -0 into 0.
  const double r = RoundHalfEven(static_cast<double>(scaled)) + 0.0;
  // The largest float has 39 digits, so sign, digits and percent sign fit.
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.0f%%", r);
  return buf;
}

void SliderValuePass::UpdateProgress(float content) {
  if (UIText* label = progress.get()) label->text = PercentText(content);
}

}  // namespace tq
