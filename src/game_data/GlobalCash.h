#pragma once
// The coin balance. Every change is written to the settings store at once.

#include <cstdint>

#include "platform/scene/Component.h"

namespace tq {

class GlobalCash : public Component {
 public:
  std::int32_t CashValue = 0;  // copy of TotalCash, refreshed every frame
  std::int32_t TotalCash = 0;

  void Start() override;
  void Update() override;

  std::int32_t getCash() const { return TotalCash; }
  // A balance plus coins, held at the ends of the 32-bit range.
  static std::int32_t AddClamped(std::int32_t a, std::int32_t b);
  void increaseCash(std::int32_t newcash);
  bool pay(std::int32_t cost);
  // Pays the reward of a won race or time trial and saves the store at once,
  // the one save of a win: whatever was written for the win before this call
  // (track unlock, win count, best time) is on disk with the coins, and a
  // crash or kill at the finish pop-up loses none of it.
  void payWinReward(std::int32_t reward);
};

}  // namespace tq
