#pragma once
// Car prices, videos that unlock each car (read once from the tuning values)
// and the fixed coin reward of each track.

#include <cstdint>
#include <vector>

#include "platform/scene/Component.h"

namespace tq {

class CashValues : public Component {
 public:
  std::vector<std::int32_t> carValuesList;
  std::vector<std::int32_t> carCantRewardList;
  std::vector<std::int32_t> trackRewardList;

  void Start() override;

  std::int32_t getCarValue(int car) const;
  std::int32_t getCarReward(int car) const;
  std::int32_t getTrackReward(int track) const;
};

}  // namespace tq
