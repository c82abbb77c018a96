#pragma once
// PostProcess: a full-screen colour grade and vignette over the 3D view
// (not over the on-screen interface). Switch it with setEnabled or by
// showing/hiding its object; the first enabled one applies.

#include "platform/math/Color.h"
#include "platform/scene/Component.h"

namespace tq {

class PostProcess : public Component {
 public:
  float saturation = 1.15f;  // 1 unchanged, 0 grey
  float contrast = 1.05f;    // 1 unchanged
  float brightness = 0.f;    // added
  Color tint = Color::White();
  float vignette = 0.35f;  // 0 none, 1 strong darkening of the corners

  void OnEnable() override;
  void OnDisable() override;

  static const PostProcess* active();
};

}  // namespace tq
