/*
 * Draws the ad network's house ads on a canvas that outlives scene changes. Awake builds the
 * banner, the interstitial and the reward screen hidden, and Update copies the network's state
 * onto them each frame. A close button only calls PressClose on the network; the ad disappears
 * once the network no longer reports it as on show.
 */
#include "services/HouseAdScreen.h"

#include <cmath>
#include <string>

#include "front_end/UiKit.h"
#include "platform/ads/AdNetwork.h"
#include "platform/service_hub/ServiceHub.h"
#include "platform/ui/UICanvas.h"
#include "platform/ui/UIFocusScope.h"
#include "platform/ui/UIRect.h"

namespace tq {

AdNetwork& HouseAdScreen::Network() { return ServiceHub::Get().ads(); }

void HouseAdScreen::Awake() {
  sceneObject()->DontDestroyOnLoad();
  SceneObject* root = sceneObject();
  // Higher than the 150 of GamesServiceScreen, which sets the order between the two canvases.
  if (!root->GetComponent<UICanvas>()) root->AddComponent<UICanvas>()->sortOrder = 200;
  // A full-screen ad is the only screen the keys reach; the back key closes it.
  auto closable = [](SceneObject* screen, UIButton* close) {
    auto* scope = screen->AddComponent<UIFocusScope>();
    scope->firstFocus = Ref<UIButton>(close);
    scope->backButton = Ref<UIButton>(close);
  };
  auto press = [](HouseAdScreen* self) {
    // The press may come after this component is gone, so the lambda holds a Ref and tests it
    // instead of keeping a bare pointer.
    Ref<HouseAdScreen> ref(self);
    return [ref] {
      if (ref) Network().PressClose();
    };
  };

  SceneObject* banner =
      ui::Box(root, "HouseBanner", Color(0.1f, 0.1f, 0.1f, 0.95f), {0.5f, 1.f}, {0.f, 0.f}, {1280.f, kBannerHeight});
  // The full width of any window, like a smart banner.
  if (auto* rect = banner->GetComponent<UIRect>()) {
    // The anchors span the top edge from left to right, and a width of 0 in sizeDelta adds nothing
    // to that span. Without this the strip would keep its fixed 1280 units.
    rect->SetAnchors({0.f, 1.f}, {1.f, 1.f});
    rect->sizeDelta = {0.f, kBannerHeight};
  }
  ui::Text(banner, "Text", "Torquella - race through every room of the house!", 30.f, {0.5f, 0.5f}, {0.f, 0.f},
           {1200.f, 80.f});
  banner->SetActive(false);
  banner_ = banner;

  SceneObject* inter = ui::Fill(root, "HouseInterstitial", Color(0.05f, 0.2f, 0.35f, 1.f));
  ui::Text(inter, "Title", "TORQUELLA", 96.f, {0.5f, 0.6f}, {0.f, 0.f}, {1000.f, 140.f});
  ui::Text(inter, "Text", "Five cars, eighteen tracks, one house.", 40.f, {0.5f, 0.45f}, {0.f, 0.f}, {1000.f, 80.f});
  interstitialClose_ = ui::Button(inter, "CloseButton", "X", {1.f, 1.f}, {-20.f, -20.f}, {90.f, 90.f}, press(this));
  closable(inter, interstitialClose_.get());
  inter->SetActive(false);
  interstitial_ = inter;

  SceneObject* reward = ui::Fill(root, "HouseRewardVideo", Color(0.3f, 0.1f, 0.35f, 1.f));
  ui::Text(reward, "Title", "Watch to the end for your reward", 56.f, {0.5f, 0.6f}, {0.f, 0.f}, {1100.f, 100.f});
  countdown_ = ui::Text(reward, "Countdown", "", 48.f, {0.5f, 0.45f}, {0.f, 0.f}, {1000.f, 80.f});
  rewardClose_ = ui::Button(reward, "CloseButton", "X", {1.f, 1.f}, {-20.f, -20.f}, {90.f, 90.f}, press(this));
  closable(reward, rewardClose_.get());
  reward->SetActive(false);
  reward_ = reward;
}

void HouseAdScreen::Update() {
  AdNetwork& n = Network();
  const AdScreen& onShow = n.screen();
  // The banner has its own flag and can be up together with a full-screen ad; the other two
  // exclude each other because the screen has a single kind.
  if (SceneObject* o = banner_.get()) o->SetActive(n.bannerVisible());
  if (SceneObject* o = interstitial_.get()) o->SetActive(onShow.kind == AdScreenKind::Interstitial);
  if (SceneObject* o = reward_.get()) o->SetActive(onShow.kind == AdScreenKind::RewardVideo);
  // Seconds are rounded up, so 4.2 left reads "5 s" and 0.1 left still reads "1 s" rather than a 0
  // before the reward is due.
  if (onShow.kind == AdScreenKind::RewardVideo)
    if (UIText* t = countdown_.get())
      t->text = onShow.rewarded ? std::string("Reward earned! Close to collect it.")
                                : "Reward in " + std::to_string(static_cast<int>(std::ceil(onShow.countdown))) + " s";
}

// Goes by the network's state, so it can change before Update has redrawn the screens. The banner
// has no close button and gives null.
UIButton* HouseAdScreen::closeButton() const {
  switch (Network().screen().kind) {
    case AdScreenKind::Interstitial: return interstitialClose_.get();
    case AdScreenKind::RewardVideo: return rewardClose_.get();
    case AdScreenKind::None: break;
  }
  return nullptr;
}

}  // namespace tq
