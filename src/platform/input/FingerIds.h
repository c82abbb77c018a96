#pragma once
// Small finger ids (0, 1, 2 ...) for the platform's touch ids, which may be
// large numbers: a new touch takes the lowest id no held finger has, as on a
// phone.

#include <cstdint>
#include <map>

namespace tq {

class FingerIds {
 public:
  // The id of the platform's touch `touch`; with `release` the id is free
  // again after this call.
  int Of(std::int64_t touch, bool release);
  void Clear() { ids_.clear(); }

 private:
  std::map<std::int64_t, int> ids_;
};

}  // namespace tq
