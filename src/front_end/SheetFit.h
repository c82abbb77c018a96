#pragma once
// Keeps a settings sheet's framed panel whole on any screen: the sheet has a
// canvas of its own whose scale is the pop-up's, made smaller where the
// frame would not fit between the banner strip at the top and the bottom
// edge (a phone held sideways), and the frame sits centred below the strip.

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/ui/UICanvas.h"
#include "platform/ui/UIGeometry.h"
#include "platform/ui/UIRect.h"

namespace tq {

class SheetFit : public Component {
 public:
  Ref<UIRect> frame;
  Vec2 frameSize{0.f, 0.f};  // canvas units

  void OnEnable() override { Fit(); }
  void Update() override { Fit(); }
  // Scale and place for the screen's size now.
  void Fit();

  // Space kept clear around the frame, in canvas units.
  static constexpr float kMargin = 6.f;
};

}  // namespace tq
