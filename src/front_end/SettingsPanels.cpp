#include "front_end/SettingsPanels.h"

#include <algorithm>
#include <functional>
#include <string>

#include "front_end/ControlsPanel.h"
#include "front_end/OptionsPanel.h"
#include "platform/ui/UIBuilder.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIFocusScope.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIRect.h"
#include "platform/ui/UIText.h"

namespace tq {

namespace {

constexpr Color kSheetShade = Color(0.f, 0.f, 0.f, 0.6f);
constexpr Color kSheet = Color::Hex(0x1d2130, 0.98f);
constexpr Color kSheetEdge = Color::Hex(0x3a4160);
constexpr Color kCell = Color::Hex(0x343b55);
constexpr Color kSheetBlue = Color::Hex(0x2f7fe0);
constexpr Color kSheetGreen = Color::Hex(0x2fb35a);
constexpr Color kSheetGrey = Color::Hex(0x4a5063);
constexpr Color kSheetGold = Color::Hex(0xffd23f);

// A full-window sheet with a framed panel and a title; returns the panel.
SceneObject* SettingsSheet(SceneObject* parent, const std::string& name, const std::string& title, Vec2 size,
                           SceneObject*& root) {
  root = SceneObject::Create(name, parent);
  root->AddComponent<UIRect>()->Stretch();
  uibuild::Panel(root, "Shade", kSheetShade);
  UIImage* frame =
      uibuild::Image(root, "Frame", {0.5f, 0.5f}, {0.f, -20.f}, {size.x + 10.f, size.y + 10.f}, kSheetEdge);
  frame->rounding = 28.f;
  UIImage* panel = uibuild::Image(frame->sceneObject(), "Panel", {0.5f, 0.5f}, {0.f, 0.f}, size, kSheet);
  panel->rounding = 24.f;
  // Offsets from the top or bottom edge are to the element's own edge.
  uibuild::Label(panel->sceneObject(), "Title", title, 46.f, {0.5f, 1.f}, {0.f, -16.f}, {size.x - 60.f, 64.f},
                 TextAnchor::MiddleCenter, kSheetGold);
  return panel->sceneObject();
}

UIButton* SettingsSheetButton(SceneObject* parent, const std::string& name, const std::string& text, Vec2 anchor,
                              Vec2 offset, Vec2 size, Color color, std::function<void()> onClick,
                              float fontSize = 28.f) {
  UIButton* b = uibuild::Button(parent, name, text, anchor, offset, size, color, fontSize);
  if (auto* img = b->sceneObject()->GetComponent<UIImage>()) img->rounding = 14.f;
  if (onClick) b->onClick.AddListener(std::move(onClick));
  return b;
}

UIText* SheetCaption(UIButton* b) {
  SceneObject* t = b->sceneObject()->FindChild("Text");
  return t ? t->GetComponent<UIText>() : nullptr;
}

template <class T>
std::function<void()> SheetAction(T* target, void (T::*op)()) {
  Ref<T> ref(target);
  return [ref, op] {
    if (T* t = ref.get()) (t->*op)();
  };
}

std::function<void()> SheetHider(SceneObject* o) {
  Ref<SceneObject> ref(o);
  return [ref] {
    if (SceneObject* s = ref.get()) s->SetActive(false);
  };
}

// The sheet is the screen the keys reach while it is open; it takes the
// back key itself (closing, or cancelling a rebinding).
UIFocusScope* SheetKeys(SceneObject* root, UIButton* close) {
  auto* scope = root->AddComponent<UIFocusScope>();
  scope->layer = 10;  // over the pop-up it is built into
  scope->keepsBack = true;
  scope->firstFocus = Ref<UIButton>(close);
  return scope;
}

SceneObject* BuildOptionsSheet(SceneObject* popUp) {
  SceneObject* root = nullptr;
  SceneObject* panel = SettingsSheet(popUp, "OptionsPanel", "OPTIONS", {860.f, 680.f}, root);
  auto* options = root->AddComponent<OptionsPanel>();
  const float rowY[] = {-100.f, -190.f, -280.f, -370.f, -460.f};
  uibuild::Label(panel, "VolumeTitle", "MUSIC VOLUME", 30.f, {0.5f, 1.f}, {-200.f, rowY[0]}, {360.f, 76.f},
                 TextAnchor::MiddleLeft);
  SettingsSheetButton(panel, "VolumeDown", "-", {0.5f, 1.f}, {80.f, rowY[0]}, {90.f, 76.f}, kSheetBlue,
                      SheetAction(options, &OptionsPanel::VolumeDown), 44.f);
  options->volumeLabel = uibuild::Label(panel, "Volume", "100%", 34.f, {0.5f, 1.f}, {200.f, rowY[0]}, {130.f, 76.f});
  SettingsSheetButton(panel, "VolumeUp", "+", {0.5f, 1.f}, {320.f, rowY[0]}, {90.f, 76.f}, kSheetBlue,
                      SheetAction(options, &OptionsPanel::VolumeUp), 44.f);
  options->fullscreenLabel = SheetCaption(SettingsSheetButton(panel, "FullscreenButton", "FULLSCREEN: OFF", {0.5f, 1.f},
                                                              {0.f, rowY[1]}, {760.f, 76.f}, kSheetGrey,
                                                              SheetAction(options, &OptionsPanel::ToggleFullscreen)));
  options->vsyncLabel =
      SheetCaption(SettingsSheetButton(panel, "VsyncButton", "VSYNC: ON", {0.5f, 1.f}, {0.f, rowY[2]}, {760.f, 76.f},
                                       kSheetGrey, SheetAction(options, &OptionsPanel::ToggleVsync)));
  options->drivingButtonsLabel = SheetCaption(
      SettingsSheetButton(panel, "DrivingButtonsButton", "DRIVING BUTTONS: AUTOMATIC", {0.5f, 1.f}, {0.f, rowY[3]},
                          {760.f, 76.f}, kSheetGrey, SheetAction(options, &OptionsPanel::NextDrivingButtons)));
  options->ghostLabel =
      SheetCaption(SettingsSheetButton(panel, "GhostButton", "TIME TRIAL GHOST: ON", {0.5f, 1.f}, {0.f, rowY[4]},
                                       {760.f, 76.f}, kSheetGrey, SheetAction(options, &OptionsPanel::ToggleGhost)));
  UIButton* close = SettingsSheetButton(panel, "OptionsCloseButton", "CLOSE", {0.5f, 0.f}, {0.f, 24.f}, {360.f, 72.f},
                                        kSheetGreen, SheetHider(root), 32.f);
  SheetKeys(root, close);
  root->SetActive(false);
  return root;
}

SceneObject* BuildControlsSheet(SceneObject* popUp) {
  SceneObject* root = nullptr;
  SceneObject* panel = SettingsSheet(popUp, "ControlsPanel", "CONTROLS", {1120.f, 616.f}, root);
  auto* controls = root->AddComponent<ControlsPanel>();
  const float columnX[] = {-420.f, -180.f, 30.f, 240.f, 450.f};
  const char* heads[] = {"", "KEY", "2ND KEY", "PAD", "2ND PAD"};
  for (int c = 1; c < 5; ++c)
    uibuild::Label(panel, std::string("Head") + heads[c], heads[c], 24.f, {0.5f, 1.f}, {columnX[c], -74.f},
                   {200.f, 30.f}, TextAnchor::MiddleCenter, Color::Hex(0xb8c0d8));
  using Device = ControlBindings::Device;
  for (int a = 0; a < kDriveActionCount; ++a) {
    const auto action = static_cast<DriveAction>(a);
    const float y = -110.f - 54.f * static_cast<float>(a);
    const std::string row(ControlBindings::ActionName(action));
    uibuild::Label(panel, "Action_" + row, row, 28.f, {0.5f, 1.f}, {columnX[0], y}, {250.f, 48.f},
                   TextAnchor::MiddleLeft);
    for (int c = 1; c < 5; ++c) {
      const ControlBindings::Slot slot{action, c <= 2 ? Device::Key : Device::Pad, (c - 1) % 2};
      const std::string name = ControlBindings::StoreKey(slot);
      Ref<ControlsPanel> ref(controls);
      UIButton* b = SettingsSheetButton(
          panel, name, "", {0.5f, 1.f}, {columnX[c], y}, {200.f, 48.f}, kCell,
          [ref, slot] {
            if (ControlsPanel* p = ref.get()) p->StartCapture(slot);
          },
          22.f);
      controls->cells.push_back({slot, Ref<UIButton>(b), Ref<UIText>(SheetCaption(b))});
    }
  }
  controls->status = uibuild::Label(panel, "Status", "", 24.f, {0.5f, 0.f}, {0.f, 82.f}, {1040.f, 34.f},
                                    TextAnchor::MiddleCenter, kSheetGold);
  SettingsSheetButton(panel, "ResetButton", "RESET TO DEFAULTS", {0.5f, 0.f}, {-200.f, 14.f}, {360.f, 62.f}, kSheetGrey,
                      SheetAction(controls, &ControlsPanel::ResetToDefaults));
  UIButton* close = SettingsSheetButton(panel, "ControlsCloseButton", "CLOSE", {0.5f, 0.f}, {200.f, 14.f},
                                        {360.f, 62.f}, kSheetGreen, SheetHider(root), 32.f);
  UIFocusScope* scope = SheetKeys(root, close);
  // While a cell waits for its new key, every key is the binding's.
  Ref<ControlsPanel> ref(controls);
  scope->onAction = [ref](NavAction) { return ref && ref->capturing(); };
  root->SetActive(false);
  return root;
}

}  // namespace

namespace {
int g_openSettingsPanels = 0;
}  // namespace

bool SettingsPanelOpen() { return g_openSettingsPanels > 0; }
void SettingsPanelShown(bool shown) { g_openSettingsPanels = std::max(0, g_openSettingsPanels + (shown ? 1 : -1)); }

std::function<void()> OpenPanel(const Ref<SceneObject>& panel) {
  return [panel] {
    if (SceneObject* p = panel.get()) p->SetActive(true);
  };
}

SettingsPanels BuildSettingsPanels(SceneObject* popUp) {
  SettingsPanels p;
  p.options = Ref<SceneObject>(BuildOptionsSheet(popUp));
  p.controls = Ref<SceneObject>(BuildControlsSheet(popUp));
  return p;
}

}  // namespace tq
