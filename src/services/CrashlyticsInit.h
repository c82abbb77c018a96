#pragma once
// Starts crash reporting once the services' dependency check says they can run.

#include "platform/scene/Component.h"

namespace tq {

class CrashlyticsInit : public Component {
 public:
  void Start() override;
};

}  // namespace tq
