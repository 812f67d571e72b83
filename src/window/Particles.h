#pragma once
// The particles the window shows for the engine's emitters (the smells'
// clouds, the spray, the broom's dust). The engine's ParticleSystem is only
// data (playing, rate, maximum, colour), so the window simulates the puffs
// with fixed looks:
//   a puff lives kLife game seconds, rises at kRise metres per second while
//   drifting sideways, grows from kStartSize to kEndSize metres and fades in
//   and out; an emitter releases emissionRate puffs per game second while
//   playing and never shows more than its maxParticles; a stopped emitter's
//   puffs live out their time, and puffs of an emitter that is gone vanish.
// Each emitter draws its puffs from its own generator seeded by its id, so
// the same game shows the same puffs. Time is game time: paused, nothing
// moves.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/math/Math.h"
#include "engine/render/RenderList.h"

namespace window {

struct Puff {
  engine::Vec3 position{0, 0, 0};
  engine::Vec3 velocity{0, 0, 0};
  float age = 0;  // game seconds
  engine::Color color = engine::Color::White();
};

struct PuffSprite {
  engine::Vec3 position;
  float size;  // metres
  engine::Color color;
};

class Particles {
 public:
  static constexpr float kLife = 2.2f;                         // game seconds
  static constexpr float kRise = 0.35f;                        // metres per game second
  static constexpr float kStartSize = 0.18f, kEndSize = 0.6f;  // metres

  // Advances every emitter of the list by dt game seconds.
  void Update(const engine::RenderList& list, float dt);
  // The puffs to draw now, far to near from `eye`.
  const std::vector<PuffSprite>& Sprites(engine::Vec3 eye);
  std::size_t count() const;

 private:
  struct Emitter {
    std::vector<Puff> puffs;
    float owed = 0;  // puffs due but not released yet
    std::uint64_t rng = 0;
    bool seen = false;
  };
  float Next(Emitter& e);  // a number in [0, 1) from the emitter's generator

  std::unordered_map<std::uint64_t, Emitter> emitters_;
  std::vector<PuffSprite> sprites_;
};

}  // namespace window
