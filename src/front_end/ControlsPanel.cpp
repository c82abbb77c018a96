/*
 * Rebinds the driving controls one cell at a time. An empty capture_ means the panel is idle; a
 * set one names the cell that waits for input. StartCapture arms it, and from the next frame
 * Update hands the wait to CaptureKey or CapturePad by the cell's device, until a binding, a
 * clearing, a cancel or the time limit ends it. Finish empties capture_ and redraws the labels,
 * while Bound saves a new binding first and then goes through Finish.
 */
#include "front_end/ControlsPanel.h"

#include "front_end/SettingsPanels.h"
#include "platform/input/Input.h"
#include "platform/settings/SettingsStore.h"
#include "platform/time/Time.h"

namespace tq {

namespace {

using Device = ControlBindings::Device;

std::string ControlSlotName(const ControlBindings::Slot& s) {
  std::string name(ControlBindings::ActionName(s.action));
  if (s.slot > 0) name += s.device == Device::Key ? " (2nd key)" : " (2nd pad input)";
  return name;
}

std::string ControlBindingLabel(const ControlBindings& b, const ControlBindings::Slot& s) {
  return s.device == Device::Key ? ControlBindings::KeyLabel(b.key(s.action, s.slot))
                                 : ControlBindings::PadLabel(b.pad(s.action, s.slot));
}

}  // namespace

void ControlsPanel::OnEnable() {
  SettingsPanelShown(true);
  bindings_ = ControlBindings::Load();
  capture_.reset();
  if (UIText* t = status.get()) t->text = "Choose a cell to change it.";
  const bool touch = Input::touchScreenDevice();
  if (SceneObject* o = table.get()) o->SetActive(!touch);
  if (SceneObject* o = touchNote.get()) o->SetActive(touch);
  if (touch)
    if (UIText* t = status.get()) t->text.clear();
  Refresh();
}

void ControlsPanel::OnDisable() {
  SettingsPanelShown(false);
  capture_.reset();
  // Kept on disk now: a rebinding must survive whatever ends the run.
  Settings::Save();
}

std::string ControlsPanel::statusText() const {
  const UIText* t = status.get();
  return t ? t->text : std::string();
}

void ControlsPanel::Refresh() {
  for (const Cell& c : cells) {
    UIText* label = c.label.get();
    if (!label) continue;
    const bool waiting = capture_ && *capture_ == c.slot;
    label->text = waiting ? "press..." : ControlBindingLabel(bindings_, c.slot);
    label->color = waiting ? Color::Hex(0xffd23f) : Color::White();
  }
}

void ControlsPanel::StartCapture(const ControlBindings::Slot& slot) {
  capture_ = slot;
  captureFrame_ = Time::frameCount();
  // Unscaled time, so the wait still runs out while the game's own time is slowed or stopped.
  captureStart_ = Time::unscaledTime();
  if (UIText* t = status.get())
    t->text = slot.device == Device::Key
                  ? "Press the key for " + ControlSlotName(slot) + ". Backspace clears it, Escape cancels."
                  : "Press a button, or push a stick or trigger, for " + ControlSlotName(slot) +
                        ". Back clears it, B or Escape cancels.";
  Refresh();
}

void ControlsPanel::ResetToDefaults() {
  capture_.reset();
  bindings_ = ControlBindings::Defaults();
  bindings_.Save();
  if (UIText* t = status.get()) t->text = "Back to the default keys and pad buttons.";
  Refresh();
}

void ControlsPanel::Finish(const std::string& message) {
  capture_.reset();
  if (UIText* t = status.get()) t->text = message;
  Refresh();
}

void ControlsPanel::Bound(const std::optional<ControlBindings::Slot>& from, const std::string& what) {
  // Callable only during a capture: capture_ is read unchecked here, and Finish empties it.
  const ControlBindings::Slot to = *capture_;
  bindings_.Save();
  if (from) Finish(what + " moved from " + ControlSlotName(*from) + " to " + ControlSlotName(to) + ".");
  else Finish(ControlSlotName(to) + ": " + what + ".");
}

void ControlsPanel::CaptureKey() {
  const ControlBindings::Slot s = *capture_;
  // A press on a pad while a key is awaited cancels the capture.
  for (const PadState& pad : Input::pads())
    if (pad.AnyDown() != PadInput::None) return Finish("Unchanged.");
  // Counts from 1 to pass over the enum's zero value. If two keys go down in the same frame, the
  // one with the lower number wins.
  for (int i = 1; i < static_cast<int>(KeyCode::Count); ++i) {
    const auto k = static_cast<KeyCode>(i);
    if (!Input::GetKeyDown(k)) continue;
    // Tested before CanBind, so that the back key cancels instead of being refused as a reserved
    // key.
    if (k == kBackKey) return Finish("Unchanged.");
    if (k == KeyCode::Backspace) {
      bindings_.Clear(s);
      bindings_.Save();
      return Finish(ControlSlotName(s) + ": no key.");
    }
    if (!ControlBindings::CanBind(k)) {
      if (UIText* t = status.get()) t->text = "Escape and F1 to F12 belong to the game; choose another key.";
      // The capture stays open for another key, but captureStart_ is kept, so a refused key does
      // not lengthen the wait.
      return;
    }
    const auto from = bindings_.SetKey(s.action, s.slot, k);
    // from holds the cell that lost this key, if there was one, and selects the message.
    return Bound(from, ControlBindings::KeyLabel(k));
  }
}

void ControlsPanel::CapturePad() {
  const ControlBindings::Slot s = *capture_;
  // Escape or B: B is the pad's back button and binds nothing.
  if (Input::GetNavDown(NavAction::Back)) return Finish("Unchanged.");
  for (const PadState& pad : Input::pads()) {
    const PadInput p = pad.AnyDown();
    if (p == PadInput::None) continue;
    if (p == PadInput::Back) {
      bindings_.Clear(s);
      bindings_.Save();
      return Finish(ControlSlotName(s) + ": no pad input.");
    }
    const auto from = bindings_.SetPad(s.action, s.slot, p);
    return Bound(from, ControlBindings::PadLabel(p));
  }
}

void ControlsPanel::Update() {
  if (!capture_) {
    // Back closes the panel only while idle; during a capture the same press is left to the
    // capture code, which cancels with it.
    if (Input::GetNavDown(NavAction::Back)) sceneObject()->SetActive(false);
    return;
  }
  // The press that chose the cell does not answer it.
  if (Time::frameCount() <= captureFrame_) return;
  if (Time::unscaledTime() - captureStart_ > captureSeconds) return Finish("Nothing pressed; unchanged.");
  if (capture_->device == Device::Key) CaptureKey();
  else CapturePad();
}

}  // namespace tq
