#pragma once
// RenderSettings: the look of a scene's world: sky gradient (zenith and
// horizon colours), linear distance fog, hemisphere ambient light (from the
// sky above, from the ground below) and how far from the main camera shadows
// reach. The first enabled RenderSettings in the scene applies; with none,
// the defaults below do (a bright daytime sky).

#include "platform/math/Color.h"
#include "platform/scene/Component.h"

namespace tq {

class RenderSettings : public Component {
 public:
  Color skyColor = Color::Hex(0x4aa3f0);
  Color horizonColor = Color::Hex(0xcfeaff);
  bool fog = true;
  Color fogColor = Color::Hex(0xcfeaff);
  float fogStart = 60.f;  // metres from the camera
  float fogEnd = 250.f;
  Color ambientSky = Color(0.55f, 0.6f, 0.7f);
  Color ambientGround = Color(0.35f, 0.32f, 0.3f);
  float shadowDistance = 40.f;  // half size of the shadowed square around the view

  void OnEnable() override;
  void OnDisable() override;

  // The settings in effect (never null).
  static const RenderSettings& current();
};

}  // namespace tq
