/*
 * Drives one Button through Click, PointerDown and PointerUp and checks which calls it accepts,
 * which listeners run and whether it counts as held. The fixture builds a three-level hierarchy,
 * so a test can block the button from its own object, its panel or the root. Its listeners feed a
 * click counter and an ordered press/release log, which the tests compare with the returned bools.
 * Clicks and holds are separate paths: an accepted Click logs no press, and a completed hold adds
 * no click.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "support/EngineFixture.h"

using namespace engine;

class ButtonWidget : public testing_support::EngineTest {
 protected:
  // root -> panel -> button, with a counting click listener.
  void SetUp() override {
    // Runs before the first use of world(), so the base fixture is set up by the time objects are
    // created in it.
    EngineTest::SetUp();
    root = &world().CreateObject("root");
    panel = &world().CreateObject("panel", &root->transform());
    buttonObject = &world().CreateObject("button", &panel->transform());
    button = &buttonObject->AddComponent<Button>();
    // Listeners run in the order they were added, so these three have already recorded an event
    // when a listener added by a test sees it.
    button->onClick.AddListener([this] { ++clicks; });
    button->onPress.AddListener([this] { events.push_back("press"); });
    button->onRelease.AddListener([this] { events.push_back("release"); });
  }

  GameObject* root = nullptr;
  GameObject* panel = nullptr;
  GameObject* buttonObject = nullptr;
  Button* button = nullptr;
  // gtest builds a new fixture for each test, so the count and the log below start empty without a
  // reset.
  int clicks = 0;
  std::vector<std::string> events;
};

TEST_F(ButtonWidget, RemovingAListenerByIdLeavesTheOthers) {
  std::vector<int> ran;
  const ListenerId a = button->onClick.AddListener([&] { ran.push_back(1); });
  const ListenerId b = button->onClick.AddListener([&] { ran.push_back(2); });
  button->onClick.AddListener([&] { ran.push_back(3); });
  EXPECT_NE(a, b);
  ASSERT_TRUE(button->Click());
  EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));

  ran.clear();
  // An id works once: the second removal finds nothing and returns false, and listeners 1 and 3
  // keep their order.
  EXPECT_TRUE(button->onClick.RemoveListener(b));
  EXPECT_FALSE(button->onClick.RemoveListener(b));
  button->Click();
  EXPECT_EQ(ran, (std::vector<int>{1, 3}));
  EXPECT_EQ(clicks, 2);

  // This drops the fixture's counter too, which is why clicks stays at 2 although the third click
  // is accepted.
  button->onClick.RemoveAllListeners();
  ran.clear();
  EXPECT_TRUE(button->Click());  // accepted, nothing listens
  EXPECT_TRUE(ran.empty());
  EXPECT_EQ(clicks, 2);
}

TEST_F(ButtonWidget, ClickHandlerMayRebindItsOwnButton) {
  // The binding pattern: a handler replaces every listener of its button with
  // the next action. The new action must not run in the click that bound it.
  std::vector<std::string> ran;
  button->onClick.RemoveAllListeners();
  std::function<void()> second = [&] { ran.push_back("second"); };
  button->onClick.AddListener([&] {
    ran.push_back("first");
    // The running handler removes itself here and still reads its captures on the next line, so
    // the callable has to stay alive until it returns.
    button->onClick.RemoveAllListeners();
    button->onClick.AddListener(second);
  });
  button->onClick.AddListener([&] { ran.push_back("stale"); });

  ASSERT_TRUE(button->Click());
  EXPECT_EQ(ran, (std::vector<std::string>{"first"}));  // "stale" was cleared before its turn
  button->Click();
  button->Click();
  EXPECT_EQ(ran, (std::vector<std::string>{"first", "second", "second"}));
  EXPECT_EQ(button->onClick.listenerCount(), 1u);
}

TEST_F(ButtonWidget, HandlerThatHidesTheButtonStopsFurtherClicks) {
  button->onClick.AddListener([this] { buttonObject->SetActive(false); });
  EXPECT_TRUE(button->Click());
  EXPECT_FALSE(button->Click());
  EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonWidget, ClickIsRefusedWhileHiddenOrBlockedAndAcceptedAgainAfter) {
  // Reuses the group a case has already added, so lifting a block changes the same component that
  // set it. Without the explicit reference return type the lambda would return by value.
  auto group = [](GameObject& on) -> CanvasGroup& {
    if (auto* g = on.GetComponent<CanvasGroup>()) return *g;
    return on.AddComponent<CanvasGroup>();
  };
  // Each case blocks the button with true and lifts the block with false.
  const std::vector<std::pair<const char*, std::function<void(bool)>>> cases = {
      {"object inactive", [&](bool b) { buttonObject->SetActive(!b); }},
      {"ancestor inactive", [&](bool b) { root->SetActive(!b); }},
      {"component disabled", [&](bool b) { button->enabled(!b); }},
      {"not interactable", [&](bool b) { button->interactable(!b); }},
      {"ancestor group not interactable", [&](bool b) { group(*root).interactable(!b); }},
      {"ancestor group lets raycasts through",
       [&](bool b) {
         if (b)
           group(*panel).blocksRaycasts(false);
         else
           group(*panel).enabled(false);  // a disabled group has no effect
       }},
      {"group on the button's own object", [&](bool b) { group(*buttonObject).interactable(!b); }},
  };
  // The cases share one button, so each must undo its block completely or the next one fails.
  for (const auto& [name, block] : cases) {
    SCOPED_TRACE(name);
    const int before = clicks;
    block(true);
    EXPECT_FALSE(button->pressable());
    EXPECT_FALSE(button->Click());
    EXPECT_FALSE(button->PointerDown());
    EXPECT_EQ(clicks, before);
    block(false);
    EXPECT_TRUE(button->pressable());
    EXPECT_TRUE(button->Click());
    EXPECT_EQ(clicks, before + 1);
    EXPECT_TRUE(events.empty());
  }
}

TEST_F(ButtonWidget, GroupAboveOneThatIgnoresParentGroupsDoesNotBlock) {
  root->AddComponent<CanvasGroup>().interactable(false);
  // The new group blocks nothing by default, so the first refusal comes from root's group alone;
  // ignoring parents then cuts that group off.
  auto& inner = panel->AddComponent<CanvasGroup>();
  EXPECT_FALSE(button->Click());
  inner.ignoreParentGroups(true);
  EXPECT_TRUE(button->Click());
  inner.blocksRaycasts(false);  // the inner group itself still counts
  EXPECT_FALSE(button->Click());
  EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonWidget, EveryAcceptedPressGetsOneRelease) {
  EXPECT_FALSE(button->PointerUp());  // nothing held
  EXPECT_TRUE(button->PointerDown());
  EXPECT_TRUE(button->held());
  EXPECT_FALSE(button->PointerDown());  // already held
  EXPECT_TRUE(button->PointerUp());
  EXPECT_FALSE(button->held());
  EXPECT_FALSE(button->PointerUp());
  EXPECT_EQ(events, (std::vector<std::string>{"press", "release"}));

  // Turning non-interactable mid-hold still delivers the release.
  events.clear();
  ASSERT_TRUE(button->PointerDown());
  // Stays off for the rest of the test, which is why the PointerDown further below is refused.
  button->interactable(false);
  EXPECT_TRUE(button->PointerUp());
  EXPECT_EQ(events, (std::vector<std::string>{"press", "release"}));

  // An up after a refused down does nothing.
  events.clear();
  EXPECT_FALSE(button->PointerDown());
  EXPECT_FALSE(button->PointerUp());
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(clicks, 0);  // holds never click
}

TEST_F(ButtonWidget, HidingAHeldButtonForgetsTheHoldWithoutARelease) {
  const std::vector<std::pair<const char*, std::function<void(bool)>>> hides = {
      {"object", [this](bool on) { buttonObject->SetActive(on); }},
      {"ancestor", [this](bool on) { root->SetActive(on); }},
      {"component", [this](bool on) { button->enabled(on); }},
  };
  for (const auto& [name, show] : hides) {
    SCOPED_TRACE(name);
    events.clear();
    ASSERT_TRUE(button->PointerDown());
    // The hold ends at once and silently: the log keeps its single "press", and the later
    // PointerUp finds nothing to release.
    show(false);
    EXPECT_FALSE(button->held());
    EXPECT_FALSE(button->PointerUp());
    show(true);
    EXPECT_FALSE(button->PointerUp());  // the hold is not restored by showing it again
    EXPECT_EQ(events, (std::vector<std::string>{"press"}));
    ASSERT_TRUE(button->PointerDown());
    ASSERT_TRUE(button->PointerUp());
  }
}

TEST_F(ButtonWidget, PressListenerThatHidesTheButtonLeavesNothingHeld) {
  button->onPress.AddListener([this] { buttonObject->SetActive(false); });
  // True means that the press was accepted and delivered, not that the button is still held: its
  // own listener has hidden it before the call returns.
  EXPECT_TRUE(button->PointerDown());
  EXPECT_FALSE(button->held());
  buttonObject->SetActive(true);
  EXPECT_FALSE(button->PointerUp());
}
