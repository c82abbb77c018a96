#pragma once
// Work handed to the main thread by service worker threads (and by services
// that answer "later"). Post() is safe from any thread; Drain() runs on the
// main thread once per frame, after the components' Update and LateUpdate.
//
// Worker threads also say when they start and end work whose answer will be
// posted here. Headless runs, whose frames take no wall time, use that to
// wait up to one frame's worth of wall time for an answer in flight: a
// frame of a headless run then lasts at least as long as a real one while
// the game waits on the outside world, so a run of N frames sees the same
// answers as N frames in a window would.

#include <chrono>
#include <condition_variable>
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

  // A worker thread starts work that will end with a Post (or nothing).
  void BeginWork();
  // ... and has ended it (after posting its answer, if any).
  void EndWork();
  int workInFlight() const;
  // Waits until something is posted, no work is in flight, or `limit` passed.
  void WaitForAnswers(std::chrono::duration<double> limit);

 private:
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::function<void()>> pending_;
  int inFlight_ = 0;
};

}  // namespace tq
