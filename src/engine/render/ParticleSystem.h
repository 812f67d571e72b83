#pragma once
// A particle emitter, as data for the window: while playing it emits
// emissionRate particles per game second and never shows more than
// maxParticles at once.
//
// Contract:
//  1. With playOnAwake (the default) the emitter is playing once it wakes;
//     a builder that wants it idle clears playOnAwake inside a build scope.
//  2. Play() and Stop() only switch playing; Stop() keeps the settings.
//  3. maxParticles never reads below 0, so game code may lower it step by
//     step to thin an effect out.
#include <algorithm>

#include "engine/math/Math.h"
#include "engine/object/Component.h"

namespace engine {

class ParticleSystem : public Component {
 public:
  void Awake() override {
    if (playOnAwake_) playing_ = true;
  }

  void Play() { playing_ = true; }
  void Stop() { playing_ = false; }
  bool playing() const { return playing_; }
  bool playOnAwake() const { return playOnAwake_; }
  void playOnAwake(bool on) { playOnAwake_ = on; }

  int maxParticles() const { return maxParticles_; }
  void maxParticles(int n) { maxParticles_ = std::max(n, 0); }
  // Particles per game second; negative values read as 0.
  float emissionRate() const { return emissionRate_; }
  void emissionRate(float r) { emissionRate_ = r > 0 ? r : 0.f; }
  const Color& startColor() const { return startColor_; }
  void startColor(const Color& c) { startColor_ = c; }

 private:
  bool playing_ = false;
  bool playOnAwake_ = true;
  int maxParticles_ = 1000;
  float emissionRate_ = 10.f;
  Color startColor_ = Color::White();
};

}  // namespace engine
