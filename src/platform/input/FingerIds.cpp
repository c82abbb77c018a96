/*
 * Maps each platform touch id to a small id, kept from the first call for that touch until the
 * call that releases it.
 */
#include "platform/input/FingerIds.h"

namespace tq {

int FingerIds::Of(std::int64_t touch, bool release) {
  auto it = ids_.find(touch);
  if (it == ids_.end()) {
    int id = 0;
    // With 0 and 2 held, a new touch gets 1.
    for (;; ++id) {
      bool used = false;
      for (const auto& [k, v] : ids_) used = used || v == id;
      if (!used) break;
    }
    it = ids_.emplace(touch, id).first;
  }
  const int id = it->second;
  if (release) ids_.erase(it);
  return id;
}

}  // namespace tq
