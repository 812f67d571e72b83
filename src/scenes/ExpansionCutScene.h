#pragma once
// The cut-scene that opens the expansion area. It sits beside the Timeline
// on GymExpansionTimeline and poses its tracks from the timeline's clock, so
// it plays, holds at time scale 0 and ends exactly with the timeline (whose
// duration is what the store hides the HUD for).
//
// Contract (f = time / duration of the timeline, in [0, 1]):
//  1. OnEnable (the level-up shows the object and the timeline starts from
//     0): shows the camera and every track's target, and poses f = 0.
//  2. LateUpdate while the timeline runs: each move track puts its target at
//     the local position from + (to - from) x ease(g), where g is f mapped
//     from the track's [start, end] onto [0, 1] (0 before, 1 after); the
//     camera stands at distance smoothstep(f) x length along cameraPath,
//     facing focus.
//  3. LateUpdate of the frame the timeline has reached its end (or when it
//     is missing or has no length): poses f = 1 once, then hides the camera
//     and the targets; later frames do nothing until the next OnEnable.
//  4. Targets or a camera that no longer exist are skipped.
// Posing allocates nothing.
#include <vector>

#include "engine/math/Math.h"
#include "engine/object/Component.h"
#include "engine/object/Object.h"
#include "engine/tween/Ease.h"

namespace engine {
class GameObject;
class SplinePath;
class Timeline;
}  // namespace engine

namespace game::scenes {

class ExpansionCutScene : public engine::Component {
 public:
  struct MoveTrack {
    engine::Ref<engine::GameObject> target;
    engine::Vec3 from{0, 0, 0};  // local metres
    engine::Vec3 to{0, 0, 0};    // local metres
    float start = 0;             // fraction of the timeline where the move begins
    float end = 1;               // fraction where it arrives; above start
    engine::Ease ease = engine::Ease::InQuad;
  };

  engine::Ref<engine::Timeline> timeline;  // the clock; on this object
  std::vector<MoveTrack> tracks;
  engine::Ref<engine::GameObject> camera;      // shown while the cut-scene runs
  engine::Ref<engine::SplinePath> cameraPath;  // world path the camera travels
  engine::Vec3 focus{0, 0, 0};                 // world point the camera faces

  // The fraction posed last, -1 before the first pose.
  float posed() const { return posed_; }
  bool finished() const { return finished_; }

  void OnEnable() override;
  void LateUpdate() override;

 private:
  void Pose(float f);
  void ShowParts(bool on);

  float posed_ = -1;
  bool finished_ = false;
};

}  // namespace game::scenes
