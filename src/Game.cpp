/*
 * Turns the command line into a running game: it declares the options, registers the scenes under
 * names with a builder for each, and creates the helper objects that some options ask for. A
 * normal run starts at the consent scene, passes through the services scene that creates the
 * managers, and reaches "Menu", whose builder either makes the menu or diverts to a race, a replay
 * or the services test. The diversions live in file-level state that RegisterGame fills and the
 * Menu builder uses up. RegisterGame must run before FirstSceneName, which answers from the demo
 * flag set there.
 */
#include "Game.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "front_end/LoadingOverlay.h"
#include "front_end/MenuAutoplayer.h"
#include "front_end/MenuPreview.h"
#include "front_end/MenuScene.h"
#include "front_end/UiKit.h"
#include "game_data/DataManager.h"
#include "game_data/GameCounts.h"
#include "game_data/GameSettings.h"
#include "game_data/LoadingMenu.h"
#include "game_data/ModeRace.h"
#include "platform/app/Application.h"
#include "platform/app/Host.h"
#include "platform/log/Log.h"
#include "platform/render/Camera.h"
#include "platform/service_hub/ServiceHub.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIFocusScope.h"
#include "props/PropTemplates.h"
#include "race/BalanceReport.h"
#include "race/HouseTrackScene.h"
#include "race/RaceAutoplay.h"
#include "race/ReplayLibrary.h"
#include "race/ReplayNotice.h"
#include "race/ReplayPlayer.h"
#include "services/AdmobManager.h"
#include "services/Autoplayer.h"
#include "services/CrashlyticsInit.h"
#include "services/FirebaseAnalyticsManager.h"
#include "services/FirebaseRemoteConfigManager.h"
#include "services/GDPRManager.h"
#include "services/GamesServiceScreen.h"
#include "services/HouseAdScreen.h"
#include "services/MenuTest.h"
#include "services/NotificationManager.h"
#include "services/PlayServicesManager.h"
#include "services/ServicesLoaderManager.h"
#include "services/WorldLeaderboard.h"
#include "world/HandlingReport.h"
#include "world/TrackDemo.h"
#include "world/World.h"

