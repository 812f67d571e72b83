#include "engine/input/Input.h"

#include "engine/object/World.h"

namespace engine {

Vec2 Input::moveAxes() const {
  const auto axis = [this](Key plus1, Key plus2, Key minus1, Key minus2) {
    const float plus = (GetKey(plus1) || GetKey(plus2)) ? 1.f : 0.f;
    const float minus = (GetKey(minus1) || GetKey(minus2)) ? 1.f : 0.f;
    return plus - minus;
  };
  Vec2 v(axis(Key::D, Key::Right, Key::A, Key::Left), axis(Key::W, Key::Up, Key::S, Key::Down));
  const float len = glm::length(v);
  return len > 1.f ? v / len : v;
}

void Input::Reset() {
  keys_.fill(false);
  lookDelta_ = Vec2(0, 0);
}

Input& input() {
  // A cache, not an owner: the object lives in the world and the Ref reads
  // null once that world (or the object) is gone.
  static Ref<Input> cached;
  World& w = World::current();
  if (Input* in = cached.get(); in && &in->gameObject().world() == &w) return *in;
  if (Input* found = w.FindObjectOfType<Input>(true)) {
    cached = found;
    return *found;
  }
  GameObject& go = w.CreateObject("Input");
  w.scenes().DontDestroyOnLoad(go);
  Input& in = go.AddComponent<Input>();
  cached = &in;
  return in;
}

}  // namespace engine
