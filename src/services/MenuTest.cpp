/*
 * Draws a test panel in immediate mode: OnGUI lays out the controls anew on each call and acts on
 * a press in the same statement that draws the button. Update keeps the smoothed frame time that
 * FpsText turns into the readout. The two managers are optional references, and the message at the
 * bottom is static, so OutputMessage can set it without an instance.
 */
#include "services/MenuTest.h"

#include <cmath>

#include "platform/app/Engine.h"
#include "platform/render/Screen.h"
#include "platform/time/Time.h"
#include "platform/ui/Gui.h"
#include "platform/ui/UIFocusNavigator.h"
#include "services/AdmobManager.h"
#include "services/PlayServicesManager.h"

namespace tq {

void MenuTest::Update() {
  // Moves a tenth of the way to the newest frame time. Starting from 0, a first frame of 0.02 s
  // gives 0.002, which reads 500 fps; steady frames then bring it towards 50. Unscaled time keeps
  // the readout independent of the game's time scale.
  deltaTime += (Time::unscaledDeltaTime() - deltaTime) * 0.1f;
  // The back key takes the way of the Change Scene button.
  if (UIFocusNavigator::BackForScene()) Engine::Current().LoadScene("Menu");
}

std::string MenuTest::FpsText() const {
  // Before the first Update the smoothed time is 0, and the readout shows 0 instead of dividing by
  // it.
  const float fps = deltaTime > 0.f ? 1.f / deltaTime : 0.f;
  return std::to_string(static_cast<long long>(std::lround(fps))) + " fps";
}

void MenuTest::OnGUI() {
  const float w = static_cast<float>(Screen::width());
  const float h = static_cast<float>(Screen::height());

  GuiStyle readout;
  readout.fontSize = static_cast<int>(h * 0.06f);
  readout.textColor = Color(0.f, 0.f, 0.5f, 1.f);
  readout.alignment = TextAnchor::LowerRight;
  Gui::Label({0.f, 0.f, w, h}, FpsText(), readout);

  Gui::SetButtonFontSize(static_cast<int>(w * 0.035f));
  const float bw = w * 0.35f, bh = h * 0.15f;
  const float left = w * 0.1f, right = w * 0.55f;
  // Rows are 0.175 of the height apart and buttons 0.15 high, leaving a gap of 0.025. The last row
  // ends at 0.9, above the message at 0.925.
  const float rows[5] = {h * 0.05f, h * 0.225f, h * 0.4f, h * 0.575f, h * 0.75f};
  AdmobManager* ads = GoogleAdsManager.get();
  PlayServicesManager* games = GPSManager.get();

  // The button call comes before the null check on purpose of order: swapped, && would skip the
  // drawing whenever the manager is missing.
  if (Gui::Button({left, rows[0], bw, bh}, "Request\nBanner") && ads) ads->RequestBanner();
  if (Gui::Button({left, rows[1], bw, bh}, "Destroy\nBanner") && ads) ads->DestroyBanner();
  if (Gui::Button({left, rows[2], bw, bh}, "Request\nInterstitial") && ads) ads->RequestInterstitialAd();
  if (Gui::Button({left, rows[3], bw, bh}, "Show\nInterstitial") && ads) ads->ShowInterstitial();
  if (Gui::Button({left, rows[4], bw, bh}, "Change\nScene")) Engine::Current().LoadScene("Menu");

  Gui::Button({right, rows[0], bw, bh}, "Request\nRewarded Ad");  // does nothing
  if (Gui::Button({right, rows[1], bw, bh}, "Show\nRewarded Ad") && ads) ads->ShowRewardedAd();
  if (Gui::Button({right, rows[2], bw, bh}, "Login") && games) games->LoginGPS();
  if (Gui::Button({right, rows[3], bw, bh}, "Show\nAchievements") && games) games->ShowAchievementsUI();
  if (Gui::Button({right, rows[4], bw, bh}, "Show\nLeaderboard") && games) games->ShowLeaderboardUI();

  Gui::Label({w * 0.55f, h * 0.925f, w * 0.35f, h * 0.05f}, outputMessage);
}

}  // namespace tq
