#pragma once
// The built-in player's part in the menu (--autoplay without a chosen
// mode): closes whatever pop-up comes up, takes the car in the centre,
// race mode and the furthest open track, a moment after each appears.

#include <string>

#include "platform/app/KeepFirstInstance.h"
#include "platform/scene/Component.h"

namespace tq {

class ButtonOption;
class UIButton;

class MenuAutoplayer : public Component, public KeepFirstInstance<MenuAutoplayer> {
 public:
  float reactionSeconds = 0.6f;

  void Awake() override;
  void Update() override;

  // The control it would press now, and what it is (null when none).
  UIButton* NextControl(std::string& what) const;

 private:
  float waited_ = 0.f;
  const UIButton* last_ = nullptr;
};

}  // namespace tq
