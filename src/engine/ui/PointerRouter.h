#pragma once
// The one path from pointers (the mouse, each finger) and the keyboard's
// typing to the widgets: what a press reaches is what picking says is on top
// (Picking.h), for a person as for the scripted player and the tests.
//
// Every pointer is captured on its own, so two fingers can walk and look at
// once. Points are in logical screen units (LogicalScreen.h, origin
// bottom-left).
//
//  Down(p, at)  t = PickTarget(at). From t up through its ancestors the first
//               of these takes the pointer:
//                 a PointerHandler (the joystick, the look pad) that accepts
//                   OnPointerDown: it gets the pointer's drags and its up;
//                 a pressable Slider: it jumps to the point and follows drags;
//                 a pressable InputField: it gets the keyboard's focus;
//                 the nearest enabled Button: if PickButton(at) is it and
//                   PointerDown accepts, it is held (press listeners run).
//               The search stops at the first Button even when it refuses.
//               A down anywhere but on the focused field ends its edit.
//  Move(p, at)  a handler gets OnDrag with the motion; a slider follows. A
//               pointer that went down inside a ScrollRect's view and moves
//               more than kDragToScroll from where it went down scrolls that
//               list from then on; a button it held is released without a
//               click.
//  Up(p, at)    a handler gets OnPointerUp; a held button gets PointerUp,
//               then Click when PickButton(at) is still that button (so a
//               press released elsewhere, or on a button drawn over it since,
//               clicks nothing).
//  Wheel        scrolls the list under the point by kWheelStep per notch.
//  Type, Backspace, EndEdit go to the focused field; a field that is no
//               longer pressable loses the focus and refuses them.
//  Keys         Tap presses a button as a down and up at its centre would,
//               only when it is on top there (OnTop); Hold and Release do
//               the two halves for hold buttons, under a key's own id.
//  CancelAll    (focus lost, pause) every handler gets OnPointerUp, every
//               held button PointerUp without a click, every capture and
//               key hold ends; the focus stays.
// A captured widget destroyed meanwhile is skipped. Main thread only.
#include <string_view>
#include <vector>

#include "engine/math/Math.h"
#include "engine/object/Object.h"

namespace engine {

class World;
class Component;
class Button;
class Slider;
class ScrollRect;
class InputField;
class PointerHandler;

class PointerRouter {
 public:
  static constexpr float kDragToScroll = 10;  // logical units
  static constexpr float kWheelStep = 60;     // logical units of content per wheel notch

  explicit PointerRouter(World& world) : world_(world) {}

  void Down(int pointer, Vec2 at);
  void Move(int pointer, Vec2 at);
  void Up(int pointer, Vec2 at);
  // notches > 0 scrolls toward the top of a list (the wheel turned away).
  void Wheel(Vec2 at, float notches);

  bool Type(std::string_view utf8);
  bool Backspace();
  bool EndEdit();
  InputField* focused() const;

  // Whether b is shown, pressable and the button a press at the centre of
  // its visible part reaches.
  static bool OnTop(const World& world, const Button& b);
  bool Tap(Button& b);
  bool Hold(int key, Button& b);
  void Release(int key);

  void CancelAll();
  bool captured(int pointer) const;
  std::size_t captureCount() const { return captures_.size(); }

 private:
  enum class Kind { None, Handler, Slider, Button, Scroll };
  struct Capture {
    int pointer = 0;
    Kind kind = Kind::None;
    Ref<Component> widget;   // the handler's, slider's or button's component
    Ref<ScrollRect> scroll;  // the list the pointer went down in
    Vec2 start{0, 0};
    Vec2 last{0, 0};
  };
  struct KeyHold {
    int key = 0;
    Ref<Button> button;
  };

  Vec2 ScreenSize() const;
  Capture* Find(int pointer);
  void Focus(InputField* field);
  void SlideTo(Slider& s, Vec2 at) const;
  // Ends a capture: the handler's up, the button's release (and its click when wanted).
  void Finish(Capture& c, Vec2 at, bool click);

  World& world_;
  std::vector<Capture> captures_;
  std::vector<KeyHold> keyHolds_;
  Ref<InputField> focused_;
};

}  // namespace engine
