#pragma once
// A light source. A directional light shines along its object's forward; a
// point light from its position up to range; a spot light along its forward
// within spotAngle.
#include <algorithm>
#include <cmath>

#include "engine/math/Math.h"
#include "engine/object/Component.h"

namespace engine {

enum class LightType { Directional, Point, Spot };
enum class LightShadows { None, Hard, Soft };

class Light : public Component {
 public:
  LightType type() const { return type_; }
  void type(LightType t) { type_ = t; }
  const Color& color() const { return color_; }
  void color(const Color& c) { color_ = c; }
  // Brightness multiplier; negative values read as 0.
  float intensity() const { return intensity_; }
  void intensity(float i) { intensity_ = i > 0 ? i : 0.f; }

  LightShadows shadows() const { return shadows_; }
  void shadows(LightShadows s) { shadows_ = s; }
  // Darkness of the shadows, kept within [0, 1].
  float shadowStrength() const { return shadowStrength_; }
  void shadowStrength(float s) {
    if (!std::isnan(s)) shadowStrength_ = std::clamp(s, 0.f, 1.f);
  }

  // Reach of point and spot lights in world units; negative values read as 0.
  float range() const { return range_; }
  void range(float r) { range_ = r > 0 ? r : 0.f; }
  // Full cone angle of a spot light in degrees, kept within [1, 179].
  float spotAngle() const { return spotAngle_; }
  void spotAngle(float degrees) {
    if (!std::isnan(degrees)) spotAngle_ = std::clamp(degrees, 1.f, 179.f);
  }

 private:
  LightType type_ = LightType::Point;
  Color color_ = Color::White();
  float intensity_ = 1.f;
  LightShadows shadows_ = LightShadows::None;
  float shadowStrength_ = 1.f;
  float range_ = 10.f;
  float spotAngle_ = 30.f;
};

}  // namespace engine
