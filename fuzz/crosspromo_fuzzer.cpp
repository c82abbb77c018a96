// The cross-promotion value (items "tap|picture" joined by "#"), whatever it
// holds: split into items, and each tap address put to the browser's check.

#include "FuzzSupport.h"
#include "platform/app/Application.h"
#include "services/CrossPromotionAdSwitch.h"

using namespace tq;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::Quiet();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string value = fuzz::Text(data, size);
  for (const auto& item : CrossPromotionAdSwitch::ParseItems(value)) {
    if (item.url.find('#') != std::string::npos || item.urlImage.find('|') != std::string::npos)
      fuzz::Fail("an item holds a separator");
    Application::IsOpenableUrl(item.url);
  }
  return 0;
}
