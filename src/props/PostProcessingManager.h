#pragma once
// Keeps its object, and the post-processing carried on it (a PostProcess
// component set up by the scene), alive across scene loads.

#include "platform/scene/Component.h"

namespace tq {

class PostProcessingManager : public Component {
 public:
  void Awake() override;
};

}  // namespace tq
