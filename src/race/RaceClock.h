#pragma once
// The player's race time and lap times in game time (a pause stops them):
// started when the countdown hands over the car, a lap taken at every
// counted crossing of the finish line, stopped at the finish or the time
// over. One per race scene; every build starts it afresh.

#include <cstdint>
#include <vector>

#include "platform/app/KeepFirstInstance.h"
#include "platform/scene/Component.h"

namespace tq {

class RaceClock : public Component, public KeepFirstInstance<RaceClock> {
 public:
  void Awake() override;

  void Reset();
  void Begin();
  void Lap();
  void Stop();

  bool running() const { return running_; }
  // Started and stopped again: the finish or the time over has come.
  bool stopped() const { return started_ && !running_; }
  // Seconds since Begin, standing still once stopped; 0 before Begin.
  double elapsed() const;
  const std::vector<double>& laps() const { return laps_; }
  double lastLap() const { return laps_.empty() ? 0.0 : laps_.back(); }
  double bestLap() const;
  // Seconds into the lap being driven.
  double currentLap() const;
  // Counts Reset calls, so displays notice a new build.
  std::int32_t builds() const { return builds_; }

 private:
  bool running_ = false;
  bool started_ = false;
  double start_ = 0.0;
  double lapStart_ = 0.0;
  double stopped_ = 0.0;
  std::vector<double> laps_;
  std::int32_t builds_ = 0;
};

}  // namespace tq
