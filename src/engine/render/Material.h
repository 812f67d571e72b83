#pragma once
// A material: a name, a colour and named float parameters (a sky's exposure,
// a decal's fade). Shared between renderers through shared_ptr, so changing a
// shared material changes every renderer that holds it; a renderer that needs
// its own values gets a copy (Material is copyable).
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/math/Math.h"

namespace engine {

class Material {
 public:
  explicit Material(std::string name = "Material") : name_(std::move(name)) {}

  const std::string& name() const { return name_; }
  void name(std::string n) { name_ = std::move(n); }
  const Color& color() const { return color_; }
  void color(const Color& c) { color_ = c; }

  // Setting an existing parameter never allocates (the clock sets the sky's
  // parameters every frame). GetFloat returns fallback for a missing name.
  void SetFloat(std::string_view name, float value);
  float GetFloat(std::string_view name, float fallback = 0.f) const;
  bool HasFloat(std::string_view name) const;
  std::size_t floatCount() const { return floats_.size(); }

 private:
  std::string name_;
  Color color_ = Color::White();
  // A handful of parameters per material: a flat list beats a map here.
  std::vector<std::pair<std::string, float>> floats_;
};

}  // namespace engine
