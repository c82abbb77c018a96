// The control bindings read from whatever the settings store holds: every
// slot ends up with an input that can be bound (or none), no input drives
// two slots, and what is written back reads again as the same bindings.

#include "FuzzSupport.h"
#include "platform/log/Log.h"
#include "vehicle/ControlBindings.h"

using namespace tq;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::Quiet();
  fuzz::SharedEngine();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto file = fuzz::Scratch() / "settings.json";
  fuzz::WriteFile(file, data, size);
  Engine& engine = fuzz::SharedEngine();
  engine.settings() = SettingsStore(file);
  const ControlBindings b = ControlBindings::Load();
  for (int a = 0; a < kDriveActionCount; ++a)
    for (int slot = 0; slot < ControlBindings::kSlots; ++slot) {
      const auto action = static_cast<DriveAction>(a);
      const ControlBindings::Slot keySlot{action, ControlBindings::Device::Key, slot};
      const ControlBindings::Slot padSlot{action, ControlBindings::Device::Pad, slot};
      const KeyCode k = b.key(action, slot);
      const PadInput p = b.pad(action, slot);
      if (k != KeyCode{} && (!ControlBindings::CanBind(k) || b.FindKey(k) != keySlot))
        fuzz::Fail("key slot " + ControlBindings::StoreKey(keySlot) + " holds a key it cannot hold");
      if (p != PadInput{} && (!ControlBindings::CanBind(p) || b.FindPad(p) != padSlot))
        fuzz::Fail("pad slot " + ControlBindings::StoreKey(padSlot) + " holds an input it cannot hold");
    }
  if (!(ControlBindings::Load() == b)) fuzz::Fail("the repaired bindings read back different");
  engine.settings() = SettingsStore(fuzz::Scratch() / "again.json");
  fuzz::ClearScratch();
  return 0;
}
