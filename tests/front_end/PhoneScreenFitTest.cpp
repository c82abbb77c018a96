// Every screen of the menu, with every pop-up and panel it opens, on a phone
// held sideways (915x412): each control lies inside the window, and the
// settings sheets clear the banner strip at the top.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "front_end/MenuPreview.h"
#include "platform/render/Screen.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UICanvas.h"
#include "platform/ui/UIRect.h"
#include "platform/ui/UIText.h"
#include "services/HouseAdScreen.h"
#include "support/MenuTestUtil.h"

namespace tq {
namespace {

using menutest::MenuScene;

constexpr int kPhoneW = 915, kPhoneH = 412;

struct PhoneScreen {
  PhoneScreen() { Screen::SetSize(kPhoneW, kPhoneH); }
  ~PhoneScreen() { Screen::SetSize(1280, 720); }
};

// The controls a finger or the mouse could press, outside the window.
std::vector<std::string> ControlsOutside() {
  std::vector<std::string> out;
  for (const UICanvas* canvas : UICanvas::allCanvases()) {
    if (!canvas->sceneObject()->activeInHierarchy()) continue;
    for (const UIButton* b : canvas->sceneObject()->GetComponentsInChildren<UIButton>()) {
      const auto* rect = b->sceneObject()->GetComponent<UIRect>();
      if (!rect) continue;
      const UIBox r = rect->screenRect();
      constexpr float kSlack = 0.5f;
      if (r.x < -kSlack || r.y < -kSlack || r.x + r.width > kPhoneW + kSlack || r.y + r.height > kPhoneH + kSlack)
        out.push_back(b->sceneObject()->name() + " at " + std::to_string(static_cast<int>(r.x)) + "," +
                      std::to_string(static_cast<int>(r.y)) + " " + std::to_string(static_cast<int>(r.width)) + "x" +
                      std::to_string(static_cast<int>(r.height)));
    }
  }
  return out;
}

// The shown texts drawn under 12 pixels high.
std::vector<std::string> TextsTooSmall() {
  constexpr float kMinPx = 12.f;
  std::vector<std::string> out;
  for (const UICanvas* canvas : UICanvas::allCanvases()) {
    if (!canvas->sceneObject()->activeInHierarchy()) continue;
    const float scale = canvas->scaleFactor();
    for (const UIText* t : canvas->sceneObject()->GetComponentsInChildren<UIText>()) {
      if (t->text.empty() || t->sceneObject()->GetComponentInParent<UICanvas>() != canvas) continue;
      const float px = t->fontSize * scale;
      if (px < kMinPx - 0.05f)
        out.push_back(t->sceneObject()->name() + " (" +
                      std::to_string(static_cast<int>(px * 10.f) / 10.f).substr(0, 4) + " px)");
    }
  }
  return out;
}

TEST(PhoneScreenFit, EveryMenuScreenAndPanelFitsAPhoneHeldSideways) {
  PhoneScreen phone;
  for (const std::string& state : MenuPreview::States()) {
    SCOPED_TRACE(state);
    Harness h;
    MenuScene scene(h);
    SceneObject::Create("MenuPreview")->AddComponent<MenuPreview>()->state = state;
    h.RunFrames(240);
    EXPECT_EQ(ControlsOutside(), std::vector<std::string>{});
    EXPECT_EQ(TextsTooSmall(), std::vector<std::string>{});
    // A settings sheet's frame starts below the banner strip.
    for (const char* sheet : {"OptionsPanel", "ControlsPanel"}) {
      SceneObject* root = scene.menu().configPopUp->FindDescendant(sheet);
      if (!root || !root->activeInHierarchy()) continue;
      const UIBox frame = root->FindChild("Frame")->GetComponent<UIRect>()->screenRect();
      // The banner's canvas follows width and height equally.
      const float banner = HouseAdScreen::kBannerHeight * std::sqrt(kPhoneW / 1280.f * kPhoneH / 720.f);
      EXPECT_GE(frame.y, banner) << sheet << " under the banner";
      EXPECT_LE(frame.y + frame.height, static_cast<float>(kPhoneH)) << sheet;
    }
  }
}

// The touch section, opened from Options on a phone.
TEST(PhoneScreenFit, TheTouchSectionFitsAPhoneHeldSideways) {
  PhoneScreen phone;
  Harness h;
  MenuScene scene(h);
  ASSERT_TRUE(scene.WaitMainMenu());
  scene.menu().ShowConfiguration();
  SceneObject* touch = scene.menu().configPopUp->FindDescendant("TouchPanel");
  ASSERT_NE(touch, nullptr);
  touch->SetActive(true);
  h.RunFrames(2);
  EXPECT_EQ(ControlsOutside(), std::vector<std::string>{});
  EXPECT_EQ(TextsTooSmall(), std::vector<std::string>{});
}

}  // namespace
}  // namespace tq
