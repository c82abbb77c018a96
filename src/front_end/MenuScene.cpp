/*
 * Builds the main menu in code: shared data objects, the room with the cars on a table, and the
 * canvases for the buttons, the mode and track choice and the pop-ups. BuildMenuScene runs the
 * builders in order and passes along a Menu with the controller and the carousel, which
 * BuildCarTable must fill in before BuildMainButtons uses it. The builders leave references to
 * their objects in ButtonOption, whose methods show and hide them later. Screens and pop-ups are
 * hidden once built, while the coin bar stays up. Canvas sort orders decide what covers what.
 */
#include "front_end/MenuScene.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "front_end/ButtonOption.h"
#include "front_end/CarNameLabel.h"
#include "front_end/CarSelection.h"
#include "front_end/CarTraitBars.h"
#include "front_end/LockedCar.h"
#include "front_end/MoveChairs.h"
#include "front_end/SettingsPanels.h"
#include "front_end/SlotSelector.h"
#include "front_end/TrackTile.h"
#include "front_end/UiKit.h"
#include "front_end/UnlockButtonLook.h"
#include "game_data/CashValues.h"
#include "game_data/DataManager.h"
#include "game_data/GameCounts.h"
#include "game_data/GlobalCash.h"
#include "game_data/MenuRewards.h"
#include "game_data/StoreKeys.h"
#include "game_data/TrackLocker.h"
#include "game_data/TrackandModesManager.h"
#include "platform/animation/Animation.h"
#include "platform/audio/MusicSource.h"
#include "platform/audio/Tunes.h"
#include "platform/math/MathUtil.h"
#include "platform/mesh/MeshFilter.h"
#include "platform/mesh/MeshRenderer.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/RenderSettings.h"
#include "platform/settings/SettingsStore.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UICanvas.h"
#include "platform/ui/UIFocusNavigator.h"
#include "platform/ui/UIFocusScope.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIRect.h"
#include "platform/ui/UIText.h"
#include "services/CrossPromotionAdSwitch.h"
#include "vehicle/CarTemplates.h"
#include "world/TrackDecor.h"

