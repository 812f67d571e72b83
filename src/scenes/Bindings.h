#pragma once
// Scene bindings: a widget's or an hour event's listener that calls one
// component. The listener holds the component weakly, so a binding whose
// target was destroyed does nothing instead of calling a dead object.
#include <string>
#include <utility>

#include "engine/object/World.h"
#include "engine/ui/Button.h"

namespace game::scenes {

// A parameterless action: f(target) while the target lives.
template <class T, class F>
auto Calling(T& target, F f) {
  return [ref = engine::Ref<T>(target), f = std::move(f)]() {
    if (T* t = ref.get()) f(*t);
  };
}

// The same with the listener's argument (a slider's value, a field's text).
template <class Arg, class T, class F>
auto CallingWith(T& target, F f) {
  return [ref = engine::Ref<T>(target), f = std::move(f)](Arg value) {
    if (T* t = ref.get()) f(*t, value);
  };
}

// Binds a button to one action: every listener removed, then the action added.
template <class T, class F>
void Bind(engine::Button& button, T& target, F f) {
  button.onClick.RemoveAllListeners();
  button.onClick.AddListener(Calling(target, std::move(f)));
}

}  // namespace game::scenes
