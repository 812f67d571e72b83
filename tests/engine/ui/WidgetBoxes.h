#pragma once
// Widgets laid out by pixel for the UI tests: a box of w x h whose
// bottom-left corner is (x, y) from the parent's bottom-left corner (or the
// screen's).
#include "engine/object/World.h"
#include "engine/ui/Rect.h"

namespace testing_support {

inline engine::GameObject& PixelBox(engine::World& world, const char* name, engine::GameObject* parent,
                                    float x, float y, float w, float h) {
  auto& go = world.CreateObject(name, parent ? &parent->transform() : nullptr);
  auto& r = go.AddComponent<engine::Rect>();
  r.anchorMin({0, 0});
  r.anchorMax({0, 0});
  r.pivot({0, 0});
  r.anchoredPosition({x, y});
  r.sizeDelta({w, h});
  return go;
}

}  // namespace testing_support
