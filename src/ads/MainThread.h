#pragma once
// The package's rule for outside callbacks: never trust the thread a service
// calls back on. OnMainThread(f) wraps f so that calling the wrapper, on any
// thread, only posts the call (with copies of its arguments) to the current
// world's main-thread queue; f itself runs on the main thread when the queue
// drains (world phase 0 of the next frame, or of this one when the call came
// before the drain).
//
// Capture only what outlives the queue: the world's extensions (a plain
// object of the run), or a component through engine::Ref, checked when the
// call runs.
#include <type_traits>
#include <utility>

#include "engine/object/World.h"

namespace pkg {

template <class F>
auto OnMainThread(F f) {
  engine::MainThreadQueue* queue = &engine::world().mainThread();
  return [queue, f = std::move(f)](auto&&... args) {
    queue->Post(
        [f, ... a = std::decay_t<decltype(args)>(std::forward<decltype(args)>(args))]() mutable { f(a...); });
  };
}

}  // namespace pkg
