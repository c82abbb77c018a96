#pragma once
// The workers that play posted replays, and their queue: bounded, so a
// flood of posts is answered "busy, come back later" instead of piling up
// memory and waiting players.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace tq::server {

class VerificationPool {
 public:
  VerificationPool(int workers, std::size_t queueLimit);
  ~VerificationPool();  // drops what is queued, joins the checks running

  // False when the queue is full.
  bool Submit(std::function<void()> job);

 private:
  void Work();
  std::size_t limit_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> queue_;
  std::vector<std::thread> threads_;
  bool stopping_ = false;
};

}  // namespace tq::server
