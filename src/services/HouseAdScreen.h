#pragma once
// Draws the ads of a network that leaves drawing to the game (the desktop
// network's house ads): the full-screen interstitial with its close button,
// the reward video with its countdown, and the banner strip at the top.
// Survives scene loads with the ad manager.

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIText.h"

namespace tq {

class AdNetwork;

class HouseAdScreen : public Component {
 public:
  // The banner strip across the top, in units of a default canvas.
  static constexpr float kBannerHeight = 90.f;

  void Awake() override;
  void Update() override;

  // The close button of whichever full-screen ad is on show (null if none).
  UIButton* closeButton() const;

 private:
  static AdNetwork& Network();
  Ref<SceneObject> banner_, interstitial_, reward_;
  Ref<UIText> countdown_;
  Ref<UIButton> interstitialClose_, rewardClose_;
};

}  // namespace tq
