/*
 * Reads, writes and holds the quality settings the renderer draws with. Load takes each value from
 * the settings store through ReadInRange, and Save writes the same keys back. One process-wide
 * copy, replaced by SetCurrent, is what current() hands out by reference. SetCurrent does not
 * write to the store and Save does not change the copy in effect, so a caller that wants both must
 * call both.
 */
#include "platform/render/RenderQuality.h"

#include <string>

#include "platform/log/Log.h"
#include "platform/settings/SettingsStore.h"

namespace tq {

namespace {

RenderQuality& Current() {
  static RenderQuality q;
  return q;
}

std::int32_t ReadInRange(const SettingsStore& store, const char* key, std::int32_t lo, std::int32_t hi,
                         std::int32_t fallback) {
  const std::int32_t v = store.GetInt(key, fallback);
  if (v >= lo && v <= hi) return v;
  Log::Warning(std::string("Settings: ") + key + " = " + std::to_string(v) + " is not from " + std::to_string(lo) +
               " to " + std::to_string(hi) + "; using " + std::to_string(fallback));
  return fallback;
}

}  // namespace

RenderQuality RenderQuality::Lowest() {
  RenderQuality q;
  q.renderScalePercent = kMinScalePercent;
  q.shadows = false;
  q.postProcessing = false;
  return q;
}

RenderQuality RenderQuality::Load(const SettingsStore& store) {
  // Default-constructed only to supply the fallbacks, so the defaults live in one place, the
  // member initialisers.
  const RenderQuality d;
  RenderQuality q;
  q.renderScalePercent = ReadInRange(store, kScaleKey, kMinScalePercent, kMaxScalePercent, d.renderScalePercent);
  // The switches are kept as 0 or 1: a stored 2 is logged and replaced by the default.
  q.shadows = ReadInRange(store, kShadowsKey, 0, 1, d.shadows ? 1 : 0) == 1;
  q.postProcessing = ReadInRange(store, kPostKey, 0, 1, d.postProcessing ? 1 : 0) == 1;
  q.dynamicScale = ReadInRange(store, kDynamicKey, 0, 1, d.dynamicScale ? 1 : 0) == 1;
  q.targetFps = ReadInRange(store, kTargetFpsKey, kMinTargetFps, kMaxTargetFps, d.targetFps);
  return q;
}

void RenderQuality::Save(SettingsStore& store) const {
  store.SetInt(kScaleKey, renderScalePercent);
  store.SetInt(kShadowsKey, shadows ? 1 : 0);
  store.SetInt(kPostKey, postProcessing ? 1 : 0);
  store.SetInt(kDynamicKey, dynamicScale ? 1 : 0);
  store.SetInt(kTargetFpsKey, targetFps);
}

const RenderQuality& RenderQuality::current() { return Current(); }

// Each number is judged by itself: a scale of 30 with a target of 120 becomes 100 with 120.
void RenderQuality::SetCurrent(const RenderQuality& quality) {
  RenderQuality q = quality;
  if (q.renderScalePercent < kMinScalePercent || q.renderScalePercent > kMaxScalePercent ||
      q.targetFps < kMinTargetFps || q.targetFps > kMaxTargetFps) {
    Log::Warning("Render quality out of range; the scale and target keep their defaults");
    const RenderQuality d;
    if (q.renderScalePercent < kMinScalePercent || q.renderScalePercent > kMaxScalePercent)
      q.renderScalePercent = d.renderScalePercent;
    if (q.targetFps < kMinTargetFps || q.targetFps > kMaxTargetFps) q.targetFps = d.targetFps;
  }
  Current() = q;
}

}  // namespace tq