namespace tq {

namespace {

constexpr const char* kFirstScene = "Consent";
constexpr const char* kTrackDemoScene = "TrackDemo";
constexpr const char* kServicesTestScene = "ServicesTest";
bool g_demo = false;
// The Menu builder looks at this only after a direct entry has had its turn, so with both asked
// for the race or replay comes first and the test menu waits for a later Menu.
bool g_servicesMenuPending = false;
// A headless replay is watched, not played: nobody is there to answer the
// consent question, and the run exits once the replay is over.
bool g_consentNotAsked = false;

// The post-processing outlives scene loads, so only the first scene to run
// brings it in.
void BringInPostProcessing() {
  Engine& e = Engine::Current();
  if (!e.Find(kPostProcessingTemplate)) e.Instantiate(kPostProcessingTemplate);
}

// The wrapper outlives this call, so it holds its own copies of the name and the builder. The log
// line follows the builder's return, and it is written even when the Menu builder returns early to
// divert elsewhere.
void RegisterLoggedScene(Engine& engine, const std::string& name, std::function<void()> build) {
  engine.RegisterScene(name, [name, build = std::move(build)] {
    build();
    Log::Info("Scene " + name + " loaded");
  });
}

// The first scene: the loading overlay (kept for the whole run) and the
// consent check with its pop-up.
void BuildConsentScene() {
  BringInPostProcessing();
  // The player's sound and display settings, for the whole run.
  SceneObject::Create("GameSettings")->AddComponent<GameSettings>();
  BuildLoadingOverlay();

  SceneObject* popUp = ui::Canvas("GDPRPopUp", 50);
  ui::Fill(popUp, "Shade", Color(0.f, 0.f, 0.f, 0.6f));
  SceneObject* panel =
      ui::Box(popUp, "Panel", Color(0.95f, 0.95f, 0.97f, 1.f), {0.5f, 0.5f}, {0.f, 0.f}, {900.f, 520.f});
  ui::Text(panel, "Title", "Your privacy", 52.f, {0.5f, 1.f}, {0.f, -30.f}, {800.f, 80.f},
           Color(0.1f, 0.1f, 0.1f, 1.f));
  // Both variants tell the player the same things and differ in where the data is kept, so a
  // change to the wording has to be made in each.
  ui::Text(panel, "Body",
           host::kInBrowser
               ? "Torquella keeps your progress, a log of game events and crash reports in this browser's storage for "
                 "its site; none of it is sent anywhere. The ads are the game's own. Read the policy, then press "
                 "Accept to play."
               : "Torquella keeps your progress, a log of game events and crash reports in its folder on this "
                 "computer; none of it is sent anywhere. The ads are the game's own. Read the policy, then press "
                 "Accept to play.",
           30.f, {0.5f, 0.5f}, {0.f, 10.f}, {800.f, 220.f}, Color(0.15f, 0.15f, 0.15f, 1.f));

  // The manager sits on its own object and not on the pop-up, so switching the pop-up off at the
  // end leaves the manager active.
  SceneObject* managerObj = SceneObject::Create("GDPRManager");
  auto* manager = managerObj->AddComponent<Client::Managers::GDPRManager>();
  manager->GDPRPopUp = popUp;
  manager->askConsent = !g_consentNotAsked;
  // The button callbacks keep this handle rather than the raw pointer and test it at each press;
  // with the handle empty a press does nothing.
  Ref<Client::Managers::GDPRManager> ref(manager);
  ui::Button(panel, "AcceptButton", "Accept", {0.5f, 0.f}, {170.f, 40.f}, {280.f, 90.f}, [ref] {
    if (ref) ref->AcceptConsent();
  });
  UIButton* privacy =
      ui::Button(panel, "PrivacyButton", "Privacy policy", {0.5f, 0.f}, {-170.f, 40.f}, {280.f, 90.f}, [ref] {
        if (ref) ref->ShowPrivacyPolicies();
      });
  // Keys: the highlight starts on the policy, one step from Accept.
  popUp->AddComponent<UIFocusScope>()->firstFocus = Ref<UIButton>(privacy);
  // Starts hidden. The manager has the pop-up through GDPRPopUp, and nothing else in this builder
  // shows it.
  popUp->SetActive(false);
}

// Brings the services up; leaves for "Menu" once the remote values are in.
void BuildServicesLoaderScene() {
  const BuildSettings& build = ServiceHub::Get().build();
  SceneObject::Create("FirebaseRemoteConfigManager")->AddComponent<FirebaseRemoteConfigManager>();
  SceneObject::Create("CrashlyticsInit")->AddComponent<CrashlyticsInit>();
  SceneObject::Create("FirebaseAnalyticsManager")->AddComponent<FirebaseAnalyticsManager>();
  SceneObject::Create("PlayServicesManager")->AddComponent<PlayServicesManager>();
  SceneObject::Create("WorldLeaderboard")->AddComponent<WorldLeaderboard>();
  SceneObject::Create("NotificationManager")->AddComponent<NotificationManager>();
  SceneObject::Create("HouseAdScreen")->AddComponent<HouseAdScreen>();
  SceneObject::Create("GamesServiceScreen")->AddComponent<GamesServiceScreen>();

  SceneObject* adsObj = SceneObject::Create("AdmobManager");
  auto* ads = adsObj->AddComponent<AdmobManager>();
  ads->adUnitRewardId = build.Get("ad_unit_reward_id");
  ads->adUnitBannerId = build.Get("ad_unit_banner_id");
  ads->adUnitInterstitialId = build.Get("ad_unit_interstitial_id");
  ads->appId = build.Get("ad_app_id");
  // Switched off once its ids are filled in. The loader is given the whole object below, not just
  // the component, so it can reach it while inactive.
  adsObj->SetActive(false);

  // Added last, so the other managers of this scene already exist when the loader is created.
  auto* loader = SceneObject::Create("ServicesLoaderManager")->AddComponent<ServicesLoaderManager>();
  loader->_admobManager = adsObj;
}

// The developer's services test menu over a plain background, acting on the
// live ad manager and games service; its Change Scene (or the back key)
// goes on to "Menu".
void BuildServicesTestScene() {
  // The overlay is kept for the whole run and can still be up on arrival, so the scene takes it
  // down itself.
  if (LoadingMenu* overlay = LoadingMenu::Instance()) overlay->HideLoadingMenu();
  SceneObject* camObj = SceneObject::Create("TestCamera");
  auto* cam = camObj->AddComponent<Camera>();
  cam->isMain = true;
  cam->clear = CameraClear::SolidColor;
  cam->backgroundColor = Color(0.85f, 0.87f, 0.9f, 1.f);
  auto* panel = SceneObject::Create("MenuTest")->AddComponent<MenuTest>();
  // This scene creates neither manager. It borrows those made by the services scene, which is why
  // it is entered from the Menu builder and not earlier.
  panel->GPSManager = Ref<PlayServicesManager>(PlayServicesManager::Instance());
  panel->GoogleAdsManager = Ref<AdmobManager>(AdmobManager::Instance());
}

// A race chosen on the command line: the menu is skipped once, right after
// the services have started, with the data directory's progress.
struct DirectEntry {
  bool pending = false;
  // Checked option values for a race. For a replay all three are overwritten from the recording
  // before they are used.
  std::int32_t mode = 0;
  std::int32_t track = 0;
  std::int32_t car = 0;
  std::string replayFile;  // a replay to watch instead of a race
};

// One entry built on first use and shared by SetUpDirectEntry, which fills it, and
// EnterRaceDirectly, which uses it up.
DirectEntry& Direct() {
  static DirectEntry entry;
  return entry;
}

// Both limits are inclusive. A missing option gives lo silently, while text that is no number or
// lies outside the range is logged and gives lo too, so callers get a usable index either way.
// With limits 0 and 4, "3" gives 3 and "5" is reported and gives 0.
std::int32_t OptionInRange(const CommandLine& cli, const char* name, int lo, int hi) {
  if (!cli.Has(name)) return lo;
  const auto v = cli.GetInt(name);
  if (!v || *v < lo || *v > hi) {
    Log::Error(std::string("--") + name + " must be a whole number from " + std::to_string(lo) + " to " +
               std::to_string(hi) + "; using " + std::to_string(lo));
    return lo;
  }
  return static_cast<std::int32_t>(*v);
}

float AutoplaySkill(const std::string& text) {
  char* end = nullptr;
  const float f = std::strtof(text.c_str(), &end);
  // The first test catches text with no number in it, the second catches leftovers as in "0.5x".
  // Writing !(f > 0) instead of f <= 0 also turns away NaN, which strtof accepts and which fails
  // every comparison. So "0.5" and "1" pass, while "0" and "1.5" fall back to 1.
  if (end == text.c_str() || *end != '\0' || !(f > 0.f) || f > 1.f) {
    Log::Error("--autoplay-skill must be a number above 0 and at most 1; driving at 1");
    return 1.f;
  }
  return f;
}

void SetUpDirectEntry(const CommandLine& cli) {
  DirectEntry& d = Direct();
  // Starts from a blank entry, so a repeated call keeps nothing of an earlier choice.
  d = DirectEntry{};
  // A replay wins over --mode: this branch returns before mode, track and car are read, because
  // the recording supplies them.
  if (cli.Has("replay")) {
    d.replayFile = cli.Get("replay");
    d.pending = true;
    if (cli.Has("replay-speed")) {
      const std::string v = cli.Get("replay-speed");
      char* end = nullptr;
      const float speed = std::strtof(v.c_str(), &end);
      const auto& speeds = ReplayPlayer::kSpeeds;
      const bool number = end != v.c_str() && *end == '\0';
      // Exact comparison is enough here, since 0.25, 0.5, 1, 2 and 4 are all exact in binary. Text
      // such as "0.3" or "2x" ends up at end and leaves startSpeed as it was. What gets stored is
      // the position in kSpeeds, not the speed itself.
      const auto it = number ? std::find(std::begin(speeds), std::end(speeds), speed) : std::end(speeds);
      if (it == std::end(speeds)) Log::Error("--replay-speed must be 0.25, 0.5, 1, 2 or 4; playing at 1");
      else ReplayPlayer::startSpeed = static_cast<int>(it - std::begin(speeds));
    }
    return;
  }
  // Without --mode nothing becomes pending, and --track and --car go unread here; the demo reads
  // them for itself.
  if (!cli.Has("mode")) return;
  const std::string mode = cli.Get("mode");
  // An unknown name is only reported. The mode stays 0 and the entry still becomes pending, so the
  // menu is skipped all the same.
  if (const auto m = ModeFromName(mode)) d.mode = ModeValue(*m);
  else Log::Error("--mode must be race, time or free; racing");
  d.track = OptionInRange(cli, "track", 0, kTrackCount - 1);
  d.car = OptionInRange(cli, "car", 0, kCarCount - 1);
  d.pending = true;
}

// The first "Menu" after the services of a direct entry only sets up the
// shared state with the choice and goes on to the race.
bool EnterRaceDirectly() {
  DirectEntry& d = Direct();
  // False sends the caller on to its other choices; true means a race load has been requested and
  // nothing more should be built.
  if (!d.pending) return false;
  // Cleared before anything can fail, so the next Menu does not try a broken replay file again.
  d.pending = false;
  if (!d.replayFile.empty()) {
    std::string error;
    auto replay = ReplayLibrary::Load(d.replayFile, error);
    if (!replay) {
      Log::Error(error);
      ReplayNotice::Show(error);
      // In a window the player can read the notice and go on to the menu. A headless run has no
      // reader, so it asks to quit with code 1, which a calling script can detect.
      if (Engine::Current().config().headless) {
        Application::SetExitCode(1);
        Application::Quit();
      }
      return false;
    }
    // Copied out before the Queue call below, which moves the recording away.
    d.mode = replay->mode;
    d.track = replay->track;
    d.car = replay->car;
    ReplayPlayer::Queue(std::make_shared<const Replay>(std::move(*replay)));
  }
  EnsureSharedState();
  DataManager* data = DataManager::Instance();
  // A second way to find the data when Instance() gives nothing. If this fails as well, the race
  // still loads but the choice is not stored.
  if (!data) data = Engine::Current().FindObjectOfType<DataManager>(true);
  if (data) {
    data->actualMode = d.mode;
    data->actualTrack = d.track;
    data->actualCar = d.car;
  }
  // The same two steps as ButtonOption::LoadTrack: the overlay goes up first, then the scene
  // change is requested.
  if (LoadingMenu* overlay = LoadingMenu::Instance()) overlay->ShowLoadingMenu();
  Engine::Current().LoadScene(kHouseTrackScene);
  return true;
}

}  // namespace

// The middle field is the placeholder for the value, left empty for plain switches. Values are
// judged where they are read: CheckGameOptions refuses an empty --replay or a wrong --then, while
// a bad --mode, --track, --car or --autoplay-skill is logged and replaced by a default.
void AddGameOptions(CommandLine& cli) {
  cli.Add({"autoplay", "", "a built-in player presses what a player would press"});
  cli.Add({"remote-config", "URL", "address of the remote configuration (JSON object of tuning values)"});
  cli.Add({"consent-host", "URL", "scheme and host of the consent endpoint"});
  cli.Add({"games-server", "URL", "address of the games server of the world leaderboard (e.g. http://127.0.0.1:8932)"});
  // The names listed here are help text only. RegisterGame checks against MenuPreview::States(),
  // so the two have to be kept in step.
  cli.Add({"menu-preview", "STATE",
           "open the menu in one state, for screenshots (main, selection, tracks, locked, "
           "video, config, adinfo, exit, reward, noreward, nocoins, rate, thanks, newgame, options, "
           "controls, privacy, leaderboard, achievements)"});
  cli.Add({"mode", "race|time|free", "go straight to a race of this mode once the services are up"});
  cli.Add({"demo", "", "show one track driven by the autopilot against two opponents (see --track, --car)"});
  // The upper limit comes from the same constant that OptionInRange is given, so the help follows
  // when the number of tracks changes.
  cli.Add({"track", "N", "track of --mode or --demo, 0.." + std::to_string(kTrackCount - 1) + " (default 0)"});
  cli.Add({"car", "N",
           "car of --mode or --demo, 0.." + std::to_string(kCarCount - 1) +
               " (default 0; a car still locked may be raced this way, the menu offers only open cars)"});
  cli.Add({"services-menu", "", "open the services test menu (ads, games service) instead of the menu, once"});
  cli.Add({"autoplay-skill", "F",
           "with --autoplay: share of the autopilot's target speeds, 0 < F <= 1 (default 1, an able driver)"});
  cli.Add({"then", "menu|retry|next|stay", "with --autoplay: what to press on the finish pop-up (default menu)"});
  cli.Add({"handling-report", "",
           "measure the five cars (flat road and autopilot laps), print one JSON line per car and exit"});
  cli.Add({"balance-report", "",
           "race every car on every track at five autopilot skills and time-trial it, print one JSON line per car "
           "and skill and a summary, and exit"});
  cli.Add({"seeds", "N", "with --balance-report: race on seeds 1..N (default 3)"});
  cli.Add({"jobs", "N", "with --balance-report: races run at once (default: one per core)"});
  cli.Add({"quit-after-race", "",
           "print the race result as a JSON line and exit when the finish pop-up opens (race and time modes: a "
           "free ride has no finish, stop it with --frames N)"});
  cli.Add({"replay", "FILE",
           "play a recorded race (kept in the data directory's replays/ folder) once the services are up; "
           "headless, print its result line and exit"});
  cli.Add({"replay-speed", "X", "with --replay in a window: start at this speed (0.25, 0.5, 1, 2 or 4)"});
}

void RegisterGame(Engine& engine, const CommandLine& cli) {
  ServiceHub& hub = ServiceHub::Get();
  // These overrides are written before any scene is built. An option that is not given leaves the
  // existing build setting alone.
  if (cli.Has("remote-config")) hub.build().Set(build_keys::kRemoteConfigUrl, cli.Get("remote-config"));
  if (cli.Has("consent-host")) hub.build().Set(build_keys::kConsentHost, cli.Get("consent-host"));
  if (cli.Has("games-server")) hub.build().Set(build_keys::kGamesServerUrl, cli.Get("games-server"));

  RegisterLoggedScene(engine, kFirstScene, BuildConsentScene);
  RegisterLoggedScene(engine, "ServicesLoader", BuildServicesLoaderScene);
  // The order decides who goes first: the direct entry, then the test menu, then the real menu.
  // Each diversion returns without building, as another scene has already been requested.
  RegisterLoggedScene(engine, "Menu", [] {
    if (EnterRaceDirectly()) return;
    if (g_servicesMenuPending) {
      // Once, in place of the first menu; the test menu leads back to it.
      g_servicesMenuPending = false;
      Engine::Current().LoadScene(kServicesTestScene);
      return;
    }
    BuildMenuScene();
  });
  RegisterLoggedScene(engine, kServicesTestScene, BuildServicesTestScene);
  g_servicesMenuPending = cli.Has("services-menu");
  RegisterPropTemplates(engine);
  RegisterWorld(engine);
  RegisterRaceTemplates(engine);
  RegisterLoggedScene(engine, kHouseTrackScene, BuildHouseTrackScene);
  ReplayLibrary::ClearStaleTemporaries();
  SetUpDirectEntry(cli);

  g_demo = cli.Has("demo");
  // Checked like --mode's, only when the demo runs (one warning, not two).
  const int demoTrack = g_demo ? OptionInRange(cli, "track", 0, kTrackCount - 1) : 0;
  const int demoCar = g_demo ? OptionInRange(cli, "car", 0, kCarCount - 1) : 0;
  // Registered whether or not the demo was asked for; only FirstSceneName picks it. It goes to the
  // engine directly, so it writes no "loaded" line.
  engine.RegisterScene(kTrackDemoScene, [demoTrack, demoCar] {
    // In a demo the consent scene has not run first, so the post-processing has to be brought in
    // here.
    BringInPostProcessing();
    auto* demo = SceneObject::Create("TrackDemo")->AddComponent<TrackDemo>();
    demo->track = demoTrack;
    demo->car = demoCar;
  });

  if (cli.Has("autoplay")) SceneObject::Create("Autoplayer")->AddComponent<Autoplayer>();
  // With a mode given on the command line the race is chosen there, not in the menu.
  if (cli.Has("autoplay") && !cli.Has("mode")) SceneObject::Create("MenuAutoplayer")->AddComponent<MenuAutoplayer>();
  const bool headlessReplay = cli.Has("replay") && engine.config().headless;
  // BuildConsentScene reads this flag when it runs, so it must be set before the first scene is
  // built.
  g_consentNotAsked = headlessReplay;
  if (cli.Has("autoplay") || cli.Has("quit-after-race") || headlessReplay) {
    auto* driver = SceneObject::Create("RaceAutoplay")->AddComponent<RaceAutoplay>();
    // Driving and ending the run are separate jobs of one object. With --quit-after-race alone it
    // does not drive but does quit; with --replay it does not drive even under --autoplay, since
    // the recording moves the car.
    driver->drive = cli.Has("autoplay") && !cli.Has("replay");
    driver->quitAfterRace = cli.Has("quit-after-race") || headlessReplay;
    // The word is not checked here: CheckGameOptions compares it with kThenChoices, so that call
    // has to come first.
    if (cli.Has("then")) driver->then = cli.Get("then");
    if (cli.Has("autoplay-skill")) driver->skill = AutoplaySkill(cli.Get("autoplay-skill"));
  }
  if (cli.Has("menu-preview")) {
    const std::string state = cli.Get("menu-preview");
    const auto& states = MenuPreview::States();
    // An unknown state creates no MenuPreview at all, which is how the ordinary main menu comes
    // up.
    if (std::find(states.begin(), states.end(), state) == states.end()) {
      Log::Warning("Unknown menu preview '" + state + "'; showing the main menu");
    } else {
      // No video can load, so the request meets the no-video pop-up.
      if (state == "noreward") hub.ads().SetNoFill(true);
      SceneObject::Create("MenuPreview")->AddComponent<MenuPreview>()->state = state;
    }
  }
}

int CheckGameOptions(const CommandLine& cli) {
  // Options that name nothing to do: usage errors.
  std::string usage;
  // Both checks share one string, so when both fail the --then message replaces this one.
  if (cli.Has("replay") && cli.Get("replay").empty()) usage = "--replay needs the replay file to play";
  if (cli.Has("then")) {
    const std::string then = cli.Get("then");
    const auto& choices = RaceAutoplay::kThenChoices;
    if (std::find(std::begin(choices), std::end(choices), then) == std::end(choices))
      usage = "--then must be menu, retry, next or stay, not '" + then + "'";
  }
  if (!usage.empty()) {
    std::fprintf(stderr, "torquella: %s\n\n%s", usage.c_str(), cli.Usage().c_str());
    return 2;
  }
  // A replay is exempt because its mode comes from the recording and --mode is then ignored. So
  // "--mode free --quit-after-race" is refused, but passes once --replay is added.
  if (cli.Has("quit-after-race") && !cli.Has("replay") && cli.Has("mode") && cli.Get("mode") == "free") {
    std::fprintf(
        stderr, "torquella: --quit-after-race waits for a finish, and a free ride has none; stop it with --frames N\n");
    return 2;
  }
  return -1;
}

// When both reports are asked for, only the balance report runs. Since -1 stands for "no report",
// a report cannot use it as its own exit code.
int RunReport(const CommandLine& cli) {
  if (cli.Has("balance-report")) return RunBalanceReport(cli, stdout);
  if (!cli.Has("handling-report")) return -1;
  return RunHandlingReport(stdout);
}

// With --demo the run starts on the track itself, without passing through consent and services.
const char* FirstSceneName() { return g_demo ? kTrackDemoScene : kFirstScene; }

}  // namespace tq
