#include "engine/render/Render.h"

#include <algorithm>
#include <cmath>

namespace engine {

Color Render::skyColor() const {
  if (!skybox_) return clearColor_;
  float night = skyNightParameter_.empty() ? 0.f : skybox_->GetFloat(skyNightParameter_, 0.f);
  night = std::isfinite(night) ? std::clamp(night, 0.f, 1.f) : 0.f;
  // Weighted this way the ends are exact: a full night is the night colour.
  const Color& day = skybox_->color();
  const Color& n = nightSkyColor_;
  const float d = 1.f - night;
  return {day.r * d + n.r * night, day.g * d + n.g * night, day.b * d + n.b * night, 1.f};
}

}  // namespace engine
