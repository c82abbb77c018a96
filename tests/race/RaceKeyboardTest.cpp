// The race scene from the keyboard: the start interstitial, the pause menu
// with its panels, and a restart, all with real key events.

#include <gtest/gtest.h>

#include <string>

#include "platform/ads/AdNetwork.h"
#include "platform/time/Time.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIFocusNavigator.h"
#include "services/GDPRManager.h"
#include "services/PrivacyPanel.h"
#include "support/RaceTestSupport.h"

using namespace tq;
using namespace tq::racetest;

namespace {

class RaceKeyboard : public RaceScene {
 protected:
  std::string Focused() const {
    UIButton* b = UIFocusNavigator::focused();
    return b ? b->sceneObject()->name() : "<none>";
  }
  void Press(KeyCode k) {
    h.RunSeconds(UIFocusNavigator::kSettleSeconds + 0.05);
    h.TapKey(k);
    h.RunFrames(1);
  }
  HouseAdNetwork& ads() const { return dynamic_cast<HouseAdNetwork&>(ServiceHub::Get().ads()); }
  bool AdShown() const { return ads().screen().kind == HouseAdNetwork::ScreenKind::Interstitial; }
  // Until the car is handed over, closing the start interstitial with `key`.
  bool ReachRacing(KeyCode key, bool& sawAd) {
    return h.RunUntil(
        [&] {
          if (AdShown()) {
            sawAd = true;
            Press(key);
          }
          return Racing();
        },
        1200);
  }
};

TEST_F(RaceKeyboard, InterstitialPauseMenuAndRestart) {
  testutil::RegisterGameWith(h.engine(), {"--mode", "race", "--track", "0", "--car", "0"});
  ads().options().loadDelaySeconds = 0.f;  // an interstitial ready at every start
  h.engine().LoadSceneNow(FirstSceneName());
  // A new player: consent first, with the keys.
  ASSERT_TRUE(h.RunUntil([&] { return Shown("GDPRPopUp"); }, 600));
  Press(KeyCode::RightArrow);
  Press(KeyCode::Return);
  ASSERT_TRUE(h.RunUntil([&] { return tracks() && tracks()->car.get(); }, 3000));

  bool sawAd = false;
  ASSERT_TRUE(ReachRacing(KeyCode::Return, sawAd));
  EXPECT_TRUE(sawAd);

  // Escape pauses; the highlight rests on Resume.
  Press(KeyCode::Escape);
  ASSERT_TRUE(Shown("ConfigPopUp"));
  EXPECT_EQ(Time::timeScale(), 0.f);
  h.RunSeconds(0.5);
  EXPECT_EQ(Focused(), "CloseButton");
  // The policy over the pause menu: Escape closes the policy only.
  for (int i = 0; i < 12 && Focused() != "PrivacyButton"; ++i) Press(KeyCode::Tab);
  ASSERT_EQ(Focused(), "PrivacyButton");
  Press(KeyCode::Return);
  ASSERT_TRUE(PrivacyPanel::Instance() && PrivacyPanel::Instance()->shown());
  Press(KeyCode::Escape);
  EXPECT_FALSE(PrivacyPanel::Instance()->shown());
  EXPECT_TRUE(Shown("ConfigPopUp"));
  EXPECT_EQ(Time::timeScale(), 0.f);
  EXPECT_EQ(Focused(), "PrivacyButton");
  // A second Escape resumes.
  Press(KeyCode::Escape);
  EXPECT_FALSE(Shown("ConfigPopUp"));
  EXPECT_EQ(Time::timeScale(), 1.f);
  EXPECT_TRUE(Racing());

  // Restart from the pause menu: the track is built again behind its
  // interstitial, which Escape closes.
  Press(KeyCode::Escape);
  for (int i = 0; i < 12 && Focused() != "RestartButton"; ++i) Press(KeyCode::Tab);
  ASSERT_EQ(Focused(), "RestartButton");
  const int builds = start()->builds();
  Press(KeyCode::Return);
  EXPECT_EQ(start()->builds(), builds + 1);
  sawAd = false;
  ASSERT_TRUE(ReachRacing(KeyCode::Escape, sawAd));
  EXPECT_TRUE(sawAd);
  EXPECT_EQ(Time::timeScale(), 1.f);
}

}  // namespace
