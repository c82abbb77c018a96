#pragma once
// The coin balance in the race screen's top bar.

#include <cstdint>

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace tq {

class UIText;

class CoinDisplay : public Component {
 public:
  Ref<UIText> label;

  void Update() override;

 private:
  std::int32_t shown_ = -1;
};

}  // namespace tq
