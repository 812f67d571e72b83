#pragma once
// A cut-scene player: a clock from 0 to its duration that raises onFinished
// when it gets there.
//
// Contract:
//  1. While playing, active and enabled, time() advances by the frame's game
//     seconds in Update (it stands still at time scale 0).
//  2. When time() reaches duration() it is set to exactly the duration,
//     playback stops and onFinished is raised, once per playthrough.
//  3. With playOnEnable (the default) it starts from 0 each time it becomes
//     active and enabled. While inactive or disabled time() holds; without
//     playOnEnable a timeline that was playing goes on from there.
//  4. Play resumes from time(), or from 0 when it had reached the end; Pause
//     holds time(); Stop halts and rewinds to 0. None of them raise
//     onFinished.
#include "engine/object/Component.h"
#include "engine/object/Event.h"

namespace engine {

class Timeline : public Component {
 public:
  float duration() const { return duration_; }
  void duration(float seconds) { duration_ = seconds > 0 ? seconds : 0.f; }
  float time() const { return time_; }
  // Seeks; clamped to [0, duration]. Does not raise onFinished.
  void time(float seconds);
  bool playing() const { return playing_; }
  bool playOnEnable() const { return playOnEnable_; }
  void playOnEnable(bool on) { playOnEnable_ = on; }

  void Play();
  void Pause() { playing_ = false; }
  void Stop();

  Event<> onFinished;

  void OnEnable() override;
  void Update() override;

 private:
  float duration_ = 0;  // game seconds
  float time_ = 0;      // game seconds since the start of this playthrough
  bool playing_ = false;
  bool playOnEnable_ = true;
};

}  // namespace engine
