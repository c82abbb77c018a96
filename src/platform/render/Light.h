#pragma once
// Light: the sun, a directional light shining along its object's forward
// (+z). `shadows` makes mesh renderers that cast shadows darken what lies
// behind them (a shadow map around the main camera's view). The first
// enabled light is the sun.

#include "platform/math/Color.h"
#include "platform/scene/Component.h"

namespace tq {

class Light : public Component {
 public:
  Color color = Color(1.f, 0.97f, 0.9f);
  float intensity = 1.f;
  bool shadows = true;
  float shadowStrength = 0.75f;  // 1: shadowed areas get ambient light only

  void OnEnable() override;
  void OnDisable() override;

  static Light* sun();
};

}  // namespace tq
