/*
 * Poses the moving objects and the camera from the timeline's clock. OnEnable rearms the finished
 * flag, and LateUpdate poses each frame until the clock runs out. Each pose depends on the
 * fraction alone, so skipped frames cause no drift.
 */
#include "scenes/ExpansionCutScene.h"

#include <algorithm>

#include "engine/anim/SplinePath.h"
#include "engine/anim/Timeline.h"
#include "engine/object/World.h"

namespace game::scenes {

namespace {

float Smoothstep(float t) {
  t = std::clamp(t, 0.f, 1.f);
  return t * t * (3 - 2 * t);
}

}  // namespace

void ExpansionCutScene::OnEnable() {
  finished_ = false;
  ShowParts(true);
  Pose(0);
}

void ExpansionCutScene::LateUpdate() {
  if (finished_) return;
  engine::Timeline* clock = timeline.get();
  // A clock paused at 2 of 5 seconds still counts as running, which holds the pose at 0.4.
  const bool running =
      clock && clock->duration() > 0 && (clock->playing() || clock->time() < clock->duration());
  if (running) {
    Pose(clock->time() / clock->duration());
    return;
  }
  Pose(1);
  ShowParts(false);
  finished_ = true;
}

void ExpansionCutScene::Pose(float f) {
  f = std::clamp(f, 0.f, 1.f);
  for (const MoveTrack& track : tracks) {
    engine::GameObject* target = track.target.get();
    if (!target) continue;
    const float span = track.end - track.start;
    // A track from 0.2 to 0.6 is halfway at f = 0.4; one without a positive span jumps at its end
    // instead of dividing by zero.
    const float g = span > 0 ? std::clamp((f - track.start) / span, 0.f, 1.f) : (f >= track.end ? 1.f : 0.f);
    target->transform().localPosition(track.from +
                                      (track.to - track.from) * engine::EaseValue(track.ease, g));
  }
  engine::GameObject* cam = camera.get();
  const engine::SplinePath* path = cameraPath.get();
  if (cam && path) {
    // Moved before it is turned, as the facing depends on the position. At f = 0.25 the camera has
    // covered about 0.156 of the path.
    cam->transform().position(path->PointAtDistance(Smoothstep(f) * path->length()));
    cam->transform().LookAt(focus);
  }
  posed_ = f;
}

void ExpansionCutScene::ShowParts(bool on) {
  if (engine::GameObject* cam = camera.get()) cam->SetActive(on);
  for (const MoveTrack& track : tracks)
    if (engine::GameObject* target = track.target.get()) target->SetActive(on);
}

}  // namespace game::scenes
