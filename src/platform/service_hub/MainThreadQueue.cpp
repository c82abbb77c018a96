/*
 * One mutex guards both the pending callbacks and the count of work in flight. One condition
 * variable wakes a waiter when either may have changed. A worker must post its answer before
 * EndWork, or the wait can end at a zero count with nothing queued.
 */
#include "platform/service_hub/MainThreadQueue.h"

namespace tq {

void MainThreadQueue::Post(std::function<void()> work) {
  if (!work) return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    pending_.push_back(std::move(work));
  }
  changed_.notify_all();
}

void MainThreadQueue::Drain() {
  std::vector<std::function<void()>> batch;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    batch.swap(pending_);
  }
  // The lock is already released, so a callback may call Post without deadlocking.
  for (auto& work : batch) work();
}

bool MainThreadQueue::empty() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return pending_.empty();
}

void MainThreadQueue::BeginWork() {
  std::lock_guard<std::mutex> lock(mutex_);
  ++inFlight_;
}

void MainThreadQueue::EndWork() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (inFlight_ > 0) --inFlight_;
  }
  changed_.notify_all();
}

int MainThreadQueue::workInFlight() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return inFlight_;
}

void MainThreadQueue::WaitForAnswers(std::chrono::duration<double> limit) {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait_for(lock, limit, [this] { return !pending_.empty() || inFlight_ == 0; });
}

}  // namespace tq
