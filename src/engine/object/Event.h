#pragma once
// A list of listeners with identities (the engine's event of widgets, hour
// events and the like).
//
// Contract:
//  1. AddListener returns an id; RemoveListener(id) removes exactly that one.
//  2. Invoke calls the listeners present when it starts, in the order added.
//     A listener added during Invoke is not called by that Invoke; one removed
//     during Invoke is not called if it had not run yet.
//  3. Listeners may add, remove or clear listeners of the same event while it
//     is being invoked; the listener that is running stays valid until it
//     returns.
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace engine {

using ListenerId = std::uint64_t;

template <class... Args>
class Event {
 public:
  using Fn = std::function<void(Args...)>;

  ListenerId AddListener(Fn fn) {
    ListenerId id = ++lastId_;
    listeners_.push_back({id, std::move(fn), false});
    return id;
  }

  bool RemoveListener(ListenerId id) {
    for (auto& l : listeners_) {
      if (l.id == id && !l.removed) {
        l.removed = true;
        Compact();
        return true;
      }
    }
    return false;
  }

  void RemoveAllListeners() {
    for (auto& l : listeners_) l.removed = true;
    Compact();
  }

  std::size_t listenerCount() const {
    std::size_t n = 0;
    for (auto& l : listeners_) n += l.removed ? 0 : 1;
    return n;
  }

  bool HasListener(ListenerId id) const {
    for (auto& l : listeners_)
      if (l.id == id && !l.removed) return true;
    return false;
  }

  void Invoke(Args... args) {
    ++depth_;
    const std::size_t count = listeners_.size();
    for (std::size_t i = 0; i < count && i < listeners_.size(); ++i) {
      if (listeners_[i].removed) continue;
      // Copy first: the listener may clear this event and the vector may move.
      Fn fn = listeners_[i].fn;
      fn(args...);
    }
    --depth_;
    Compact();
  }

 private:
  struct Listener {
    ListenerId id;
    Fn fn;
    bool removed;
  };

  void Compact() {
    if (depth_ > 0) return;
    std::erase_if(listeners_, [](const Listener& l) { return l.removed; });
  }

  std::vector<Listener> listeners_;
  ListenerId lastId_ = 0;
  int depth_ = 0;
};

}  // namespace engine
