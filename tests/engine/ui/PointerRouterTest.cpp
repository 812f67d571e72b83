/*
 * Feeds a PointerRouter pointer, wheel, typing and key calls and checks what reaches the widgets.
 * Down picks the topmost target and captures the pointer for it; later calls with the same id
 * follow that capture even off the widget, until Up or CancelAll ends it, though a drag inside a
 * list turns from a press into a scroll. Keys take a parallel path through Tap, Hold and Release,
 * with the button named directly. Screen y points up, and later roots lie above earlier ones, so
 * the order in which a test creates its boxes decides what covers what.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "WidgetBoxes.h"
#include "engine/input/PointerHandler.h"
#include "engine/input/VirtualJoystick.h"
#include "engine/platform/Platform.h"
#include "engine/ui/PointerRouter.h"
#include "engine/ui/UI.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

// A look pad stand-in: records what it receives.
class Pad : public Component, public PointerHandler {
 public:
  // Returning true accepts the pointer; its drags and its up then arrive here under the same id.
  bool OnPointerDown(const PointerEventData& e) override {
    events.push_back("down " + std::to_string(e.pointerId));
    return true;
  }
  void OnDrag(const PointerEventData& e) override {
    events.push_back("drag " + std::to_string(e.pointerId));
    // Summing the deltas lets a test check the total movement however it was split into drags.
    dragged += e.delta;
  }
  void OnPointerUp(const PointerEventData& e) override {
    events.push_back("up " + std::to_string(e.pointerId));
  }

  std::vector<std::string> events;
  Vec2 dragged{0, 0};
};

struct Counts {
  int clicks = 0, presses = 0, releases = 0;
};

}  // namespace

class Router : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    world().platform().screen().width(800);
    world().platform().screen().height(600);
    router_.emplace(world());
  }
  GameObject& Box(const char* name, GameObject* parent, float x, float y, float w, float h) {
    return testing_support::PixelBox(world(), name, parent, x, y, w, h);
  }
  // The listeners keep a reference to n, so it must outlive the last event sent to the button. The
  // tests declare their Counts before making the buttons.
  Button& MakeButton(const char* name, GameObject* parent, float x, float y, float w, float h, Counts& n) {
    GameObject& go = Box(name, parent, x, y, w, h);
    go.AddComponent<Image>();
    auto& b = go.AddComponent<Button>();
    b.onClick.AddListener([&n] { ++n.clicks; });
    b.onPress.AddListener([&n] { ++n.presses; });
    b.onRelease.AddListener([&n] { ++n.releases; });
    return b;
  }

  // The router needs the world when it is constructed, so SetUp builds it after the base fixture
  // is ready.
  std::optional<PointerRouter> router_;
  PointerRouter& router() { return *router_; }
};

TEST_F(Router, ClicksOnlyWhenReleasedOverTheButtonItWentDownOn) {
  Counts a, b;
  MakeButton("a", nullptr, 0, 0, 100, 100, a);
  Button& bb = MakeButton("b", nullptr, 200, 0, 100, 100, b);

  router().Down(0, {50, 50});
  EXPECT_EQ(a.presses, 1);
  EXPECT_EQ(a.clicks, 0);  // a click is on release
  router().Move(0, {60, 40});
  router().Up(0, {60, 40});
  EXPECT_EQ(a.clicks, 1);
  EXPECT_EQ(a.releases, 1);

  router().Down(0, {50, 50});
  router().Move(0, {250, 50});  // slid onto b
  router().Up(0, {250, 50});
  EXPECT_EQ(a.clicks, 1);    // released elsewhere: no click
  EXPECT_EQ(a.releases, 2);  // but the press ends
  EXPECT_EQ(b.clicks, 0);    // and b was never pressed
  EXPECT_FALSE(bb.held());

  router().Down(0, {250, 50});
  // Hiding drops the hold and showing does not restore it, so an up over the very same button
  // gives no click.
  bb.gameObject().SetActive(false);  // hidden while held
  bb.gameObject().SetActive(true);
  router().Up(0, {250, 50});
  EXPECT_EQ(b.clicks, 0);
}

TEST_F(Router, HoldButtonsArePressedWhileThePointerIsDown) {
  Counts repair;
  Button& b = MakeButton("RepairButton", nullptr, 0, 0, 100, 100, repair);
  router().Down(3, {10, 10});
  // No pointer call comes during these frames: the hold must last by itself, and the press is
  // reported once, not per frame.
  Frames(5);
  EXPECT_TRUE(b.held());
  EXPECT_EQ(repair.presses, 1);
  EXPECT_EQ(repair.releases, 0);
  router().Up(3, {10, 10});
  EXPECT_FALSE(b.held());
  EXPECT_EQ(repair.releases, 1);
}

TEST_F(Router, CoveredHiddenOrLockedButtonsAreNotPressed) {
  Counts under, locked;
  Button& b = MakeButton("under", nullptr, 0, 0, 200, 200, under);
  GameObject& cover = Box("cover", nullptr, 0, 0, 100, 100);
  cover.AddComponent<Image>();  // a panel drawn over the button's left half
  router().Down(0, {50, 50});
  router().Up(0, {50, 50});
  EXPECT_EQ(under.presses + under.clicks, 0);
  router().Down(0, {150, 150});  // the part that shows still works
  router().Up(0, {150, 150});
  EXPECT_EQ(under.clicks, 1);

  b.gameObject().SetActive(false);
  router().Down(0, {150, 150});
  router().Up(0, {150, 150});
  EXPECT_EQ(under.clicks, 1);

  Button& l = MakeButton("locked", nullptr, 400, 0, 100, 100, locked);
  l.interactable(false);
  router().Down(0, {450, 50});
  router().Up(0, {450, 50});
  EXPECT_EQ(locked.presses + locked.clicks, 0);
  // Refused presses must not leave a capture behind either.
  EXPECT_EQ(router().captureCount(), 0u);
}

TEST_F(Router, TwoPointersHoldTheJoystickAndThePadAtOnce) {
  GameObject& stickObject = Box("Joystick", nullptr, 0, 0, 200, 200);
  stickObject.AddComponent<Image>();
  auto& stick = stickObject.AddComponent<VirtualJoystick>();
  GameObject& padObject = Box("TouchLook", nullptr, 400, 0, 400, 600);
  padObject.AddComponent<Image>();
  auto& pad = padObject.AddComponent<Pad>();

  router().Down(1, {100, 100});  // left thumb on the stick's centre
  router().Down(2, {600, 300});  // right thumb on the pad
  // From the centre of the 200 x 200 stick to its top edge is a full push, so y becomes 1.
  router().Move(1, {100, 200});  // push up
  router().Move(2, {640, 310});  // look right and up
  // Repeats pointer 1's position. The pad must not notice: its log keeps the one drag by pointer
  // 2, with delta (640 - 600, 310 - 300) = (40, 10).
  router().Move(1, {100, 200});
  EXPECT_TRUE(stick.held());
  EXPECT_NEAR(stick.axes().y, 1.f, 1e-5f);
  EXPECT_EQ(pad.dragged, Vec2(40, 10));
  EXPECT_EQ(pad.events, (std::vector<std::string>{"down 2", "drag 2"}));

  router().Down(3, {150, 100});  // a third finger on the held stick does nothing
  router().Up(3, {150, 100});
  EXPECT_NEAR(stick.axes().y, 1.f, 1e-5f);

  router().Up(2, {640, 310});
  EXPECT_TRUE(stick.held());  // the other thumb still walks
  router().Up(1, {100, 200});
  EXPECT_FALSE(stick.held());
  EXPECT_EQ(stick.axes(), Vec2(0, 0));
  EXPECT_EQ(pad.events.back(), "up 2");
}

TEST_F(Router, ADragInAListScrollsItAndCancelsThePress) {
  GameObject& view = Box("list", nullptr, 0, 0, 300, 300);
  view.AddComponent<Image>();
  auto& scroll = view.AddComponent<ScrollRect>();
  scroll.horizontal(false);
  // The content spans y -600 to 300, so its top meets the view's top and 600 px overflow below.
  // The row, at 700 inside it, lies at y 100 to 200, under the press at 150.
  GameObject& content = Box("content", &view, 0, -600, 300, 900);
  scroll.content(content.GetComponent<Rect>());
  Counts row;
  Button& r = MakeButton("row", &content, 0, 700, 300, 100, row);
  ASSERT_FLOAT_EQ(scroll.verticalNormalizedPosition(), 1.f);  // the top shows

  router().Down(0, {150, 150});
  EXPECT_TRUE(r.held());
  router().Move(0, {150, 158});  // a finger's tremble: still a press
  EXPECT_TRUE(r.held());
  router().Move(0, {150, 210});  // a drag: the list follows, the press is off
  EXPECT_FALSE(r.held());
  // The scroll counts from the point of the press, tremble included: 210 - 150 = 60 of the 600 px
  // overflow, which leaves 0.9.
  EXPECT_NEAR(scroll.verticalNormalizedPosition(), 1.f - 60.f / 600.f, 1e-5f);
  router().Move(0, {150, 270});
  router().Up(0, {150, 270});
  EXPECT_EQ(row.clicks, 0);
  EXPECT_NEAR(scroll.verticalNormalizedPosition(), 1.f - 120.f / 600.f, 1e-5f);

  // The drag ended at 0.8; a notch moves the content 60 px, so the position returns to 0.9.
  router().Wheel({150, 150}, 1);  // one notch back toward the top
  EXPECT_NEAR(scroll.verticalNormalizedPosition(), 1.f - 60.f / 600.f, 1e-5f);
}

TEST_F(Router, SlidersFollowThePointer) {
  GameObject& go = Box("volume", nullptr, 100, 100, 400, 40);
  auto& s = go.AddComponent<Slider>();
  s.maxValue(10);
  router().Down(0, {200, 120});
  // The value comes from the pointer's place along the width: (200 - 100) / 400 of 10 is 2.5. Past
  // the end the fraction is clamped to 1.
  EXPECT_FLOAT_EQ(s.value(), 2.5f);
  router().Move(0, {700, 300});  // beyond the end, and off the slider
  EXPECT_FLOAT_EQ(s.value(), 10.f);
  // The up carries a position of its own and sets the value without a Move before it: (400 - 100)
  // / 400 of 10 is 7.5.
  router().Up(0, {400, 120});
  EXPECT_FLOAT_EQ(s.value(), 7.5f);
  s.interactable(false);
  // A press at the left end would set 0 if the slider still took it.
  router().Down(0, {100, 120});
  EXPECT_FLOAT_EQ(s.value(), 7.5f);
}

TEST_F(Router, TypingGoesToTheFieldPressedLast) {
  GameObject& go = Box("NameInput", nullptr, 0, 0, 400, 80);
  auto& field = go.AddComponent<InputField>();
  std::vector<std::string> ended;
  field.onEndEdit.AddListener([&](const std::string& t) { ended.push_back(t); });

  EXPECT_FALSE(router().Type("x"));  // nothing focused
  router().Down(0, {100, 40});
  router().Up(0, {100, 40});
  // Focus outlasts the pointer: the up ends the press, but typing still goes to the field.
  ASSERT_EQ(router().focused(), &field);
  EXPECT_TRUE(router().Type("Scrap"));
  EXPECT_TRUE(router().Type("yard!"));
  EXPECT_TRUE(router().Backspace());
  EXPECT_EQ(field.text(), "Scrapyard");
  router().Down(0, {600, 500});  // pressed elsewhere: the edit ends
  EXPECT_EQ(router().focused(), nullptr);
  // The end event comes once for the whole edit with the final text, not once per Type call.
  EXPECT_EQ(ended, std::vector<std::string>{"Scrapyard"});

  router().Down(0, {100, 40});
  go.SetActive(false);  // the panel closed under the typing
  // Type refuses a focused field that is no longer shown, and after it the focus is gone.
  EXPECT_FALSE(router().Type("z"));
  EXPECT_EQ(router().focused(), nullptr);
  EXPECT_EQ(field.text(), "Scrapyard");
}

TEST_F(Router, LosingFocusReleasesEveryPointerAndKey) {
  GameObject& stickObject = Box("Joystick", nullptr, 0, 0, 200, 200);
  stickObject.AddComponent<Image>();
  auto& stick = stickObject.AddComponent<VirtualJoystick>();
  Counts repair, sweep;
  Button& r = MakeButton("RepairButton", nullptr, 400, 0, 100, 100, repair);
  Button& s = MakeButton("BroomButton", nullptr, 600, 0, 100, 100, sweep);
  router().Down(1, {100, 180});
  router().Down(2, {450, 50});
  ASSERT_TRUE(router().Hold(7, s));

  // Ends the holds as releases but not as clicks, even though pointer 2 is still over its button.
  router().CancelAll();
  EXPECT_FALSE(stick.held());
  EXPECT_FALSE(r.held());
  EXPECT_FALSE(s.held());
  EXPECT_EQ(repair.releases, 1);
  EXPECT_EQ(repair.clicks + sweep.clicks, 0);
  EXPECT_EQ(router().captureCount(), 0u);
  router().Up(2, {450, 50});  // the late up of a cancelled pointer does nothing
  router().Release(7);
  // One release per button, both from CancelAll; the late Up and Release added none.
  EXPECT_EQ(repair.releases + sweep.releases, 2);
}

TEST_F(Router, KeysPressOnlyButtonsShownAndOnTop) {
  Counts interact, repair;
  Button& e = MakeButton("interactButton", nullptr, 0, 0, 100, 100, interact);
  Button& r = MakeButton("RepairButton", nullptr, 200, 0, 100, 100, repair);
  EXPECT_TRUE(router().Tap(e));
  EXPECT_EQ(interact.clicks, 1);

  GameObject& panel = Box("panel", nullptr, 0, 0, 150, 150);
  panel.AddComponent<Image>();
  EXPECT_FALSE(PointerRouter::OnTop(world(), e));
  EXPECT_FALSE(router().Tap(e));
  panel.SetActive(false);
  // With the panel hidden again, the refusal below can only come from the button itself.
  e.interactable(false);
  EXPECT_FALSE(router().Tap(e));
  EXPECT_EQ(interact.clicks, 1);

  EXPECT_TRUE(router().Hold(1, r));
  // The refused repeat neither presses again nor disturbs the first hold, so a single Release ends
  // it and both counts stay at 1.
  EXPECT_FALSE(router().Hold(1, r));  // a key already down
  EXPECT_TRUE(r.held());
  router().Release(1);
  EXPECT_EQ(repair.presses, 1);
  EXPECT_EQ(repair.releases, 1);
  r.gameObject().SetActive(false);
  EXPECT_FALSE(router().Hold(2, r));
}
