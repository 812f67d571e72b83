#pragma once
// The world: one run of the engine. It owns the scenes and their objects, the
// clock, the routines, the preference store, the random source, the log, the
// device facts and the engine subsystems. Exactly one world exists at a time;
// game code reaches it through the free functions at the bottom.
//
// A frame (Step), in this order (while the application is paused, in the
// background or under another activity such as a full-screen ad, every phase
// runs but the frame has no game time: deltaTime is 0, as on a phone):
//   0. OnFrameBegin of the world's extensions (see WorldExtension.h), then
//      the main-thread queue is drained (work posted by other threads and by
//      outside services since the last frame)
//   1. physics step and trigger events (skipped while game time stands still),
//      then navigation agents move
//   2. Start of components that became active and enabled since the last frame
//   3. Update of every active, enabled, started component (creation order)
//   4. routines resume (game-time, real-time, next-frame and condition waits)
//   5. tweens advance
//   6. LateUpdate, then the inverse-kinematics pass of the animators
//   7. end-of-frame routines resume
//   8. pending and due destroys
//   9. activation of a scene load
//  10. the preference store's write-behind timer
// Update order is creation order unless WorldOptions::shuffleUpdates is set,
// which permutes it every frame with its own seed (a test aid that exposes
// code relying on an order nothing promises).
// The Update and LateUpdate lists hold only the components that can run now
// (started, enabled, active, not destroyed) and whose class overrides the
// hook, in creation order; a component joins or leaves the moment that
// changes, also in the middle of the walk (one that becomes runnable later in
// the order than the component running now runs this frame, as one earlier
// waits for the next), so a frame costs what its running components cost,
// however many hidden widgets the scene holds.
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/log/Log.h"
#include "engine/math/Math.h"
#include "engine/math/Random.h"
#include "engine/object/Component.h"
#include "engine/object/GameObject.h"
#include "engine/object/MainThreadQueue.h"
#include "engine/object/Scene.h"
#include "engine/object/WorldExtension.h"
#include "engine/time/Routine.h"
#include "engine/time/Time.h"

namespace engine {

class PrefStore;
class PrefBackend;
class Platform;
class Physics;
class Navigation;
class Tweens;
class Audio;
class Render;
class Animation;

struct WorldOptions {
  std::uint64_t seed = 1;
  double fixedStep = 1.0 / 60.0;       // real seconds per Step()
  std::unique_ptr<PrefBackend> prefs;  // memory store when empty
  bool shuffleUpdates = false;
  std::uint64_t shuffleSeed = 0;
};

// An object template: a function that builds an object tree in the active
// scene and returns its root.
struct Prefab {
  std::string name;
  std::function<GameObject&()> build;
  explicit operator bool() const { return static_cast<bool>(build); }
};

class World {
 public:
  explicit World(WorldOptions options = {});
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  static World& current();
  static World* currentOrNull() { return current_; }

  // Frames.
  void Step();                    // one frame of the fixed step
  void Step(double realSeconds);  // one frame of the given real duration
  void StepFrames(int frames);
  void RunFor(double realSeconds);  // fixed-step frames covering the duration
  double fixedStep() const { return fixedStep_; }
  void fixedStep(double s) { fixedStep_ = s > 0 ? s : fixedStep_; }

  // Subsystems.
  Time& time() { return time_; }
  RoutineRunner& routines() { return routines_; }
  Random& random() { return random_; }
  Log& log() { return log_; }
  PrefStore& prefs() { return *prefs_; }
  Platform& platform() { return *platform_; }
  const Platform& platform() const { return *platform_; }
  Physics& physics() { return *physics_; }
  Navigation& nav() { return *nav_; }
  Tweens& tweens() { return *tweens_; }
  Audio& audio() { return *audio_; }
  Render& render() { return *render_; }
  const Render& render() const { return *render_; }
  Animation& animation() { return *animation_; }
  SceneManager& scenes() { return *scenes_; }
  MainThreadQueue& mainThread() { return mainThread_; }

  // Extensions (see WorldExtension.h).
  template <class T>
  T& Extension();
  template <class T, class... A>
  T& Install(A&&... args);
  template <class T>
  T* FindExtension() const;

  // Objects.
  GameObject& CreateObject(std::string name, Transform* parent = nullptr);
  GameObject& Instantiate(const Prefab& prefab, const Vec3& position, const Quat& rotation,
                          Transform* parent = nullptr);
  GameObject& Instantiate(const Prefab& prefab, Transform* parent = nullptr);
  void Destroy(GameObject& go, float delaySeconds = 0);
  void Destroy(Component& c);
  void DestroyImmediate(GameObject& go);          // tests and scene teardown only
  GameObject* Find(std::string_view name) const;  // an active object with that name
  std::size_t objectCount() const { return objects_.size(); }
  const std::vector<Component*>& componentRegistry() const { return registry_; }
  // Components the Update and LateUpdate phases call now.
  std::size_t updatingComponents() const { return updateList_.items.size(); }
  std::size_t lateUpdatingComponents() const { return lateList_.items.size(); }
  // The hit-testable widgets (Component::HitTestable) that are enabled on an
  // active object, in creation order: what picking looks at.
  const std::vector<Component*>& hitTestables() const { return hitList_.items; }
  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;

  // Build scopes: Awake and OnEnable of objects made inside a scope are held
  // back until the outermost scope closes, so builders can wire fields first.
  void BeginBuild() { ++buildDepth_; }
  void EndBuild();
  struct BuildScope {
    World& w;
    explicit BuildScope(World& world) : w(world) { w.BeginBuild(); }
    ~BuildScope() { w.EndBuild(); }
  };

  // Destroys every object of a scene now (scene replacement).
  void DestroySceneObjects(const Scene* scene);

