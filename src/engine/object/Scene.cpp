/*
 * Holds one active and one persistent scene, and replaces the active one by running a registered
 * builder. LoadScene only records a pending operation, which ActivatePending later carries out
 * through Replace; LoadImmediately calls Replace directly. Listeners are told last, when the new
 * scene is in place.
 */
#include "engine/object/Scene.h"

#include "engine/object/World.h"

namespace engine {

SceneManager::SceneManager(World& world)
    : world_(world),
      active_(std::make_unique<Scene>("Untitled", 0)),
      persistent_(std::make_unique<Scene>("DontDestroyOnLoad", -1)) {
  active_->loaded_ = true;
  persistent_->loaded_ = true;
}

SceneManager::~SceneManager() = default;

void SceneManager::Register(std::string name, Builder builder) {
  builders_[std::move(name)] = std::move(builder);
}

bool SceneManager::IsRegistered(std::string_view name) const {
  return builders_.find(name) != builders_.end();
}

bool SceneManager::LoadScene(std::string_view name) {
  if (!IsRegistered(name)) {
    world_.log().Error(Str("Scene '", name, "' couldn't be loaded because it has not been registered"));
    return false;
  }
  // Overwrites a request still pending, so the last one made before activation wins.
  pending_ = std::make_shared<AsyncOperation>();
  pending_->sceneName = std::string(name);
  return true;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view name) {
  if (!LoadScene(name)) return nullptr;
  return pending_;
}

bool SceneManager::LoadImmediately(std::string_view name) {
  if (!IsRegistered(name)) {
    world_.log().Error(Str("Scene '", name, "' couldn't be loaded because it has not been registered"));
    return false;
  }
  Replace(std::string(name));
  return true;
}

void SceneManager::ActivatePending() {
  // While a builder runs, loading_ holds a pending load back for a later call.
  if (!pending_ || loading_) return;
  if (!pending_->allowSceneActivation) {
    pending_->progress = 0.9f;
    return;
  }
  // Moved out first, so a LoadScene call made by a builder or listener during Replace stays
  // pending for a later activation.
  std::shared_ptr<AsyncOperation> op = std::move(pending_);
  Replace(op->sceneName);
  op->progress = 1.f;
  op->isDone = true;
}

void SceneManager::Replace(const std::string& name) {
  loading_ = true;
  // Runs while the old Scene still exists, since its address is passed; the assignment below frees
  // it.
  world_.DestroySceneObjects(active_.get());
  active_->loaded_ = false;
  active_ = std::make_unique<Scene>(name, nextHandle_++);
  active_->loaded_ = true;
  {
    World::BuildScope scope(world_);
    auto it = builders_.find(name);
    if (it != builders_.end()) it->second(*active_);
  }
  loading_ = false;
  if (onSceneChanged) onSceneChanged(name);
  sceneLoaded.Invoke(name);
}

void SceneManager::DontDestroyOnLoad(GameObject& go) {
  // Starting from the root means that passing a child also keeps its ancestors and siblings.
  GameObject& root = go.transform().root().gameObject();
  std::vector<GameObject*> stack{&root};
  while (!stack.empty()) {
    GameObject* g = stack.back();
    stack.pop_back();
    g->scene_ = persistent_.get();
    for (Transform* c : g->transform().children()) stack.push_back(&c->gameObject());
  }
}

}  // namespace engine
