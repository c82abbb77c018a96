#include "race/KeyHints.h"

#include <algorithm>
#include <vector>

#include "game_data/DataManager.h"
#include "game_data/ModeRace.h"
#include "game_data/StoreKeys.h"
#include "platform/app/Host.h"
#include "platform/input/Input.h"
#include "platform/time/Time.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIText.h"
#include "race/RaceClock.h"
#include "race/ReplayPlayer.h"
#include "race/TrackManager.h"
#include "vehicle/ControlBindings.h"

namespace tq {

namespace {

// Both keys, or both pad inputs, of an action: "Up arrow / W", "RT".
std::string HintInputs(const ControlBindings& b, DriveAction a, bool pad) {
  std::string text;
  for (int slot = 0; slot < ControlBindings::kSlots; ++slot) {
    // Empty slots are skipped; if no slot is bound the result is empty, which makes Describe leave
    // the action out.
    const bool bound = pad ? b.pad(a, slot) != PadInput::None : b.key(a, slot) != KeyCode::None;
    if (!bound) continue;
    text += (text.empty() ? "" : " / ") +
            (pad ? ControlBindings::PadLabel(b.pad(a, slot)) : ControlBindings::KeyLabel(b.key(a, slot)));
  }
  return text;
}

// Steering on a pad: a stick or the d-pad bound both ways reads as one
// ("Left stick / D-pad"), anything else as its two halves.
std::string HintPadSteer(const ControlBindings& b) {
  struct Pair {
    PadInput left, right;
    const char* name;
  };
  constexpr Pair kPairs[] = {{PadInput::LeftStickLeft, PadInput::LeftStickRight, "Left stick"},
                             {PadInput::DPadLeft, PadInput::DPadRight, "D-pad"},
                             {PadInput::RightStickLeft, PadInput::RightStickRight, "Right stick"}};
  std::string text;
  for (int slot = 0; slot < ControlBindings::kSlots; ++slot) {
    // Left and right are compared within one slot, so a stick bound to left in one slot and right
    // in another is not joined into one name.
    const PadInput l = b.pad(DriveAction::Left, slot), r = b.pad(DriveAction::Right, slot);
    if (l == PadInput::None && r == PadInput::None) continue;
    std::string part;
    for (const Pair& p : kPairs)
      if (l == p.left && r == p.right) part = p.name;
    if (part.empty())
      part = l == PadInput::None   ? ControlBindings::PadLabel(r)
             : r == PadInput::None ? ControlBindings::PadLabel(l)
                                   : ControlBindings::PadLabel(l) + ", " + ControlBindings::PadLabel(r);
    text += (text.empty() ? "" : " / ") + part;
  }
  return text;
}

}  // namespace

std::string KeyHints::Describe(const ControlBindings& b, bool compact, bool pad) {
  std::vector<std::string> parts;
  auto add = [&](const std::string& inputs, const char* what) {
    if (!inputs.empty()) parts.push_back(inputs + " " + what);
  };
  const auto of = [&](DriveAction a) { return HintInputs(b, a, pad); };
  add(of(DriveAction::Gas), "accelerate");
  add(of(DriveAction::Brake), "brake and reverse");
  if (pad) {
    add(HintPadSteer(b), "steer");
  } else {
    const std::string left = of(DriveAction::Left), right = of(DriveAction::Right);
    add(left.empty() || right.empty() ? left + right : left + ", " + right, "steer");
  }
  add(of(DriveAction::Jump), "jump");
  // The back key pauses too.
  const std::string pause = of(DriveAction::Pause);
  const std::string back = pad ? ControlBindings::PadLabel(kPadBackInput) : ControlBindings::KeyLabel(kBackKey);
  add(pad ? (pause.empty() ? back : pause + " / " + back) : back + (pause.empty() ? "" : " / " + pause), "pause");
  add(of(DriveAction::Camera), "camera");
  add(of(DriveAction::Reset), "back on track");
  // A free ride has nothing to restart.
  const DataManager* data = DataManager::Instance();
  if (!data || data->actualMode != ModeValue(ModeRace::Free)) add(of(DriveAction::Restart), "restart");
  // A page's F11 is the browser's own.
  if (compact && !pad && !host::kInBrowser) parts.push_back("F11 full screen");
  // The overlay: driving one action a line, the rest on the last two; the
  // pause pop-up: two or three actions a line.
  std::string text = compact ? (pad ? "Pad:  " : "Keys:  ") : "";
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const bool newLine = compact ? (pad ? i == 3 : i == 2 || i == 4) : (i >= 1 && i <= 3) || i == 6;
    if (i > 0) text += newLine ? "\n" : "    ";
    text += parts[i];
  }
  return text;
}

void KeyHints::Update() {
  // Bindings may change in the settings and a pad may come or go; read
  // again only then.
  const bool pad = Input::firstPad() != nullptr;
  // A hidden text is left alone and the seen values stay old, so a change made meanwhile is picked
  // up when the pop-up opens.
  if (UIText* t = pauseText.get();
      t && t->sceneObject()->activeInHierarchy() && (seenRevision_ != ControlBindings::revision() || seenPad_ != pad)) {
    seenRevision_ = ControlBindings::revision();
    seenPad_ = pad;
    t->text = Describe(ControlBindings::Load(), true, pad);
  }
  SceneObject* panel = overlay.get();
  if (!panel) return;
  if (!decided_) {
    const TrackManager* tracks = TrackManager::Instance();
    // No car yet means the track is still being set up, so the decision waits for a later frame.
    if (!tracks || !tracks->car.get()) return;
    decided_ = true;
    const bool show = store_keys::kKeyHintsSeen.Get() == 0 && !Input::touchScreenDevice() && !ReplayPlayer::Watching();
    panel->SetActive(show);
    if (show)
      if (UIText* t = overlayText.get()) t->text = Describe(ControlBindings::Load(), false, pad);
    return;
  }
  if (!panel->activeSelf()) return;
  const RaceClock* clock = RaceClock::Instance();
  // Counts only while the race clock runs, so the countdown does not use up the reading time.
  if (clock && clock->running()) racingFor_ += Time::deltaTime();
  const float fade = std::clamp((racingFor_ - racingSeconds) / fadeSeconds, 0.f, 1.f);
  for (UIGraphic* g :
       {static_cast<UIGraphic*>(panel->GetComponent<UIImage>()), static_cast<UIGraphic*>(overlayText.get())})
    if (g) g->tint.a = 1.f - fade;
  // Marked as seen only after the full fade, so a race left earlier shows the hints again next
  // time.
  if (fade >= 1.f) {
    panel->SetActive(false);
    store_keys::kKeyHintsSeen.Set(1);
  }
}

}  // namespace tq
