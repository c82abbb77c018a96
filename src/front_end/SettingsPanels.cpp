/*
 * Builds the three settings sheets inside a pop-up and counts how many are open. Each builder gets
 * its frame from SettingsSheet, puts a panel component on the sheet's root, wires buttons to that
 * component's methods and hands it the labels it must write; SheetKeys then sets up the keys and
 * the root is hidden. The captions left empty here are filled by the panel components.
 * BuildSettingsPanels must make the touch sheet before the options sheet, which holds a reference
 * to it.
 */
#include "front_end/SettingsPanels.h"

#include <algorithm>
#include <functional>
#include <string>

#include "front_end/ControlsPanel.h"
#include "front_end/OptionsPanel.h"
#include "front_end/SheetFit.h"
#include "front_end/TouchPanel.h"
#include "front_end/UiKit.h"
#include "platform/app/Host.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UICanvas.h"
#include "platform/ui/UIFocusScope.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIRect.h"
#include "platform/ui/UIText.h"

namespace tq {

namespace {

// A full-window sheet with a framed panel and a title; returns the panel.
SceneObject* SettingsSheet(SceneObject* parent, const std::string& name, const std::string& title, Vec2 size,
                           SceneObject*& root) {
  // The root goes back through the reference parameter because callers need both objects: the
  // panel to fill with controls, the root to carry the component and to be shown or hidden.
  root = ui::Group(parent, name);
  // A canvas of its own, drawn over the pop-up, so that the sheet can be
  // scaled to fit a small screen.
  const UICanvas* popUp = parent->GetComponentInParent<UICanvas>();
  // One above the pop-up's own order, so the sheet is drawn over it; 0 when no canvas is found
  // above the parent.
  root->AddComponent<UICanvas>()->sortOrder = popUp ? popUp->sortOrder + 1 : 0;
  ui::Fill(root, "Shade", ui::kSheetShade);
  // Ten units more each way leave an edge 5 wide around the centred panel: 1120 by 612 gets a
  // frame of 1130 by 622.
  const Vec2 frameSize{size.x + 10.f, size.y + 10.f};
  SceneObject* frame = ui::Box(root, "Frame", ui::kSheetEdge, {0.5f, 0.5f}, {0.f, 0.f}, frameSize, 28.f);
  // Clear of the banner strip the pause shows at the top, and whole.
  auto* fit = root->AddComponent<SheetFit>();
  fit->frame = Ref<UIRect>(frame->GetComponent<UIRect>());
  fit->frameSize = frameSize;
  // Called once the canvas, the frame and its size are in place, since Fit returns without doing
  // anything if one of them is missing.
  fit->Fit();
  SceneObject* panel = ui::Box(frame, "Panel", ui::kSheet, {0.5f, 0.5f}, {0.f, 0.f}, size, 24.f);
  // Offsets from the top or bottom edge are to the element's own edge.
  ui::Label(panel, "Title", title, 46.f, {0.5f, 1.f}, {0.f, -16.f}, {size.x - 60.f, 64.f}, ui::kGold);
  return panel;
}

// A row 500 wide about x: a title, then - value +.
UIText* Stepper(SceneObject* panel, const std::string& name, const std::string& title, float x, float y,
                std::function<void()> down, std::function<void()> up) {
  // The parts fill the row from x - 250 to x + 250: the title ends at x - 20, the minus button
  // runs from x - 18 to x + 58, the value from x + 75 to x + 175, and the plus button ends at x +
  // 250.
  ui::Label(panel, name + "Title", title, 28.f, {0.5f, 1.f}, {x - 135.f, y}, {230.f, 76.f}, ui::kText,
            TextAnchor::MiddleLeft);
  ui::Button(panel, name + "Down", "-", {0.5f, 1.f}, {x + 20.f, y}, {76.f, 76.f}, ui::kBlue, std::move(down), 44.f);
  // Empty until the panel's Refresh writes it; the caller must store the returned text as the
  // panel's label.
  UIText* value = ui::Label(panel, name, "", 32.f, {0.5f, 1.f}, {x + 125.f, y}, {100.f, 76.f});
  ui::Button(panel, name + "Up", "+", {0.5f, 1.f}, {x + 212.f, y}, {76.f, 76.f}, ui::kBlue, std::move(up), 44.f);
  return value;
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

// `touchSheet` must already refer to the built sheet, as the touch button's action keeps a copy of
// the reference.
SceneObject* BuildOptionsSheet(SceneObject* popUp, const Ref<SceneObject>& touchSheet) {
  SceneObject* root = nullptr;
  SceneObject* panel = SettingsSheet(popUp, "OptionsPanel", "OPTIONS", {1120.f, 612.f}, root);
  // Placed on the root, the object that CLOSE hides, so the panel's OnEnable and OnDisable go with
  // the whole sheet.
  auto* options = root->AddComponent<OptionsPanel>();
  // Sound and display on the left, graphics on the right.
  const float left = -280.f, right = 280.f;
  // Rows are 84 apart and 76 high, which leaves gaps of 8. The last one ends 450 below the top, 10
  // above the ghost and map row at 460.
  const float rowY[] = {-122.f, -206.f, -290.f, -374.f};
  const Vec2 wide{500.f, 76.f};
  ui::Label(panel, "SoundHead", "SOUND AND DISPLAY", 24.f, {0.5f, 1.f}, {left, -84.f}, {500.f, 34.f}, ui::kHeadText,
            TextAnchor::MiddleCenter);
  ui::Label(panel, "GraphicsHead", "GRAPHICS", 24.f, {0.5f, 1.f}, {right, -84.f}, {500.f, 34.f}, ui::kHeadText,
            TextAnchor::MiddleCenter);
  // Makes a button with an empty caption and returns that caption's text, so that the panel can
  // rewrite it with the current state.
  auto toggle = [&](const char* name, float x, float y, void (OptionsPanel::*op)()) {
    return ui::CaptionOf(
        ui::Button(panel, name, "", {0.5f, 1.f}, {x, y}, wide, ui::kGrey, ui::Call(options, op), 26.f));
  };
  options->volumeLabel =
      Stepper(panel, "Volume", "MUSIC VOLUME", left, rowY[0], ui::Call(options, &OptionsPanel::VolumeDown),
              ui::Call(options, &OptionsPanel::VolumeUp));
  options->fullscreenLabel = toggle("FullscreenButton", left, rowY[1], &OptionsPanel::ToggleFullscreen);
  // A browser paces the frames to the display itself: no vsync choice there.
  if (!host::kInBrowser) options->vsyncLabel = toggle("VsyncButton", left, rowY[2], &OptionsPanel::ToggleVsync);
  // Takes the third row in a browser, where there is no vsync button, and the fourth elsewhere.
  // The browser's fourth row goes to the touch button, so no two controls share a place.
  options->drivingButtonsLabel =
      toggle("DrivingButtonsButton", left, rowY[host::kInBrowser ? 2 : 3], &OptionsPanel::NextDrivingButtons);
  // On a phone or tablet, the way to the touch section (in vsync's place).
  if (host::kInBrowser)
    options->touchButton = Ref<SceneObject>(ui::Button(panel, "TouchControlsButton", "TOUCH CONTROLS", {0.5f, 1.f},
                                                       {left, rowY[3]}, wide, ui::kBlue, OpenPanel(touchSheet), 26.f)
                                                ->sceneObject());
  options->scaleLabel = Stepper(panel, "RenderScale", "RENDER SCALE", right, rowY[0],
                                ui::Call(options, &OptionsPanel::ScaleDown), ui::Call(options, &OptionsPanel::ScaleUp));
  options->shadowsLabel = toggle("ShadowsButton", right, rowY[1], &OptionsPanel::ToggleShadows);
  options->postLabel = toggle("PostProcessingButton", right, rowY[2], &OptionsPanel::TogglePostProcessing);
  // The shorter row that follows ends at 460 + 58 = 518 below the top, and CLOSE starts at 612 -
  // 16 - 66 = 530, so 12 units stay free between them.
  options->dynamicLabel = toggle("DynamicScaleButton", right, rowY[3], &OptionsPanel::ToggleDynamicScale);
  // Below both, a shorter row so that CLOSE keeps its room: the time trial's
  // ghost and the race screen's map.
  options->ghostLabel = ui::CaptionOf(ui::Button(panel, "GhostButton", "", {0.5f, 1.f}, {0.f, -460.f}, {500.f, 58.f},
                                                 ui::kGrey, ui::Call(options, &OptionsPanel::ToggleGhost), 26.f));
  // Runs from 280 to 530 across, beside the ghost button that ends at 250 and within the panel's
  // half width of 560.
  options->minimapLabel =
      ui::CaptionOf(ui::Button(panel, "MinimapButton", "", {0.5f, 1.f}, {405.f, -460.f}, {250.f, 58.f}, ui::kGrey,
                               ui::Call(options, &OptionsPanel::ToggleMinimap), 26.f));
  UIButton* close = ui::Button(panel, "OptionsCloseButton", "CLOSE", {0.5f, 0.f}, {0.f, 16.f}, {360.f, 66.f},
                               ui::kGreen, ui::Hider(root), 32.f);
  SheetKeys(root, close);
  // Hidden last, when the controls and keys are in place; OpenPanel shows it later.
  root->SetActive(false);
  return root;
}

// Same two-column plan as the options sheet, but without column headings, so the rows start at 84
// below the top instead of 122.
SceneObject* BuildTouchSheet(SceneObject* popUp) {
  SceneObject* root = nullptr;
  SceneObject* panel = SettingsSheet(popUp, "TouchPanel", "TOUCH CONTROLS", {1120.f, 540.f}, root);
  auto* touch = root->AddComponent<TouchPanel>();
  const float left = -280.f, right = 280.f;
  // The fourth row ends at 336 + 76 = 412, clear of CLOSE, which starts at 540 - 16 - 66 = 458.
  const float rowY[] = {-84.f, -168.f, -252.f, -336.f};
  auto toggle = [&](const char* name, float x, float y, void (TouchPanel::*op)()) {
    return ui::CaptionOf(
        ui::Button(panel, name, "", {0.5f, 1.f}, {x, y}, {500.f, 76.f}, ui::kGrey, ui::Call(touch, op), 26.f));
  };
  touch->opacityLabel = Stepper(panel, "Opacity", "OPACITY", left, rowY[0], ui::Call(touch, &TouchPanel::OpacityDown),
                                ui::Call(touch, &TouchPanel::OpacityUp));
  touch->sizeLabel = toggle("ButtonSizeButton", left, rowY[1], &TouchPanel::NextSize);
  touch->handLabel = toggle("LeftHandedButton", left, rowY[2], &TouchPanel::ToggleHand);
  touch->autoGasLabel = toggle("AutoGasButton", left, rowY[3], &TouchPanel::ToggleAutoGas);
  touch->tiltLabel = toggle("TiltButton", right, rowY[0], &TouchPanel::ToggleTilt);
  // Not an on/off switch, but made with the same helper because its caption also changes: Refresh
  // writes the tilt angles into it.
  touch->straightLabel = toggle("StraightButton", right, rowY[1], &TouchPanel::SetStraight);
  touch->vibrationLabel = toggle("VibrationButton", right, rowY[2], &TouchPanel::ToggleVibration);
  UIButton* close = ui::Button(panel, "TouchCloseButton", "CLOSE", {0.5f, 0.f}, {0.f, 16.f}, {360.f, 66.f}, ui::kGreen,
                               ui::Hider(root), 32.f);
  SheetKeys(root, close);
  root->SetActive(false);
  return root;
}

// Builds the table of bindings, one row for each drive action and four cells to a row, and the
// note for touch devices in the same panel.
SceneObject* BuildControlsSheet(SceneObject* popUp) {
  SceneObject* root = nullptr;
  SceneObject* panel = SettingsSheet(popUp, "ControlsPanel", "CONTROLS", {1120.f, 616.f}, root);
  auto* controls = root->AddComponent<ControlsPanel>();
  // The table is a group of its own, apart from the note, the status line and the buttons, so it
  // can be hidden as one object.
  SceneObject* table = ui::Group(panel, "Table");
  controls->table = Ref<SceneObject>(table);
  UIText* note = ui::Label(panel, "TouchNote",
                           "On this device the on-screen buttons drive the car. Their size, opacity and placement, "
                           "tilt steering, automatic gas and vibration are in Options, TOUCH CONTROLS.",
                           30.f, {0.5f, 0.5f}, {0.f, 0.f}, {900.f, 200.f}, ui::kText, TextAnchor::MiddleCenter);
  note->wrap = true;
  controls->touchNote = Ref<SceneObject>(note->sceneObject());
  // The four cell columns are 210 apart and 200 wide. The last one ends at 550, just inside the
  // panel's half width of 560.
  const float columnX[] = {-420.f, -180.f, 30.f, 240.f, 450.f};
  const char* heads[] = {"", "KEY", "2ND KEY", "PAD", "2ND PAD"};
  // Starts at 1 because the first column holds the action names and has no heading.
  for (int c = 1; c < 5; ++c)
    ui::Label(table, std::string("Head") + heads[c], heads[c], 24.f, {0.5f, 1.f}, {columnX[c], -74.f}, {200.f, 30.f},
              ui::kHeadText, TextAnchor::MiddleCenter);
  using Device = ControlBindings::Device;
  // Nine rows, 43 apart and 40 high, put the last at 108 + 8 * 43 = 452, ending at 492. The status
  // line starts at 616 - 82 - 34 = 500, so a tenth row would run into it.
  for (int a = 0; a < kDriveActionCount; ++a) {
    const auto action = static_cast<DriveAction>(a);
    // Nine rows above the status line.
    const float y = -108.f - 43.f * static_cast<float>(a);
    const std::string row(ControlBindings::ActionName(action));
    ui::Label(table, "Action_" + row, row, 28.f, {0.5f, 1.f}, {columnX[0], y}, {250.f, 40.f}, ui::kText,
              TextAnchor::MiddleLeft);
    for (int c = 1; c < 5; ++c) {
      // Columns 1 and 2 are the key's slots 0 and 1, columns 3 and 4 the pad's: for c = 4, (4 - 1)
      // % 2 gives slot 1.
      const ControlBindings::Slot slot{action, c <= 2 ? Device::Key : Device::Pad, (c - 1) % 2};
      const std::string name = ControlBindings::StoreKey(slot);
      // The press goes through a Ref tested at the time of the press, not a bare pointer kept in
      // the button's action.
      Ref<ControlsPanel> ref(controls);
      UIButton* b = ui::Button(
          table, name, "", {0.5f, 1.f}, {columnX[c], y}, {200.f, 40.f}, ui::kCell,
          [ref, slot] {
            if (ControlsPanel* p = ref.get()) p->StartCapture(slot);
          },
          22.f);
      // Slot, button and caption are stored together, so the panel can find the text that belongs
      // to a binding.
      controls->cells.push_back({slot, Ref<UIButton>(b), Ref<UIText>(ui::CaptionOf(b))});
    }
  }
  controls->status = ui::Label(panel, "Status", "", 24.f, {0.5f, 0.f}, {0.f, 82.f}, {1040.f, 34.f}, ui::kGold,
                               TextAnchor::MiddleCenter);
  ui::Button(panel, "ResetButton", "RESET TO DEFAULTS", {0.5f, 0.f}, {-200.f, 14.f}, {360.f, 62.f}, ui::kGrey,
             ui::Call(controls, &ControlsPanel::ResetToDefaults), 28.f);
  UIButton* close = ui::Button(panel, "ControlsCloseButton", "CLOSE", {0.5f, 0.f}, {200.f, 14.f}, {360.f, 62.f},
                               ui::kGreen, ui::Hider(root), 32.f);
  UIFocusScope* scope = SheetKeys(root, close);
  // While a cell waits for its new key, every key is the binding's.
  Ref<ControlsPanel> ref(controls);
  // Answers true during a capture and false otherwise, also when the panel is gone.
  scope->onAction = [ref](NavAction) { return ref && ref->capturing(); };
  root->SetActive(false);
  return root;
}

}  // namespace

namespace {
// A count, not a flag, because the touch sheet opens over Options: two are open then, and closing
// the upper one leaves 1, so SettingsPanelOpen stays true.
int g_openSettingsPanels = 0;
}  // namespace

bool SettingsPanelOpen() { return g_openSettingsPanels > 0; }
// Held at 0, so a hide without a show before it cannot make the count negative and swallow the
// next opening.
void SettingsPanelShown(bool shown) { g_openSettingsPanels = std::max(0, g_openSettingsPanels + (shown ? 1 : -1)); }

// The returned action keeps its own copy of the reference and does nothing if the sheet no longer
// exists.
std::function<void()> OpenPanel(const Ref<SceneObject>& panel) {
  return [panel] {
    if (SceneObject* p = panel.get()) p->SetActive(true);
  };
}

SettingsPanels BuildSettingsPanels(SceneObject* popUp) {
  SettingsPanels p;
  // First, because BuildOptionsSheet copies this reference into its button; copied while still
  // empty, it would leave that button without effect.
  p.touch = Ref<SceneObject>(BuildTouchSheet(popUp));
  p.options = Ref<SceneObject>(BuildOptionsSheet(popUp, p.touch));
  p.controls = Ref<SceneObject>(BuildControlsSheet(popUp));
  return p;
}

}  // namespace tq
