#pragma once
// Requests allowed per key (a player, an address): a bucket of `burst`
// that refills at `perSecond`. Full buckets are forgotten now and then, so
// the table holds only the keys seen lately.

#include <chrono>
#include <mutex>
#include <string>
#include <unordered_map>

namespace tq::server {

class RateLimiter {
 public:
  RateLimiter(double perSecond, double burst) : rate_(perSecond), burst_(burst) {}
  bool Allow(const std::string& key);

 private:
  using Clock = std::chrono::steady_clock;
  struct Bucket {
    double tokens;
    Clock::time_point at;
  };
  double rate_, burst_;
  std::mutex mutex_;
  std::unordered_map<std::string, Bucket> buckets_;
  Clock::time_point lastSweep_ = Clock::now();
};

}  // namespace tq::server
