// The consent service's answer, whatever its body.

#include "FuzzSupport.h"
#include "services/GDPRManager.h"

using namespace tq;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::Quiet();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Client::Managers::GDPRManager::ReadAnswer(fuzz::Text(data, size));
  return 0;
}
