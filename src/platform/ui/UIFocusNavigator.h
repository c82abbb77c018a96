#pragma once
// UIFocusNavigator: operates the interface without a pointer. Each frame it
// takes the menu actions of InputState (the keyboard's, and those another
// source such as a gamepad queued) and applies them to the top-most shown
// UIFocusScope, and only to it:
//   - a highlight rests on one of the screen's controls, first on its
//     preferred (harmless) one; Up/Down/Left/Right move it to the nearest
//     control that way, Next/Previous through the reading order, Accept
//     presses it (not within kSettleSeconds of the screen coming up, so a
//     key held for something else does not press a new pop-up's button);
//   - Back presses the screen's back button, or stops at a screen that keeps
//     it; otherwise it is the scene's: BackForScene() is true in that frame.
//     No screen beneath the top-most one ever sees Back.
// The highlight is drawn over the interface (with the canvases' draw list).
// A press of the pointer or a finger hides it; the next menu action brings
// it back where it was without acting, so a key never presses a control the
// player cannot see.
//
// Runs once per frame, from the canvases' Update or from the first query.

#include "platform/input/NavAction.h"
#include "platform/ui/UIDrawList.h"

namespace tq {

class UIButton;
class UIFocusScope;

class UIFocusNavigator {
 public:
  static constexpr float kSettleSeconds = 0.4f;

  // Applies this frame's actions (at most once per frame).
  static void Process();
  // The top-most shown scope, or null.
  static UIFocusScope* TopScope();
  // The control under the highlight (null when hidden or none).
  static UIButton* focused();
  // Puts the highlight on `b` (a control of the top-most scope) and shows it.
  static void Focus(UIButton* b);
  // Back was pressed this frame and no screen on top took it.
  static bool BackForScene();
  // Appends the highlight's drawing (over everything drawn before).
  static void AppendHighlight(UIDrawList& out);
  // Forgets the highlight (tests).
  static void Reset();
};

}  // namespace tq
