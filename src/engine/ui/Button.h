#pragma once
// A pressable widget.
//
// A button is pressable when it is shown (its object is active in the
// hierarchy and the component is enabled), interactable, and no enabled
// CanvasGroup on its object or its ancestors is non-interactable or lets
// raycasts through (see CanvasGroup.h).
//
//  1. Click() is a whole press: if pressable, it runs the click listeners and
//     returns true; otherwise it does nothing and returns false.
//  2. PointerDown() starts a hold: if pressable and not already held, the
//     button becomes held, runs the press listeners and returns true;
//     otherwise nothing happens and it returns false.
//  3. PointerUp() ends a hold: if held, the button stops being held, runs the
//     release listeners and returns true, even if it stopped being
//     interactable meanwhile (every accepted press gets its release); an up
//     without an accepted down does nothing and returns false.
//  4. A button hidden while held (object deactivated, component disabled or
//     destroyed) forgets the hold without running the release listeners; a
//     later PointerUp does nothing.
//  5. Listeners keep their identity (see Event.h): a click listener may
//     remove, clear or add listeners of this button while it runs; listeners
//     added during a click run from the next click on.
// The window sends PointerDown when the pointer goes down on a button, and on
// release PointerUp, then Click if the pointer is still over the same button.
#include "engine/object/Component.h"
#include "engine/object/Event.h"

namespace engine {

class Button : public Component {
 public:
  Button() { HitTestable(); }
  bool interactable() const { return interactable_; }
  void interactable(bool on) { interactable_ = on; }

  Event<> onClick;
  Event<> onPress;    // hold start (tool and repair buttons)
  Event<> onRelease;  // hold end

  bool Click();
  bool PointerDown();
  bool PointerUp();
  bool held() const { return held_; }

  // Whether a press would be accepted now.
  bool pressable() const;

  void OnDisable() override { held_ = false; }

 private:
  bool interactable_ = true;
  bool held_ = false;
};

}  // namespace engine
