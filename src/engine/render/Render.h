#pragma once
// The world's render settings: ambient light, fog and the sky. The window
// reads them every frame; game code (the day-night clock) writes them.
#include <memory>

#include "engine/math/Math.h"
#include "engine/render/Material.h"

namespace engine {

class Render {
 public:
  const Color& ambientLight() const { return ambientLight_; }
  void ambientLight(const Color& c) { ambientLight_ = c; }

  bool fog() const { return fog_; }
  void fog(bool on) { fog_ = on; }
  const Color& fogColor() const { return fogColor_; }
  void fogColor(const Color& c) { fogColor_ = c; }
  // Exponential fog density per metre; negative values read as 0.
  float fogDensity() const { return fogDensity_; }
  void fogDensity(float d) { fogDensity_ = d > 0 ? d : 0.f; }

  // The sky material; null draws the clear colour.
  const std::shared_ptr<Material>& skybox() const { return skybox_; }
  void skybox(std::shared_ptr<Material> m) { skybox_ = std::move(m); }

 private:
  Color ambientLight_{0.2f, 0.2f, 0.2f, 1.f};
  bool fog_ = false;
  Color fogColor_{0.5f, 0.5f, 0.5f, 1.f};
  float fogDensity_ = 0.01f;
  std::shared_ptr<Material> skybox_;
};

}  // namespace engine
