/*
 * Keeps float parameters in a flat list searched linearly by name; a std::string is built only
 * when SetFloat adds a new one.
 */
#include "engine/render/Material.h"

#include <algorithm>

namespace engine {

void Material::SetFloat(std::string_view name, float value) {
  for (auto& [key, v] : floats_) {
    if (key == name) {
      v = value;
      return;
    }
  }
  // Reached only when no key matched, so names stay unique.
  floats_.emplace_back(std::string(name), value);
}

float Material::GetFloat(std::string_view name, float fallback) const {
  for (const auto& [key, v] : floats_)
    if (key == name) return v;
  return fallback;
}

bool Material::HasFloat(std::string_view name) const {
  return std::any_of(floats_.begin(), floats_.end(), [name](const auto& p) { return p.first == name; });
}

}  // namespace engine
