/*
 * Passes a component's requests on to the world of its game object, and mostly turns them into
 * no-ops while the component is attached to none.
 */
#include "engine/object/Component.h"

#include "engine/object/World.h"

namespace engine {

Component::~Component() {
  if (go_) go_->world().Unregister(*this);
}

Transform& Component::transform() const { return go_->transform(); }

void Component::enabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  // Refreshed ahead of the checks below, so the runnable state follows the flag even on an
  // inactive object or before Awake, when neither EnableComponent nor DisableComponent is called.
  if (go_) go_->world().RefreshRunnable(*this);
  if (!go_ || !go_->activeInHierarchy() || !awoken_ || destroyed_) return;
  if (on)
    go_->world().EnableComponent(*this);
  else
    go_->world().DisableComponent(*this);
}

bool Component::isActiveAndEnabled() const {
  return enabled_ && go_ && go_->activeInHierarchy() && !destroyed_;
}

RoutineHandle Component::StartRoutine(Routine r) {
  // An inactive object cannot run routines (the routine is dropped unrun).
  if (!go_ || !go_->activeInHierarchy() || destroyed_) return {};
  return go_->world().routines().Start(this, std::move(r));
}

void Component::StopRoutine(RoutineHandle h) {
  if (go_) go_->world().routines().Stop(h);
}

void Component::StopAllRoutines() {
  if (go_) go_->world().routines().StopAll(this);
}

std::size_t Component::runningRoutines() const { return go_ ? go_->world().routines().CountFor(this) : 0; }

}  // namespace engine
