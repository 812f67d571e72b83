#pragma once
// A scene's own index of the objects its builder made, by name: tests and the
// builders of later areas look objects up here instead of searching the
// world (World::Find sees only active objects, and many of these start
// hidden).
//
// Contract:
//  1. Keys are unique: Add refuses a key that is already taken (one error
//     line) and keeps the first object.
//  2. Entries are weak: an object destroyed after it was added reads as null.
//  3. The index lives on the scene's root object and goes with the scene.
#include <map>
#include <string>
#include <string_view>

#include "engine/object/World.h"

namespace game::scenes {

class SceneIndex : public engine::Component {
 public:
  // False (and one error line) when the key is taken.
  bool Add(std::string key, engine::GameObject& go);
  engine::GameObject* Find(std::string_view key) const;
  template <class T>
  T* Get(std::string_view key) const {
    engine::GameObject* go = Find(key);
    return go ? go->GetComponent<T>() : nullptr;
  }
  std::size_t size() const { return objects_.size(); }
  const std::map<std::string, engine::Ref<engine::GameObject>, std::less<>>& entries() const {
    return objects_;
  }

 private:
  std::map<std::string, engine::Ref<engine::GameObject>, std::less<>> objects_;
};

}  // namespace game::scenes
