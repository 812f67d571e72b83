#pragma once
// Counts heap allocations made through operator new on the main thread while
// a counter is alive. The test program replaces the global operator new and
// delete for this (AllocationCounter.cpp); nothing else changes.
#include <cstddef>

namespace testing_support {

class AllocationCounter {
 public:
  AllocationCounter();
  ~AllocationCounter();
  AllocationCounter(const AllocationCounter&) = delete;
  AllocationCounter& operator=(const AllocationCounter&) = delete;

  std::size_t count() const;

 private:
  std::size_t start_;
};

}  // namespace testing_support
