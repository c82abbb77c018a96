/*
 * Puts ten test buttons on a canvas and draws a frame-rate readout over them. Awake builds the
 * buttons from a table that pairs each label with its action; the actions call the ad and games
 * managers or load the menu. Update smooths the frame time, which FpsText turns into the text that
 * OnGUI draws, together with the last message given to OutputMessage.
 */
#include "services/MenuTest.h"

#include <cmath>
#include <functional>

#include "platform/app/Engine.h"
#include "platform/render/Screen.h"
#include "platform/time/Time.h"
#include "platform/ui/Gui.h"
#include "platform/ui/UIBuilder.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIFocusNavigator.h"
#include "platform/ui/UIFocusScope.h"
#include "services/AdmobManager.h"
#include "services/PlayServicesManager.h"

namespace tq {

void MenuTest::Awake() {
  SceneObject* canvas = uibuild::Canvas("MenuTestButtons", 0, sceneObject());
  const Ref<MenuTest> self(this);
  // Both lookups run at the time of the press, not here, so a manager assigned later is found. If
  // the panel or the manager is gone they give null and the button does nothing.
  const auto ads = [self] { return self ? self->GoogleAdsManager.get() : nullptr; };
  const auto games = [self] { return self ? self->GPSManager.get() : nullptr; };
  struct Entry {
    const char* name;
    const char* text;
    std::function<void()> press;
  };
  // Two columns of five, a third of the screen wide each.
  const Entry columns[2][5] = {
      {{"RequestBanner", "Request Banner",
        [ads] {
          if (AdmobManager* a = ads()) a->RequestBanner();
        }},
       {"DestroyBanner", "Destroy Banner",
        [ads] {
          if (AdmobManager* a = ads()) a->DestroyBanner();
        }},
       {"RequestInterstitial", "Request Interstitial",
        [ads] {
          if (AdmobManager* a = ads()) a->RequestInterstitialAd();
        }},
       {"ShowInterstitial", "Show Interstitial",
        [ads] {
          if (AdmobManager* a = ads()) a->ShowInterstitial();
        }},
       {"ChangeScene", "Change Scene", [] { Engine::Current().LoadScene("Menu"); }}},
      {{"RequestRewarded", "Request Rewarded Ad", [] {}},  // does nothing
       {"ShowRewarded", "Show Rewarded Ad",
        [ads] {
          if (AdmobManager* a = ads()) a->ShowRewardedAd();
        }},
       {"Login", "Login",
        [games] {
          if (PlayServicesManager* g = games()) g->LoginGPS();
        }},
       {"ShowAchievements", "Show Achievements",
        [games] {
          if (PlayServicesManager* g = games()) g->ShowAchievementsUI();
        }},
       {"ShowLeaderboard", "Show Leaderboard",
        [games] {
          if (PlayServicesManager* g = games()) g->ShowLeaderboardUI();
        }}},
  };
  // Rows are 126 apart, which leaves 18 between buttons 108 high; the columns at -288 and 288
  // leave 128 between buttons 448 wide.
  const float rowY[5] = {270.f, 144.f, 18.f, -108.f, -234.f};
  UIButton* harmless = nullptr;
  for (int c = 0; c < 2; ++c)
    for (int r = 0; r < 5; ++r) {
      const Entry& e = columns[c][r];
      UIButton* b = uibuild::Button(canvas, e.name, e.text, {0.5f, 0.5f}, {c == 0 ? -288.f : 288.f, rowY[r]},
                                    {448.f, 108.f}, Color::Hex(0x2a4d7a), 36.f);
      b->onClick.AddListener(e.press);
      // Picks the Request Rewarded entry by its place in the table, so moving that entry means
      // changing this test too.
      if (c == 1 && r == 0) harmless = b;
    }
  // The highlight rests on the button that does nothing.
  canvas->AddComponent<UIFocusScope>()->firstFocus = Ref<UIButton>(harmless);
}

void MenuTest::Update() {
  // Each frame moves the value a tenth of the way to the latest frame time. From 0, steady 20 ms
  // frames give 2 ms, then 3.8 ms, so the readout starts far too high and settles towards 50 fps.
  // Unscaled time keeps a changed time scale out of it.
  deltaTime += (Time::unscaledDeltaTime() - deltaTime) * 0.1f;
  // The back key takes the way of the Change Scene button.
  if (UIFocusNavigator::BackForScene()) Engine::Current().LoadScene("Menu");
}

std::string MenuTest::FpsText() const {
  // Before the first Update the time is 0, and the test avoids a division by zero. A value of
  // 0.0167 gives 59.9, shown as "60 fps".
  const float fps = deltaTime > 0.f ? 1.f / deltaTime : 0.f;
  return std::to_string(static_cast<long long>(std::lround(fps))) + " fps";
}

void MenuTest::OnGUI() {
  const float w = static_cast<float>(Screen::width());
  const float h = static_cast<float>(Screen::height());

  GuiStyle readout;
  // Sizes follow the window height: at 1080 the font is 64, cut from 64.8.
  readout.fontSize = static_cast<int>(h * 0.06f);
  readout.textColor = Color(0.f, 0.f, 0.5f, 1.f);
  readout.alignment = TextAnchor::LowerRight;
  Gui::Label({0.f, 0.f, w, h}, FpsText(), readout);

  // On a 1920 by 1080 screen this box starts at 1056, 999 and measures 672 by 54.
  Gui::Label({w * 0.55f, h * 0.925f, w * 0.35f, h * 0.05f}, outputMessage);
}

}  // namespace tq
