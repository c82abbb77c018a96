#include "race/KeyHints.h"

#include <algorithm>
#include <vector>

#include "game_data/StoreKeys.h"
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

// Both keys of an action: "Up arrow / W".
std::string HintKeys(const ControlBindings& b, DriveAction a) {
  std::string text;
  for (int slot = 0; slot < ControlBindings::kSlots; ++slot) {
    const KeyCode k = b.key(a, slot);
    if (k == KeyCode::None) continue;
    text += (text.empty() ? "" : " / ") + ControlBindings::KeyLabel(k);
  }
  return text;
}

}  // namespace

std::string KeyHints::Describe(const ControlBindings& b, bool compact) {
  std::vector<std::string> parts;
  auto add = [&](const std::string& keys, const char* what) {
    if (!keys.empty()) parts.push_back(keys + " " + what);
  };
  add(HintKeys(b, DriveAction::Gas), "accelerate");
  add(HintKeys(b, DriveAction::Brake), "brake and reverse");
  const std::string left = HintKeys(b, DriveAction::Left), right = HintKeys(b, DriveAction::Right);
  add(left.empty() || right.empty() ? left + right : left + ", " + right, "steer");
  add(HintKeys(b, DriveAction::Jump), "jump");
  const std::string pause = HintKeys(b, DriveAction::Pause);
  add(ControlBindings::KeyLabel(kBackKey) + (pause.empty() ? "" : " / " + pause), "pause");
  add(HintKeys(b, DriveAction::Camera), "camera");
  if (compact) parts.push_back("F11 full screen");
  // The overlay: driving one action a line, the rest on the last; the
  // pause pop-up: two actions a line.
  std::string text = compact ? "Keys:  " : "";
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const bool newLine = compact ? i == 2 || i == 4 : i >= 1 && i <= 3;
    if (i > 0) text += newLine ? "\n" : "    ";
    text += parts[i];
  }
  return text;
}

void KeyHints::Update() {
  // Bindings may change in the settings; read again only then.
  if (UIText* t = pauseText.get();
      t && t->sceneObject()->activeInHierarchy() && seenRevision_ != ControlBindings::revision()) {
    seenRevision_ = ControlBindings::revision();
    t->text = Describe(ControlBindings::Load(), true);
  }
  SceneObject* panel = overlay.get();
  if (!panel) return;
  if (!decided_) {
    const TrackManager* tracks = TrackManager::Instance();
    if (!tracks || !tracks->car.get()) return;
    decided_ = true;
    const bool show = store_keys::kKeyHintsSeen.Get() == 0 && !Input::touchScreenDevice() && !ReplayPlayer::Watching();
    panel->SetActive(show);
    if (show)
      if (UIText* t = overlayText.get()) t->text = Describe(ControlBindings::Load(), false);
    return;
  }
  if (!panel->activeSelf()) return;
  const RaceClock* clock = RaceClock::Instance();
  if (clock && clock->running()) racingFor_ += Time::deltaTime();
  const float fade = std::clamp((racingFor_ - racingSeconds) / fadeSeconds, 0.f, 1.f);
  for (UIGraphic* g :
       {static_cast<UIGraphic*>(panel->GetComponent<UIImage>()), static_cast<UIGraphic*>(overlayText.get())})
    if (g) g->tint.a = 1.f - fade;
  if (fade >= 1.f) {
    panel->SetActive(false);
    store_keys::kKeyHintsSeen.Set(1);
  }
}

}  // namespace tq
