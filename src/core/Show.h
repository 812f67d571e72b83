#pragma once
// Shows or hides an optional object, or the object of an optional widget or
// component: gameplay code skips whatever the scene did not supply.
#include "engine/object/World.h"

namespace game {

inline void Show(engine::GameObject* go, bool on) {
  if (go) go->SetActive(on);
}
inline void Show(engine::Component* widget, bool on) {
  if (widget) widget->gameObject().SetActive(on);
}

}  // namespace game
