#include "engine/ui/Button.h"

#include "engine/ui/CanvasGroup.h"

namespace engine {

bool Button::pressable() const {
  return interactable_ && isActiveAndEnabled() && CanvasGroup::AllowsInputAt(gameObject());
}

bool Button::Click() {
  if (!pressable()) return false;
  onClick.Invoke();
  return true;
}

bool Button::PointerDown() {
  if (held_ || !pressable()) return false;
  // Held before the listeners run, so one that hides the button clears it.
  held_ = true;
  onPress.Invoke();
  return true;
}

bool Button::PointerUp() {
  if (!held_) return false;
  held_ = false;
  onRelease.Invoke();
  return true;
}

}  // namespace engine
