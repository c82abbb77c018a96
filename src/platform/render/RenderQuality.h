#pragma once
// RenderQuality: what the renderer draws, traded against frame time. The
// 3D view can be drawn at a fraction of the window's resolution (the
// interface always stays at the window's), shadows and the post-processing
// grade can be left out, and a dynamic scale can lower the resolution while
// frames take longer than the target and raise it again when they are quick.
// The defaults are the full look. Where the renderer bakes the light of
// static geometry, the shadows switch covers only what moves.
//
// Kept in the settings store (whole numbers) under the keys below; a stored
// value out of range is logged and its default used.

#include <cstdint>

namespace tq {

class SettingsStore;

struct RenderQuality {
  static constexpr int kMinScalePercent = 50;
  static constexpr int kMaxScalePercent = 100;
  static constexpr int kMinTargetFps = 20;
  static constexpr int kMaxTargetFps = 240;

  static constexpr const char* kScaleKey = "QualityRenderScale";     // percent, 50..100
  static constexpr const char* kShadowsKey = "QualityShadows";       // 1 on, 0 off
  static constexpr const char* kPostKey = "QualityPostProcessing";   // 1 on, 0 off
  static constexpr const char* kDynamicKey = "QualityDynamicScale";  // 1 on, 0 off
  static constexpr const char* kTargetFpsKey = "QualityTargetFps";   // 20..240

  int renderScalePercent = kMaxScalePercent;  // of the window's width and height
  bool shadows = true;
  bool postProcessing = true;
  bool dynamicScale = false;  // between kMinScalePercent and renderScalePercent
  int targetFps = 60;         // what the dynamic scale holds

  float renderScale() const { return static_cast<float>(renderScalePercent) / 100.f; }
  double targetFrameMs() const { return 1000.0 / targetFps; }
  bool operator==(const RenderQuality&) const = default;

  // The cheapest settings: half resolution, no shadows, no grade.
  static RenderQuality Lowest();

  static RenderQuality Load(const SettingsStore& store);
  void Save(SettingsStore& store) const;

  // The quality the renderer uses from the next frame on.
  static const RenderQuality& current();
  static void SetCurrent(const RenderQuality& quality);
};

}  // namespace tq
