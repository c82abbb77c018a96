#pragma once
// Shows or hides the on-screen driving buttons of the control panel by the
// player's choice (DrivingButtons). Automatic: on a touch device always;
// on a desktop while the last input was a touch or a mouse press on the
// buttons, hidden once the keyboard or a pad drives. A new race scene starts with
// them shown, so a new player sees that they exist.

#include "game_data/DrivingButtons.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"

namespace tq {

class MobileControls;

class DrivingButtonsShown : public Component {
 public:
  Ref<SceneObject> buttons;  // the group holding the buttons
  Ref<MobileControls> controls;

  // The panel is shown again after every pause, where the choice is made.
  void OnEnable() override;
  void Update() override;

 private:
  bool PointerOnButtons() const;
  bool AnyButtonHeld() const;

  DrivingButtons::Choice choice_ = DrivingButtons::Choice::Automatic;
  bool pointerLast_ = true;
};

}  // namespace tq
