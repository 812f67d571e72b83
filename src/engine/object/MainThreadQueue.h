#pragma once
// Work handed to the main thread: the one way a worker thread (an outside
// service's callback, a task continuation) reaches game state.
//
// Contract:
//  1. The thread that makes the queue is its main thread (the world's).
//  2. Post may be called from any thread, also from inside a drain; it never
//     runs the work itself.
//  3. Drain runs on the main thread (world phase 0, see World.h). It runs
//     the work in the order it was posted; work posted while it drains runs
//     in the same drain, up to kMaxRounds rounds, the rest in the next one.
//     An empty queue costs one atomic load and no allocation.
//  4. Clear drops everything not yet run (world teardown).
#include <atomic>
#include <cstddef>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {

class MainThreadQueue {
 public:
  static constexpr int kMaxRounds = 16;

  MainThreadQueue() : main_(std::this_thread::get_id()) {}
  MainThreadQueue(const MainThreadQueue&) = delete;
  MainThreadQueue& operator=(const MainThreadQueue&) = delete;

  void Post(std::function<void()> work);
  // Returns the number of items run.
  std::size_t Drain();
  void Clear();

  bool OnMainThread() const { return std::this_thread::get_id() == main_; }
  std::size_t pending() const { return count_.load(std::memory_order_acquire); }

 private:
  std::thread::id main_;
  mutable std::mutex mutex_;
  std::vector<std::function<void()>> queue_;    // guarded by mutex_
  std::vector<std::function<void()>> running_;  // main thread only
  std::atomic<std::size_t> count_{0};
};

}  // namespace engine
