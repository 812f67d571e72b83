#pragma once
// A flat picture drawn at its object's transform (a decal, a stain), facing
// -Z in local XY. The colour tints the picture; its alpha fades it.
#include <string>

#include "engine/math/Math.h"
#include "engine/object/Component.h"

namespace engine {

class SpriteRenderer : public Component {
 public:
  // Name of the picture the window draws; empty draws a plain rectangle.
  const std::string& sprite() const { return sprite_; }
  void sprite(std::string name) { sprite_ = std::move(name); }
  const Color& color() const { return color_; }
  void color(const Color& c) { color_ = c; }
  // Width and height in local units.
  const Vec2& size() const { return size_; }
  void size(const Vec2& s) { size_ = glm::abs(s); }

 private:
  std::string sprite_;
  Color color_ = Color::White();
  Vec2 size_{1, 1};
};

}  // namespace engine
