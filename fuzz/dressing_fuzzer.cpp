// A dressing file, whatever it holds: refused with a reason, or its garage
// built into meshes the way the menu builds it.

#include "FuzzSupport.h"
#include "world/DressingData.h"
#include "world/TrackDecor.h"

using namespace tq;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::Quiet();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string error;
  const auto dressing = DressingData::Parse(fuzz::Text(data, size), error);
  if (!dressing) {
    if (error.empty()) fuzz::Fail("a refusal without a reason");
    return 0;
  }
  for (const auto& [place, wants] : dressing->places)
    for (const DressingWant& w : wants)
      if (!dressing->items.count(w.item)) fuzz::Fail("place " + place + " holds an item without a footprint");
  const RoomMeshes meshes = BuildRoomMeshes(dressing->garage);
  if (meshes.solid->vertices.size() != meshes.solid->colors.size()) fuzz::Fail("garage vertices without colours");
  return 0;
}
