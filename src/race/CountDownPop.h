#pragma once
// Appearance effect of the countdown label: every time the label is shown
// the text starts large and settles to its size, fading in. The label's own
// text is drawn dark as a drop shadow; `face` (a child label) carries the
// same text in colour on top.

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace tq {

class UIText;

class CountDownPop : public Component {
 public:
  float duration = 0.35f;  // seconds of game time to settle
  float growth = 0.9f;     // extra size at the start, as a share of the size
  Ref<UIText> face;

  void Awake() override;
  void OnEnable() override;
  void Update() override;

 private:
  UIText* text_ = nullptr;
  float baseSize_ = 0.f;
  float age_ = 0.f;
};

}  // namespace tq
