/*
 * Runs AdmobManager against a HouseAdNetwork and a FixedRemoteConfig placed in the ServiceHub, and
 * reads the outcomes from an AdRecorder listener, the log and the network's own state. A test sets
 * its options, starts the manager, asks for an ad and steps frames by hand, so each callback can
 * be pinned to a moment. The timing carries meaning: a request that cannot be served is answered
 * inside the call, while one passed to the network is answered in a later frame. The interstitial
 * table builds its own harness per case instead of using the fixture.
 */
#include <gtest/gtest.h>

#include "platform/render/Screen.h"
#include "platform/service_hub/ServiceHub.h"
#include "platform/ui/UIRect.h"
#include "services/AdmobManager.h"
#include "services/HouseAdScreen.h"
#include "support/ServiceTestUtil.h"

using namespace tq;
using namespace tq::testutil;

namespace {

class AdmobManagerTest : public ::testing::Test {
 protected:
  // The hub takes ownership of both services; config and network are plain pointers into it, valid
  // only while those services stay installed. With no load delay, ads are ready within the frames
  // StartManager runs, and a one-second reward video keeps the tests short.
  void SetUp() override {
    config = ServiceHub::Get().SetRemoteConfig(std::make_unique<FixedRemoteConfig>());
    network = ServiceHub::Get().SetAds(std::make_unique<HouseAdNetwork>());
    network->options().loadDelaySeconds = 0.f;
    network->options().rewardVideoSeconds = 1.f;
  }

  // Creates and starts the manager; its ads are loaded a frame later.
  AdmobManager* StartManager() {
    // The ids and the listener are set before the first frame runs, because loading takes place in
    // the frames that follow. Tests that need failing loads or a changed setting at startup must
    // arrange them before calling this.
    SceneObject* o = SceneObject::Create("AdmobManager");
    ads = o->AddComponent<AdmobManager>();
    ads->adUnitRewardId = "reward";
    ads->adUnitBannerId = "banner";
    ads->adUnitInterstitialId = "interstitial";
    ads->AddListener(&rec);
    h.RunFrames(3);
    return ads;
  }
  // Also works after the manager has started: the listener test turns interstitials off this way
  // and the next request already obeys it.
  void Tune(const std::string& key, std::int64_t v) { config->values[key] = v; }

