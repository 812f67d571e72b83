#pragma once
// A service that lives as long as its world: plain objects that are "made on
// first use and kept for the run" (a run is a world), and the stand-ins of
// outside services. The world owns its extensions, at most one of each type.
//
// Contract:
//  1. World::Extension<T>() returns the world's T, making it on first use;
//     World::Install<T>(args...) makes it with arguments (a second Install of
//     the same type is a programming error and throws).
//  2. OnFrameBegin runs in world phase 0 of every frame, on the main thread,
//     in the order the extensions were made, before the main-thread queue is
//     drained (an extension that answers calls posts its answers there).
//  3. Extensions are destroyed with the world, newest first, after every
//     component's OnDestroy and every object: a component may still use an
//     extension while it is torn down.
namespace engine {

class WorldExtension {
 public:
  virtual ~WorldExtension() = default;
  virtual void OnFrameBegin() {}
};

}  // namespace engine
