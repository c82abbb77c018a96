/*
 * Runs the touch controls sheet: each press changes a value in TouchOptions, and Refresh then
 * rewrites the labels from what is stored there. Update refreshes too, so the live tilt angle
 * keeps moving. OnEnable and OnDisable keep the shared count of open panels, and closing also
 * saves the settings.
 */
#include "front_end/TouchPanel.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "front_end/SettingsPanels.h"
#include "game_data/TouchOptions.h"
#include "platform/input/Input.h"
#include "platform/scene/SceneObject.h"
#include "platform/settings/SettingsStore.h"

namespace tq {

namespace {
// Skips a label that was not set, so Refresh needs no test for each.
void WriteLabel(const Ref<UIText>& label, const std::string& text) {
  if (UIText* t = label.get()) t->text = text;
}
std::string OnOff(bool on) { return on ? "ON" : "OFF"; }
}  // namespace

void TouchPanel::OnEnable() {
  SettingsPanelShown(true);
  Refresh();
}

void TouchPanel::OnDisable() {
  SettingsPanelShown(false);
  Settings::Save();
}

void TouchPanel::Update() {
  // Hides the sheet itself; the return leaves out the refresh of labels no longer shown.
  if (Input::GetNavDown(NavAction::Back)) {
    sceneObject()->SetActive(false);
    return;
  }
  // The tilt reading moves while the panel is open.
  Refresh();
}

void TouchPanel::NextSize() {
  // The remainder wraps the size after the last, kSizes - 1, round to 0.
  TouchOptions::SetButtonSize((TouchOptions::buttonSize() + 1) % TouchOptions::kSizes);
  Refresh();
}
void TouchPanel::OpacityDown() {
  TouchOptions::SetOpacity(TouchOptions::opacity() - TouchOptions::kOpacityStep);
  Refresh();
}
void TouchPanel::OpacityUp() {
  TouchOptions::SetOpacity(TouchOptions::opacity() + TouchOptions::kOpacityStep);
  Refresh();
}
void TouchPanel::ToggleHand() {
  TouchOptions::SetLeftHanded(!TouchOptions::leftHanded());
  Refresh();
}
void TouchPanel::ToggleTilt() {
  // Read once before the change, so the setter and the request below act on the same new state.
  const bool on = !TouchOptions::tilt();
  TouchOptions::SetTilt(on);
  // Asked for now, while the press is fresh: browsers allow it only then.
  if (on) Input::state().RequestTilt();
  Refresh();
}
void TouchPanel::SetStraight() {
  const InputState& input = Input::state();
  // Takes the angle the device is held at now as straight ahead. Without a reading the stored
  // angle stays as it was.
  if (input.tiltKnown) TouchOptions::SetTiltStraight(input.tiltDegrees);
  Refresh();
}
void TouchPanel::ToggleAutoGas() {
  TouchOptions::SetAutoGas(!TouchOptions::autoGas());
  Refresh();
}
void TouchPanel::ToggleVibration() {
  TouchOptions::SetVibration(!TouchOptions::vibration());
  Refresh();
}

void TouchPanel::Refresh() {
  WriteLabel(sizeLabel, "BUTTON SIZE: " + TouchOptions::SizeCaption(TouchOptions::buttonSize()));
  WriteLabel(opacityLabel, std::to_string(TouchOptions::opacity()) + "%");
  WriteLabel(handLabel, TouchOptions::leftHanded() ? "GAS AND BRAKE: LEFT" : "GAS AND BRAKE: RIGHT");
  WriteLabel(tiltLabel, "TILT STEERING: " + OnOff(TouchOptions::tilt()));
  const InputState& input = Input::state();
  // The current angle is shown when one is known, otherwise just the stored one. Angles are
  // rounded and signed: 12.4 reads "+12".
  char straight[64];
  if (input.tiltKnown)
    std::snprintf(straight, sizeof straight, "STRAIGHT HERE (NOW %+.0f, STRAIGHT %+.0f)",
                  static_cast<double>(input.tiltDegrees), static_cast<double>(TouchOptions::tiltStraight()));
  else
    std::snprintf(straight, sizeof straight, "STRAIGHT HERE (STRAIGHT %+.0f)",
                  static_cast<double>(TouchOptions::tiltStraight()));
  WriteLabel(straightLabel, straight);
  WriteLabel(autoGasLabel, "AUTOMATIC GAS: " + OnOff(TouchOptions::autoGas()));
  WriteLabel(vibrationLabel, "VIBRATION: " + OnOff(TouchOptions::vibration()));
}

}  // namespace tq
