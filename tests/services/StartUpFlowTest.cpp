/*
 * Checks the way from the Consent scene to the menu, first inside the test process and then by
 * running the game binary twice on one data directory. The in-process test looks at scenes,
 * settings and ad callbacks directly. The other has only the printed log to go by, so the order of
 * the lines is its evidence, and its second run relies on what the first one stored.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "platform/service_hub/ServiceHub.h"
#include "services/AdmobManager.h"
#include "services/Autoplayer.h"
#include "support/ServiceTestUtil.h"
#include "support/TempDir.h"

using namespace tq;
using namespace tq::testutil;

namespace {

TEST(StartUpFlow, AutoplayerAcceptsConsentAndHandlesHouseAds) {
  Harness h;
  // Set before the game is registered and its first scene loads. The unique_ptr hands the network
  // over, and the returned pointer serves to change its options.
  auto* network = ServiceHub::Get().SetAds(std::make_unique<HouseAdNetwork>());
  network->options().rewardVideoSeconds = 2.f;
  RegisterGameWith(h.engine(), {"--autoplay"});
  h.engine().LoadSceneNow("Consent");
  ASSERT_TRUE(RunUntilAnswered(h, [&] { return h.engine().activeScene() == "Menu"; }));
  EXPECT_TRUE(h.log().Contains("Autoplay: pressing the consent pop-up's Accept"));
  EXPECT_EQ(Settings::GetInt("GDPR_UserGaveConsent", 0), 1);

  AdmobManager* ads = AdmobManager::Instance();
  ASSERT_NE(ads, nullptr);
  ASSERT_TRUE(h.RunUntil([&] { return ads->IsInterstitialReady() && ads->IsRewardedVideoReady(); }, 120));
  AdRecorder rec;
  ads->AddListener(&rec);
  ads->ShowInterstitial();
  // Nothing in this test closes the ad, so the wait ends only if the running game does.
  ASSERT_TRUE(h.RunUntil([&] { return rec.interstitialClosed == 1; }, 120));
  EXPECT_TRUE(h.engine().Find("HouseInterstitial") == nullptr);

  ads->ShowRewardedAd();
  h.RunFrames(30);
  EXPECT_NE(h.engine().Find("HouseRewardVideo"), nullptr);  // on show, counting down
  ASSERT_TRUE(h.RunUntil([&] { return !rec.rewards.empty(); }, 400));
  EXPECT_EQ(rec.rewards, (std::vector<bool>{true}));  // watched to the end
  ads->RemoveListener(&rec);
}

// Runs the game through the shell and returns standard output and error as one text, empty if
// popen fails. The single quotes keep paths with spaces in one piece.
std::string RunGame(const std::filesystem::path& dataDir) {
  const std::string cmd = std::string("'") + TQ_GAME_BINARY + "' --headless --autoplay --frames 600 --data-dir '" +
                          dataDir.string() + "' 2>&1";
  std::string out;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return out;
  char buf[4096];
  while (std::size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
  pclose(p);
  return out;
}

// Each line appears, in this order.
void ExpectInOrder(const std::string& out, const std::vector<std::string>& lines) {
  std::size_t at = 0;
  for (const auto& l : lines) {
    const std::size_t found = out.find(l, at);
    EXPECT_NE(found, std::string::npos) << "missing or out of order: " << l << "\n" << out;
    // Moving past the match makes a repeated line need its own occurrence. After a miss the
    // position stays, so the remaining lines are still checked.
    if (found != std::string::npos) at = found + l.size();
  }
}

TEST(StartUpFlow, HeadlessAutoplayRunGoesToMenuAndRemembersConsent) {
  TempDir dir;
  const std::string first = RunGame(dir.path());
  ExpectInOrder(first, {"Scene Consent loaded", "Autoplay: pressing the consent pop-up's Accept",
                        "Scene ServicesLoader loaded", "RemoteConfig configured and ready!", "Fetching data...",
                        "Fetch encountered an error.", "Fetch failed for unknown reason", "Scene Menu loaded"});
  // On the same directory the Consent scene still loads, but the autoplayer must not press Accept
  // again.
  const std::string second = RunGame(dir.path());
  EXPECT_EQ(second.find("Autoplay: pressing the consent"), std::string::npos) << second;
  ExpectInOrder(second,
                {"Scene Consent loaded", "Scene ServicesLoader loaded", "Fetching data...", "Scene Menu loaded"});
}

}  // namespace