namespace tq {

namespace menu_scene {

// ---------------------------------------------------------------- interface

// A centred pop-up: dimmed screen, framed panel, title. Returns the panel;
// the pop-up's root (a canvas, hidden) comes back through `root`.
SceneObject* PopUp(const std::string& name, const std::string& title, Vec2 size, SceneObject*& root,
                   int sortOrder = 30) {
  // The default order of 30 puts a pop-up over the coin bar (5), the main buttons (10) and the
  // selection screen (20). Callers fill the pop-up first and then hide its root themselves.
  root = ui::Canvas(name, sortOrder);
  // Added here because RestOn, and the callers that set a back button, fetch this component from
  // the root without a check.
  root->AddComponent<UIFocusScope>();
  ui::Fill(root, "Shade", ui::kMenuShade);
  // The frame is 12 units larger than the asked size on both axes: a 760 by 400 pop-up gets a 772
  // by 412 frame. The 6 given to the panel below is half of that, the width of the visible edge.
  SceneObject* frame =
      ui::Box(root, "Frame", ui::kMenuPanelEdge, {0.5f, 0.5f}, {0.f, 0.f}, {size.x + 12.f, size.y + 12.f}, 30.f);
  SceneObject* panel = ui::Fill(frame, "Panel", ui::kMenuPanel, 6.f, 26.f);
  SceneObject* band =
      ui::Box(panel, "TitleBand", Color(1.f, 1.f, 1.f, 0.06f), {0.5f, 1.f}, {0.f, -10.f}, {size.x - 40.f, 84.f}, 18.f);
  ui::Text(band, "Title", title, 46.f, {0.5f, 0.5f}, {0.f, 0.f}, {size.x - 60.f, 80.f}, ui::kMenuGold);
  return panel;
}

// Where the highlight of a screen rests when it comes up: its harmless choice.
void RestOn(SceneObject* screen, SceneObject* button) {
  // Both objects are used unchecked: the screen must already carry a UIFocusScope and the button a
  // UIButton.
  screen->GetComponent<UIFocusScope>()->firstFocus = Ref<UIButton>(button->GetComponent<UIButton>());
}

UIButton* ButtonOf(const Ref<SceneObject>& o) {
  // Null for a destroyed or hidden object, also when just a parent is hidden. A greyed button is
  // still returned, so callers that care have to test interactable themselves.
  return o && o->activeInHierarchy() ? o->GetComponent<UIButton>() : nullptr;
}

SceneObject* CoinIcon(SceneObject* parent, Vec2 anchor, Vec2 offset, float d) {
  SceneObject* coin = ui::Box(parent, "Coin", ui::kCoinRim, anchor, offset, {d, d});
  coin->GetComponent<UIImage>()->circleMask = true;
  // The rim and the mark scale with the diameter: for d = 60 the rim is 7.2 wide and the mark's
  // text size is 33.
  SceneObject* inner = ui::Fill(coin, "Inner", ui::kMenuGold, d * 0.12f);
  inner->GetComponent<UIImage>()->circleMask = true;
  ui::Text(inner, "Mark", "$", d * 0.55f, {0.5f, 0.5f}, {0.f, 0.f}, {d, d}, ui::kCoinMark);
  return coin;
}

// ---------------------------------------------------------------- 3D

std::shared_ptr<Material> Mat(const std::string& name, Color c) { return Material::Make(name, c); }

SceneObject* Solid(const std::string& name, SceneObject* parent, std::shared_ptr<Mesh> mesh,
                   std::shared_ptr<Material> mat, const Vec3& pos, const Vec3& scale, const Vec3& euler = {}) {
  SceneObject* o = SceneObject::Create(name, parent);
  o->transform().setLocalPosition(pos);
  o->transform().setLocalScale(scale);
  o->transform().setLocalRotation(Quat::Euler(euler));
  // Mesh and material are shared handles: objects given the same ones change together when either
  // is edited. Settings on the renderer, such as castShadows, belong to this object alone.
  o->AddComponent<MeshFilter>()->mesh = std::move(mesh);
  o->AddComponent<MeshRenderer>()->materials = {std::move(mat)};
  return o;
}

std::shared_ptr<Mesh> CylinderMesh() {
  // Made once and kept by the static; pedestals, rings and padlock shackles use this one mesh and
  // get their sizes from their own scale.
  static auto m = Mesh::Cylinder(0.5f, 1.f, 32);
  return m;
}

// The badge of a locked car: a padlock floating over it, so the car itself
// stays in plain view. It faces the room.
SceneObject* LockBadge(SceneObject* parent) {
  // Static, so that the badges of all the cars share three materials instead of making new ones
  // for each car.
  static auto frame = Mat("padlock shackle", Color::Hex(0x2a2f3a));
  static auto gold = Mat("padlock", Color::Hex(0xf2b01e));
  static auto dark = Mat("keyhole", Color::Hex(0x3a2a08));
  SceneObject* badge = SceneObject::Create("LockBadge", parent);
  // The badge hangs on the stand, not on the turntable, so it does not turn with the car. The
  // negative z moves it towards the camera, which stands at z = -8.8.
  badge->transform().setLocalPosition({0.f, 1.95f, -0.4f});
  Solid("LockBody", badge, Mesh::SharedCube(), gold, {0.f, 0.f, 0.f}, {0.62f, 0.5f, 0.16f});
  // Tipped by 90 degrees so that the round side faces the room. It reaches from y 0.14 to 0.58,
  // and its lower part disappears in the body, whose top is at 0.25, leaving an arch.
  Solid("Shackle", badge, CylinderMesh(), frame, {0.f, 0.36f, 0.f}, {0.44f, 0.1f, 0.44f}, {90.f, 0.f, 0.f});
  // The body's front is at z = -0.08. The keyhole, 0.02 thick and centred at -0.09, sits on that
  // surface, so the two do not overlap.
  Solid("Keyhole", badge, Mesh::SharedCube(), dark, {0.f, -0.03f, -0.09f}, {0.1f, 0.22f, 0.02f});
  return badge;
}

std::shared_ptr<AnimationClip> TurnClip(const std::string& name, float seconds, float baseY, bool hop) {
  auto clip = AnimationClip::Make(name, seconds, true);
  AnimationTrack tr;
  // Must match the name of the stand's child in BuildCarTable, since the Animation sits on the
  // stand and looks for this path beneath it.
  tr.path = "Turntable";
  // Nine keys, 45 degrees apart, run from 180 to 540 degrees. The first and last face the same
  // way, so the loop has no jump, and the small steps leave no doubt about the turning direction.
  // With 12 seconds a key falls every 1.5 s.
  for (int k = 0; k <= 8; ++k) {
    TransformKey key;
    key.time = seconds * static_cast<float>(k) / 8.f;
    key.rotation = Quat::Euler(0.f, 180.f + 45.f * static_cast<float>(k), 0.f);
    // The keys carry a position as well as a rotation, so baseY has to repeat the turntable's own
    // height of 0.3 or the car would shift when the clip plays.
    key.position = {0.f, baseY, 0.f};
    tr.keys.push_back(key);
  }
  if (hop) {
    // A hop at the start of each turn: up and down within 0.6 s.
    auto at = [&](float t) { return AnimationClip::Sample(tr, t).rotation; };
    std::vector<TransformKey> keys;
    const float hopTimes[] = {0.f, 0.25f, 0.6f};
    const float hopHeights[] = {0.f, 0.45f, 0.f};
    for (int i = 0; i < 3; ++i) keys.push_back({hopTimes[i], {0.f, baseY + hopHeights[i], 0.f}, at(hopTimes[i])});
    // Old keys up to 0.6 s are replaced by the three hop keys. In the 4 s clip those at 0 and 0.5
    // s go, and the turn carries on from the key at 1 s. The strict comparison also keeps a second
    // key from landing on 0.6 s.
    for (const TransformKey& k : tr.keys)
      if (k.time > 0.6f) keys.push_back(k);
    tr.keys = std::move(keys);
  }
  clip->tracks.push_back(std::move(tr));
  return clip;
}

void BuildRoom() {
  SceneObject* env = SceneObject::Create("Environment");
  auto* rs = env->AddComponent<RenderSettings>();
  rs->skyColor = Color::Hex(0x1b2233);
  rs->horizonColor = Color::Hex(0x394460);
  rs->fog = false;
  rs->ambientSky = Color(0.62f, 0.62f, 0.70f);
  rs->ambientGround = Color(0.36f, 0.33f, 0.32f);
  rs->shadowDistance = 18.f;
  SceneObject* sun = SceneObject::Create("Light", env);
  sun->transform().setRotation(Quat::Euler(52.f, 28.f, 0.f));
  auto* light = sun->AddComponent<Light>();
  light->intensity = 0.95f;
  light->shadowStrength = 0.55f;

  // The garage behind the car table comes from the dressing file, one mesh
  // per group as the tracks' rooms.
  SceneObject* room = SceneObject::Create("Room");
  // Three meshes come back, and they are drawn differently: solid keeps the renderer's shadow
  // setting, while flat and glow have their shadows switched off.
  const RoomMeshes meshes = BuildRoomMeshes(DressingData::Shipped().garage);
  Solid("Garage", room, meshes.solid, Mat("garage", Color::White()), {}, {1.f, 1.f, 1.f});
  Solid("Garage Trim", room, meshes.flat, Mat("garage trim", Color::White()), {}, {1.f, 1.f, 1.f})
      ->GetComponent<MeshRenderer>()
      ->castShadows = false;
  auto lampMat = Mat("ceiling lamp", Color::White());
  // Unlit, so the lamps keep their full colour whatever the scene's light does.
  lampMat->unlit = true;
  Solid("Ceiling Lamps", room, meshes.glow, lampMat, {}, {1.f, 1.f, 1.f})->GetComponent<MeshRenderer>()->castShadows =
      false;
}

// ---------------------------------------------------------------- the scene

struct Menu {
  // The plain pointers serve during building. Menu is a local of BuildMenuScene and is gone when a
  // button is pressed, so handlers have to copy one of the Refs, not hold on to the Menu.
  ButtonOption* option = nullptr;
  Ref<ButtonOption> ref;
  CarSelection* cars = nullptr;
  Ref<CarSelection> carsRef;
};

void BuildCarTable(Menu& m) {
  auto tableTop = Mat("table top", Color::Hex(0x2b2f38));
  auto tableEdge = Mat("table edge", Color::Hex(0xf2b01e));
  auto leg = Mat("table leg", Color::Hex(0x1b1e24));
  SceneObject* table = SceneObject::Create("CarTable");
  // The top surface is at 0.55 + 0.15 = 0.7, the height at which the stands are placed. Moving the
  // table means moving the stands and the legs too.
  Solid("Top", table, Mesh::SharedCube(), tableTop, {0.f, 0.55f, 0.f}, {15.f, 0.3f, 3.4f});
  Solid("EdgeFront", table, Mesh::SharedCube(), tableEdge, {0.f, 0.55f, -1.72f}, {15.f, 0.32f, 0.06f});
  // Legs 0.4 high and centred at 0.2 reach from the floor at 0 to the underside of the top, 0.55 -
  // 0.15 = 0.4.
  for (float x : {-7.f, 7.f})
    for (float z : {-1.3f, 1.3f}) Solid("Leg", table, Mesh::SharedCube(), leg, {x, 0.2f, z}, {0.3f, 0.4f, 0.3f});

  auto pedestal = Mat("pedestal", Color::Hex(0xdfe3ea));
  auto ring = Mat("pedestal ring", Color::Hex(0xf2b01e));
  // Both clips are made once and shared by the stands. Their base height of 0.3 is the turntable's
  // local height set below.
  auto idle = TurnClip(MoveChairs::kIdleClip, 12.f, 0.3f, false);
  auto showcase = TurnClip("CarShowcaseAnim", 4.f, 0.3f, true);

  constexpr float kSpacing = 2.9f;
  SceneObject* carsObj = SceneObject::Create("CarSelection");
  m.cars = carsObj->AddComponent<CarSelection>();
  m.carsRef = Ref<CarSelection>(m.cars);
  auto* selector = carsObj->AddComponent<SlotSelector>();
  for (int i = 0; i < kCarCount; ++i) {
    SceneObject* stand = SceneObject::Create("Stand" + std::to_string(i));
    // Centres the row on x = 0: with five cars and a spacing of 2.9, car 0 stands at -5.8, car 2
    // at 0 and car 4 at 5.8. The rings are 2.5 wide, which leaves 0.4 between neighbours.
    stand->transform().setPosition({(static_cast<float>(i) - (kCarCount - 1) / 2.f) * kSpacing, 0.7f, 0.f});
    Solid("Pedestal", stand, CylinderMesh(), pedestal, {0.f, 0.12f, 0.f}, {2.4f, 0.24f, 2.4f});
    Solid("Ring", stand, CylinderMesh(), ring, {0.f, 0.05f, 0.f}, {2.5f, 0.1f, 2.5f});
    SceneObject* turntable = SceneObject::Create("Turntable", stand);
    turntable->transform().setLocalPosition({0.f, 0.3f, 0.f});
    turntable->transform().setLocalRotation(Quat::Euler(0.f, 180.f, 0.f));
    // The nesting is stand, turntable, car object, model. The clips turn the turntable, and the
    // model can be moved inside the car object without disturbing that turn. LockedCar sits on the
    // car object, where the unlocking code looks for it.
    SceneObject* carObj = SceneObject::Create("Car" + std::to_string(i), turntable);
    SceneObject* model = BuildCarModel(CarLookOf(i), carObj);
    SceneObject* home = SceneObject::Create("PosOrig", carObj);
    home->transform().setLocalPosition({0.f, -0.08f, 0.f});
    SceneObject* box = LockBadge(stand);
    auto* locked = carObj->AddComponent<LockedCar>();
    locked->Car = Ref<SceneObject>(model);
    locked->posOrig = Ref<SceneObject>(home);
    locked->box = Ref<SceneObject>(box);
    // Cars unlocked in earlier runs lose their padlock at once.
    const bool unlocked = i == 0 || store_keys::kCarLock[i].Get() == 1;
    if (unlocked) {
      box->SetActive(false);
    } else {
      // A locked model starts at its waiting place, 0.08 below its normal height.
      model->transform().setLocalPosition(home->transform().localPosition());
    }

    auto* anim = stand->AddComponent<Animation>();
    anim->AddClip(idle);
    anim->AddClip(showcase);
    anim->defaultClip = "CarShowcaseAnim";
    anim->playAutomatically = false;
    // The default clip is the showcase, but it does not start by itself; the slow idle turn runs
    // until other code plays something else.
    anim->Play(MoveChairs::kIdleClip);

    auto* chair = stand->AddComponent<MoveChairs>();
    chair->_carID = i;
    chair->_carObject = Ref<SceneObject>(carObj);
    chair->_animCar = Ref<Animation>(anim);
    // Pushed in car order: CarSelection::getCar uses the car number as the index into this list.
    m.cars->chairList.push_back(Ref<MoveChairs>(chair));
  }
  SceneObject* left = SceneObject::Create("LeftPivot");
  // The pivots stand at x = -12.7 and 12.7, which is 6.9 beyond the outermost stands on either
  // side.
  left->transform().setPosition({-3.f * kSpacing - 4.f, 0.7f, 0.f});
  SceneObject* right = SceneObject::Create("RightPivot");
  right->transform().setPosition({3.f * kSpacing + 4.f, 0.7f, 0.f});
  selector->_leftPivot = Ref<SceneObject>(left);
  selector->_rightPivot = Ref<SceneObject>(right);
}

// Text block inside a pop-up panel.
void Body(SceneObject* panel, const std::string& text, float y = 20.f, float size = 32.f) {
  ui::Text(panel, "Body", text, size, {0.5f, 0.5f}, {0.f, y}, {720.f, 170.f}, ui::kSoftText);
}

// The promotion of the maker's other games: a round picture under the
// settings, or a banner in the lower left corner (as the tuning says), with a
// close and an information control. It lives with the main menu's buttons,
// so it goes away under every pop-up.
void BuildCrossPromotion(SceneObject* buttons) {
  SceneObject* root = ui::Group(buttons, "CrossPromotion");
  auto* promo = root->AddComponent<CrossPromotionAdSwitch>();
  const Ref<CrossPromotionAdSwitch> ref(promo);
  // The returned handler holds its own copies of the reference and the method pointer, because it
  // outlives this function. It looks the component up at each press and does nothing if that is
  // gone.
  auto call = [ref](void (CrossPromotionAdSwitch::*op)()) {
    return [ref, op] {
      if (CrossPromotionAdSwitch* p = ref.get()) (p->*op)();
    };
  };
  // Builds one form of the promotion: a button that opens the ad, with the close and information
  // buttons as its children, so they vanish along with it. It returns the button and the image on
  // its face, where the ad picture goes.
  auto picture = [&](const char* name, Vec2 anchor, Vec2 offset, Vec2 size, bool circle) {
    SceneObject* o = ui::RaisedButton(root, name, "", Color(1.f, 1.f, 1.f, 1.f), anchor, offset, size,
                                      call(&CrossPromotionAdSwitch::GoForAd));
    UIImage* img = o->FindChild("Face")->GetComponent<UIImage>();
    img->circleMask = circle;
    // The mask goes on the rim as well as the face, or a round picture would sit on a square edge.
    o->GetComponent<UIImage>()->circleMask = circle;
    ui::RaisedButton(o, "CloseButton", "X", ui::kMenuGrey, {1.f, 1.f}, {14.f, 14.f}, {44.f, 44.f},
                     call(&CrossPromotionAdSwitch::CloseCrossPromotion), 22.f);
    ui::RaisedButton(o, "InfoButton", "i", ui::kMenuBlue, {0.f, 1.f}, {-14.f, 14.f}, {44.f, 44.f},
                     call(&CrossPromotionAdSwitch::ShowInfoCrossPromotion), 24.f);
    // Both forms start hidden; the component gets references to them below and decides about
    // showing them.
    o->SetActive(false);
    return std::make_pair(o, img);
  };
  auto [circle, circleImage] = picture("CircleObj", {1.f, 1.f}, {-50.f, -112.f}, {130.f, 130.f}, true);
  auto [banner, bannerImage] = picture("BannerObj", {0.f, 0.f}, {24.f, 24.f}, {380.f, 100.f}, false);
  promo->CircleObj = Ref<SceneObject>(circle);
  promo->_imageAdCircle = Ref<UIImage>(circleImage);
  promo->BannerObj = Ref<SceneObject>(banner);
  promo->_imageAdBanner = Ref<UIImage>(bannerImage);

  SceneObject* infoRoot = nullptr;
  // A canvas of its own, not a child of the main buttons, so hiding those does not hide it. Order
  // 35 lies above the ordinary pop-ups (30) and below the ad information (40).
  SceneObject* info = PopUp("InfoCrossPromotion", "OUR OTHER GAMES", {800.f, 420.f}, infoRoot, 35);
  Body(info, "This picture shows another game of ours. Press it to open that game's page in your browser.", 30.f, 30.f);
  SceneObject* ok = ui::RaisedButton(info, "OkButton", "OK", ui::kMenuOrange, {0.5f, 0.f}, {0.f, 30.f}, {300.f, 84.f},
                                     call(&CrossPromotionAdSwitch::HideInfoCrossPromotion));
  RestOn(infoRoot, ok);
  // ButtonOption holds no reference to this panel, so the back key is sent to its OK button, which
  // closes it through the component.
  infoRoot->GetComponent<UIFocusScope>()->backButton = Ref<UIButton>(ok->GetComponent<UIButton>());
  infoRoot->SetActive(false);
  promo->InfoCrossPromotionObj = Ref<SceneObject>(infoRoot);
}

void BuildMainButtons(Menu& m) {
  ButtonOption& o = *m.option;
  const Ref<ButtonOption>& r = m.ref;

  // Always on screen: the coin balance.
  SceneObject* hud = ui::Canvas("CoinBar", 5);
  SceneObject* bar = ui::Box(hud, "CashBadge", ui::MenuBadge(0.85f), {0.f, 1.f}, {24.f, -20.f}, {300.f, 76.f}, 38.f);
  CoinIcon(bar, {0.f, 0.5f}, {8.f, 0.f}, 60.f);
  o.CashDisplay = Ref<UIText>(ui::Text(bar, "CashDisplay", "$0 ", 40.f, {0.f, 0.5f}, {84.f, 0.f}, {200.f, 70.f},
                                       ui::kMenuGold, TextAnchor::MiddleLeft));

  SceneObject* buttons = ui::Canvas("MenuButtons", 10);
  o.MenuButtons = Ref<SceneObject>(buttons);
  SceneObject* logo = ui::Box(buttons, "Logo", ui::MenuBadge(0.75f), {0.5f, 1.f}, {0.f, -18.f}, {460.f, 92.f}, 24.f);
  ui::Text(logo, "Title", "TORQUELLA", 64.f, {0.5f, 0.5f}, {0.f, 4.f}, {440.f, 90.f}, ui::kMenuGold);
  SceneObject* plate =
      ui::Box(buttons, "CarNamePlate", ui::MenuBadge(0.8f), {0.5f, 1.f}, {0.f, -120.f}, {380.f, 52.f}, 26.f);
  auto* carName = plate->AddComponent<CarNameLabel>();
  carName->cars = m.carsRef;
  carName->label =
      Ref<UIText>(ui::Text(plate, "CarName", "", 32.f, {0.5f, 0.5f}, {0.f, 0.f}, {370.f, 50.f}, ui::kText));
  for (int i = 0; i < kCarCount; ++i) {
    std::string name = CarLookOf(i).name;
    // toupper is defined only for unsigned char values and EOF; without the inner cast a negative
    // char would be undefined behaviour.
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    carName->names.push_back(std::move(name));
  }

  ui::RaisedButton(buttons, "SettingsButton", "SETTINGS", ui::kMenuBlue, {1.f, 1.f}, {-24.f, -20.f}, {210.f, 76.f},
                   ui::Call(r, &ButtonOption::ShowConfiguration), 28.f);
  ui::RaisedButton(buttons, "ExitButton", "EXIT", ui::kMenuRed, {1.f, 1.f}, {-250.f, -20.f}, {130.f, 76.f},
                   ui::Call(r, &ButtonOption::ShowExitGame), 28.f);
  ui::RaisedButton(buttons, "FreeCoinsButton", "FREE $" + std::to_string(kVideoRewardCoins) + "  (VIDEO)", ui::kPurple,
                   {0.f, 1.f}, {24.f, -110.f}, {300.f, 64.f}, ui::Call(r, &ButtonOption::showRewardVideoForCoins),
                   24.f);

  BuildCrossPromotion(buttons);

  // What sets the centre car apart, bottom right.
  SceneObject* traits =
      ui::Box(buttons, "CarTraits", ui::MenuBadge(0.8f), {1.f, 0.f}, {-24.f, 24.f}, {380.f, 156.f}, 20.f);
  auto* bars = traits->AddComponent<CarTraitBars>();
  bars->cars = m.carsRef;
  for (int i = 0; i < CarTraitBars::kBars; ++i) {
    // Rows are 34 apart, at -14, -48, -82 and -116. The last label, 30 high, ends at -146, inside
    // the 156 of the box. The bar sits 8 lower than its label and is 14 high, which centres it on
    // the text.
    const float y = -14.f - 34.f * static_cast<float>(i);
    ui::Text(traits, std::string("TraitName") + std::to_string(i), CarTraitBars::kNames[i], 20.f, {0.f, 1.f}, {14.f, y},
             {172.f, 30.f}, ui::kSoftText, TextAnchor::MiddleLeft);
    SceneObject* track = ui::Box(traits, std::string("TraitBar") + std::to_string(i), Color(1.f, 1.f, 1.f, 0.12f),
                                 {0.f, 1.f}, {192.f, y - 8.f}, {172.f, 14.f}, 7.f);
    SceneObject* fill = ui::Fill(track, "Fill", ui::kMenuGold, 0.f, 7.f);
    // The pivot is at the left edge, the end from which a bar is filled.
    fill->GetComponent<UIRect>()->pivot = {0.f, 0.5f};
    // The index ties a bar to its caption, so fills and kNames must keep the same order.
    bars->fills[static_cast<std::size_t>(i)] = Ref<UIRect>(fill->GetComponent<UIRect>());
  }

  Ref<CarSelection> cars = m.carsRef;
  // The left arrow calls CarAtRight, which is named for the way the row moves: the cars slide
  // right and the next lower number comes to the centre, with 0 followed by 4. The right arrow is
  // the mirror image.
  ui::RaisedButton(
      buttons, "CarLeftButton", "<", ui::kMenuOrange, {0.f, 0.5f}, {40.f, -20.f}, {110.f, 150.f},
      [cars] {
        if (CarSelection* c = cars.get()) c->CarAtRight();
      },
      80.f);
  ui::RaisedButton(
      buttons, "CarRightButton", ">", ui::kMenuOrange, {1.f, 0.5f}, {-40.f, -20.f}, {110.f, 150.f},
      [cars] {
        if (CarSelection* c = cars.get()) c->CarAtLeft();
      },
      80.f);

  // Select, unlock and video share one place at the bottom centre. CarSelection::CarLockOrUnlock
  // shows one and hides the other two, so code that shows one by itself has to hide its
  // neighbours.
  SceneObject* select = ui::RaisedButton(buttons, "CarSelectionButton", "SELECT", ui::kMenuGreen, {0.5f, 0.f},
                                         {0.f, 36.f}, {360.f, 104.f}, ui::Call(r, &ButtonOption::SelectCar), 48.f);
  SceneObject* unlock = ui::RaisedButton(buttons, "CarUnlockButton", "UNLOCK", ui::kMenuOrange, {0.5f, 0.f},
                                         {0.f, 36.f}, {360.f, 104.f}, ui::Call(r, &ButtonOption::UnlockCar), 40.f);
  // Greyed while the coins do not reach the price; it stays pressable.
  auto* look = unlock->AddComponent<UnlockButtonLook>();
  look->cars = m.carsRef;
  // Relies on RaisedButton making a child "Face" with a "Caption" inside; neither lookup is
  // checked.
  SceneObject* unlockFace = unlock->FindChild("Face");
  look->face = Ref<UIImage>(unlockFace->GetComponent<UIImage>());
  look->caption = Ref<UIText>(unlockFace->FindChild("Caption")->GetComponent<UIText>());
  look->affordableColor = ui::kMenuOrange;
  SceneObject* priceTag =
      ui::Box(unlock, "PriceTag", ui::MenuBadge(0.9f), {0.5f, 1.f}, {0.f, 56.f}, {260.f, 54.f}, 27.f);
  ui::Text(priceTag, "PriceCashDisplayUnlock", "Price $0", 32.f, {0.5f, 0.5f}, {0.f, 0.f}, {250.f, 50.f},
           ui::kMenuGold);
  unlock->GetComponent<UIRect>()->Place({0.5f, 0.f}, {0.f, 36.f}, {360.f, 104.f});
  SceneObject* video = ui::RaisedButton(buttons, "WatchVideoCar", "WATCH VIDEO", ui::kPurple, {0.5f, 0.f}, {0.f, 36.f},
                                        {360.f, 104.f}, ui::Call(r, &ButtonOption::showRewardVideo), 38.f);
  SceneObject* progress =
      ui::Box(video, "VideoProgress", ui::MenuBadge(0.9f), {0.5f, 1.f}, {0.f, 56.f}, {260.f, 54.f}, 27.f);
  ui::Text(progress, "PriceCashDisplay", "0/0 Videos", 32.f, {0.5f, 0.5f}, {0.f, 0.f}, {250.f, 50.f}, ui::kText);
  unlock->SetActive(false);
  video->SetActive(false);

  o.CarSelectionButton = Ref<SceneObject>(select);
  o.CarUnlockButton = Ref<SceneObject>(unlock);
  o.WatchVideoCar = Ref<SceneObject>(video);
  o.PriceCashDisplay = Ref<SceneObject>(progress);
  // The carousel and ButtonOption refer to the same objects: the carousel switches them at each
  // step, and ButtonOption does so right after an unlock, without waiting for a step.
  m.cars->CarSelectionButton = o.CarSelectionButton;
  m.cars->CarUnlockButton = o.CarUnlockButton;
  m.cars->WatchVideoButton = o.WatchVideoCar;
  m.cars->PriceCashDisplay = o.PriceCashDisplay;
  m.cars->PriceCashDisplayUnlock = Ref<SceneObject>(priceTag);

  // Keys on the car table: the arrows step the carousel and the highlight
  // rests on the centre car's control, so Enter selects, unlocks or plays
  // the video; Up, Down and Tab reach the other controls.
  auto* scope = buttons->AddComponent<UIFocusScope>();
  const Ref<SceneObject> carControls[] = {o.CarSelectionButton, o.CarUnlockButton, o.WatchVideoCar};
  // Gives the first of the three controls that is on screen, or null when none is, as while the
  // whole canvas is hidden. It is evaluated anew at each call because a carousel step can change
  // the answer.
  auto carControl = [carControls]() -> UIButton* {
    for (const Ref<SceneObject>& c : carControls)
      if (UIButton* b = ButtonOf(c)) return b;
    return nullptr;
  };
  scope->preferredFocus = carControl;
  const Ref<SceneObject> stepLeft(buttons->FindChild("CarLeftButton"));
  const Ref<SceneObject> stepRight(buttons->FindChild("CarRightButton"));
  scope->onAction = [stepLeft, stepRight, carControl](NavAction a) {
    // Returning false leaves the action to the ordinary highlight movement; returning true marks
    // it as used up here.
    if (a != NavAction::Left && a != NavAction::Right) return false;
    // Elsewhere on the screen (the bar at the top) the arrows move the
    // highlight as on every screen; at the car they turn the carousel.
    const UIButton* at = UIFocusNavigator::focused();
    if (at && at != carControl() && at != ButtonOf(stepLeft) && at != ButtonOf(stepRight)) return false;
    // Goes through the arrow's button, so keys and presses take the same path. A step refused by
    // the carousel's cooldown still uses up the key.
    if (UIButton* step = ButtonOf(a == NavAction::Left ? stepLeft : stepRight)) step->Click();
    // Asked again after the step: moving from an open car to a locked one hides SELECT and shows
    // another control, and the highlight must not stay on a hidden button.
    UIFocusNavigator::Focus(carControl());
    return true;
  };
  buttons->SetActive(false);
}

void BuildSelectionScreen(Menu& m) {
  ButtonOption& o = *m.option;
  const Ref<ButtonOption>& r = m.ref;
  SceneObject* screen = ui::Canvas("TrackSelectionUI", 20);
  o.trackSelectionUI = Ref<SceneObject>(screen);
  ui::Fill(screen, "Tint", Color(0.02f, 0.04f, 0.10f, 0.55f));

  // Mode buttons.
  SceneObject* modes = ui::Group(screen, "ModeSelection");
  o.modeSelection = Ref<SceneObject>(modes);
  ui::Text(modes, "Title", "CHOOSE A MODE", 60.f, {0.5f, 1.f}, {0.f, -40.f}, {900.f, 90.f}, ui::kMenuGold);
  struct ModeCard {
    const char* name;
    const char* title;
    const char* line;
    Color color;
    // The method run on ButtonOption when the card is pressed; a new mode needs a row here and a
    // higher loop count below.
    void (ButtonOption::*op)();
  };
  const ModeCard cards[] = {
      {"RaceModeButton", "RACE", "Beat two rivals over the laps", ui::kMenuOrange, &ButtonOption::showLevelRace},
      {"TimeModeButton", "TIME TRIAL", "One lap against the clock", ui::kMenuBlue, &ButtonOption::showLevelTime},
      {"FreeRideButton", "FREE RIDE", "Drive as you like, traffic joins in", ui::kMenuGreen,
       &ButtonOption::StartFreeRide},
  };
  for (int k = 0; k < 3; ++k) {
    // The cards stand at x = -380, 0 and 380. At 340 wide they leave gaps of 40.
    SceneObject* card = ui::RaisedButton(modes, cards[k].name, cards[k].title, cards[k].color, {0.5f, 0.5f},
                                         {(static_cast<float>(k) - 1.f) * 380.f, -10.f}, {340.f, 300.f},
                                         ui::Call(r, cards[k].op), 52.f);
    SceneObject* face = card->FindChild("Face");
    // Moves the caption up by 40 to make room for the description line beneath it.
    face->FindChild("Caption")->GetComponent<UIRect>()->Place({0.5f, 0.5f}, {0.f, 40.f}, {320.f, 80.f});
    ui::Text(face, "Line", cards[k].line, 26.f, {0.5f, 0.f}, {0.f, 40.f}, {300.f, 90.f}, Color(1.f, 1.f, 1.f, 0.9f));
  }
  ui::RaisedButton(modes, "BackButton", "BACK", ui::kMenuGrey, {1.f, 1.f}, {-30.f, -30.f}, {180.f, 76.f},
                   ui::Call(r, &ButtonOption::HideRaceMode), 30.f);

  // The track list, shared by race and time mode.
  SceneObject* list = ui::Group(screen, "TrackRaceSelection");
  o.trackRaceSelection = Ref<SceneObject>(list);
  ui::Text(list, "Title", "CHOOSE A TRACK", 56.f, {0.5f, 1.f}, {0.f, -34.f}, {900.f, 80.f}, ui::kMenuGold);
  ui::RaisedButton(list, "BackButton", "BACK", ui::kMenuGrey, {1.f, 1.f}, {-30.f, -30.f}, {180.f, 76.f},
                   ui::Call(r, &ButtonOption::HideLevelRace), 30.f);

  // Kept outside the selection screen, so hiding the screen does not switch the locker off.
  SceneObject* lockerObj = SceneObject::Create("TrackLocking");
  auto* locker = lockerObj->AddComponent<TrackLocker>();
  o.TrackLocking = Ref<SceneObject>(lockerObj);
  for (int k = 0; k < kTrackCount; ++k) {
    // Six tiles to a row. Track 7 gets column 1 and row 1, which puts it at x = (1 - 2.5) * 196 =
    // -294 and y = 122 - 178 = -56. Tiles of 184 by 166 leave 12 between neighbours both ways.
    const int col = k % 6, row = k / 6;
    char name[16];
    // Two digits, as in Track07. The preferredFocus code below builds the same names to find the
    // tiles, so the two formats must match.
    std::snprintf(name, sizeof name, "Track%02d", k);
    SceneObject* b = ui::RaisedButton(
        list, name, "", ui::kTileOpen, {0.5f, 0.5f},
        {(static_cast<float>(col) - 2.5f) * 196.f, 122.f - static_cast<float>(row) * 178.f}, {184.f, 166.f}, [r, k] {
          // k is captured by value, so each tile keeps its own track number after the loop has
          // moved on.
          if (ButtonOption* bo = r.get()) bo->Track(k);
        });
    auto* button = b->GetComponent<UIButton>();
    // White as the disabled tint, so that a locked tile's look comes from its own locked colours
    // and not from a general greying.
    button->disabledColor = Color::White();
    SceneObject* face = b->FindChild("Face");
    // The button's own caption is empty; the tile's separate text lines take its place.
    face->FindChild("Caption")->SetActive(false);
    auto* tile = b->AddComponent<TrackTile>();
    tile->track = k;
    tile->button = Ref<UIButton>(button);
    // Number, room and laps on every tile; below them the prize and the
    // best time, or what opens the track.
    const Vec2 top{0.5f, 1.f};
    tile->number = Ref<UIText>(ui::Text(face, "Number", std::to_string(k + 1), 40.f, top, {0.f, -4.f}, {170.f, 46.f}));
    // Sized to stay readable on a phone held sideways.
    tile->room = Ref<UIText>(ui::Text(face, "Room", "", 20.f, top, {0.f, -48.f}, {176.f, 25.f}));
    tile->laps = Ref<UIText>(ui::Text(face, "Laps", "", 19.f, top, {0.f, -73.f}, {176.f, 24.f}, ui::kSoftText));
    tile->reward = Ref<UIText>(ui::Text(face, "Reward", "", 20.f, top, {0.f, -98.f}, {176.f, 25.f}, ui::kMenuGold));
    tile->best = Ref<UIText>(ui::Text(face, "Best", "", 19.f, top, {0.f, -124.f}, {176.f, 24.f}, ui::kText));
    // Takes the room of two lines: it starts at -98 like Reward and its 50 units end at -148,
    // where Best ends. It therefore has to alternate with those two.
    tile->opens = Ref<UIText>(ui::Text(face, "Opens", "", 19.f, top, {0.f, -98.f}, {176.f, 50.f}, ui::kSoftText));
    // The padlock as a badge in the corner, clear of the texts.
    SceneObject* lock = ui::Group(face, "LockBadge", {1.f, 1.f}, {-8.f, -8.f}, {36.f, 40.f});
    SceneObject* shackle = ui::Box(lock, "Shackle", ui::kPadlock, {0.5f, 1.f}, {0.f, 0.f}, {26.f, 26.f}, 13.f);
    // The hole is painted, not cut: it has the colour of a locked tile and blends in only on that
    // background.
    ui::Fill(shackle, "Hole", ui::kTileLocked, 6.f, 7.f);
    SceneObject* body = ui::Box(lock, "Body", ui::kPadlock, {0.5f, 0.f}, {0.f, 0.f}, {36.f, 26.f}, 5.f);
    ui::Box(body, "Keyhole", ui::kTileLocked, {0.5f, 0.5f}, {0.f, 0.f}, {6.f, 12.f}, 3.f);
    tile->lockBadge = Ref<SceneObject>(lock);
    tile->face = Ref<UIImage>(face->GetComponent<UIImage>());
    tile->openColor = ui::kTileOpen;
    tile->lockedColor = ui::kTileLocked;
    tile->rim = Ref<UIImage>(b->GetComponent<UIImage>());
    // Copied from the freshly built button, before TrackTile can recolour the rim; read later, it
    // might hold the locked colour.
    tile->openRimColor = b->GetComponent<UIImage>()->color;
    tile->lockedRimColor = ui::kTileLockedRim;
    // Only the first track is open before the list is first shown.
    button->interactable = k == 0;
    // Added in track order, so the position in this list is the track number.
    locker->TrackButtonList.push_back(Ref<UIButton>(button));
  }
  // Track 0 is open in both lists from the start, matching the one tile left pressable above. The
  // lists must already have an entry 0, as these lines do not add one.
  locker->UnlockTrackRMList[0] = true;
  locker->UnlockTrackTMList[0] = true;
  list->SetActive(false);

  // The highlight starts on the race mode, and on the furthest open track.
  auto* scope = screen->AddComponent<UIFocusScope>();
  const Ref<SceneObject> modesRef(modes), listRef(list);
  // While the modes are showing, the race card gets the highlight. Otherwise the loop runs to the
  // end and the last pressable tile wins: with tracks 0 to 4 open it is Track04. A hidden list
  // gives null, since ButtonOf refuses hidden tiles.
  scope->preferredFocus = [modesRef, listRef]() -> UIButton* {
    if (modesRef && modesRef->activeInHierarchy())
      return ButtonOf(Ref<SceneObject>(modesRef->FindChild("RaceModeButton")));
    UIButton* furthest = nullptr;
    if (listRef)
      for (int k = 0; k < kTrackCount; ++k) {
        char name[16];
        std::snprintf(name, sizeof name, "Track%02d", k);
        UIButton* b = ButtonOf(Ref<SceneObject>(listRef->FindChild(name)));
        if (b && b->interactable) furthest = b;
      }
    return furthest;
  };

  // Gets no contents here, because both modes use the list above; it gives trackTimeSelection an
  // object to refer to.
  SceneObject* timeList = SceneObject::Create("TrackTimeSelection", screen);
  o.trackTimeSelection = Ref<SceneObject>(timeList);
  timeList->SetActive(false);
  screen->SetActive(false);
}

// Settings: rows of two, RATE US across, then revoke and close.
void BuildSettingsPopUp(Menu& m) {
  ButtonOption& o = *m.option;
  const Ref<ButtonOption>& r = m.ref;
  SceneObject* root = nullptr;
  SceneObject* cfg = PopUp("ConfigPopUp", "SETTINGS", {860.f, 650.f}, root);
  o.configPopUp = Ref<SceneObject>(root);
  const Vec2 cell{360.f, 76.f};
  // Columns lie 200 to either side of the centre and rows are 86 apart from -108 down. Row 4, at
  // -452, ends at -528 with its 76 height; the bottom buttons begin at -552 in a panel of 650, so
  // a further row would not fit.
  auto at = [](int column, int row) { return Vec2{column == 0 ? -200.f : 200.f, -108.f - 86.f * row}; };
  // The two music buttons lie in the same cell and name the present state, so a press asks for the
  // opposite: "MUSIC: ON" calls SoundOff. Just one of them should be shown at a time.
  o.soundOn = Ref<SceneObject>(ui::RaisedButton(cfg, "SoundOn", "MUSIC: ON", ui::kMenuGreen, {0.5f, 1.f}, at(0, 0),
                                                cell, ui::Call(r, &ButtonOption::SoundOff)));
  o.soundOff = Ref<SceneObject>(ui::RaisedButton(cfg, "SoundOff", "MUSIC: OFF", ui::kMenuGrey, {0.5f, 1.f}, at(0, 0),
                                                 cell, ui::Call(r, &ButtonOption::SoundOn)));
  ui::RaisedButton(cfg, "SignInButton", "SIGN IN", ui::kMenuBlue, {0.5f, 1.f}, at(1, 0), cell,
                   ui::Call(r, &ButtonOption::LoginGPS));
  ui::RaisedButton(cfg, "LeaderboardButton", "LEADERBOARD", ui::kMenuBlue, {0.5f, 1.f}, at(0, 1), cell,
                   ui::Call(r, &ButtonOption::ShowLeaderboard));
  ui::RaisedButton(cfg, "AchievementsButton", "ACHIEVEMENTS", ui::kMenuBlue, {0.5f, 1.f}, at(1, 1), cell,
                   ui::Call(r, &ButtonOption::ShowAchievement));
  ui::RaisedButton(cfg, "PrivacyButton", "PRIVACY POLICY", ui::kMenuGrey, {0.5f, 1.f}, at(0, 2), cell,
                   ui::Call(r, &ButtonOption::ShowPrivacyPolice), 28.f);
  ui::RaisedButton(cfg, "AdInfoButton", "ABOUT ADS", ui::kMenuGrey, {0.5f, 1.f}, at(1, 2), cell,
                   ui::Call(r, &ButtonOption::ShowAdInfo), 28.f);
  // Built before the OPTIONS and CONTROLS buttons, whose handlers are made from the panels
  // returned here.
  const SettingsPanels panels = BuildSettingsPanels(root);
  ui::RaisedButton(cfg, "OptionsButton", "OPTIONS", ui::kMenuBlue, {0.5f, 1.f}, at(0, 3), cell,
                   OpenPanel(panels.options));
  ui::RaisedButton(cfg, "ControlsButton", "CONTROLS", ui::kMenuBlue, {0.5f, 1.f}, at(1, 3), cell,
                   OpenPanel(panels.controls));
  // Calls Rate, not OpenStore as the rating prompt does: a press here does not mark the game as
  // rated and earns no coins.
  o.rateUsControl =
      Ref<SceneObject>(ui::RaisedButton(cfg, "RateUsButton", "RATE US", ui::kMenuGreen, {0.5f, 1.f}, {0.f, at(0, 4).y},
                                        {760.f, 76.f}, ui::Call(r, &ButtonOption::Rate), 28.f));
  SceneObject* revoke = ui::RaisedButton(cfg, "RevokeButton", "WITHDRAW CONSENT", ui::kMenuRed, {0.5f, 0.f},
                                         {-200.f, 22.f}, cell, ui::Call(r, &ButtonOption::RevokeConsent), 26.f);
  // Hidden by default and reached through o.revokeButton; CLOSE keeps its place on the right
  // either way.
  revoke->SetActive(false);
  o.revokeButton = Ref<SceneObject>(revoke);
  RestOn(root, ui::RaisedButton(cfg, "CloseButton", "CLOSE", ui::kMenuOrange, {0.5f, 0.f}, {200.f, 22.f}, cell,
                                ui::Call(r, &ButtonOption::HideConfiguration)));
  root->SetActive(false);
}

// About the ads: over the settings; its own OK closes it.
void BuildAdInfoPopUp(Menu& m) {
  ButtonOption& o = *m.option;
  SceneObject* root = nullptr;
  // Order 40 lifts it above the settings (30), from which it is opened and which stay up beneath
  // it.
  SceneObject* info = PopUp("InfoAd", "ABOUT ADS", {820.f, 430.f}, root, 40);
  Body(info,
       "Torquella is free to play. Short ads between races pay for it; you choose when to watch a video for coins "
       "or cars.",
       30.f, 30.f);
  Ref<SceneObject> infoRef(root);
  SceneObject* infoOk =
      ui::RaisedButton(info, "OkButton", "OK", ui::kMenuOrange, {0.5f, 0.f}, {0.f, 30.f}, {300.f, 84.f}, [infoRef] {
        if (SceneObject* p = infoRef.get()) p->SetActive(false);
      });
  RestOn(root, infoOk);
  // The panel has no state of the menu's own: the back key closes it, and
  // only it, like its OK.
  root->GetComponent<UIFocusScope>()->backButton = Ref<UIButton>(infoOk->GetComponent<UIButton>());
  o.infoAd = infoRef;
  root->SetActive(false);
}

// Leaving the game.
void BuildQuitPopUp(Menu& m) {
  ButtonOption& o = *m.option;
  const Ref<ButtonOption>& r = m.ref;
  SceneObject* root = nullptr;
  SceneObject* quit = PopUp("QuitPopUp", "LEAVING?", {760.f, 400.f}, root);
  Body(quit, "Do you really want to quit the game?", 20.f, 36.f);
  ui::RaisedButton(quit, "YesButton", "QUIT", ui::kMenuRed, {0.5f, 0.f}, {-170.f, 30.f}, {300.f, 84.f},
                   ui::Call(r, &ButtonOption::ExitGame));
  RestOn(root, ui::RaisedButton(quit, "NoButton", "STAY", ui::kMenuGreen, {0.5f, 0.f}, {170.f, 30.f}, {300.f, 84.f},
                                ui::Call(r, &ButtonOption::CancelExitGame)));
  o.quitPopUp = Ref<SceneObject>(root);
  root->SetActive(false);
}

// The coin pop-ups: a video watched, no video ready, not enough coins.
void BuildCoinPopUps(Menu& m) {
  ButtonOption& o = *m.option;
  const Ref<ButtonOption>& r = m.ref;
  // One variable serves the three pop-ups and PopUp overwrites it, so each root has to be stored
  // in its reference and hidden before the next is built.
  SceneObject* root = nullptr;
  SceneObject* reward = PopUp("RewardPopUp", "THANKS FOR WATCHING!", {760.f, 420.f}, root);
  CoinIcon(reward, {0.5f, 0.5f}, {-150.f, 20.f}, 110.f);
  // The amount comes from the constant that ButtonOption::ShowRewarded pays out, so text and
  // payment cannot drift apart.
  ui::Text(reward, "Amount", "+$" + std::to_string(kVideoRewardCoins), 72.f, {0.5f, 0.5f}, {70.f, 20.f}, {300.f, 110.f},
           ui::kMenuGold);
  RestOn(root, ui::RaisedButton(reward, "OkButton", "GREAT!", ui::kMenuGreen, {0.5f, 0.f}, {0.f, 30.f}, {300.f, 84.f},
                                ui::Call(r, &ButtonOption::HideRewardPopUp)));
  o.rewardPopUp = Ref<SceneObject>(root);
  root->SetActive(false);

  // No video to show.
  SceneObject* noVideo = PopUp("NoRewardPopUp", "NO VIDEO YET", {760.f, 400.f}, root);
  Body(noVideo, "There is no video ready right now. Please try again in a moment.");
  RestOn(root, ui::RaisedButton(noVideo, "OkButton", "OK", ui::kMenuOrange, {0.5f, 0.f}, {0.f, 30.f}, {300.f, 84.f},
                                ui::Call(r, &ButtonOption::HideNoReward)));
  o.noRewardPopUpReady = Ref<SceneObject>(root);
  root->SetActive(false);

  // Not enough coins.
  SceneObject* noCoins = PopUp("NoCoinsPopUp", "NOT ENOUGH COINS", {800.f, 440.f}, root);
  Body(noCoins, "Win races to earn coins, or watch a short video for $" + std::to_string(kVideoRewardCoins) + ".");
  // Uses the coin form of the request, so the video pays coins even if the car in the centre could
  // be earned by videos.
  ui::RaisedButton(noCoins, "VideoButton", "WATCH VIDEO", ui::kPurple, {0.5f, 0.f}, {-180.f, 30.f}, {320.f, 84.f},
                   ui::Call(r, &ButtonOption::showRewardVideoForCoins));
  RestOn(root, ui::RaisedButton(noCoins, "CloseButton", "CLOSE", ui::kMenuGrey, {0.5f, 0.f}, {180.f, 30.f},
                                {320.f, 84.f}, ui::Call(r, &ButtonOption::HideNoCoins)));
  o.noCoinsPopUp = Ref<SceneObject>(root);
  root->SetActive(false);
}

// Rating the game, the thanks, and the maker's next game.
void BuildRatePopUps(Menu& m) {
  ButtonOption& o = *m.option;
  const Ref<ButtonOption>& r = m.ref;
  SceneObject* root = nullptr;
  SceneObject* rate = PopUp("RatePopUp", "ENJOYING TORQUELLA?", {820.f, 480.f}, root);
  Body(rate, "Tell us with a few stars: it helps a lot!", 60.f, 34.f);
  SceneObject* rateReward = ui::Group(rate, "TextReward", {0.5f, 0.5f}, {0.f, -30.f}, {700.f, 60.f});
  ui::Text(rateReward, "Line", "Rate now and get $" + std::to_string(kRatingRewardCoins) + "!", 36.f, {0.5f, 0.5f},
           {0.f, 0.f}, {700.f, 60.f}, ui::kMenuGold);
  // ShowRatePopUp turns this line on when the tuning grants a reward for rating; without it the
  // prompt promises nothing.
  rateReward->SetActive(false);
  o.textReward = Ref<SceneObject>(rateReward);
  // Kept as a reference so that ButtonOption::OfferPage can grey the button and write a second
  // line under its caption when rating is not available.
  o.rateControl =
      Ref<SceneObject>(ui::RaisedButton(rate, "RateButton", "RATE", ui::kMenuGreen, {0.5f, 0.f}, {-170.f, 30.f},
                                        {300.f, 84.f}, ui::Call(r, &ButtonOption::OpenStore)));
  RestOn(root, ui::RaisedButton(rate, "LaterButton", "LATER", ui::kMenuGrey, {0.5f, 0.f}, {170.f, 30.f}, {300.f, 84.f},
                                ui::Call(r, &ButtonOption::HideRatePopUp)));
  o.ratePopUp = Ref<SceneObject>(root);
  root->SetActive(false);

  // Thanks on return.
  SceneObject* thanks = PopUp("ThanksPopUp", "THANK YOU!", {760.f, 420.f}, root);
  Body(thanks, "Thanks for your support!", 60.f, 36.f);
  SceneObject* thanksReward = ui::Group(thanks, "TextThanksReward", {0.5f, 0.5f}, {0.f, -20.f}, {700.f, 60.f});
  ui::Text(thanksReward, "Line", "Your coins have been added to your balance.", 32.f, {0.5f, 0.5f}, {0.f, 0.f},
           {700.f, 60.f}, ui::kMenuGold);
  // Shown together with a payment for rating, or with the thanks for the new game; otherwise the
  // pop-up just says thanks.
  thanksReward->SetActive(false);
  o.textThanksReward = Ref<SceneObject>(thanksReward);
  RestOn(root, ui::RaisedButton(thanks, "OkButton", "OK", ui::kMenuGreen, {0.5f, 0.f}, {0.f, 30.f}, {300.f, 84.f},
                                ui::Call(r, &ButtonOption::HideRewardedRatePopUp)));
  o.tanksRewardedPopUp = Ref<SceneObject>(root);
  root->SetActive(false);

  // The maker's next game.
  SceneObject* newGame = PopUp("NewGamePopUp", "NEW GAME!", {820.f, 460.f}, root);
  // OpenNewGameURL pays this amount at the first press of GET IT, and later presses open the page
  // without paying again.
  Body(newGame,
       "Our new game is out. Get it now and we add $" + std::to_string(kNewGameRewardCoins) + " to your coins!", 40.f,
       34.f);
  o.newGameControl =
      Ref<SceneObject>(ui::RaisedButton(newGame, "GetButton", "GET IT", ui::kMenuGreen, {0.5f, 0.f}, {-170.f, 30.f},
                                        {300.f, 84.f}, ui::Call(r, &ButtonOption::OpenNewGameURL)));
  RestOn(root, ui::RaisedButton(newGame, "NoButton", "NO THANKS", ui::kMenuGrey, {0.5f, 0.f}, {170.f, 30.f},
                                {300.f, 84.f}, ui::Call(r, &ButtonOption::HideNewGamePopUp), 28.f));
  o.newGamePopUp = Ref<SceneObject>(root);
  root->SetActive(false);
}

void BuildPopUps(Menu& m) {
  BuildSettingsPopUp(m);
  BuildAdInfoPopUp(m);
  BuildQuitPopUp(m);
  BuildCoinPopUps(m);
  BuildRatePopUps(m);
}

}  // namespace menu_scene

void BuildMenuScene() {
  using namespace menu_scene;
  // Shared state first: its coins and prices start before the menu reads them.
  SceneObject* data = SceneObject::Create("DataManager");
  // The three components share one object; CashValues holds the prices that the carousel and the
  // unlock code ask for.
  data->AddComponent<DataManager>();
  data->AddComponent<GlobalCash>();
  data->AddComponent<CashValues>();
  SceneObject::Create("TrackandModesManager")->AddComponent<TrackandModesManager>();

  BuildRoom();

  SceneObject* camObj = SceneObject::Create("MenuCamera");
  camObj->transform().setPosition({0.f, 3.3f, -8.8f});
  // Tilted down by 12 degrees. From a height of 3.3 and a distance of 8.8, the line of sight
  // crosses the cars' row at a height of about 1.4, a little above the table top at 0.7.
  camObj->transform().setRotation(Quat::Euler(12.f, 0.f, 0.f));
  auto* cam = camObj->AddComponent<Camera>();
  cam->isMain = true;
  cam->fieldOfView = 50.f;
  cam->clear = CameraClear::SolidColor;
  cam->backgroundColor = Color::Hex(0x1b2233);
  // A bare marker without a camera: ButtonOption receives it as trackCameraPosition, next to the
  // real camera.
  SceneObject* trackPos = SceneObject::Create("TrackCameraPosition");
  trackPos->transform().setPosition({0.f, 6.4f, 6.5f});

  SceneObject* musicObj = SceneObject::Create("MenuMusic");
  auto* music = musicObj->AddComponent<MusicSource>();
  music->clipMaker = &Tunes::Menu;
  // The music waits for ButtonOption, which receives the source as musicMenu below.
  music->playOnAwake = false;

  Menu m;
  SceneObject* controller = SceneObject::Create("ButtonOption");
  m.option = controller->AddComponent<ButtonOption>();
  m.ref = Ref<ButtonOption>(m.option);
  m.option->camera = Ref<Camera>(cam);
  m.option->trackCameraPosition = Ref<SceneObject>(trackPos);
  m.option->musicMenu = Ref<MusicSource>(music);

  // Has to come before BuildMainButtons, which writes the controls into m.cars unchecked and
  // copies m.carsRef into its handlers. The next line needs m.cars as well.
  BuildCarTable(m);
  m.option->carSelection = Ref<SceneObject>(m.cars->sceneObject());
  BuildMainButtons(m);
  BuildSelectionScreen(m);
  BuildPopUps(m);
}

}  // namespace tq
