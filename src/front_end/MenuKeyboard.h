#pragma once
// Playing the menu from the keyboard. On the main menu the arrow keys step
// the carousel and Enter takes the centre car's control (select, unlock,
// watch video); Tab and Up/Down move a highlight over the other controls.
// On the selection screen and in pop-ups the arrow keys and Tab move the
// highlight over the topmost screen's controls and Enter (or Space) presses
// the highlighted one. Escape is the back key and is handled by ButtonOption.

#include <vector>

#include "front_end/ButtonOption.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/ui/UIButton.h"

namespace tq {

class UICanvas;

class MenuKeyboard : public Component {
 public:
  Ref<ButtonOption> menu;

  void Awake() override;
  void Update() override;

  UIButton* focused() const { return focus_.get(); }
  // The controls the highlight moves over now, in reading order.
  std::vector<UIButton*> Candidates(UICanvas** canvas = nullptr) const;

 private:
  bool OnMainMenu(UICanvas* canvas) const;
  void PressCarControl() const;
  void Move(const std::vector<UIButton*>& list, int step);
  void PlaceFrame();

  Ref<UIButton> focus_;
  Ref<UICanvas> focusCanvas_;
  Ref<SceneObject> frame_;
};

}  // namespace tq
