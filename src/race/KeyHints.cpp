#include "race/KeyHints.h"

#include <algorithm>
#include <cctype>

#include "platform/input/Input.h"
#include "platform/settings/SettingsStore.h"
#include "platform/time/Time.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIText.h"
#include "race/RaceClock.h"
#include "race/TrackManager.h"
#include "vehicle/Vehicle.h"

namespace tq {

namespace {

std::string HintKeyName(KeyCode k) {
  std::string name(KeyName(k));
  if (!name.empty()) name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
  return name;
}

// The car's binding with the letter key that drives the same way beside it.
std::string HintPair(KeyCode bound, KeyCode letter) {
  if (bound == KeyCode::None) return HintKeyName(letter);
  return HintKeyName(bound) + " / " + HintKeyName(letter);
}

const Vehicle* HintCar() {
  const TrackManager* tracks = TrackManager::Instance();
  SceneObject* car = tracks ? tracks->car.get() : nullptr;
  SceneObject* body = car && car->childCount() > 0 ? car->GetChild(0) : nullptr;
  return body ? body->GetComponent<Vehicle>() : nullptr;
}

}  // namespace

std::string KeyHints::Describe(const Vehicle* car, bool compact) {
  const auto bound = [car](KeyCode Vehicle::*key) { return car ? car->*key : KeyCode::None; };
  const std::string gas = HintPair(bound(&Vehicle::accelerate), KeyCode::W) + " accelerate";
  const std::string brake = HintPair(bound(&Vehicle::brake), KeyCode::S) + " brake and reverse";
  const std::string steer = HintPair(bound(&Vehicle::steerLeft), KeyCode::A) + ", " +
                            HintPair(bound(&Vehicle::steerRight), KeyCode::D) + " steer";
  const KeyCode jumpKey = bound(&Vehicle::jump);
  const std::string jump = jumpKey == KeyCode::None ? std::string() : HintKeyName(jumpKey) + " jump    ";
  const std::string pause = HintKeyName(kBackKey) + " pause";
  if (compact) return "Keys:  " + gas + "    " + brake + "    " + steer + "\n" + jump + pause + "    F11 full screen";
  return gas + "\n" + brake + "\n" + steer + "\n" + jump + pause;
}

void KeyHints::Update() {
  if (UIText* t = pauseText.get(); t && t->sceneObject()->activeInHierarchy()) {
    const std::string text = Describe(HintCar(), true);
    if (t->text != text) t->text = text;
  }
  SceneObject* panel = overlay.get();
  if (!panel) return;
  if (!decided_) {
    const Vehicle* car = HintCar();
    if (!car) return;
    decided_ = true;
    const bool show = Settings::GetInt(kSeenKey, 0) == 0 && !Input::touchScreenDevice();
    panel->SetActive(show);
    if (show)
      if (UIText* t = overlayText.get()) t->text = Describe(car, false);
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
    Settings::SetInt(kSeenKey, 1);
  }
}

}  // namespace tq
