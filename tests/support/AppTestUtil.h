#pragma once
// One run of the whole app from its first scene on a data directory, with
// a local consent endpoint, and the steps a player takes through it.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "Game.h"
#include "game_data/CashValues.h"
#include "game_data/GameCounts.h"
#include "game_data/LoadingMenu.h"
#include "platform/ads/AdNetwork.h"
#include "platform/analytics/Analytics.h"
#include "platform/app/Application.h"
#include "platform/net/HttpClient.h"
#include "platform/service_hub/ServiceHub.h"
#include "platform/settings/SettingsStore.h"
#include "race/FinishRaceOption.h"
#include "services/AdmobManager.h"
#include "services/GDPRManager.h"
#include "services/GamesServiceScreen.h"
#include "services/PlayServicesManager.h"
#include "support/MenuTestUtil.h"
#include "support/ServiceTestUtil.h"
#include "support/TestServer.h"

namespace tq::apptest {

using namespace tq::menutest;
using namespace tq::testutil;

inline std::string TrackButton(int k) {
  char name[16];
  std::snprintf(name, sizeof name, "Track%02d", k);
  return name;
}

// A local consent endpoint that places every player in the consent region.
class ConsentEndpoint {
 public:
  ConsentEndpoint() { server_.Text(kPath, 200, R"({"is_request_in_eea_or_unknown": true})"); }
  std::string base() const { return server_.base(); }
  int requests() const { return server_.hits(kPath); }
  TestServer& server() { return server_; }

 private:
  static constexpr const char* kPath = "/getconfig/pubvendors";
  TestServer server_;
};

// One run of the app, from its first scene, on `dir`.
class App {
 public:
  App(const std::filesystem::path& dir, ConsentEndpoint& consent, std::vector<std::string> args = {})
      : h_(Config(dir)) {
    ServiceHub& hub = ServiceHub::Get();
    dynamic_cast<CurlHttpClient&>(hub.http()).SetReachabilityOverride(1);
    house_ = dynamic_cast<HouseAdNetwork*>(&hub.ads());
    house_->options().loadDelaySeconds = 0.1f;
    house_->options().rewardVideoSeconds = 0.2f;
    args.push_back("--consent-host");
    args.push_back(consent.base());
    RegisterGameWith(h_.engine(), args);
    h_.engine().LoadSceneNow(FirstSceneName());
  }
  ~App() { Application::SetUrlOpener(nullptr); }

  Harness& h() { return h_; }
  Engine& engine() { return h_.engine(); }
  ButtonOption& menu() { return *engine().FindObjectOfType<ButtonOption>(); }
  CarSelection& cars() { return *menu().carousel(); }
  GlobalCash& cash() { return *DataManager::Instance()->sceneObject()->GetComponent<GlobalCash>(); }
  HouseAdNetwork& ads() { return *house_; }

  // Runs frames, closing interstitials as a player would (unless a test
  // closes them itself), until `done`.
  bool Until(const std::function<bool()>& done, int maxFrames = 1200) {
    return RunUntilAnswered(
        h_,
        [&] {
          if (closeAds && house_->screen().kind == HouseAdNetwork::ScreenKind::Interstitial) house_->PressClose();
          return done();
        },
        maxFrames);
  }
  bool closeAds = true;
  bool consentShown() {
    auto* gdpr = engine().FindObjectOfType<Client::Managers::GDPRManager>();
    return gdpr && gdpr->GDPRPopUp && gdpr->GDPRPopUp->activeSelf();
  }
  void AcceptConsent() {
    engine()
        .FindObjectOfType<Client::Managers::GDPRManager>()
        ->GDPRPopUp->FindDescendant("AcceptButton")
        ->GetComponent<UIButton>()
        ->Click();
  }
  // In the menu with its buttons or a prompt up, and the carousel lined up.
  bool InMenu() {
    if (engine().activeScene() != "Menu") return false;
    ButtonOption* b = engine().FindObjectOfType<ButtonOption>();
    return b && b->popUp().has_value() && b->carousel()->selector() && !b->carousel()->selector()->IsInitializing();
  }
  bool ReachMenu(bool acceptConsent = false) {
    return Until([&] {
      if (acceptConsent && consentShown()) AcceptConsent();
      return InMenu();
    });
  }
  bool StepTo(int car) { return StepCarouselTo(h_, cars(), car); }
  // Opens the track list of a mode (0 race, 1 time) from the main menu.
  void OpenTracks(int mode) {
    menu().SelectCar();
    ASSERT_TRUE(Until([&] { return menu().popUp() == Pop::ModePopUp && Shown(menu().modeSelection); }));
    if (mode == 0) menu().showLevelRace();
    else menu().showLevelTime();
  }
  std::vector<int> OpenTracksIn(int mode) {
    OpenTracks(mode);
    std::vector<int> open;
    for (int k = 0; k < kTrackCount; ++k)
      if (UIButton* b = Control(menu().trackRaceSelection, TrackButton(k)); b && b->interactable) open.push_back(k);
    menu().HideRaceMode();
    return open;
  }
  UIButton* Control(const Ref<SceneObject>& root, const std::string& name) {
    SceneObject* o = root ? root->FindDescendant(name) : nullptr;
    return o ? o->GetComponent<UIButton>() : nullptr;
  }
  // Races on `track` in race mode and wins; back in the menu afterwards.
  void WinRace(int track) {
    OpenTracks(0);
    UIButton* b = Control(menu().trackRaceSelection, TrackButton(track));
    ASSERT_TRUE(b && b->interactable) << track;
    b->Click();
    EXPECT_TRUE(Shown(Ref<SceneObject>(LoadingMenu::Instance()->sceneObject())));
    if (engine().HasScene("HouseTrack")) {
      // The race is up once its opening interstitial is over and the overlay gone.
      ASSERT_TRUE(Until([&] {
        return engine().activeScene() == "HouseTrack" && !LoadingMenu::Instance()->sceneObject()->activeSelf() &&
               house_->screen().kind == HouseAdNetwork::ScreenKind::None;
      }));
    }
    DataManager* data = DataManager::Instance();
    EXPECT_EQ(data->actualTrack, track);
    EXPECT_EQ(data->actualMode, 0);
    // What a won race pays and opens.
    cash().increaseCash(DataManager::Instance()->sceneObject()->GetComponent<CashValues>()->getTrackReward(track));
    Settings::SetInt("TrackRaceLock" + std::to_string(track + 1), 1);
    data->IncreaseRacesWonsInSession();
    PlayServicesManager::Instance()->IncrementRaceWon();
    LoadingMenu::Instance()->ShowLoadingMenu();
    engine().LoadScene("Menu");
    h_.RunFrames(1);  // the load happens at the end of the frame
    ASSERT_TRUE(Until([&] { return InMenu(); }));
  }
  // Watches one reward video to the end from the given control.
  void WatchVideo(UIButton* control) {
    ASSERT_TRUE(Until([&] { return AdmobManager::Instance()->IsRewardedVideoReady(); }));
    control->Click();
    ASSERT_TRUE(Until([&] { return house_->screen().rewarded; }));
    house_->PressClose();
    h_.RunSeconds(0.6);
  }
  const FileAnalytics& analytics() { return dynamic_cast<FileAnalytics&>(ServiceHub::Get().analytics()); }

 private:
  static Engine::Config Config(const std::filesystem::path& dir) {
    Engine::Config c;
    c.dataDir = dir;
    return c;
  }
  Harness h_;
  HouseAdNetwork* house_ = nullptr;
};

}  // namespace tq::apptest
