#pragma once
// UIFocusScope: marks a screen (a pop-up, a panel, a full-screen ad) whose
// controls can be reached without a pointer. While it is the top-most scope
// shown (see UIFocusNavigator), the highlight moves over its interactable
// buttons and nothing beneath it takes the menu actions.
//
//   firstFocus      where the highlight rests when the screen comes up: the
//                   harmless choice (STAY rather than QUIT);
//   preferredFocus  the same, chosen when asked (a control that changes);
//   backButton      pressed by the back action. With keepsBack the back
//                   action stops at this screen even without a button (a
//                   loading screen); otherwise it goes on to the scene's own
//                   handling (UIFocusNavigator::BackForScene);
//   onAction        the screen's own keys, asked first (true: handled);
//   layer           order among the scopes of one canvas (higher is above).
//
//   auto* scope = popUp->AddComponent<UIFocusScope>();
//   scope->firstFocus = stayButton;

#include <functional>
#include <vector>

#include "platform/input/NavAction.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/ui/UIButton.h"

namespace tq {

class UIFocusScope : public Component {
 public:
  Ref<UIButton> firstFocus;
  std::function<UIButton*()> preferredFocus;
  Ref<UIButton> backButton;
  bool keepsBack = false;
  std::function<bool(NavAction)> onAction;
  int layer = 0;

  void OnEnable() override;
  void OnDisable() override;

  // The buttons the highlight can rest on now, in reading order (rows from
  // the top, left to right). Buttons of a nested scope belong to that one.
  std::vector<UIButton*> Controls() const;
  // Where the highlight rests when this screen comes up (null: no control).
  UIButton* Preferred() const;
  bool takesBack() const { return keepsBack || static_cast<bool>(backButton); }

  // The highlight kept while another screen covers this one (the
  // navigator's; forgotten when this screen is hidden).
  void Remember(UIButton* b) { remembered_ = Ref<UIButton>(b); }
  UIButton* TakeRemembered() {
    UIButton* b = remembered_.get();
    remembered_ = {};
    return b;
  }

  // Shown scopes, in the order they came up.
  static const std::vector<UIFocusScope*>& shown();

 private:
  Ref<UIButton> remembered_;  // the highlight while another screen covered this one
  static std::vector<UIFocusScope*>& Registry();
};

}  // namespace tq
