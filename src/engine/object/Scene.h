#pragma once
// Scenes and the scene manager.
//
// A scene is a name and the objects that belong to it; its contents come from
// a builder registered under its name. Loading replaces the active scene:
// objects of the old scene are destroyed, objects marked to survive scene
// loads (DontDestroyOnLoad) stay. Loads happen in the world's scene-activation
// phase (phase 9), never in the middle of a frame. A background load reports
// progress 0.9 until its activation is allowed, then completes in the next
// activation phase.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/object/Event.h"

namespace engine {

class World;
class GameObject;

class Scene {
 public:
  Scene(std::string name, int handle) : name_(std::move(name)), handle_(handle) {}
  const std::string& name() const { return name_; }
  int handle() const { return handle_; }
  bool isLoaded() const { return loaded_; }

 private:
  friend class SceneManager;
  std::string name_;
  int handle_;
  bool loaded_ = false;
};

struct AsyncOperation {
  float progress = 0;  // 0.9 while activation is held back, 1 when done
  bool allowSceneActivation = true;
  bool isDone = false;
  std::string sceneName;
};

class SceneManager {
 public:
  using Builder = std::function<void(Scene&)>;

  explicit SceneManager(World& world);
  ~SceneManager();

  void Register(std::string name, Builder builder);
  bool IsRegistered(std::string_view name) const;

  // Replaces the active scene at the next activation phase. Unknown names are
  // refused with an error line and return false.
  bool LoadScene(std::string_view name);
  std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name);
  // Builds a scene now (start-up and tests; never from inside a frame).
  bool LoadImmediately(std::string_view name);

  Scene* activeScene() const { return active_.get(); }
  Scene& persistentScene() { return *persistent_; }
  void DontDestroyOnLoad(GameObject& go);

  // Called after a scene was replaced (the preference store flushes here).
  std::function<void(const std::string&)> onSceneChanged;
  // Raised after every scene load, once the new scene is built, with its
  // name; for any number of listeners (after onSceneChanged).
  Event<const std::string&> sceneLoaded;

  // World phase 9.
  void ActivatePending();

 private:
  void Replace(const std::string& name);

  World& world_;
  std::map<std::string, Builder, std::less<>> builders_;
  std::unique_ptr<Scene> active_;
  std::unique_ptr<Scene> persistent_;
  std::shared_ptr<AsyncOperation> pending_;
  int nextHandle_ = 1;
  bool loading_ = false;
};

}  // namespace engine
