#pragma once
// Work handed to the main thread by service worker threads (and by services
// that answer "later"). Post() is safe from any thread; Drain() runs on the
// main thread once per frame, after the components' Update and LateUpdate.

#include <functional>
#include <mutex>
#include <vector>

namespace tq {

class MainThreadQueue {
 public:
  void Post(std::function<void()> work);
  // Runs everything posted before the call, oldest first. Work posted while
  // draining waits for the next call, so a chain of answers moves one frame
  // per step.
  void Drain();
  bool empty() const;

 private:
  mutable std::mutex mutex_;
  std::vector<std::function<void()>> pending_;
};

}  // namespace tq
