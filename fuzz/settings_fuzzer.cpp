// The settings store read from whatever its file holds: it must load, keep
// a copy of what it cannot read, save, and read back what it saved.

#include "FuzzSupport.h"
#include "platform/settings/SettingsStore.h"

using namespace tq;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::Quiet();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto file = fuzz::Scratch() / "settings.json";
  fuzz::WriteFile(file, data, size);
  {
    SettingsStore store(file);
    store.SetInt("SavedCash", store.GetInt("SavedCash", 0) / 2 + 1);
    if (!store.Save()) fuzz::Fail("the store could not be saved");
    const SettingsStore again(file);
    if (again.values() != store.values()) fuzz::Fail("the saved store reads back different");
  }
  fuzz::ClearScratch();
  return 0;
}
