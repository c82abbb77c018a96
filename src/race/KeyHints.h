#pragma once
// Which keys drive the car: a panel over the player's first race that fades
// a few seconds after the start (never on a touch device), and the keys
// line of the pause pop-up. Both are written from the player's bindings:
// the keys, or the pad's inputs while a pad is connected. "KeyHintsSeen" in the settings store is set once the first
// panel has been shown in full.

#include <string>

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"

namespace tq {

class ControlBindings;
class UIText;

class KeyHints : public Component {
 public:
  Ref<SceneObject> overlay;
  Ref<UIText> overlayText;
  Ref<UIText> pauseText;
  float racingSeconds = 6.f;  // shown this long after the start, then fades
  float fadeSeconds = 1.f;

  void Update() override;

  // Several lines for the overlay, two for the pause pop-up.
  static std::string Describe(const ControlBindings& bindings, bool compact, bool pad = false);

 private:
  bool decided_ = false;
  int seenRevision_ = -1;
  bool seenPad_ = false;
  float racingFor_ = 0.f;
};

}  // namespace tq
