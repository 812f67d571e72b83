/*
 * Runs one engine world: builds the subsystems, advances them frame by frame and moves components
 * through Awake, OnEnable, Start, the update hooks, OnDisable and OnDestroy. An attached component
 * wakes, waits in pendingStart_ for Start, then sits in the hook lists while its flags allow. The
 * flags decide and SyncLists makes the lists follow, so code that changes a flag must sync
 * afterwards. Destroy requests are queued and carried out late in the frame by ProcessDestroys.
 * Callbacks can create, disable or destroy things in the middle of a loop, which is why loops
 * around them hold Refs, use indexes or swap queues out first.
 */
#include "engine/object/World.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "engine/anim/Animation.h"
#include "engine/audio/Audio.h"
#include "engine/nav/Navigation.h"
#include "engine/physics/Physics.h"
#include "engine/platform/Platform.h"
#include "engine/prefs/PrefStore.h"
#include "engine/render/Render.h"
#include "engine/tween/Tween.h"

namespace engine {

World* World::current_ = nullptr;

// A fixedStep of zero or less falls back to 1/60 s, so RunFor never divides by zero. Shuffling has
// its own generator, so turning it on leaves the sequence that game code draws from random_
// unchanged.
World::World(WorldOptions options)
    : fixedStep_(options.fixedStep > 0 ? options.fixedStep : 1.0 / 60.0),
      random_(options.seed),
      shuffleRandom_(options.shuffleSeed),
      shuffleUpdates_(options.shuffleUpdates) {
  if (current_) throw std::logic_error("a World already exists; only one may exist at a time");
  // Set before the subsystems are built, so code reached from their constructors can already use
  // World::current().
  current_ = this;
  prefs_ = std::make_unique<PrefStore>(std::move(options.prefs));
  prefs_->problemSink([this](std::string_view line) { log_.Error(line); });
  platform_ = std::make_unique<Platform>();
  platform_->wallClock().attach(&time_);
  physics_ = std::make_unique<Physics>();
  nav_ = std::make_unique<Navigation>();
  tweens_ = std::make_unique<Tweens>();
  audio_ = std::make_unique<Audio>();
  render_ = std::make_unique<Render>();
  animation_ = std::make_unique<Animation>();
  scenes_ = std::make_unique<SceneManager>(*this);
  scenes_->onSceneChanged = [this](const std::string&) { prefs_->Flush(); };
  // The save is written at once when the game is paused or loses focus.
  platform_->application().onPause.AddListener([this](bool paused) {
    if (paused) prefs_->Flush();
  });
  platform_->application().onFocusChanged.AddListener([this](bool focused) {
    if (!focused) prefs_->Flush();
  });
}

World::~World() {
  // From here on SyncLists returns at once and Unregister leaves the routines alone, so the lists
  // cleared below are not touched again while components die.
  tearingDown_ = true;
  updateList_.items.clear();
  lateList_.items.clear();
  hitList_.items.clear();
  physics_->Shutdown();  // no trigger callbacks while everything is torn down
  // 1. routines first: their frames may hold references to objects
  routines_.Clear();
  // 2. OnDisable and OnDestroy of every live component, newest first, while
  //    every object still exists
  for (std::size_t i = registry_.size(); i-- > 0;) {
    Component* c = registry_[i];
    if (c && c->awoken_ && !c->destroyed_ && c->isActiveAndEnabled()) c->OnDisable();
  }
  for (std::size_t i = registry_.size(); i-- > 0;) {
    Component* c = registry_[i];
    if (c && !c->destroyed_) {
      // Set before the callback, so a component that is reached again during its own OnDestroy
      // already counts as destroyed.
      c->destroyed_ = true;
      if (c->awoken_) c->OnDestroy();
    }
  }
  // Cleared a second time because OnDisable and OnDestroy may have started new routines.
  routines_.Clear();
  // 3. the objects, then the extensions, newest first
  objects_.clear();
  registry_.clear();
  mainThread_.Clear();
  while (!extensions_.empty()) extensions_.pop_back();
  // Again, since the destructor of an extension may have posted work.
  mainThread_.Clear();
  // 4. the save: flush and wait for the writer
  prefs_->Close();
  scenes_.reset();
  animation_.reset();
  render_.reset();
  audio_.reset();
  tweens_.reset();
  nav_.reset();
  physics_.reset();
  platform_.reset();
  prefs_.reset();
  // Cleared last, so destructors run by the resets above can still reach the world through
  // current().
  current_ = nullptr;
}

// Throws when there is no world; currentOrNull() is the variant for callers that can do without
// one.
World& World::current() {
  if (!current_) throw std::logic_error("no World exists");
  return *current_;
}

// ---------------------------------------------------------------- frames ---

void World::Step() { Step(fixedStep_); }

void World::StepFrames(int frames) {
  for (int i = 0; i < frames; ++i) Step();
}

// Rounds to the nearest whole number of frames. With a step of 1/60, RunFor(0.1) gives 6 + 0.5,
// cut to 6 frames; RunFor(0.005) gives 0.3 + 0.5, cut to none.
void World::RunFor(double realSeconds) {
  const auto frames = static_cast<long long>(realSeconds / fixedStep_ + 0.5);
  for (long long i = 0; i < frames; ++i) Step();
}

void World::Step(double realSeconds) {
  time_.Advance(realSeconds, platform_->application().paused());
  const float dt = time_.deltaTime();
  // 0
  for (std::size_t i = 0; i < extensions_.size(); ++i) extensions_[i].extension->OnFrameBegin();
  mainThread_.Drain();
  // 1
  if (dt > 0) physics_->Step(dt);
  nav_->Step(dt);
  // 2
  RunStarts();
  // 3
  RunUpdates(false);
  // 4
  routines_.ResumeNormal();
  // 5
  tweens_->Advance(dt, time_.unscaledDeltaTime());
  // 6
  RunUpdates(true);
  animation_->IKPass();
  // 7
  routines_.ResumeEndOfFrame();
  audio_->Update(time_.unscaledDeltaTime());
  // 8
  ProcessDestroys();
  // 9
  scenes_->ActivatePending();
  // 10
  prefs_->Tick(time_.unscaledTime());
  if (onFrameEnd) onFrameEnd();
}

// Start may bring up further components. They land in the emptied pendingStart_ and are started by
// the next pass, still ahead of this frame's Update. The limit of 8 passes keeps a chain of Starts
// that goes on creating components from hanging the frame; what is left waits for the next one.
void World::RunStarts() {
  for (int pass = 0; pass < 8 && !pendingStart_.empty(); ++pass) {
    startScratch_.swap(pendingStart_);
    for (auto& r : startScratch_) {
      Component* c = r.get();
      if (!c) continue;
      // Cleared before the active check, so a component that is skipped here because it is
      // disabled can be queued again when it is next enabled.
      c->startQueued_ = false;
      if (c->started_ || !c->isActiveAndEnabled()) continue;
      // Set before Start runs: QueueStart then ignores the component if Start toggles it, and
      // RefreshRunnable can put it in the update lists for this frame.
      c->started_ = true;
      RefreshRunnable(*c);
      c->Start();
    }
    startScratch_.clear();
  }
}

void World::RunUpdates(bool late) {
  HookList& list = late ? lateList_ : updateList_;
  const auto run = [late](Component& c) {
    if (late)
      c.LateUpdate();
    else
      c.Update();
  };
  if (shuffleUpdates_) {
    // The shuffled walk works on a copy. A component that joins during the walk waits for the next
    // frame, and one that leaves is skipped by the flag check below.
    updateOrder_.assign(list.items.begin(), list.items.end());
    // Shuffles in place from the back: each round swaps slot i - 1 with a drawn slot, then moves
    // one slot down.
    for (std::size_t i = updateOrder_.size(); i > 1; --i) {
      const int j = shuffleRandom_.Range(0, static_cast<int>(i));
      std::swap(updateOrder_[i - 1], updateOrder_[static_cast<std::size_t>(j)]);
    }
    for (std::size_t i = 0; i < updateOrder_.size(); ++i) {
      Component* c = updateOrder_[i];
      // Still listed: it may have stopped running since the order was drawn.
      if (!(late ? c->inLateList_ : c->inUpdateList_)) continue;
      run(*c);
      if (!(late ? c->wantsLateUpdate_ : c->wantsUpdate_)) SyncLists(*c);
    }
    return;
  }
  list.walking = true;
  // The cursor lives in the list so that Insert and Erase can correct it during a callback. It is
  // signed because erasing the component at index 0 while it runs takes it to -1, and the
  // increment then brings it back to 0.
  for (list.cursor = 0; list.cursor < static_cast<std::ptrdiff_t>(list.items.size()); ++list.cursor) {
    Component& c = *list.items[static_cast<std::size_t>(list.cursor)];
    run(c);
    // A base hook ran: the class does not override it after all.
    if (!(late ? c.wantsLateUpdate_ : c.wantsUpdate_)) SyncLists(c);
  }
  list.walking = false;
  list.cursor = -1;
}

void World::SyncLists(Component& c) {
  if (tearingDown_) return;  // the lists are dropped with the world
  // Compares the wanted state with the recorded one first, so a call that changes nothing costs no
  // search and a component is never inserted twice.
  const auto sync = [&c](HookList& list, bool wants, bool& listed) {
    const bool want = c.runnable_ && wants;
    if (want == listed) return;
    listed = want;
    if (want)
      list.Insert(c);
    else
      list.Erase(c);
  };
  sync(updateList_, c.wantsUpdate_, c.inUpdateList_);
  sync(lateList_, c.wantsLateUpdate_, c.inLateList_);
  // Unlike the update lists, this does not ask for started_, so a widget can be hit before its
  // Start. destroyed_ is tested ahead of go_, so a component being unregistered does not read its
  // object here.
  const bool hit = c.hitTestable_ && c.enabled_ && !c.destroyed_ && c.go_->activeInHierarchy_;
  if (hit != c.inHitList_) {
    c.inHitList_ = hit;
    if (hit)
      hitList_.Insert(c);
    else
      hitList_.Erase(c);
  }
}

void World::HookList::Insert(Component& c) {
  // The list is sorted by serial, so a binary search finds the place. With the cursor at 2, an
  // insert at 1 moves the running component to 3 and the cursor follows; an insert at 3 leaves the
  // cursor alone and the newcomer runs next.
  const auto at = std::lower_bound(items.begin(), items.end(), c.serial_,
                                   [](const Component* a, std::uint64_t s) { return a->serial_ < s; });
  const std::ptrdiff_t i = at - items.begin();
  items.insert(at, &c);
  if (walking && i <= cursor) ++cursor;  // earlier than the one running: next frame
}

void World::HookList::Erase(Component& c) {
  // With the cursor at 2, erasing index 2 slides the next component into that slot; the cursor
  // drops to 1 and the loop's increment returns it to 2, so nothing is skipped.
  const auto at = std::lower_bound(items.begin(), items.end(), c.serial_,
                                   [](const Component* a, std::uint64_t s) { return a->serial_ < s; });
  if (at == items.end() || *at != &c) return;
  const std::ptrdiff_t i = at - items.begin();
  items.erase(at);
  if (walking && i <= cursor) --cursor;  // the walk goes on with the one after
}

// --------------------------------------------------------------- objects ---

GameObject& World::CreateObject(std::string name, Transform* parent) {
  // A child takes its parent's scene, which need not be the active one.
  Scene* scene = parent ? parent->gameObject().scene() : scenes_->activeScene();
  auto go = std::make_unique<GameObject>(*this, scene, std::move(name));
  GameObject& ref = *go;
  // Each object knows its slot in objects_, which lets RemoveObject work without a search.
  ref.index_ = objects_.size();
  objects_.push_back(std::move(go));
  if (parent) ref.transform_.SetParent(parent, false);
  return ref;
}

GameObject& World::Instantiate(const Prefab& prefab, const Vec3& position, const Quat& rotation,
                               Transform* parent) {
  // Keeps Awake back until the pose and the parent are set. The scope closes on return, and if it
  // is the outermost one, the new components wake before the caller gets the reference.
  BuildScope scope(*this);
  GameObject& root = prefab.build();
  root.transform_.SetPositionAndRotation(position, rotation);
  if (parent) root.transform_.SetParent(parent, true);
  return root;
}

GameObject& World::Instantiate(const Prefab& prefab, Transform* parent) {
  BuildScope scope(*this);
  GameObject& root = prefab.build();
  if (parent) root.transform_.SetParent(parent, false);
  return root;
}

// Only the outermost scope wakes components. The queue is swapped into a local batch because an
// Awake may open and close a scope of its own, which drains pendingAwake_ from inside this loop;
// the outer loop repeats until nothing is left.
void World::EndBuild() {
  if (--buildDepth_ > 0) return;
  buildDepth_ = 0;
  while (!pendingAwake_.empty()) {
    std::vector<Ref<Component>> batch;
    batch.swap(pendingAwake_);
    for (auto& r : batch) {
      Component* c = r.get();
      // A component may have been woken, destroyed or hidden since it was queued. A hidden one is
      // dropped here and wakes through RefreshActive when its object is shown.
      if (!c || c->awoken_ || c->destroyed_ || !c->go_->activeInHierarchy_) continue;
      c->awoken_ = true;
      c->Awake();
      if (c->isActiveAndEnabled()) EnableComponent(*c);
    }
  }
}

// The index is a position and changes when the registry is compacted; the serial is never reused
// and keeps the creation order for the hook lists.
void World::Register(Component& c) {
  c.registryIndex_ = registry_.size();
  registry_.push_back(&c);
  c.serial_ = nextSerial_++;
}

void World::Unregister(Component& c) {
  if (c.registryIndex_ < registry_.size() && registry_[c.registryIndex_] == &c) {
    // Leaves a hole instead of erasing, so the indexes of the other components stay right until
    // CompactRegistry runs.
    registry_[c.registryIndex_] = nullptr;
    registryHoles_ = true;
  }
  c.runnable_ = false;
  c.destroyed_ = true;  // the component is going away, whatever the path
  SyncLists(c);
  if (!tearingDown_) routines_.StopAll(&c);
}

// Closes the holes without changing the order, then renumbers: from A, null, C the registry
// becomes A, C and the index of C goes from 2 to 1.
void World::CompactRegistry() {
  if (!registryHoles_) return;
  registryHoles_ = false;
  std::erase(registry_, nullptr);
  for (std::size_t i = 0; i < registry_.size(); ++i) registry_[i]->registryIndex_ = i;
}

void World::OnAttached(Component& c) {
  Register(c);
  SyncLists(c);                            // a widget on a shown object can be hit at once
  if (!c.go_->activeInHierarchy_) return;  // wakes when the object is activated
  if (buildDepth_ > 0) {
    pendingAwake_.emplace_back(&c);
    return;
  }
  // Set before Awake, so activating the object again from within Awake does not wake the component
  // twice.
  c.awoken_ = true;
  c.Awake();
  if (c.isActiveAndEnabled()) EnableComponent(c);
}

void World::EnableComponent(Component& c) {
  c.OnEnable();
  QueueStart(c);
}

void World::DisableComponent(Component& c) { c.OnDisable(); }

void World::QueueStart(Component& c) {
  // Start happens once in a component's life, and startQueued_ keeps repeated enabling before that
  // from queueing it more than once.
  if (c.started_ || c.startQueued_) return;
  c.startQueued_ = true;
  pendingStart_.emplace_back(&c);
}

// Applies a change of active state to an object and then its subtree. It stops early when the
// effective state stays the same, since the children depend only on that and on their own flag.
void World::RefreshActive(GameObject& go, bool parentActive) {
  const bool now = go.activeSelf_ && parentActive;
  if (now == go.activeInHierarchy_) return;
  go.activeInHierarchy_ = now;
  // All components of the object get their new runnable state before the first callback, so a
  // callback finds the update lists already matching.
  for (auto& c : go.components_) RefreshRunnable(*c);
  // A callback may destroy this very object; the Ref is checked before its components or children
  // are touched again.
  Ref<GameObject> alive(&go);
  for (std::size_t i = 0; alive && i < go.components_.size(); ++i) {
    Component& c = *go.components_[i];
    if (c.destroyed_) continue;
    if (now) {
      if (!go.activeInHierarchy_) break;  // a callback deactivated it again
      if (!c.awoken_) {
        if (buildDepth_ > 0) {
          pendingAwake_.emplace_back(&c);
          continue;
        }
        c.awoken_ = true;
        c.Awake();
      }
      if (c.enabled_ && go.activeInHierarchy_) EnableComponent(c);
    } else {
      if (c.awoken_ && c.enabled_) DisableComponent(c);
      routines_.StopAll(&c);
    }
  }
  if (!alive) return;
  // The children as they are now (a callback may re-parent some), kept on a
  // shared stack instead of a copy per object: nested calls push above this
  // object's segment and take it off again.
  const std::size_t begin = activeScratch_.size();
  const std::vector<Transform*>& children = go.transform_.children();
  activeScratch_.insert(activeScratch_.end(), children.begin(), children.end());
  const std::size_t end = activeScratch_.size();
  // Indexes rather than iterators, because nested calls push onto the same vector and may
  // reallocate it. The object's current state is passed on, in case a callback has changed it.
  for (std::size_t i = begin; i < end; ++i)
    RefreshActive(activeScratch_[i]->gameObject(), go.activeInHierarchy_);
  activeScratch_.resize(begin);
}

void World::Destroy(GameObject& go, float delaySeconds) {
  if (delaySeconds > 0) {
    // The due time is in game time, so the delay stands still while the game is paused.
    // destroyRequested_ stays unset until then, and Find still returns the object.
    timedDestroys_.push_back({Ref<GameObject>(&go), time_.time() + delaySeconds});
    return;
  }
  // Repeated requests within a frame queue the object once.
  if (go.destroyRequested_) return;
  go.destroyRequested_ = true;
  pendingDestroys_.emplace_back(&go);
}

void World::Destroy(Component& c) {
  if (c.destroyRequested_) return;
  c.destroyRequested_ = true;
  pendingComponentDestroys_.push_back(&c);
}

void World::DestroyImmediate(GameObject& go) {
  std::vector<GameObject*> roots{&go};
  DestroyNow(roots);
  CompactRegistry();
}

// Returns the first match in storage order. That is not creation order once objects have been
// removed, because RemoveObject moves the last object into the gap.
GameObject* World::Find(std::string_view name) const {
  for (const auto& go : objects_)
    if (go->activeInHierarchy_ && !go->destroyRequested_ && go->name_ == name) return go.get();
  return nullptr;
}

// Lists a parent ahead of its children; DestroyNow relies on this when it deletes from the back.
void World::CollectSubtree(GameObject& go, std::vector<GameObject*>& out) {
  out.push_back(&go);
  for (Transform* c : go.transform_.children()) CollectSubtree(c->gameObject(), out);
}

// Timed requests come first because the due ones are passed to Destroy, which queues them for the
// last block of this same call.
void World::ProcessDestroys() {
  if (!timedDestroys_.empty()) {
    // A small tolerance for rounding: an object due at 2.0 already goes when the clock reads
    // 1.99999995.
    const double now = time_.time() + 1e-7;
    for (auto& t : timedDestroys_) {
      GameObject* go = t.go.get();
      if (go && t.due <= now) {
        Destroy(*go, 0);
        t.go.reset();
      }
    }
    // Drops the entries handled above as well as those whose object has gone some other way.
    std::erase_if(timedDestroys_, [](const TimedDestroy& t) { return !t.go; });
  }
  if (!pendingComponentDestroys_.empty()) {
    std::vector<Ref<Component>> batch;
    for (Component* c : pendingComponentDestroys_) batch.emplace_back(c);
    // Emptied before the callbacks run, so components they ask to destroy wait for the next frame.
    pendingComponentDestroys_.clear();
    for (auto& r : batch) {
      Component* c = r.get();
      if (!c || c->destroyed_) continue;
      if (c->awoken_ && c->isActiveAndEnabled()) c->OnDisable();
      routines_.StopAll(c);
      c->destroyed_ = true;
      RefreshRunnable(*c);
      if (c->awoken_) c->OnDestroy();
      // OnDestroy may have removed the component already, in which case there is nothing left to
      // erase.
      if (!r) continue;
      auto& comps = c->go_->components_;
      auto it = std::find_if(comps.begin(), comps.end(), [c](auto& p) { return p.get() == c; });
      if (it != comps.end()) comps.erase(it);
    }
  }
  // Comes after the component block, so objects that its callbacks pass to Destroy without a delay
  // still go in this frame.
  if (!pendingDestroys_.empty()) {
    std::vector<GameObject*> roots;
    for (auto& r : pendingDestroys_)
      if (GameObject* go = r.get()) roots.push_back(go);
    pendingDestroys_.clear();
    DestroyNow(roots);
  }
  CompactRegistry();
}

void World::DestroyNow(std::vector<GameObject*>& roots) {
  // Only the top-most requested objects; their subtrees go with them.
  std::vector<Ref<GameObject>> tops;
  // Given A, its child B and an unrelated C, only A and C remain. The search through tops also
  // drops an object that was listed twice.
  for (GameObject* r : roots) {
    bool inside = false;
    for (GameObject* other : roots)
      if (other != r && r->transform_.IsChildOf(other->transform_)) inside = true;
    if (!inside && std::find(tops.begin(), tops.end(), r) == tops.end()) tops.emplace_back(r);
  }
  std::vector<GameObject*> all;
  for (auto& t : tops) CollectSubtree(*t.get(), all);
  std::vector<Ref<GameObject>> refs(all.begin(), all.end());
  // Marks the whole subtree, so Find passes over it and a plain Destroy call on any of it from a
  // callback does nothing.
  for (GameObject* go : all) go->destroyRequested_ = true;
  // OnDisable and routines, then OnDestroy, while everything still exists.
  for (auto& r : refs) {
    GameObject* go = r.get();
    if (!go) continue;
    for (std::size_t i = 0; i < go->components_.size(); ++i) {
      Component& c = *go->components_[i];
      if (c.destroyed_) continue;
      if (c.awoken_ && c.enabled_ && go->activeInHierarchy_) c.OnDisable();
      routines_.StopAll(&c);
    }
  }
  for (auto& r : refs) {
    GameObject* go = r.get();
    if (!go) continue;
    for (std::size_t i = 0; i < go->components_.size(); ++i) {
      Component& c = *go->components_[i];
      if (c.destroyed_) continue;
      c.destroyed_ = true;
      RefreshRunnable(c);
      if (c.awoken_) c.OnDestroy();
      // Stopped once more because OnDestroy may have started a routine.
      routines_.StopAll(&c);
    }
  }
  // Callbacks may have parented new objects under dying ones: they go too.
  all.clear();
  for (auto& t : tops)
    if (GameObject* go = t.get()) {
      // Detaches the top object from a parent that lives on, so that parent keeps no pointer to a
      // deleted child.
      if (Transform* p = go->transform_.parent()) {
        p->DetachChild(&go->transform_);
        go->transform_.parent_ = nullptr;
      }
      CollectSubtree(*go, all);
    }
  // Back to front, so children are deleted before their parents.
  for (std::size_t i = all.size(); i-- > 0;) {
    for (auto& c : all[i]->components_) c->destroyed_ = true;
    RemoveObject(all[i]);
  }
}

// Fills the gap with the last object: of five, removing index 1 moves the one at 4 to 1 and
// updates its index_. The removed object is held aside and deleted only after objects_ is
// consistent again, as its destructor may lead back into the world.
void World::RemoveObject(GameObject* go) {
  const std::size_t i = go->index_;
  if (i >= objects_.size() || objects_[i].get() != go) return;
  std::unique_ptr<GameObject> dying = std::move(objects_[i]);
  if (i + 1 != objects_.size()) {
    objects_[i] = std::move(objects_.back());
    objects_[i]->index_ = i;
  }
  objects_.pop_back();
  dying.reset();
}

void World::DestroySceneObjects(const Scene* scene) {
  // Collected first because DestroyNow changes objects_. Objects without a parent are enough, as
  // their subtrees go with them.
  std::vector<GameObject*> roots;
  for (const auto& go : objects_)
    if (go->scene_ == scene && !go->transform_.parent()) roots.push_back(go.get());
  if (!roots.empty()) DestroyNow(roots);
  CompactRegistry();
}

// ---------------------------------------------------------- free access ---

World& world() { return World::current(); }
// These shortcuts go through World::current(), so they throw std::logic_error when no world
// exists.
Time& time() { return World::current().time(); }
Random& rng() { return World::current().random(); }
Log& log() { return World::current().log(); }
PrefStore& prefs() { return World::current().prefs(); }
Platform& platform() { return World::current().platform(); }
Physics& physics() { return World::current().physics(); }
Navigation& nav() { return World::current().nav(); }
Tweens& tweens() { return World::current().tweens(); }
Audio& audio() { return World::current().audio(); }
Render& render() { return World::current().render(); }
Animation& animation() { return World::current().animation(); }
SceneManager& scenes() { return World::current().scenes(); }

GameObject& CreateObject(std::string name, Transform* parent) {
  return World::current().CreateObject(std::move(name), parent);
}
GameObject& Instantiate(const Prefab& prefab, const Vec3& position, const Quat& rotation, Transform* parent) {
  return World::current().Instantiate(prefab, position, rotation, parent);
}
void Destroy(GameObject& go, float delaySeconds) { World::current().Destroy(go, delaySeconds); }
// The pointer form accepts null and does nothing, even when there is no world.
void Destroy(GameObject* go, float delaySeconds) {
  if (go) World::current().Destroy(*go, delaySeconds);
}

void RequireMainThread([[maybe_unused]] const char* where) {
#ifndef NDEBUG
  // Uses currentOrNull so that a call made while no world exists passes instead of throwing.
  World* w = World::currentOrNull();
  if (w && !w->mainThread().OnMainThread()) {
    std::fprintf(stderr, "%s: called off the main thread\n", where);
    std::abort();
  }
#endif
}

}  // namespace engine
