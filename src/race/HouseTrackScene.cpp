/*
 * Builds the race scene's objects in code and links them by hand: line triggers, screens, race and
 * time modes, replay parts, the starter and the race menu. The screen builders come first and
 * leave pointers to what they made in a Screens value; the later builders copy these into the
 * components that show, hide or fill them. Most buttons are made without an action, because the
 * object they call does not exist yet, and WireButtons connects them at the very end. The order of
 * the calls in BuildHouseTrackScene therefore matters: a builder run too early would hand on null
 * pointers. Many widgets start hidden and wait for a component to show them.
 */
#include "race/HouseTrackScene.h"

#include <string>

#include "front_end/LoadingOverlay.h"
#include "front_end/SettingsPanels.h"
#include "front_end/UiKit.h"
#include "game_data/CashValues.h"
#include "game_data/DataManager.h"
#include "game_data/GlobalCash.h"
#include "game_data/LoadingMenu.h"
#include "game_data/ModeRace.h"
#include "game_data/TrackandModesManager.h"
#include "platform/audio/MusicSource.h"
#include "platform/audio/Tunes.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Camera.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UICanvas.h"
#include "platform/ui/UIFocusScope.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIRect.h"
#include "platform/ui/UIText.h"
#include "race/CoinDisplay.h"
#include "race/CountDownPop.h"
#include "race/DrivingButtonsShown.h"
#include "race/FMSpawnCar.h"
#include "race/FinishPopUpLayout.h"
#include "race/FinishRaceOption.h"
#include "race/GhostCar.h"
#include "race/KeyHints.h"
#include "race/LapTimeManager.h"
#include "race/Minimap.h"
#include "race/OrbitCamera.h"
#include "race/RaceClock.h"
#include "race/RaceGaps.h"
#include "race/RaceHud.h"
#include "race/RaceMode.h"
#include "race/ReplayControls.h"
#include "race/ReplayPlayer.h"
#include "race/ReplayRecorder.h"
#include "race/Speedometer.h"
#include "race/StartRace.h"
#include "race/TouchButtonsLayout.h"
#include "race/TrackHalfLapTrigger.h"
#include "race/TrackLapTrigger.h"
#include "race/TrackManager.h"
#include "race/WrongWayNotice.h"
#include "vehicle/CarTemplates.h"
#include "vehicle/MobileControls.h"
#include "world/TrackLibrary.h"

