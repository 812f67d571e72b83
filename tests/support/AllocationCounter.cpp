#include "support/AllocationCounter.h"

#include <cstdlib>
#include <new>

namespace {
// Only the main thread counts; other threads (a store's writer) never see a
// counting flag set.
thread_local int t_counting = 0;
thread_local std::size_t t_allocations = 0;

void* Allocate(std::size_t size) {
  if (t_counting > 0) ++t_allocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace testing_support {

AllocationCounter::AllocationCounter() : start_(t_allocations) { ++t_counting; }
AllocationCounter::~AllocationCounter() { --t_counting; }
std::size_t AllocationCounter::count() const { return t_allocations - start_; }

}  // namespace testing_support
