/*
 * Decides every frame whether the button group is active, and switches it only on a change. The
 * choice is read on enable, and a watched replay overrides it. Under Automatic the latest kind of
 * input decides through pointerLast_, which keeps its value on frames without input.
 */
#include "race/DrivingButtonsShown.h"

#include "platform/input/Input.h"
#include "platform/ui/UIRect.h"
#include "race/ReplayPlayer.h"
#include "vehicle/MobileControls.h"

namespace tq {

void DrivingButtonsShown::OnEnable() {
  choice_ = DrivingButtons::Get();
  Update();
}

bool DrivingButtonsShown::PointerOnButtons() const {
  SceneObject* group = buttons.get();
  if (!group) return false;
  // Hidden buttons still have their place on the screen.
  for (const auto& child : group->children())
    if (const auto* r = child->GetComponent<UIRect>())
      if (r->screenRect().Contains(Input::pointerX(), Input::pointerY())) return true;
  return false;
}

// While a control is held, Update does not let key or pad input hide the buttons.
bool DrivingButtonsShown::AnyButtonHeld() const {
  const MobileControls* mc = controls.get();
  if (!mc) return false;
  for (const auto& [name, held] : mc->controls)
    if (held) return true;
  return false;
}

void DrivingButtonsShown::Update() {
  using Choice = DrivingButtons::Choice;
  bool show = choice_ == Choice::Always;
  if (ReplayPlayer::Watching()) show = false;  // nobody drives a replay
  else if (choice_ == Choice::Automatic) {
    bool touched = false;
    for (const Touch& t : Input::touches()) touched |= t.phase == TouchPhase::Began;
    bool padUsed = false;
    for (const PadState& pad : Input::pads()) padUsed |= pad.AnyDown() != PadInput::None;
    // A touch anywhere counts, a mouse press only on a button. This test comes first, so a touch
    // wins over a key in the same frame.
    if (touched || (Input::GetMouseButtonDown(0) && PointerOnButtons())) pointerLast_ = true;
    else if ((Input::anyKeyDown() || Input::anyKeyHeld() || padUsed) && !AnyButtonHeld()) pointerLast_ = false;
    show = Input::touchScreenDevice() || pointerLast_;
  }
  if (SceneObject* group = buttons.get(); group && group->activeSelf() != show) group->SetActive(show);
}

}  // namespace tq