  Harness h;
  FixedRemoteConfig* config = nullptr;
  HouseAdNetwork* network = nullptr;
  AdmobManager* ads = nullptr;
  AdRecorder rec;
};

TEST(AdmobManagerPaths, Interstitial) {
  struct Case {
    const char* name;
    std::int64_t frequency, enabled;
    bool loads;
    // The length also sets how many requests the case makes.
    std::vector<bool> shown;  // per request
  };
  // An interstitial shows on each request whose running number is a multiple of the frequency.
  // With 3, requests 3 and 6 of six show, so the case ends with two shows and cantAds at 6. Zero
  // has no multiples to hit and must show nothing.
  const std::vector<Case> cases = {
      {"frequency 1", 1, 1, true, {true, true, true}},
      {"frequency 2", 2, 1, true, {false, true, false, true}},
      {"frequency 3", 3, 1, true, {false, false, true, false, false, true}},
      {"frequency 0", 0, 1, true, {false, false, false}},
      {"negative frequency acts as its magnitude", -2, 1, true, {false, true}},
      {"interstitials disabled", 1, 0, true, {false, false}},
      {"never loaded", 1, 1, false, {false, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Harness local;
    auto* cfg = ServiceHub::Get().SetRemoteConfig(std::make_unique<FixedRemoteConfig>());
    auto* net = ServiceHub::Get().SetAds(std::make_unique<HouseAdNetwork>());
    net->options().loadDelaySeconds = 0.f;
    net->options().failLoads = !c.loads;
    cfg->values["ads_frequency"] = c.frequency;
    cfg->values["interstitial_enabled"] = c.enabled;
    AdRecorder r;
    auto* m = SceneObject::Create("AdmobManager")->AddComponent<AdmobManager>();
    m->AddListener(&r);
    local.RunFrames(3);
    // A loaded interstitial still counts as not ready while the setting is off.
    EXPECT_EQ(m->IsInterstitialReady(), c.loads && c.enabled == 1);
    for (std::size_t i = 0; i < c.shown.size(); ++i) {
      // Taken per request so both outcomes can be compared with it: a skipped request raises the
      // count by one inside the call, a shown one leaves it alone until the ad is closed.
      const int before = r.interstitialClosed;
      m->ShowInterstitial();
      if (c.shown[i]) {
        EXPECT_EQ(r.interstitialClosed, before) << "request " << i;
        local.RunFrames(1);
        EXPECT_EQ(net->screen().kind, HouseAdNetwork::ScreenKind::Interstitial);
        net->PressClose();
        local.RunFrames(2);  // closed, reloaded
      }
      EXPECT_EQ(r.interstitialClosed, before + 1) << "request " << i;
    }
    EXPECT_EQ(m->cantAds, static_cast<int>(c.shown.size()));  // skipped calls count too
    int shows = 0;
    for (bool s : c.shown) shows += s;
    EXPECT_EQ(net->showCount(), shows);
  }
}

TEST_F(AdmobManagerTest, RewardVideoPaths) {
  StartManager();
  ASSERT_TRUE(ads->IsRewardedVideoReady());

  // Both loaded: the first slot is shown; watched to the end pays.
  ads->ShowRewardedAd();
  h.RunFrames(1);
  EXPECT_TRUE(h.log().Contains("AdmobManager - HandleRewardBasedVideoOpened event received"));
  // Longer than the one-second video, so the reward is earned before the close button is pressed.
  h.RunSeconds(1.2);
  EXPECT_TRUE(ads->isVideoCompleted());
  EXPECT_TRUE(h.log().Contains("AdmobManager - HandleRewardBasedVideoRewarded event received for 10 coins"));
  // Must be set before the close, since closing starts the reload. With no delay the first slot
  // would be ready again and the second would never get its turn.
  network->options().loadDelaySeconds = 100.f;  // the first slot stays reloading
  network->PressClose();
  h.RunFrames(1);
  EXPECT_EQ(rec.rewards, (std::vector<bool>{true}));
  EXPECT_FALSE(ads->isVideoCompleted());  // cleared after the delivery

  // Only the second slot loaded: it is ready and shown; closed early pays nothing.
  EXPECT_TRUE(ads->IsRewardedVideoReady());
  ads->ShowRewardedAd();
  // One frame is far short of the video's second, so closing now delivers false.
  h.RunFrames(1);
  EXPECT_TRUE(h.log().Contains("AdmobManager - HandleRewardSecondBasedVideoOpened event received"));
  network->PressClose();
  h.RunFrames(1);
  EXPECT_EQ(rec.rewards, (std::vector<bool>{true, false}));

  // Nothing loaded now: answered at once.
  EXPECT_FALSE(ads->IsRewardedVideoReady());
  // No frame runs before the check, which proves the answer comes from the call itself. Both slots
  // are still waiting out their 100-second reload.
  ads->ShowRewardedAd();
  EXPECT_EQ(rec.rewards, (std::vector<bool>{true, false, false}));
}

TEST_F(AdmobManagerTest, RewardsDisabledAnswerAtOnce) {
  Tune("reward_enabled", 0);
  StartManager();
  EXPECT_FALSE(ads->IsRewardedVideoReady());
  ads->ShowRewardedAd();
  EXPECT_EQ(rec.rewards, (std::vector<bool>{false}));
  EXPECT_EQ(network->showCount(), 0);
}

// A failed show is reported a frame later, unlike a skipped request, and listeners hear the same
// thing as for a closed ad: interstitial closed, or reward false.
TEST_F(AdmobManagerTest, AdsThatFailToShowCountAsClosed) {
  StartManager();
  network->options().failShows = true;
  ads->ShowInterstitial();
  EXPECT_EQ(rec.interstitialClosed, 0);
  h.RunFrames(1);
  EXPECT_EQ(rec.interstitialClosed, 1);
  ads->ShowRewardedAd();
  h.RunFrames(1);
  EXPECT_EQ(rec.rewards, (std::vector<bool>{false}));
  // The second slot's failure is logged as well.
  network->options().failShows = false;
  ads->ShowRewardedAd();  // first slot shown; the second is the only one left
  h.RunFrames(1);
  // Switched on while the first slot's ad is on screen. The long delay then keeps that slot empty
  // after the close, so the next request has to try the second slot and fails there. The three
  // false results are the first slot's failure, the early close and the second slot's failure.
  network->options().failShows = true;
  network->options().loadDelaySeconds = 100.f;
  network->PressClose();
  h.RunFrames(1);
  ads->ShowRewardedAd();
  h.RunFrames(1);
  EXPECT_TRUE(h.log().Contains("AdmobManager - HandleRewardSecondBasedVideoFailedToShow event received"));
  EXPECT_EQ(rec.rewards, (std::vector<bool>{false, false, false}));
}

TEST_F(AdmobManagerTest, LoadFailuresAreOnlyLogged) {
  network->options().failLoads = true;
  StartManager();
  EXPECT_FALSE(ads->IsInterstitialReady());
  EXPECT_FALSE(ads->IsRewardedVideoReady());
  // One line for each of the four ads requested at startup: the banner, the interstitial and both
  // reward slots. Each text is matched only up to the point where the network's message begins.
  for (const char* line : {"AdmobManager - HandleFailedToReceiveAd event received with message: ",
                           "AdmobManager - HandleInterstitialFailedToLoad event received with message: ",
                           "AdmobManager - HandleRewardBasedVideoFailedToLoad event received with message: ",
                           "AdmobManager - HandleRewardSecondBasedVideoFailedToLoad event received with message: "})
    EXPECT_TRUE(h.log().Contains(line)) << line;
}

TEST_F(AdmobManagerTest, DuplicateListenersAreRemovedOneAtATime) {
  StartManager();
  AdRecorder other;
  ads->AddListener(&other);
  ads->AddListener(&other);
  ads->RemoveListener(&other);
  // The list went from rec, other, other to rec, other. The size is asserted first because the
  // next line indexes into it.
  ASSERT_EQ(ads->listeners().size(), 2u);
  EXPECT_EQ(ads->listeners()[1], &other);
  ads->RemoveListener(&other);
  ads->RemoveListener(&other);  // not in the list: ignored
  EXPECT_EQ(ads->listeners().size(), 1u);
  Tune("interstitial_enabled", 0);
  // With interstitials off the closed callback comes within the call, so no frame is needed to see
  // who is still listening.
  ads->ShowInterstitial();
  EXPECT_EQ(rec.interstitialClosed, 1);
  EXPECT_EQ(other.interstitialClosed, 0);
}

TEST_F(AdmobManagerTest, BannerHiddenAfterEveryRequestUntilShown) {
  StartManager();
  EXPECT_FALSE(network->bannerVisible());
  EXPECT_TRUE(h.log().Contains("AdmobManager - HandleAdLoaded event received"));
  ads->ShowBanner();
  EXPECT_TRUE(network->bannerVisible());
  // Requesting again hides a banner that was visible, so callers have to show it anew.
  ads->RequestBanner();
  EXPECT_FALSE(network->bannerVisible());
  ads->ShowBanner();
  ads->HideBanner();
  EXPECT_FALSE(network->bannerVisible());
  ads->DestroyBanner();
  ads->ShowBanner();  // a destroyed banner stays gone until requested again
  EXPECT_FALSE(network->bannerVisible());
}

// The house banner spans the window, however wide (as a smart banner does).
TEST_F(AdmobManagerTest, HouseBannerSpansTheWindow) {
  StartManager();
  SceneObject* screen = SceneObject::Create("HouseAdScreen");
  screen->AddComponent<HouseAdScreen>();
  ads->ShowBanner();
  h.RunFrames(1);
  SceneObject* banner = screen->FindDescendant("HouseBanner");
  ASSERT_TRUE(banner && banner->activeInHierarchy());
  for (int width : {1280, 2560, 915}) {
    SCOPED_TRACE(width);
    // No frame runs between the resize and the reading, so the rectangle must follow the window
    // size straight away.
    Screen::SetSize(width, 720);
    const UIBox r = banner->GetComponent<UIRect>()->screenRect();
    EXPECT_NEAR(r.x, 0.f, 0.5f);
    EXPECT_NEAR(r.width, static_cast<float>(width), 0.5f);
    EXPECT_NEAR(r.y, 0.f, 0.5f);
  }
  // Screen's size is set through a static call, so it is put back for whatever runs next.
  Screen::SetSize(1280, 720);
}

}  // namespace
