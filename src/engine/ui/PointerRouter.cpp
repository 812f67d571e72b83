/*
 * Turns pointer events and typed text into calls on widgets. Down picks a target, chooses the
 * component that takes the press and stores a Capture, which Move and Up then look up by pointer
 * id. Finish ends a capture, with or without a click, and keyboard holds live in a separate list
 * keyed by key id. Widgets are held through Ref and fetched again at each use, because listeners
 * run in the middle of these steps and can change the scene.
 */
#include "engine/ui/PointerRouter.h"

#include <algorithm>

#include "engine/input/PointerHandler.h"
#include "engine/object/World.h"
#include "engine/platform/Platform.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Picking.h"
#include "engine/ui/Rect.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiDrawList.h"

namespace engine {

namespace {

ScrollRect* NearestScroll(GameObject& go) {
  for (Transform* t = &go.transform(); t; t = t->parent())
    for (const auto& c : t->gameObject().components())
      if (auto* s = dynamic_cast<ScrollRect*>(c.get()); s && s->isActiveAndEnabled()) return s;
  return nullptr;
}

// The part of a widget's rect that is inside the views above it.
PixelRect VisibleRect(const GameObject& go, Vec2 screen) {
  const Rect* r = go.GetComponent<Rect>();
  if (!r) return {};
  PixelRect visible = r->ScreenRect(screen);
  // Clipped by each view above, so a half-scrolled button yields only the part still showing.
  for (const Transform* t = go.transform().parent(); t; t = t->parent())
    for (const auto& c : t->gameObject().components())
      if (const auto* s = dynamic_cast<const ScrollRect*>(c.get()))
        visible = Intersect(visible, s->ViewRect(screen));
  return visible;
}

Vec2 SizeOf(const World& w) {
  const Screen& s = w.platform().screen();
  return {static_cast<float>(s.width()), static_cast<float>(s.height())};
}

}  // namespace

Vec2 PointerRouter::ScreenSize() const { return SizeOf(world_); }

PointerRouter::Capture* PointerRouter::Find(int pointer) {
  for (Capture& c : captures_)
    if (c.pointer == pointer) return &c;
  return nullptr;
}

bool PointerRouter::captured(int pointer) const {
  return std::any_of(captures_.begin(), captures_.end(),
                     [pointer](const Capture& c) { return c.pointer == pointer; });
}

InputField* PointerRouter::focused() const { return focused_.get(); }

void PointerRouter::Focus(InputField* field) {
  InputField* old = focused_.get();
  // Pressing the field that already has focus must not end its edit.
  if (old == field) return;
  // EndEdit runs while focused_ still names the old field, so its listeners see that one as
  // focused.
  if (old) old->EndEdit();
  focused_ = field;
}

void PointerRouter::SlideTo(Slider& s, Vec2 at) const {
  const Rect* r = s.GetComponent<Rect>();
  if (!r) return;
  const PixelRect box = r->ScreenRect(ScreenSize());
  // A slider without width reads as 0 instead of dividing by zero. Points beyond the ends are
  // clamped below, since a drag may leave the box.
  const float t = box.width() > 0 ? (at.x - box.min.x) / box.width() : 0.f;
  s.Drag(std::clamp(t, 0.f, 1.f));
}

void PointerRouter::Down(int pointer, Vec2 at) {
  if (Capture* old = Find(pointer)) Finish(*old, at, false);  // a lost up: end the old press first
  captures_.erase(std::remove_if(captures_.begin(), captures_.end(),
                                 [pointer](const Capture& c) { return c.pointer == pointer; }),
                  captures_.end());

  const Vec2 screen = ScreenSize();
  // Picked after the old press has ended, so changes made by its release listeners are taken into
  // account.
  GameObject* target = PickTarget(world_, at, screen);
  Capture cap;
  cap.pointer = pointer;
  cap.start = cap.last = at;
  InputField* field = nullptr;
  if (target) {
    // Remembered whichever widget takes the press, because a held button can still turn into a
    // scroll in Move.
    cap.scroll = NearestScroll(*target);
    bool decided = false;
    for (Transform* t = &target->transform(); t && !decided; t = t->parent()) {
      for (const auto& comp : t->gameObject().components()) {
        Component* c = comp.get();
        if (!c->enabled()) continue;
        if (auto* handler = dynamic_cast<PointerHandler*>(c)) {
          if (handler->OnPointerDown({at, {0, 0}, pointer})) {
            cap.kind = Kind::Handler;
            cap.widget = c;
          }
          decided = true;
        } else if (auto* slider = dynamic_cast<Slider*>(c); slider && slider->pressable()) {
          cap.kind = Kind::Slider;
          cap.widget = c;
          SlideTo(*slider, at);
          decided = true;
        } else if (auto* f = dynamic_cast<InputField*>(c); f && f->pressable()) {
          field = f;
          decided = true;
        } else if (auto* button = dynamic_cast<Button*>(c)) {
          // PickButton is asked again so that the press obeys the same rule as the click in
          // Finish. decided is set even on refusal, which keeps the press from reaching a button
          // further up.
          if (PickButton(world_, at, screen) == button && button->PointerDown()) {
            cap.kind = Kind::Button;
            cap.widget = c;
          }
          decided = true;
        }
        if (decided) break;
      }
    }
  }
  // field is null unless an input field took the press, so any other press, even on empty space,
  // ends the current edit.
  Focus(field);
  // A press that no widget took is still kept inside a list, since dragging from there must scroll
  // it.
  if (cap.kind != Kind::None || cap.scroll) captures_.push_back(cap);
}

void PointerRouter::Move(int pointer, Vec2 at) {
  Capture* c = Find(pointer);
  if (!c) return;
  const Vec2 delta = at - c->last;
  c->last = at;
  // Null once the widget is destroyed; the casts below then give null and the event is dropped.
  Component* widget = c->widget.get();
  switch (c->kind) {
    case Kind::Handler:
      if (auto* h = dynamic_cast<PointerHandler*>(widget)) h->OnDrag({at, delta, pointer});
      return;
    case Kind::Slider:
      if (auto* s = dynamic_cast<Slider*>(widget)) SlideTo(*s, at);
      return;
    case Kind::Scroll:
      if (ScrollRect* s = c->scroll.get()) s->Scroll(delta, ScreenSize());
      return;
    case Kind::Button:
    case Kind::None:
      break;
  }
  // Only a held button or an untaken press gets here. Handlers and sliders keep their pointer
  // however far it moves.
  ScrollRect* list = c->scroll.get();
  if (!list || glm::distance(at, c->start) <= kDragToScroll) return;
  // Released without a click, so dragging a list by one of its buttons does not activate that
  // button.
  if (auto* b = dynamic_cast<Button*>(widget); b && c->kind == Kind::Button) b->PointerUp();
  c->kind = Kind::Scroll;
  c->widget.reset();
  // Passes the whole distance since the press, not just the last delta. Going from y 100 to 106
  // and then 112 scrolls nothing at first, then 12 units.
  list->Scroll(at - c->start, ScreenSize());  // the content follows the finger from where it went down
}

void PointerRouter::Up(int pointer, Vec2 at) {
  Capture* c = Find(pointer);
  if (!c) return;
  // Delivers the last stretch of motion before the release, which may itself turn the press into a
  // scroll and so prevent a click.
  Move(pointer, at);
  // Looked up again because Move runs widget code, after which the earlier pointer may no longer
  // be valid.
  c = Find(pointer);
  if (c) Finish(*c, at, true);
  captures_.erase(std::remove_if(captures_.begin(), captures_.end(),
                                 [pointer](const Capture& k) { return k.pointer == pointer; }),
                  captures_.end());
}

void PointerRouter::Finish(Capture& c, Vec2 at, bool click) {
  Component* widget = c.widget.get();
  if (c.kind == Kind::Handler) {
    if (auto* h = dynamic_cast<PointerHandler*>(widget)) h->OnPointerUp({at, {0, 0}, c.pointer});
  } else if (c.kind == Kind::Button) {
    auto* b = dynamic_cast<Button*>(widget);
    // PointerUp comes first, so the button is released even when no click is wanted. The pick
    // follows it and sees whatever the release listeners changed.
    if (b && b->PointerUp() && click && PickButton(world_, at, ScreenSize()) == b) b->Click();
  }
  c.kind = Kind::None;
  c.widget.reset();
}

void PointerRouter::Wheel(Vec2 at, float notches) {
  GameObject* target = PickTarget(world_, at, ScreenSize());
  // Positive notches give a negative y, moving the content down and the position toward 1, the
  // top. With 300 units of overflow, one notch adds 60 / 300 = 0.2.
  if (ScrollRect* list = target ? NearestScroll(*target) : nullptr)
    list->Scroll({0, -notches * kWheelStep}, ScreenSize());
}

bool PointerRouter::Type(std::string_view utf8) {
  InputField* f = focused();
  // The focus is dropped here without calling EndEdit, which would refuse anyway on a field that
  // is not pressable.
  if (!f || !f->pressable()) return (focused_.reset(), false);
  return f->Type(utf8);
}

bool PointerRouter::Backspace() {
  InputField* f = focused();
  if (!f || !f->pressable()) return (focused_.reset(), false);
  return f->Backspace();
}

bool PointerRouter::EndEdit() {
  InputField* f = focused();
  // Cleared before the call, so onEndEdit listeners already find no focused field.
  focused_.reset();
  return f && f->EndEdit();
}

bool PointerRouter::OnTop(const World& world, const Button& b) {
  if (!b.pressable()) return false;
  const Vec2 screen = SizeOf(world);
  const PixelRect visible = VisibleRect(b.gameObject(), screen);
  // A button scrolled wholly out of its view has no visible part to press.
  if (visible.width() <= 0 || visible.height() <= 0) return false;
  return PickButton(world, visible.center(), screen) == &b;
}

bool PointerRouter::Tap(Button& b) {
  if (!OnTop(world_, b) || !b.PointerDown()) return false;
  b.PointerUp();
  // The release listeners may have hidden or covered it: a click needs it still on top.
  return OnTop(world_, b) && b.Click();
}

bool PointerRouter::Hold(int key, Button& b) {
  // A key that is already holding a button is refused, so repeated key-down events do not press
  // again.
  for (const KeyHold& k : keyHolds_)
    if (k.key == key) return false;
  if (!OnTop(world_, b) || !b.PointerDown()) return false;
  keyHolds_.push_back({key, &b});
  return true;
}

void PointerRouter::Release(int key) {
  for (auto it = keyHolds_.begin(); it != keyHolds_.end(); ++it) {
    if (it->key != key) continue;
    Button* b = it->button.get();
    // The button is read out and the entry erased before PointerUp, since listeners may call Hold
    // or Release and change this list.
    keyHolds_.erase(it);
    if (b && b->PointerUp() && OnTop(world_, *b)) b->Click();
    return;
  }
}

void PointerRouter::CancelAll() {
  std::vector<Capture> ending;
  // The lists are emptied before any listener runs, so a callback that adds or ends a press cannot
  // disturb these loops.
  ending.swap(captures_);
  for (Capture& c : ending) Finish(c, c.last, false);
  std::vector<KeyHold> holds;
  holds.swap(keyHolds_);
  for (KeyHold& k : holds)
    if (Button* b = k.button.get()) b->PointerUp();
}

}  // namespace engine
