#include "game_data/DrivingButtons.h"

#include "platform/log/Log.h"
#include "platform/settings/SettingsStore.h"

namespace tq {

DrivingButtons::Choice DrivingButtons::Get() {
  const std::int32_t v = Settings::GetInt(kKey, 0);
  if (v >= 0 && v <= 2) return static_cast<Choice>(v);
  Log::Warning(std::string("Settings store: ") + kKey + " = " + std::to_string(v) + " is no choice; read as automatic");
  return Choice::Automatic;
}

void DrivingButtons::Set(Choice choice) { Settings::SetInt(kKey, static_cast<std::int32_t>(choice)); }

DrivingButtons::Choice DrivingButtons::Next(Choice choice) {
  switch (choice) {
    case Choice::Automatic: return Choice::Always;
    case Choice::Always: return Choice::Never;
    default: return Choice::Automatic;
  }
}

std::string DrivingButtons::Caption(Choice choice) {
  switch (choice) {
    case Choice::Always: return "Driving buttons: always";
    case Choice::Never: return "Driving buttons: never";
    default: return "Driving buttons: automatic";
  }
}

}  // namespace tq
