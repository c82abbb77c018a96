#pragma once
// Lays out the on-screen driving buttons as the player's touch options say
// (TouchOptions): bigger in two steps (the margin to the screen's edge kept),
// fainter, and mirrored for the left hand (gas and brake on the left,
// steering on the right). Follows a change of the options at once.

#include <string>
#include <vector>

#include "platform/math/Color.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIGeometry.h"
#include "platform/ui/UIRect.h"
#include "platform/ui/UIText.h"

namespace tq {

class TouchButtonsLayout : public Component {
 public:
  // The buttons' distance to the screen's edges, in canvas units.
  static constexpr float kEdgeMargin = 40.f;
  // Mirrored for the left hand, these two change places, so that < stays
  // left of >.
  static constexpr const char* kKeepOrder[2] = {"Button_left", "Button_right"};

  void Awake() override;
  void OnEnable() override { Apply(); }
  void Update() override { Apply(); }
  void Apply();

 private:
  struct Placed {
    Ref<UIRect> rect;
    Ref<UIButton> button;
    Ref<UIText> caption;
    Vec2 anchor, pivot, offset, size;
    Color normal, text;
    int swapWith = -1;  // the button whose place this one takes when mirrored
  };
  std::vector<Placed> buttons_;
  std::string applied_;  // the options last applied
};

}  // namespace tq
