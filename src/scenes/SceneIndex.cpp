/*
 * Stores weak references by name and looks them up without creating a string for the key.
 */
#include "scenes/SceneIndex.h"

namespace game::scenes {

bool SceneIndex::Add(std::string key, engine::GameObject& go) {
  auto [it, inserted] = objects_.try_emplace(std::move(key), engine::Ref<engine::GameObject>(go));
  // On a clash the iterator points at the entry already there, so its key can be printed.
  if (!inserted) engine::log().Error(engine::Str("Scene index: the name '", it->first, "' is taken twice"));
  return inserted;
}

engine::GameObject* SceneIndex::Find(std::string_view key) const {
  const auto it = objects_.find(key);
  return it == objects_.end() ? nullptr : it->second.get();
}

}  // namespace game::scenes
