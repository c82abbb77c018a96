/*
 * Worker threads take jobs from one shared queue under a mutex but run them with it released, so
 * that Submit and the other workers can go on meanwhile.
 */
#include "server/VerificationPool.h"

namespace tq::server {

VerificationPool::VerificationPool(int workers, std::size_t queueLimit) : limit_(queueLimit) {
  for (int i = 0; i < workers; ++i) threads_.emplace_back([this] { Work(); });
}

VerificationPool::~VerificationPool() {
  std::deque<std::function<void()>> dropped;
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    // Their posters are gone with the server; the checks running finish.
    dropped.swap(queue_);
  }
  wake_.notify_all();
  for (std::thread& t : threads_) t.join();
}

bool VerificationPool::Submit(std::function<void()> job) {
  {
    std::lock_guard lock(mutex_);
    if (queue_.size() >= limit_) return false;
    queue_.push_back(std::move(job));
  }
  wake_.notify_one();
  return true;
}

void VerificationPool::Work() {
  for (;;) {
    std::function<void()> job;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      // The queue can be empty here only when stopping. The destructor has emptied it, so each
      // worker finishes its present job and leaves.
      if (queue_.empty()) return;
      job = std::move(queue_.front());
      queue_.pop_front();
    }
    job();
  }
}

}  // namespace tq::server