  // Hook for the frame's end (front ends read render data here); optional.
  std::function<void()> onFrameEnd;

 private:
  friend class GameObject;
  friend class Component;
  friend class Transform;

  void Register(Component& c);
  void Unregister(Component& c);
  void OnAttached(Component& c);
  void RefreshActive(GameObject& go, bool parentActive);
  void RefreshRunnable(Component& c) {
    c.runnable_ = c.started_ && c.enabled_ && !c.destroyed_ && c.go_->activeInHierarchy_;
    SyncLists(c);
  }
  // Puts the component in (or takes it out of) the Update lists to match
  // its runnable and wants flags, and the hit list to match its enabled and
  // active state.
  void SyncLists(Component& c);
  void EnableComponent(Component& c);
  void DisableComponent(Component& c);
  void QueueStart(Component& c);
  void RunStarts();
  void RunUpdates(bool late);
  void ProcessDestroys();
  void DestroyNow(std::vector<GameObject*>& roots);
  void CollectSubtree(GameObject& go, std::vector<GameObject*>& out);
  void RemoveObject(GameObject* go);
  void CompactRegistry();

  template <class T>
  static const void* ExtensionKey() {
    static const char key = 0;
    return &key;
  }
  struct ExtensionSlot {
    const void* key;
    std::unique_ptr<WorldExtension> extension;
  };

  static World* current_;

  double fixedStep_;
  Time time_;
  RoutineRunner routines_;
  Random random_;
  Random shuffleRandom_;
  bool shuffleUpdates_;
  Log log_;
  std::unique_ptr<PrefStore> prefs_;
  std::unique_ptr<Platform> platform_;
  std::unique_ptr<Physics> physics_;
  std::unique_ptr<Navigation> nav_;
  std::unique_ptr<Tweens> tweens_;
  std::unique_ptr<Audio> audio_;
  std::unique_ptr<Render> render_;
  std::unique_ptr<Animation> animation_;
  std::unique_ptr<SceneManager> scenes_;
  MainThreadQueue mainThread_;
  std::vector<ExtensionSlot> extensions_;  // in the order they were made

  std::vector<std::unique_ptr<GameObject>> objects_;
  std::vector<Component*> registry_;  // creation order; null where destroyed
  // The components of one hook that can run, in creation order (serial),
  // with the position of the walk so that joining and leaving during the
  // walk keep it on the component that runs next.
  struct HookList {
    std::vector<Component*> items;
    std::ptrdiff_t cursor = -1;  // index of the component running now; -1 outside the walk
    bool walking = false;
    void Insert(Component& c);
    void Erase(Component& c);
  };
  HookList updateList_;
  HookList lateList_;
  HookList hitList_;
  std::uint64_t nextSerial_ = 0;
  bool registryHoles_ = false;
  std::vector<Component*> updateOrder_;    // scratch for shuffled updates
  std::vector<Transform*> activeScratch_;  // RefreshActive's stack of children
  std::vector<Ref<Component>> pendingStart_;
  std::vector<Ref<Component>> startScratch_;
  std::vector<Ref<Component>> pendingAwake_;
  struct TimedDestroy {
    Ref<GameObject> go;
    double due;
  };
  std::vector<TimedDestroy> timedDestroys_;
  std::vector<Ref<GameObject>> pendingDestroys_;
  std::vector<Component*> pendingComponentDestroys_;
  std::vector<GameObject*> destroyScratch_;
  int buildDepth_ = 0;
  bool tearingDown_ = false;
};

template <class T>
T* World::FindExtension() const {
  const void* key = ExtensionKey<T>();
  for (const ExtensionSlot& slot : extensions_)
    if (slot.key == key) return static_cast<T*>(slot.extension.get());
  return nullptr;
}

template <class T, class... A>
T& World::Install(A&&... args) {
  if (FindExtension<T>()) throw std::logic_error("this world already has that extension");
  auto made = std::make_unique<T>(std::forward<A>(args)...);
  T& ref = *made;
  extensions_.push_back({ExtensionKey<T>(), std::move(made)});
  return ref;
}

template <class T>
T& World::Extension() {
  if (T* found = FindExtension<T>()) return *found;
  return Install<T>();
}

template <class T>
T* World::FindObjectOfType(bool includeInactive) const {
  for (Component* c : registry_) {
    if (!c) continue;
    if (auto* t = dynamic_cast<T*>(c))
      if (includeInactive || c->isActiveAndEnabled()) return t;
  }
  return nullptr;
}

template <class T>
std::vector<T*> World::FindObjectsOfType(bool includeInactive) const {
  std::vector<T*> out;
  for (Component* c : registry_) {
    if (!c) continue;
    if (auto* t = dynamic_cast<T*>(c))
      if (includeInactive || c->isActiveAndEnabled()) out.push_back(t);
  }
  return out;
}

// Access to the current world for game code.
World& world();
Time& time();
Random& rng();
Log& log();
PrefStore& prefs();
Platform& platform();
Physics& physics();
Navigation& nav();
Tweens& tweens();
Audio& audio();
Render& render();
Animation& animation();
SceneManager& scenes();

GameObject& CreateObject(std::string name, Transform* parent = nullptr);
GameObject& Instantiate(const Prefab& prefab, const Vec3& position, const Quat& rotation,
                        Transform* parent = nullptr);
void Destroy(GameObject& go, float delaySeconds = 0);
void Destroy(GameObject* go, float delaySeconds = 0);

// Debug builds: ends the program with a message naming `where` when it is
// called on any thread but the current world's main thread (state that only
// the main thread may touch). Release builds: nothing.
void RequireMainThread(const char* where);

}  // namespace engine
