/*
 * Keeps the driving buttons choice in the settings store as an integer from 0 to 2, steps through
 * the choices and gives each its caption.
 */
#include "game_data/DrivingButtons.h"

#include "game_data/StoreKeys.h"
#include "platform/log/Log.h"

namespace tq {

DrivingButtons::Choice DrivingButtons::Get() {
  const StoreKey& key = store_keys::kDrivingButtons;
  const std::int32_t v = key.Get();
  // Checked before the cast, so a stored 3 or -1 never becomes a Choice; it is logged and left in
  // the store until the next Set.
  if (v >= 0 && v <= 2) return static_cast<Choice>(v);
  Log::Warning("Settings store: " + key.name + " = " + std::to_string(v) + " is no choice; read as automatic");
  return Choice::Automatic;
}

void DrivingButtons::Set(Choice choice) { store_keys::kDrivingButtons.Set(static_cast<std::int32_t>(choice)); }

// Three steps from any choice lead back to it.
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
