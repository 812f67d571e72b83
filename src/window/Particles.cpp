/*
 * Simulates puffs of smoke for each emitter and hands them to the renderer as sprites. Update
 * matches the list's emitters to stored ones by id, ages their puffs, drops old ones, releases new
 * ones and erases emitters the list no longer names. Sprites then rebuilds one shared buffer from
 * all puffs, so the reference it returns holds only until its next call.
 */
#include "window/Particles.h"

#include <algorithm>
#include <cmath>

namespace window {

float Particles::Next(Emitter& e) {
  // xorshift64*: small, fast and the same on every machine.
  e.rng ^= e.rng >> 12;
  e.rng ^= e.rng << 25;
  e.rng ^= e.rng >> 27;
  const std::uint64_t r = e.rng * 0x2545F4914F6CDD1Dull;
  // The top 24 bits fit a float exactly, so the largest result is (2^24 - 1) / 2^24, still below
  // 1.
  return static_cast<float>(r >> 40) / static_cast<float>(1ull << 24);
}

void Particles::Update(const engine::RenderList& list, float dt) {
  for (auto& [id, e] : emitters_) e.seen = false;
  for (const engine::RenderEmitter& source : list.emitters) {
    Emitter& e = emitters_[source.id];
    // A zero state would stay zero through the shifts, so 0 marks an unseeded generator; the + 1
    // gives id 0 a usable seed.
    if (e.rng == 0) e.rng = source.id * 0x9E3779B97F4A7C15ull + 1;
    e.seen = true;
    for (Puff& p : e.puffs) {
      p.age += dt;
      p.position += p.velocity * dt;
    }
    e.puffs.erase(
        std::remove_if(e.puffs.begin(), e.puffs.end(), [](const Puff& p) { return p.age >= kLife; }),
        e.puffs.end());
    if (!source.playing || dt <= 0) continue;
    e.owed += source.emissionRate * dt;
    const auto limit = static_cast<std::size_t>(std::max(source.maxParticles, 0));
    while (e.owed >= 1.f) {
      e.owed -= 1.f;
      // The debt is paid even when the emitter is full; otherwise it would pile up and burst out
      // once puffs expire.
      if (e.puffs.size() >= limit) continue;
      Puff p;
      const float angle = Next(e) * 6.2831853f;
      const float spread = 0.15f + 0.2f * Next(e);
      p.position =
          source.position + engine::Vec3(std::cos(angle) * spread * 0.5f, 0, std::sin(angle) * spread * 0.5f);
      p.velocity = {std::cos(angle) * spread * 0.3f, kRise * (0.7f + 0.6f * Next(e)),
                    std::sin(angle) * spread * 0.3f};
      p.age = 0;
      p.color = source.color;
      e.puffs.push_back(p);
    }
  }
  for (auto it = emitters_.begin(); it != emitters_.end();)
    it = it->second.seen ? std::next(it) : emitters_.erase(it);
}

const std::vector<PuffSprite>& Particles::Sprites(engine::Vec3 eye) {
  sprites_.clear();
  for (const auto& [id, e] : emitters_)
    for (const Puff& p : e.puffs) {
      const float t = p.age / kLife;
      const float fade = std::min(1.f, t * 6.f) * (1.f - t);
      engine::Color c = p.color;
      c.a *= fade;
      sprites_.push_back({p.position, kStartSize + (kEndSize - kStartSize) * t, c});
    }
  std::sort(sprites_.begin(), sprites_.end(), [eye](const PuffSprite& a, const PuffSprite& b) {
    return glm::distance(a.position, eye) > glm::distance(b.position, eye);
  });
  return sprites_;
}

std::size_t Particles::count() const {
  std::size_t n = 0;
  for (const auto& [id, e] : emitters_) n += e.puffs.size();
  return n;
}

}  // namespace window