namespace tq {

namespace house_track_scene {

// Line volumes: wide enough for the road and its verges, deep enough that a
// car at top speed cannot step over them.
constexpr Vec3 kLineSize{28.f, 8.f, 2.f};
// Raised so that the box reaches from 1 below the line's origin to 7 above it (3 - 4 and 3 + 4),
// which still catches a car where the road dips a little or the car jumps low.
constexpr Vec3 kLineCenter{0.f, 3.f, 0.f};

// The box is a child of the line object, so moving the line onto a track moves its trigger as
// well. As a trigger it reports cars without stopping them.
SceneObject* LineVolume(const std::string& name, SceneObject* parent) {
  SceneObject* o = SceneObject::Create(name, parent);
  auto* box = o->AddComponent<BoxCollider>();
  box->setSize(kLineSize);
  box->setCenter(kLineCenter);
  box->setIsTrigger(true);
  return o;
}

// Carries the widgets from the builders that make them to those that link them. It lives only
// while the scene is being built, so components must take their own copies of the pointers. It
// starts with null in each field, and a field may be read only after the builder that fills it has
// run.
struct Screens {
  SceneObject* hud;
  SceneObject* topUI;
  SceneObject* raceInfo;
  SceneObject* positionInfo;
  UIText* position;
  UIText* raceTime;
  UIText* lapTimes;
  SceneObject* lapInterface;
  SceneObject* lapCount;
  SceneObject* clock;
  SceneObject* minute;
  SceneObject* second;
  SceneObject* milli;
  UIText* trialBest;
  SceneObject* ghostGap;
  UIText* ghostGapText;
  SceneObject* noticeBox;
  UIText* notice;
  SceneObject* wrongWay;
  SceneObject* pause;
  SceneObject* countDown;
  SceneObject* controls;
  SceneObject* finish;
  SceneObject* posDisplay;
  SceneObject* pointsDisplay;
  SceneObject* timeDisplay;
  SceneObject* lapsDisplay;
  SceneObject* bestDisplay;
  SceneObject* retry;
  SceneObject* next;
  SceneObject* reward;
  SceneObject* completed;
  SceneObject* rewardCoins;
  SceneObject* finishMenu;
  SceneObject* watch;
  SceneObject* config;
  SceneObject* soundOn;
  SceneObject* soundOff;
  UIButton* restart;
  SceneObject* revoke;
  UIText* keysText;
};

constexpr float kBarHeight = 96.f;

// The race screen's top bar: pause button, the race clock with the lap
// strip under the bar, coins.
void BuildTopBar(SceneObject* canvas, Screens& s) {
  SceneObject* bar = ui::Box(canvas, "TopUI", ui::kBar, {0.5f, 1.f}, {0.f, 0.f}, {1280.f, kBarHeight});
  // Stretched between the left and right edges, so the width in sizeDelta is an addition to the
  // screen's width: 0 makes the bar exactly as wide as the screen, and the 1280 given above no
  // longer counts.
  bar->GetComponent<UIRect>()->SetAnchors({0.f, 1.f}, {1.f, 1.f});
  bar->GetComponent<UIRect>()->sizeDelta = {0.f, kBarHeight};
  s.topUI = bar;
  s.pause = ui::Button(bar, "PauseButton", "II", {0.f, 0.5f}, {24.f, 0.f}, {76.f, 76.f}, ui::kGrey, nullptr, 34.f)
                ->sceneObject();

  // Coins, top right.
  SceneObject* coins = ui::Group(bar, "Coins", {1.f, 0.5f}, {-24.f, 0.f}, {220.f, 70.f});
  ui::Box(coins, "Back", ui::kBacking, {0.5f, 0.5f}, {0.f, 0.f}, {220.f, 64.f}, 32.f);
  SceneObject* coin = ui::Box(coins, "Coin", ui::kGold, {0.f, 0.5f}, {8.f, 0.f}, {50.f, 50.f});
  coin->GetComponent<UIImage>()->circleMask = true;
  ui::Label(coin, "Mark", "$", 34.f, {0.5f, 0.5f}, {0.f, 0.f}, {50.f, 50.f}, ui::kRaceCoinMark);
  UIText* count = ui::Label(coins, "CoinCount", "0", 40.f, {1.f, 0.5f}, {-18.f, 0.f}, {150.f, 64.f});
  count->alignment = TextAnchor::MiddleRight;
  coins->AddComponent<CoinDisplay>()->label = count;

  // Live position, right of the pause button: "1st" and "/3".
  SceneObject* place = ui::Group(bar, "PositionInfo", {0.f, 0.5f}, {116.f, 0.f}, {180.f, 80.f});
  s.positionInfo = place;
  ui::Box(place, "Back", ui::kBacking, {0.5f, 0.5f}, {0.f, 0.f}, {180.f, 64.f}, 16.f);
  s.position = ui::Label(place, "PositionLabel", "3rd", 50.f, {0.f, 0.5f}, {14.f, 0.f}, {100.f, 64.f}, ui::kGold);
  s.position->alignment = TextAnchor::MiddleRight;
  // The "/3" is fixed text, and its label is not passed on through Screens as the position label
  // is. A different number of racers needs a change here as well.
  UIText* of = ui::Label(place, "PositionOf", "/3", 32.f, {1.f, 0.5f}, {-12.f, -4.f}, {56.f, 50.f});
  of->alignment = TextAnchor::MiddleLeft;

  // Race clock left of the coins; last and best lap on a strip under the bar.
  SceneObject* info = ui::Group(bar, "RaceInfo", {1.f, 0.5f}, {-260.f, 0.f}, {200.f, 80.f});
  s.raceInfo = info;
  ui::Box(info, "Back", ui::kBacking, {0.5f, 0.5f}, {0.f, 0.f}, {200.f, 64.f}, 16.f);
  s.raceTime = ui::Label(info, "RaceTime", "0:00.0", 44.f, {0.5f, 0.5f}, {0.f, 0.f}, {190.f, 64.f});
  // The info group ends 260 from the right edge and the strip is pushed 236 back towards it, which
  // leaves 24: the same margin as the coins above.
  SceneObject* strip = ui::Box(info, "LapStrip", ui::kBar, {1.f, 0.f}, {236.f, -52.f}, {470.f, 46.f}, 14.f);
  s.lapTimes =
      ui::Label(strip, "LapTimes", "Last -:--.--   Best -:--.--", 28.f, {0.5f, 0.5f}, {0.f, 0.f}, {460.f, 44.f});
  // Other parts read this bar's state as a sign that the race is running: FinishRaceOption opens
  // the pause only while it is shown. Showing it early would allow a pause during the countdown.
  bar->SetActive(false);
}

// The lap label and the time-trial clock have their own backing: they show
// from the build on, through the countdown, before the top bar comes.
void BuildHud(SceneObject* canvas, Screens& s) {
  SceneObject* hud = ui::Group(canvas, "RaceHud");
  s.hud = hud;

  // Lap label: child 0 the current lap (sits in the blanks of the total),
  // child 1 the total "Lap:   /N".
  SceneObject* lap = ui::Box(hud, "LapInterface", ui::kBacking, {0.5f, 1.f}, {0.f, -11.f}, {300.f, 74.f}, 16.f);
  s.lapInterface = lap;
  s.lapCount =
      ui::Label(lap, "LapNumber", "1", 50.f, {0.5f, 0.5f}, {24.f, 0.f}, {60.f, 70.f}, ui::kGold)->sceneObject();
  ui::Label(lap, "LapTotal", "Lap:   /3", 50.f, {0.5f, 0.5f}, {0.f, 0.f}, {360.f, 70.f});
  // The lap label has the same spot at the top as the clock built next, and both start hidden, so
  // only one of them should be shown at a time.
  lap->SetActive(false);

  // Clock: minutes : seconds . tenths, and this track's best time under it.
  SceneObject* clock = ui::Box(hud, "ClockInterface", ui::kBacking, {0.5f, 1.f}, {0.f, -11.f}, {330.f, 74.f}, 16.f);
  s.clock = clock;
  // Minutes, seconds and the last part are separate labels at fixed places, 105 to either side of
  // the middle, with the signs between them at 52. Changing digits therefore never shift the colon
  // or the dot.
  s.minute = ui::Label(clock, "MinuteBox", "00", 52.f, {0.5f, 0.5f}, {-105.f, 0.f}, {80.f, 70.f})->sceneObject();
  ui::Label(clock, "Colon", ":", 52.f, {0.5f, 0.5f}, {-52.f, 2.f}, {24.f, 70.f});
  s.second = ui::Label(clock, "SecondBox", "00", 52.f, {0.5f, 0.5f}, {0.f, 0.f}, {80.f, 70.f})->sceneObject();
  ui::Label(clock, "Dot", ".", 52.f, {0.5f, 0.5f}, {52.f, 0.f}, {24.f, 70.f});
  s.milli =
      ui::Label(clock, "MilliBox", "00", 52.f, {0.5f, 0.5f}, {105.f, 0.f}, {80.f, 70.f}, ui::kGold)->sceneObject();
  SceneObject* best = ui::Box(clock, "BestStrip", ui::kBar, {0.5f, 0.f}, {0.f, -50.f}, {300.f, 46.f}, 14.f);
  s.trialBest = ui::Label(best, "TrialBest", "Best -:--.--", 28.f, {0.5f, 0.5f}, {0.f, 0.f}, {290.f, 44.f}, ui::kGold);
  // The gap to the ghost at the last checkpoint, under the best time.
  SceneObject* gap = ui::Box(clock, "GhostGap", ui::kBar, {0.5f, 0.f}, {0.f, -100.f}, {200.f, 46.f}, 14.f);
  s.ghostGap = gap;
  s.ghostGapText = ui::Label(gap, "GhostGapText", "+0.00", 32.f, {0.5f, 0.5f}, {0.f, 0.f}, {190.f, 44.f});
  // GhostCar shows and hides this box by itself, but as a child of the clock it can be seen only
  // while the clock is shown.
  gap->SetActive(false);
  clock->SetActive(false);

  // Rivals finishing ahead: a short notice below the bar.
  SceneObject* noticeBox = ui::Box(hud, "RivalNotice", ui::kBar, {0.5f, 1.f}, {0.f, -170.f}, {760.f, 64.f}, 18.f);
  s.noticeBox = noticeBox;
  s.notice = ui::Label(noticeBox, "NoticeText", "", 34.f, {0.5f, 0.5f}, {0.f, 0.f}, {740.f, 60.f}, ui::kGold);
  // Starts hidden with an empty text; RaceHud gets both the box and the label, so it can fill the
  // text before showing the box.
  noticeBox->SetActive(false);

  // Driving round the wrong way: in the middle of the view, clear of the notices above.
  SceneObject* wrongWay = ui::Box(hud, "WrongWay", ui::kBar, {0.5f, 0.5f}, {0.f, -20.f}, {440.f, 84.f}, 18.f);
  ui::Label(wrongWay, "WrongWayText", "Wrong way", 50.f, {0.5f, 0.5f}, {0.f, 0.f}, {420.f, 80.f}, ui::kGold);
  wrongWay->SetActive(false);
  s.wrongWay = wrongWay;

  // The track's map and the gaps under it, at the left below the top bar:
  // clear of the driving buttons at the foot of a phone's screen too.
  auto* map = hud->AddComponent<Minimap>();
  // The offsets run down the left edge: the bar ends at 96, the map covers 110 to 300 and the gaps
  // box starts at 306. A taller bar or map means moving what lies below it.
  map->map = ui::Box(hud, "Minimap", ui::kBacking, {0.f, 1.f}, {24.f, -110.f}, {190.f, 190.f}, 16.f);
  auto* gaps = hud->AddComponent<RaceGaps>();
  SceneObject* gapBox = ui::Box(hud, "RaceGaps", ui::kBar, {0.f, 1.f}, {24.f, -306.f}, {190.f, 64.f}, 14.f);
  gaps->box = gapBox;
  gaps->ahead = ui::Label(gapBox, "GapAhead", "AHEAD  -", 24.f, {0.5f, 0.5f}, {0.f, 15.f}, {180.f, 30.f});
  gaps->behind =
      ui::Label(gapBox, "GapBehind", "BEHIND  -", 24.f, {0.5f, 0.5f}, {0.f, -15.f}, {180.f, 30.f}, ui::kLightText);
  // Only the box is switched off. RaceGaps itself sits on the HUD object, so it can go on working
  // and show the box when there is something to tell.
  gapBox->SetActive(false);
  // The speed at the foot, between the driving buttons.
  auto* speed = hud->AddComponent<Speedometer>();
  speed->box = ui::Box(hud, "Speedometer", ui::kBacking, {0.5f, 0.f}, {0.f, 16.f}, {210.f, 58.f}, 16.f);
  speed->label = ui::Label(speed->box.get(), "SpeedText", "0 km/h", 36.f, {0.5f, 0.5f}, {0.f, 0.f}, {200.f, 56.f});
}

// Held buttons report finger down and up; several may be held at once.
void HoldButton(SceneObject* panel, MobileControls* mc, const std::string& name, const std::string& text, Vec2 anchor,
                Vec2 offset, Vec2 size) {
  // No click action is given: a click would come once, while driving needs to know when the finger
  // goes down and when it lifts. The two listeners below report these moments under the button's
  // name.
  UIButton* b = ui::Button(panel, "Button_" + name, text, anchor, offset, size, ui::kControl, nullptr, 46.f);
  // The listeners outlive this call, so they keep a Ref, checked on each press, and a copy of the
  // name. A plain reference to the name would dangle once the function returns.
  Ref<MobileControls> ref(mc);
  b->onPointerDown.AddListener([ref, name] {
    if (MobileControls* m = ref.get()) m->PressButton(name);
  });
  b->onPointerUp.AddListener([ref, name] {
    if (MobileControls* m = ref.get()) m->ReleaseButton(name);
  });
  b->pressedColor = Color(2.2f, 2.2f, 2.2f, 1.6f);
}

// Splits the driving controls into a panel, which the race shows and hides as a whole, and a group
// inside it, which follows the player's choice. The buttons are seen only while both are active,
// so hiding one level does not disturb the state of the other.
void BuildControls(SceneObject* canvas, Screens& s) {
  SceneObject* panel = ui::Group(canvas, "CarControlUI");
  auto* mc = panel->AddComponent<MobileControls>();
  s.controls = panel;
  SceneObject* group = ui::Group(panel, "DrivingButtons");
  const Vec2 big{150.f, 150.f};
  HoldButton(group, mc, "left", "<", {0.f, 0.f}, {40.f, 40.f}, big);
  HoldButton(group, mc, "right", ">", {0.f, 0.f}, {220.f, 40.f}, big);
  HoldButton(group, mc, "brake", "BRAKE", {1.f, 0.f}, {-220.f, 40.f}, {150.f, 150.f});
  HoldButton(group, mc, "accelerate", "GAS", {1.f, 0.f}, {-40.f, 40.f}, {150.f, 190.f});
  // A jump is a single event, so this button uses a plain click. It sits above GAS, which ends at
  // 40 + 190 = 230; starting at 250 leaves 20 between them.
  ui::Button(group, "Button_jump", "JUMP", {1.f, 0.f}, {-40.f, 250.f}, {150.f, 100.f}, ui::kControl,
             ui::Call(mc, &MobileControls::PressJump), 34.f);
  group->AddComponent<TouchButtonsLayout>();
  // Sits on the panel, not on the group it hides: on the group it would be switched off together
  // with the buttons and could not bring them back.
  auto* shown = panel->AddComponent<DrivingButtonsShown>();
  shown->buttons = group;
  shown->controls = mc;
  panel->SetActive(false);
}

// The first race's keys, top left: clear of the car, the countdown and the
// driving buttons.
void BuildKeyHints(SceneObject* canvas, SceneObject*& overlay, UIText*& text) {
  // Handed back through two references and not through Screens, as only BuildHudParts needs them,
  // for KeyHints.
  overlay = ui::Box(canvas, "KeyHints", ui::kBar, {0.f, 1.f}, {24.f, -112.f}, {620.f, 190.f}, 20.f);
  text = ui::Label(overlay, "KeyHintsText", "", 28.f, {0.5f, 0.5f}, {0.f, 0.f}, {600.f, 180.f});
  overlay->SetActive(false);
}

// Lines stack under the headline and the buttons shown form one centred
// row (FinishPopUpLayout); the offsets given here are placeholders.
void BuildFinishPopUp(SceneObject* canvas, Screens& s) {
  SceneObject* popUp = ui::Group(canvas, "FinishUI");
  ui::Fill(popUp, "Shade", ui::kShade);
  SceneObject* panel = ui::Box(popUp, "Panel", ui::kPanel, {0.5f, 0.5f}, {0.f, -40.f}, {760.f, 560.f}, 28.f);
  // Clear of the banner strip at the top of the screen.
  SceneObject* ribbon = ui::Box(panel, "Ribbon", ui::kOrange, {0.5f, 1.f}, {0.f, 10.f}, {520.f, 84.f}, 22.f);
  // The headline has its own ribbon and is not among the layout's lines, so it stays in place
  // whatever is shown below it. The layout's default top distance of 100 keeps the first line
  // clear of the ribbon.
  s.posDisplay =
      ui::Label(ribbon, "PosDisplay", "Position: 1", 52.f, {0.5f, 0.5f}, {0.f, 0.f}, {500.f, 80.f})->sceneObject();
  const Vec2 top{0.5f, 1.f};
  s.pointsDisplay = ui::Label(panel, "PointsDisplay", "", 36.f, top, {}, {700.f, 46.f}, ui::kGold)->sceneObject();
  s.timeDisplay = ui::Label(panel, "TimeDisplay", "", 34.f, top, {}, {700.f, 44.f})->sceneObject();
  UIText* laps = ui::Label(panel, "LapsDisplay", "", 26.f, top, {}, {700.f, 36.f}, ui::kLightText);
  s.lapsDisplay = laps->sceneObject();
  s.bestDisplay = ui::Label(panel, "BestDisplay", "", 30.f, top, {}, {700.f, 42.f}, ui::kGold)->sceneObject();
  s.completed = ui::Label(panel, "CompletedMode", "You have completed every track of this mode!", 30.f, top, {},
                          {700.f, 42.f}, Color::Hex(0x9fe6a0))
                    ->sceneObject();
  s.rewardCoins = ui::Label(panel, "RewardCoins", "+100 coins from the video!", 32.f, top, {}, {700.f, 42.f}, ui::kGold)
                      ->sceneObject();
  // Made without an action, like the other buttons of this pop-up: FinishRaceOption and
  // ReplayControls are created later, and WireButtons links them then.
  s.reward = ui::Button(panel, "ButtonReward", "Watch a video: +100", top, {}, {420.f, 76.f}, ui::kGreen, nullptr)
                 ->sceneObject();
  s.finishMenu =
      ui::Button(panel, "MenuButton", "Menu", {0.5f, 0.f}, {0.f, 36.f}, {240.f, 96.f}, ui::kGrey, nullptr, 38.f)
          ->sceneObject();
  s.retry =
      ui::Button(panel, "RetryButton", "Retry", {0.5f, 0.f}, {0.f, 36.f}, {240.f, 96.f}, ui::kOrange, nullptr, 38.f)
          ->sceneObject();
  s.next = ui::Button(panel, "NextRaceButton", "Next race", {0.5f, 0.f}, {0.f, 36.f}, {240.f, 96.f}, ui::kBlue, nullptr,
                      38.f)
               ->sceneObject();
  auto* layout = panel->AddComponent<FinishPopUpLayout>();
  // The order here is the order on screen. The reward button is listed with the lines, so it
  // stacks under them at full width and does not join the button row.
  for (SceneObject* line :
       {s.pointsDisplay, s.timeDisplay, s.lapsDisplay, s.bestDisplay, s.completed, s.rewardCoins, s.reward})
    layout->lines.emplace_back(line);
  s.watch = ui::Button(panel, "WatchReplayButton", "Watch replay", {0.5f, 0.f}, {0.f, 36.f}, {240.f, 96.f}, ui::kGrey,
                       nullptr, 34.f)
                ->sceneObject();
  s.watch->SetActive(false);
  // Buttons that are hidden when the pop-up shows are skipped by the layout, so the list can hold
  // each candidate and the rest still forms a centred row without holes.
  for (SceneObject* b : {s.finishMenu, s.watch, s.retry, s.next}) layout->buttons.emplace_back(b);
  // A time trial is there to be driven again: Retry first.
  for (SceneObject* b : {s.retry, s.finishMenu, s.watch, s.next}) layout->trialButtons.emplace_back(b);
  // With four buttons the row is 4 x 240 + 3 x 28 = 1044 wide, and 32 of room on each side makes
  // the panel 1108. Two buttons need only 508 + 64 = 572, so the panel keeps its built 760.
  layout->buttonGap = 28.f;
  // The buttons stand 36 above the panel's foot and are 96 high, so they reach up to 132; 160
  // leaves 28 above them, besides the gap that follows the last line.
  layout->roomBelow = 160.f;
  // Keys: the highlight rests on going on (next race, else retry, else menu;
  // in a time trial retry first).
  auto* scope = popUp->AddComponent<UIFocusScope>();
  scope->layer = 1;
  const Ref<SceneObject> onwards[] = {Ref<SceneObject>(s.next), Ref<SceneObject>(s.retry),
                                      Ref<SceneObject>(s.finishMenu)};
  const Ref<SceneObject> again(s.retry);
  // Runs long after this function has returned, so it holds its own copies of the Refs. The mode
  // is read at each call, because the scene is built once but may be used for several races.
  // Hidden buttons are passed over; if none is shown, the answer is null.
  scope->preferredFocus = [onwards, again]() -> UIButton* {
    const DataManager* data = DataManager::Instance();
    if (data && data->actualMode == ModeValue(ModeRace::Time) && again && again->activeInHierarchy())
      return again->GetComponent<UIButton>();
    for (const Ref<SceneObject>& o : onwards)
      if (o && o->activeInHierarchy()) return o->GetComponent<UIButton>();
    return nullptr;
  };
  s.completed->SetActive(false);
  s.rewardCoins->SetActive(false);
  s.reward->SetActive(false);
  s.next->SetActive(false);
  // The parts above are switched off one by one as well, so that opening the pop-up reveals only
  // what the race's mode has chosen to show. FinishRaceOption takes this object being active as
  // the sign that the race is over.
  popUp->SetActive(false);
  s.finish = popUp;
}

// Settings in rows of three, the keys, then the way out: back to the menu
// and, last in reading order, back to the race. The bottom row is centred
// whether the revoke button is shown or not.
void BuildConfigPopUp(SceneObject* canvas, Screens& s) {
  SceneObject* popUp = ui::Group(canvas, "ConfigPopUp");
  ui::Fill(popUp, "Shade", ui::kShade);
  // Below the banner strip, which the pause shows; short enough for a phone.
  SceneObject* panel = ui::Box(popUp, "Panel", ui::kPanel, {0.5f, 0.5f}, {0.f, -36.f}, {1120.f, 500.f}, 28.f);
  ui::Label(panel, "Title", "Paused", 50.f, {0.5f, 1.f}, {0.f, -14.f}, {600.f, 70.f});
  const Vec2 size{340.f, 74.f};
  // Turns a grid place into an offset from the panel's top centre. Columns 0 to 2 give x = -360, 0
  // and 360, rows 0 and 1 give y = -96 and -186, so at(2, 1) is (360, -186). With buttons of 340
  // by 74 this leaves 20 between columns and 16 between rows.
  auto at = [](int column, int row) { return Vec2{-360.f + 360.f * static_cast<float>(column), -96.f - 90.f * row}; };
  s.soundOn =
      ui::Button(panel, "SoundOnButton", "Music: on", {0.5f, 1.f}, at(0, 0), size, ui::kGreen, nullptr)->sceneObject();
  // Shares its place with the button above. FinishRaceOption shows one and hides the other when
  // the scene wakes and after each change, so the two never cover each other in use.
  s.soundOff =
      ui::Button(panel, "SoundOffButton", "Music: off", {0.5f, 1.f}, at(0, 0), size, ui::kGrey, nullptr)->sceneObject();
  s.restart = ui::Button(panel, "RestartButton", "Restart", {0.5f, 1.f}, at(1, 0), size, ui::kOrange, nullptr);
  // Needed for the free ride, where ShowConfiguration makes the button inactive but leaves it
  // visible.
  s.restart->disabledColor = Color(0.5f, 0.5f, 0.5f, 0.45f);
  // Built before the Options and Controls buttons, whose actions need the finished panels. They
  // belong to the pop-up, not to its inner panel, so the inner panel's layout does not touch them.
  const SettingsPanels panels = BuildSettingsPanels(popUp);
  ui::Button(panel, "OptionsButton", "Options", {0.5f, 1.f}, at(2, 0), size, ui::kBlue, OpenPanel(panels.options));
  ui::Button(panel, "LeaderboardButton", "Leaderboard", {0.5f, 1.f}, at(0, 1), size, ui::kBlue, nullptr);
  ui::Button(panel, "AchievementsButton", "Achievements", {0.5f, 1.f}, at(1, 1), size, ui::kBlue, nullptr);
  ui::Button(panel, "ControlsButton", "Controls", {0.5f, 1.f}, at(2, 1), size, ui::kBlue, OpenPanel(panels.controls));
  // Fills the space between the grid and the bottom row: the second row ends at 186 + 74 = 260 and
  // the bottom row starts at 500 - 28 - 84 = 388, while this text covers 278 to 374. A longer text
  // needs a taller panel.
  UIText* keys = ui::Label(panel, "KeysText", "", 24.f, {0.5f, 1.f}, {0.f, -278.f}, {1080.f, 96.f}, ui::kLightText);
  s.keysText = keys;
  const Vec2 low{0.5f, 0.f};
  const Vec2 wide{240.f, 84.f};
  SceneObject* privacy =
      ui::Button(panel, "PrivacyButton", "Privacy policy", low, {0.f, 28.f}, wide, ui::kGrey, nullptr, 26.f)
          ->sceneObject();
  s.revoke = ui::Button(panel, "RevokeButton", "Revoke consent", low, {0.f, 28.f}, wide, ui::kRed, nullptr, 26.f)
                 ->sceneObject();
  SceneObject* menu =
      ui::Button(panel, "MenuButton", "Main menu", low, {0.f, 28.f}, wide, ui::kGrey, nullptr, 32.f)->sceneObject();
  SceneObject* close =
      ui::Button(panel, "CloseButton", "Resume", low, {0.f, 28.f}, wide, ui::kGreen, nullptr, 32.f)->sceneObject();
  // Only the button row of the layout is used. With no lines and roomBelow at 0 the panel keeps
  // its height, and with no trial buttons the row is the same in each mode. Four buttons take 4 x
  // 240 + 3 x 24 = 1032, with side room 1096, which fits the 1120 without widening.
  auto* row = panel->AddComponent<FinishPopUpLayout>();
  for (SceneObject* b : {privacy, s.revoke, menu, close}) row->buttons.emplace_back(b);
  row->buttonGap = 24.f;
  // Keys: the highlight rests on Resume; the back key stays the scene's.
  auto* scope = popUp->AddComponent<UIFocusScope>();
  scope->layer = 2;
  // If this scope took the back key for itself, FinishRaceOption::Update would count the race as
  // covered, and neither back nor the pause key would close the pop-up.
  scope->firstFocus = Ref<UIButton>(close->GetComponent<UIButton>());
  // Shown by ShowConfiguration only when a given consent is stored.
  s.revoke->SetActive(false);
  popUp->SetActive(false);
  s.config = popUp;
}

// A replay's own controls, on a bar at the bottom (nobody drives a replay,
// so the driving buttons are not there), the keys over it; and the free
// orbit camera, off until chosen.
ReplayControls* BuildReplayControls(const Screens& s) {
  SceneObject* canvas = ui::Canvas("ReplayCanvas", 20);
  SceneObject* bar = ui::Box(canvas, "ReplayBar", ui::kBar, {0.5f, 0.f}, {0.f, 14.f}, {1250.f, 92.f}, 22.f);
  // Sits on the canvas and not on the bar, so it stays active and can react while the bar is
  // hidden.
  auto* controls = canvas->AddComponent<ReplayControls>();
  controls->bar = bar;
  const Vec2 left{0.f, 0.5f};
  controls->stateText = ui::Label(bar, "ReplayState", "REPLAY", 28.f, left, {18.f, 0.f}, {360.f, 80.f}, ui::kGold);
  controls->stateText->alignment = TextAnchor::MiddleLeft;
  controls->timeText = ui::Label(bar, "ReplayTime", "0:00.0", 30.f, left, {372.f, 0.f}, {200.f, 80.f});
  // The offsets are left edges along the bar of 1250: slower 580 to 660, speed 662 to 742, faster
  // 744 to 824, then pause at 838, camera at 986 and menu from 1134 to 1234. Widening one means
  // moving those to its right.
  const Vec2 small{80.f, 70.f};
  ui::Button(bar, "SlowerButton", "<<", left, {580.f, 0.f}, small, ui::kGrey,
             ui::Call(controls, &ReplayControls::Slower), 32.f);
  controls->speedText = ui::Label(bar, "ReplaySpeed", "1x", 32.f, left, {662.f, 0.f}, {80.f, 80.f}, ui::kGold);
  ui::Button(bar, "FasterButton", ">>", left, {744.f, 0.f}, small, ui::kGrey,
             ui::Call(controls, &ReplayControls::Faster), 32.f);
  const Vec2 wide{140.f, 70.f};
  controls->pauseButton = ui::Button(bar, "ReplayPauseButton", "Pause", left, {838.f, 0.f}, wide, ui::kBlue,
                                     ui::Call(controls, &ReplayControls::TogglePause), 30.f)
                              ->sceneObject();
  // In the same place as the pause button, so ReplayControls has to show one of the two at a time;
  // this one starts hidden.
  controls->againButton = ui::Button(bar, "ReplayAgainButton", "Again", left, {838.f, 0.f}, wide, ui::kGreen,
                                     ui::Call(controls, &ReplayControls::WatchReplay), 30.f)
                              ->sceneObject();
  controls->againButton->SetActive(false);
  ui::Button(bar, "ReplayCameraButton", "Camera", left, {986.f, 0.f}, wide, ui::kGrey,
             ui::Call(controls, &ReplayControls::NextCamera), 30.f);
  // The only button here without an action: its target, FinishRaceOption, does not exist yet,
  // while the others call the controls made above.
  controls->menuButton =
      ui::Button(bar, "ReplayMenuButton", "Menu", left, {1134.f, 0.f}, {100.f, 70.f}, ui::kGrey, nullptr, 30.f)
          ->sceneObject();
  SceneObject* keys = ui::Box(bar, "ReplayKeys", ui::kBar, {0.5f, 1.f}, {0.f, 40.f}, {1000.f, 40.f}, 12.f);
  controls->keysText = ui::Label(keys, "ReplayKeysText",
                                 "Space pause    Left / Right speed    C camera    drag the free camera    Up / Down "
                                 "nearer, further",
                                 22.f, {0.5f, 0.5f}, {0.f, 0.f}, {990.f, 38.f}, ui::kLightText);
  controls->keysObject = keys;
  bar->SetActive(false);

  SceneObject* orbit = SceneObject::Create("ReplayOrbitCamera");
  auto* cam = orbit->AddComponent<Camera>();
  cam->fieldOfView = 60.f;
  cam->farClip = 1500.f;
  orbit->AddComponent<OrbitCamera>();
  // The whole object is off, so neither the camera nor its steering runs beside the race's own
  // camera until the free view is chosen.
  orbit->SetActive(false);
  controls->orbitCamera = orbit;
  // These come from the finish pop-up and the top bar, so both must have been built before this
  // function is called.
  controls->finishPopUp = s.finish;
  controls->watchButton = s.watch;
  controls->racePause = s.pause;
  return controls;
}

}  // namespace house_track_scene

// Registers a recipe, not an object: the function runs when the template is instantiated, and each
// run makes a fresh spawner. The race scene refers to it only by name, so it has to be registered
// before a free ride asks for it.
void RegisterRaceTemplates(Engine& engine) {
  engine.RegisterTemplate(kSpawnChairTemplate, [](SceneObject& root) {
    root.setName(kSpawnChairTemplate);
    const Pose p = FreeRideSpawnerPose();
    root.transform().setPositionAndRotation(p.position, p.rotation);
    auto* spawner = root.AddComponent<FMSpawnCar>();
    for (int i = 0; i < kOpponentCount; ++i) spawner->oppList.push_back(OpponentTemplateName(i));
    // One slot for each car the spawner may release, 10 with the default limit. Raising carLimit
    // later without resizing this list would leave the extra cars without a slot.
    spawner->oppInstanceList.resize(static_cast<std::size_t>(spawner->carLimit));
  });
}

// Lets the race scene start without the menu having run first. Each shared object is made only if
// it is missing, so data brought from another scene is kept. The cash components are not checked
// on their own: they are taken to come with the DataManager.
void EnsureSharedState() {
  if (!DataManager::Instance()) {
    SceneObject* data = SceneObject::Create("DataManager");
    data->AddComponent<DataManager>();
    data->AddComponent<GlobalCash>();
    data->AddComponent<CashValues>();
  }
  if (!TrackandModesManager::Instance())
    SceneObject::Create("TrackandModesManager")->AddComponent<TrackandModesManager>();
  if (!LoadingMenu::Instance()) BuildLoadingOverlay();
}

namespace house_track_scene {

// Gives the TrackManager template names instead of built objects, so no track or car is created at
// this point. It also receives the two lines, which it can then move onto the chosen track.
SceneObject* BuildTrackManager(const Screens& s, SceneObject* finishLine, SceneObject* halfLine,
                               SceneObject* lapTriggerObj, SceneObject* freeStart) {
  SceneObject* managerObj = SceneObject::Create("TrackManager");
  auto* tm = managerObj->AddComponent<TrackManager>();
  // The three lists are filled in step, so one track number picks the matching entry in each:
  // index 2 means the road, the checkpoints and the obstacles of the same track.
  for (int i = 0; i < kTrackCount; ++i) {
    tm->trackList.push_back(TrackTemplateName(i));
    tm->checkpointList.push_back(CheckpointTemplateName(i));
    tm->obstaclesList.push_back(ObstacleTemplateName(i));
  }
  for (int i = 0; i < kCarCount; ++i) tm->carList.push_back(CarTemplateName(i));
  for (int i = 0; i < kOpponentCount; ++i) tm->oppList.push_back(OpponentTemplateName(i));
  tm->FinishLapLine = finishLine;
  tm->HalfLapLine = halfLine;
  tm->LapTrigger = lapTriggerObj;
  tm->controls = s.controls;
  tm->checkpointFM = kFreeRideCheckpoints;
  tm->ramps = kFreeRideRamps;
  tm->startPostion = freeStart;
  tm->spawnchair = kSpawnChairTemplate;
  return managerObj;
}

// Race mode and time mode are given the same finish pop-up and its labels, so only the mode being
// driven may write to them. What differs is the display during the race: this one gets the lap
// label.
RaceMode* BuildRaceMode(const Screens& s, SceneObject* lapTriggerObj) {
  auto* race = SceneObject::Create("RaceModeManager")->AddComponent<RaceMode>();
  race->lapInterface = s.lapInterface;
  race->IUFinishRaceMode = s.finish;
  race->topUI = s.topUI;
  race->IUCar = s.controls;
  race->posDisplay = s.posDisplay;
  race->pointsDisplay = s.pointsDisplay;
  race->retryButton = s.retry;
  race->completedMode = s.completed;
  race->nextRaceButton = s.next;
  race->TrackLapTrigger = lapTriggerObj;
  race->ButtonReward = s.reward;
  race->RewardCoins = s.rewardCoins;
  return race;
}

// The counterpart of BuildRaceMode for time trials: the same pop-up, but the three clock labels
// and the clock's box in place of the lap label. The time and best lines are added later, in
// BuildHudParts.
LapTimeManager* BuildTimeMode(const Screens& s) {
  auto* clock = SceneObject::Create("TimeModeManager")->AddComponent<LapTimeManager>();
  clock->MinuteBox = s.minute;
  clock->SecondBox = s.second;
  clock->MilliBox = s.milli;
  clock->IUFinishRaceMode = s.finish;
  clock->IUCar = s.controls;
  clock->topUI = s.topUI;
  clock->ButtonReward = s.reward;
  clock->RewardCoins = s.rewardCoins;
  clock->posDisplay = s.posDisplay;
  clock->pointsDisplay = s.pointsDisplay;
  clock->retryButton = s.retry;
  clock->completedMode = s.completed;
  clock->nextRaceButton = s.next;
  clock->ClockInterface = s.clock;
  return clock;
}

// Race clock, lap times, best times and key hints.
void BuildHudParts(const Screens& s, SceneObject* lapTriggerObj, SceneObject* hintPanel, UIText* hintText,
                   RaceMode* race, LapTimeManager* clock) {
  // These components sit on the HUD group and not on the boxes they control. A box can thus be
  // hidden without stopping the component that has to show it again.
  s.hud->AddComponent<RaceClock>();
  auto* hud = s.hud->AddComponent<RaceHud>();
  hud->raceInfo = s.raceInfo;
  hud->positionInfo = s.positionInfo;
  hud->position = s.position;
  hud->raceTime = s.raceTime;
  hud->lapTimes = s.lapTimes;
  hud->trialBest = s.trialBest;
  hud->noticeBox = s.noticeBox;
  hud->notice = s.notice;
  hud->LapTrigger = lapTriggerObj;
  s.hud->AddComponent<WrongWayNotice>()->box = s.wrongWay;
  auto* hints = s.hud->AddComponent<KeyHints>();
  // Two outputs: the panel for the first race, and the keys text inside the pause pop-up.
  hints->overlay = hintPanel;
  hints->overlayText = hintText;
  hints->pauseText = s.keysText;
  // The remaining links of the two modes. The laps line goes to the race alone; a time trial is
  // given only its time and its best.
  race->timeDisplay = s.timeDisplay;
  race->lapsDisplay = s.lapsDisplay;
  race->bestDisplay = s.bestDisplay;
  clock->timeDisplay = s.timeDisplay;
  clock->bestDisplay = s.bestDisplay;
}

// The conductor of the countdown and the race start.
SceneObject* BuildStartRace(const Screens& s, SceneObject* raceObj, SceneObject* timeObj, SceneObject* managerObj,
                            SceneObject* lapTriggerObj, SceneObject* halfTriggerObj) {
  // Made after both modes, the track manager and the triggers, because it is handed each of them
  // and directs them by these links.
  SceneObject* startObj = SceneObject::Create("StartRace");
  auto* start = startObj->AddComponent<StartRace>();
  start->RaceModeManager = raceObj;
  start->TimeModeManager = timeObj;
  start->TrackManager = managerObj;
  start->carControlUI = s.controls;
  start->LapTrigger = lapTriggerObj;
  start->HalfLapTrigger = halfTriggerObj;
  start->TopUI = s.topUI;
  start->CountDown = s.countDown;
  return startObj;
}

// The in-race menu with the race music.
FinishRaceOption* BuildRaceMenu(const Screens& s, SceneObject* startObj, SceneObject* lapTriggerObj) {
  SceneObject* optionObj = SceneObject::Create("FinishRaceOption");
  SceneObject* musicObj = SceneObject::Create("RaceMusic", optionObj);
  auto* music = musicObj->AddComponent<MusicSource>();
  music->clipMaker = &Tunes::Race;
  // FinishRaceOption::Awake decides whether the music plays, from the stored choice. Starting by
  // itself, the music would be heard even by a player who has switched it off.
  music->playOnAwake = false;
  auto* option = optionObj->AddComponent<FinishRaceOption>();
  option->startRace = startObj;
  option->FinishUI = s.finish;
  option->carControlUI = s.controls;
  option->topUI = s.topUI;
  option->lapCountDisplay = s.lapCount;
  option->configPopUp = s.config;
  option->soundOn = s.soundOn;
  option->soundOff = s.soundOff;
  option->LapTrigger = lapTriggerObj;
  option->restarButton = s.restart;
  option->musicInGame = music;
  option->revokeButton = s.revoke;
  option->RewardCoins = s.rewardCoins;
  return option;
}

// Connects the buttons once their targets exist. Those kept in Screens are used directly; the
// others are looked up by name below the pause pop-up, so renaming one in BuildConfigPopUp means
// changing it here too.
void WireButtons(const Screens& s, FinishRaceOption* option, ReplayControls* replayControls) {
  using FRO = FinishRaceOption;
  ui::OnClick(s.pause, ui::Call(option, &FRO::ShowConfiguration));
  // Crossed on purpose: the button's text tells the present state, so pressing "Music: on"
  // switches the music off, and the other way round.
  ui::OnClick(s.soundOn, ui::Call(option, &FRO::SoundOff));
  ui::OnClick(s.soundOff, ui::Call(option, &FRO::SoundOn));
  s.restart->onClick.AddListener(ui::Call(option, &FRO::RestartRace));
  ui::OnClick(s.config->FindDescendant("LeaderboardButton"), ui::Call(option, &FRO::ShowLeaderboard));
  ui::OnClick(s.config->FindDescendant("AchievementsButton"), ui::Call(option, &FRO::ShowAchievement));
  ui::OnClick(s.config->FindDescendant("PrivacyButton"), ui::Call(option, &FRO::ShowPrivacyPolice));
  ui::OnClick(s.revoke, ui::Call(option, &FRO::RevokeConsent));
  // The finish pop-up has a button of the same name. Searching only below the pause pop-up finds
  // the right one; the other is linked through finishMenu.
  ui::OnClick(s.config->FindDescendant("MenuButton"), ui::Call(option, &FRO::BacktoMenu));
  ui::OnClick(s.config->FindDescendant("CloseButton"), ui::Call(option, &FRO::CloseConfiguration));
  ui::OnClick(s.retry, ui::Call(option, &FRO::RetryRace));
  ui::OnClick(s.next, ui::Call(option, &FRO::NextRace));
  ui::OnClick(s.reward, ui::Call(option, &FRO::ShowRewardAd));
  ui::OnClick(s.finishMenu, ui::Call(option, &FRO::BacktoMenu));
  ui::OnClick(s.watch, ui::Call(replayControls, &ReplayControls::WatchReplay));
  ui::OnClick(replayControls->menuButton.get(), ui::Call(option, &FRO::BacktoMenu));
}

}  // namespace house_track_scene

// Builds from the inside out: shared data, line triggers, screens, modes, replay parts, and last
// the starter and the menu that refer to the others. A new part belongs after whatever it is
// handed and before whatever needs it.
void BuildHouseTrackScene() {
  using namespace house_track_scene;
  EnsureSharedState();

  // Lines and their trigger volumes, moved onto each track by the set-up.
  SceneObject* finishLine = SceneObject::Create("FinishLapLine");
  SceneObject* lapTriggerObj = LineVolume("LapTrigger", finishLine);
  auto* lapTrigger = lapTriggerObj->AddComponent<TrackLapTrigger>();
  SceneObject* halfLine = SceneObject::Create("HalfLapLine");
  SceneObject* halfTriggerObj = LineVolume("HalfLapTrigger", halfLine);
  // The half-lap trigger points at the lap trigger, which is why that one is made first.
  halfTriggerObj->AddComponent<TrackHalfLapTrigger>()->lapTrigger = lapTrigger;

  SceneObject* freeStart = SceneObject::Create("FreeRideStart");
  const Pose fp = FreeRideStartPose();
  freeStart->transform().setPositionAndRotation(fp.position, fp.rotation);

  // Screens.
  Screens s{};
  SceneObject* canvas = ui::Canvas("RaceCanvas", 10);
  BuildTopBar(canvas, s);
  BuildHud(canvas, s);
  UIText* countDown = ui::Label(canvas, "CountDown", "3", 180.f, {0.5f, 0.5f}, {6.f, 54.f}, {700.f, 260.f},
                                Color(0.f, 0.f, 0.f, 0.55f));
  // The shadow stands at (6, 54) and the face is moved by (-6, 6) from it, so the coloured text
  // ends up at (0, 60), centred, with the shadow 6 to the right and 6 below. As a child it also
  // appears and disappears with the shadow.
  UIText* face =
      ui::Label(countDown->sceneObject(), "Face", "3", 180.f, {0.5f, 0.5f}, {-6.f, 6.f}, {700.f, 260.f}, ui::kGold);
  countDown->sceneObject()->AddComponent<CountDownPop>()->face = face;
  s.countDown = countDown->sceneObject();
  s.countDown->SetActive(false);
  BuildControls(canvas, s);
  SceneObject* hintPanel = nullptr;
  UIText* hintText = nullptr;
  BuildKeyHints(canvas, hintPanel, hintText);
  BuildFinishPopUp(canvas, s);
  BuildConfigPopUp(canvas, s);

  SceneObject* managerObj = BuildTrackManager(s, finishLine, halfLine, lapTriggerObj, freeStart);
  RaceMode* race = BuildRaceMode(s, lapTriggerObj);
  LapTimeManager* clock = BuildTimeMode(s);
  BuildHudParts(s, lapTriggerObj, hintPanel, hintText, race, clock);

  // The trigger was made before the screens and the modes, so these links can only be filled in
  // now.
  lapTrigger->lapCountDisplay = s.lapCount;
  lapTrigger->TimeModeManager = clock->sceneObject();
  lapTrigger->RaceModeManager = race->sceneObject();

  SceneObject::Create("ReplayRecorder")->AddComponent<ReplayRecorder>();
  SceneObject::Create("ReplayPlayer")->AddComponent<ReplayPlayer>();
  // On an object of its own, apart from the car it later builds: hiding that car at its finish
  // does not stop this component, which still has gaps to show.
  auto* ghost = SceneObject::Create("Ghost")->AddComponent<GhostCar>();
  ghost->gapBox = s.ghostGap;
  ghost->gapText = s.ghostGapText;
  ReplayControls* replayControls = BuildReplayControls(s);

  SceneObject* startObj =
      BuildStartRace(s, race->sceneObject(), clock->sceneObject(), managerObj, lapTriggerObj, halfTriggerObj);
  // The menu needs the starter for its retry, and the wiring needs both the menu and the replay
  // controls, so this line stays last.
  WireButtons(s, BuildRaceMenu(s, startObj, lapTriggerObj), replayControls);
}

}  // namespace tq
