#pragma once
// Shows a slider's fraction as a whole percentage ("50%") on the text label
// of its own object. Hook UpdateProgress to the slider's onValueChanged.

#include <string>

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace tq {

class UIText;

class SliderValuePass : public Component {
 public:
  Ref<UIText> progress;

  void Awake() override;
  void UpdateProgress(float content);

  // content x 100, rounded half to even, as "NN%".
  static std::string PercentText(float content);
};

}  // namespace tq
