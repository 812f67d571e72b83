/*
 * Collects work in one vector under a lock and runs it from another after a swap, with an atomic
 * count that spares an empty drain the lock.
 */
#include "engine/object/MainThreadQueue.h"

#include <utility>

namespace engine {

void MainThreadQueue::Post(std::function<void()> work) {
  if (!work) return;
  std::lock_guard lock(mutex_);
  queue_.push_back(std::move(work));
  count_.store(queue_.size(), std::memory_order_release);
}

std::size_t MainThreadQueue::Drain() {
  std::size_t ran = 0;
  for (int round = 0; round < kMaxRounds && count_.load(std::memory_order_acquire) > 0; ++round) {
    {
      std::lock_guard lock(mutex_);
      // The lock covers only the swap, so running work can call Post without deadlock.
      running_.swap(queue_);
      count_.store(0, std::memory_order_release);
    }
    for (auto& work : running_) {
      work();
      ++ran;
    }
    running_.clear();
  }
  return ran;
}

void MainThreadQueue::Clear() {
  std::lock_guard lock(mutex_);
  queue_.clear();
  count_.store(0, std::memory_order_release);
}

}  // namespace engine
