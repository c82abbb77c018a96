/*
 * Tops a key's bucket up by the time since its last call, then takes one token or refuses, all
 * under one mutex.
 */
#include "server/RateLimiter.h"

#include <algorithm>

namespace tq::server {

bool RateLimiter::Allow(const std::string& key) {
  if (rate_ <= 0.0) return true;
  const Clock::time_point now = Clock::now();
  std::lock_guard lock(mutex_);
  const auto refilled = [&](const Bucket& b) {
    return std::min(burst_, b.tokens + std::chrono::duration<double>(now - b.at).count() * rate_);
  };
  if (now - lastSweep_ > std::chrono::seconds(60)) {
    // A full bucket answers just as a new one would, so forgetting it changes nothing.
    std::erase_if(buckets_, [&](const auto& kv) { return refilled(kv.second) >= burst_; });
    lastSweep_ = now;
  }
  auto [it, added] = buckets_.try_emplace(key, Bucket{burst_, now});
  Bucket& b = it->second;
  b.tokens = refilled(b);
  b.at = now;
  if (b.tokens < 1.0) return false;
  b.tokens -= 1.0;
  return true;
}

}  // namespace tq::server
