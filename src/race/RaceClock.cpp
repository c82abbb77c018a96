/*
 * Works out times on demand from stored time stamps, with nothing to count per frame. Begin has to
 * come first, as Lap and Stop do nothing while the clock isn't running.
 */
#include "race/RaceClock.h"

#include <algorithm>

#include "platform/time/Time.h"

namespace tq {

void RaceClock::Awake() { ClaimInstance(this, Survive::No); }

void RaceClock::Reset() {
  running_ = false;
  started_ = false;
  laps_.clear();
  ++builds_;
}

void RaceClock::Begin() {
  start_ = lapStart_ = Time::time();
  laps_.clear();
  running_ = started_ = true;
}

void RaceClock::Lap() {
  if (!running_) return;
  // One reading ends this lap and starts the next, so no time is lost between them.
  const double now = Time::time();
  laps_.push_back(now - lapStart_);
  lapStart_ = now;
}

void RaceClock::Stop() {
  // A second Stop keeps the first stopping time.
  if (!running_) return;
  stopped_ = Time::time();
  running_ = false;
}

double RaceClock::elapsed() const {
  if (!started_) return 0.0;
  return (running_ ? Time::time() : stopped_) - start_;
}

double RaceClock::bestLap() const { return laps_.empty() ? 0.0 : *std::min_element(laps_.begin(), laps_.end()); }

double RaceClock::currentLap() const {
  if (!started_) return 0.0;
  return (running_ ? Time::time() : stopped_) - lapStart_;
}

}  // namespace tq
