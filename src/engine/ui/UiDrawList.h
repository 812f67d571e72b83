#pragma once
// What the window draws of the user interface in one frame: every shown
// widget, back to front, in exactly the order picking uses (Picking.h), so
// what a person sees on top is what a press reaches.
//
// Contract of BuildUiDrawList(world, screen, out, focused):
//  1. One item per enabled Image, Text, Slider and InputField on an object
//     that is active in the hierarchy and has a Rect; an object with several
//     gives its items in component order.
//  2. Items are ordered by DrawnAbove of their objects (later is on top).
//  3. rect is the object's Rect on a screen of `screen` units; clip is the
//     intersection of the views of every ScrollRect above the object (not on
//     the object itself), the whole screen when there is none. An item
//     outside its clip is still listed (its clip is empty).
//  4. alpha is the groups' alpha at the object (CanvasGroup::AlphaAt); items
//     of alpha 0 are listed too (they still take the pointer).
//  5. button state: the nearest Button on the object or its ancestors, held
//     (being pressed) or dimmed (not interactable, or under a group that is
//     not interactable); a Text takes the state of its button too.
//  6. joystick: the VirtualJoystick on the object, for its ring and handle.
//  7. focused: the item is the InputField passed as `focused` (the one the
//     keyboard types into), for its caret.
// `out` is cleared first and keeps its capacity, so a steady frame builds
// its list without allocating. Pointers are valid until the world changes.
#include <cstddef>
#include <vector>

#include "engine/math/Math.h"
#include "engine/ui/Rect.h"

namespace engine {

class World;
class GameObject;
class Image;
class Text;
class Slider;
class InputField;
class VirtualJoystick;

enum class UiItemKind { Image, Text, Slider, InputField };

struct UiDrawItem {
  UiItemKind kind = UiItemKind::Image;
  const GameObject* object = nullptr;
  PixelRect rect;  // screen units, origin bottom-left
  PixelRect clip;
  float alpha = 1;
  bool held = false;    // its button is being pressed
  bool dimmed = false;  // its button is not interactable now
  bool focused = false;
  const Image* image = nullptr;  // set for the item's kind
  const Text* text = nullptr;
  const Slider* slider = nullptr;
  const InputField* field = nullptr;
  const VirtualJoystick* joystick = nullptr;  // on an Image's object
  std::size_t order = 0;                      // component order within the object (internal)

  // The part of rect inside clip (empty when none).
  PixelRect visibleRect() const;
};

using UiDrawList = std::vector<UiDrawItem>;

void BuildUiDrawList(const World& world, Vec2 screen, UiDrawList& out, const InputField* focused = nullptr);
UiDrawList BuildUiDrawList(const World& world, Vec2 screen, const InputField* focused = nullptr);

// The intersection of two rectangles (empty, min == max, when they do not meet).
PixelRect Intersect(const PixelRect& a, const PixelRect& b);

}  // namespace engine
