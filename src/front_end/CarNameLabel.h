#pragma once
// Shows the name of the car in the centre of the table above its control.

#include <string>
#include <vector>

#include "front_end/CarSelection.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/ui/UIText.h"

namespace tq {

class CarNameLabel : public Component {
 public:
  Ref<CarSelection> cars;
  Ref<UIText> label;
  std::vector<std::string> names;  // by car number

  void LateUpdate() override;
};

}  // namespace tq
