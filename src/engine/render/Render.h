#pragma once
// The world's render settings: ambient light, fog and the sky. The window
// reads them every frame; game code (the day-night clock) writes them.
#include <memory>
#include <string>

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

  // The sky material; null draws the clear colour. The sky shows the
  // material's colour mixed toward nightSkyColor by the material's float
  // named skyNightParameter (0 by day, 1 at night; clamped), so the clock
  // darkens the sky by writing that float.
  const std::shared_ptr<Material>& skybox() const { return skybox_; }
  void skybox(std::shared_ptr<Material> m) { skybox_ = std::move(m); }
  const std::string& skyNightParameter() const { return skyNightParameter_; }
  void skyNightParameter(std::string name) { skyNightParameter_ = std::move(name); }
  const Color& nightSkyColor() const { return nightSkyColor_; }
  void nightSkyColor(const Color& c) { nightSkyColor_ = c; }
  // The sky's colour now (the clear colour without a sky material).
  Color skyColor() const;

 private:
  Color ambientLight_{0.2f, 0.2f, 0.2f, 1.f};
  bool fog_ = false;
  Color fogColor_{0.5f, 0.5f, 0.5f, 1.f};
  float fogDensity_ = 0.01f;
  std::shared_ptr<Material> skybox_;
  std::string skyNightParameter_;
  Color nightSkyColor_{0.03f, 0.04f, 0.1f, 1.f};
  Color clearColor_{0.19f, 0.3f, 0.47f, 1.f};
};

}  // namespace engine
