/*
 * Checks the values that widgets store and the callbacks they send. Writes go through the public
 * setters, and the tests compare what was stored with what listeners recorded, in order. The
 * slider and input field fixtures each make one widget and hook up listeners in SetUp, so a test
 * reads its notifications from plain vectors. A common thread is the split between the player's
 * input, which a widget that is not interactable refuses, and calls from code, which still get
 * through.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "support/EngineFixture.h"

using namespace engine;

class Widgets : public testing_support::EngineTest {};

TEST_F(Widgets, FillAmountAndGroupAlphaAreClampedOnWrite) {
  auto& go = world().CreateObject("w");
  auto& image = go.AddComponent<Image>();
  auto& group = go.AddComponent<CanvasGroup>();
  // NaN fails every ordered comparison, so a clamp made of plain less-than tests could let it
  // pass. Here it has to be stored as 0.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const struct {
    float written, stored;
  } cases[] = {{-1.f, 0.f}, {0.5f, 0.5f}, {2.f, 1.f}, {nan, 0.f}, {0.f, 0.f}, {1.f, 1.f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.written);
    // Starts each row from a value that no row expects after its write, except by storing it, so a
    // write that was ignored cannot pass as one that was clamped.
    image.fillAmount(0.25f);
    image.fillAmount(c.written);
    EXPECT_EQ(image.fillAmount(), c.stored);
    group.alpha(0.25f);
    group.alpha(c.written);
    EXPECT_EQ(group.alpha(), c.stored);
  }
}

TEST_F(Widgets, GroupAlphaMultipliesDownTheTreeUntilAGroupIgnoresItsParents) {
  auto& a = world().CreateObject("a");
  auto& b = world().CreateObject("b", &a.transform());
  auto& c = world().CreateObject("c", &b.transform());
  auto& leaf = world().CreateObject("leaf", &c.transform());
  auto& ga = a.AddComponent<CanvasGroup>();
  auto& gb = b.AddComponent<CanvasGroup>();
  auto& gc = c.AddComponent<CanvasGroup>();
  ga.alpha(0.5f);
  gb.alpha(0.5f);
  gc.alpha(0.8f);
  // All three groups count: 0.5 x 0.5 x 0.8 = 0.2.
  EXPECT_FLOAT_EQ(CanvasGroup::AlphaAt(leaf), 0.2f);
  EXPECT_FLOAT_EQ(gb.effectiveAlpha(), 0.25f);
  gb.enabled(false);
  // A disabled group drops out without cutting the chain, which leaves a and c: 0.5 x 0.8 = 0.4.
  EXPECT_FLOAT_EQ(CanvasGroup::AlphaAt(leaf), 0.4f);
  gb.enabled(true);
  gb.ignoreParentGroups(true);
  // The same 0.4, now from b and c.
  EXPECT_FLOAT_EQ(CanvasGroup::AlphaAt(leaf), 0.4f);  // a's half no longer applies
  ga.interactable(false);
  // The cut at b applies to interactable as well as alpha, so a's refusal does not reach the leaf.
  EXPECT_TRUE(CanvasGroup::InteractableAt(leaf));
  EXPECT_FALSE(ga.effectiveInteractable());
  EXPECT_FLOAT_EQ(CanvasGroup::AlphaAt(a), 0.5f);
}

class SliderWidget : public Widgets {
 protected:
  void SetUp() override {
    // The base has to run first, since it sets up the world in which the slider is created.
    Widgets::SetUp();
    slider = &world().CreateObject("slider").AddComponent<Slider>();
    slider->onValueChanged.AddListener([this](float v) { notified.push_back(v); });
  }
  Slider* slider = nullptr;
  std::vector<float> notified;
};

TEST_F(SliderWidget, ValueIsClampedAndNotifiedOnlyWhenTheStoredValueChanges) {
  slider->minValue(0);
  slider->maxValue(10);
  const struct {
    float written, stored;
    // Whether the step should reach the listener. The steps run on one slider, so each answer
    // depends on the value the step before left: NaN is silent here because 0 is already stored.
    bool notifies;
  } steps[] = {
      {4.f, 4.f, true},     {4.f, 4.f, false},    // same value: silent
      {12.f, 10.f, true},   {50.f, 10.f, false},  // still clamped to the same stored value
      {-3.f, 0.f, true},    {std::numeric_limits<float>::quiet_NaN(), 0.f, false},
      {7.25f, 7.25f, true},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.written);
    // Counts are compared with the one before the step, so notifications from setting the range do
    // not matter.
    const std::size_t before = notified.size();
    slider->value(s.written);
    EXPECT_EQ(slider->value(), s.stored);
    ASSERT_EQ(notified.size(), before + (s.notifies ? 1 : 0));
    if (s.notifies) {
      EXPECT_EQ(notified.back(), s.stored);
    }
  }
}

TEST_F(SliderWidget, WholeNumbersRoundAndRangeChangesReclamp) {
  slider->minValue(0);
  slider->maxValue(10);
  slider->value(2.4f);
  // Forgets what the set-up sent, so the list below holds only changes made with rounding in play.
  notified.clear();
  slider->wholeNumbers(true);  // 2.4 becomes 2: a change, so it notifies
  EXPECT_EQ(slider->value(), 2.f);
  slider->value(2.6f);
  EXPECT_EQ(slider->value(), 3.f);
  slider->value(3.4f);  // rounds to the stored 3: silent
  EXPECT_EQ(notified, (std::vector<float>{2.f, 3.f}));

  // Whole numbers are still on, yet 1.5 is stored: the range has the last word over rounding.
  slider->maxValue(1.5f);  // below the value: clamped into the new range
  EXPECT_EQ(slider->value(), 1.5f);
  EXPECT_EQ(notified.back(), 1.5f);

  notified.clear();
  slider->SetValueWithoutNotify(0.f);
  EXPECT_EQ(slider->value(), 0.f);
  EXPECT_TRUE(notified.empty());
}

TEST_F(SliderWidget, DragIsThePlayersInputAndIsRefusedWhenNotInteractable) {
  slider->maxValue(20);
  // Raising the minimum lifts the value to 10, which is the first entry in the notified list at
  // the end.
  slider->minValue(10);
  // Drag takes a share of the range, not a value: 10 + 0.5 x (20 - 10) = 15.
  EXPECT_TRUE(slider->Drag(0.5f));
  EXPECT_EQ(slider->value(), 15.f);
  EXPECT_FLOAT_EQ(slider->normalizedValue(), 0.5f);
  slider->interactable(false);
  EXPECT_FALSE(slider->Drag(1.f));
  EXPECT_EQ(slider->value(), 15.f);
  slider->value(20.f);  // code is never refused
  // The refused drag left no entry between 15 and 20.
  EXPECT_EQ(notified, (std::vector<float>{10.f, 15.f, 20.f}));
}

class InputFieldWidget : public Widgets {
 protected:
  void SetUp() override {
    Widgets::SetUp();
    field = &world().CreateObject("field").AddComponent<InputField>();
    field->onValueChanged.AddListener([this](const std::string& t) { changes.push_back(t); });
    field->onEndEdit.AddListener([this](const std::string& t) { ends.push_back(t); });
  }
  InputField* field = nullptr;
  std::vector<std::string> changes, ends;
};

TEST_F(InputFieldWidget, TypedTextIsCutAtTheCharacterLimit) {
  field->characterLimit(5);
  EXPECT_TRUE(field->Submit("Junkyard Kings"));
  EXPECT_EQ(field->text(), "Junky");
  EXPECT_EQ(ends, (std::vector<std::string>{"Junky"}));

  // The result says that the input was accepted, not that the text changed.
  EXPECT_TRUE(field->Type("more"));  // full: nothing fits, nothing changes
  EXPECT_EQ(field->text(), "Junky");
  EXPECT_EQ(changes.size(), 1u);

  EXPECT_TRUE(field->Backspace());
  // Backspace left "Junk", so one place is free: the i goes in and the rest is dropped.
  EXPECT_TRUE(field->Type("ies"));
  EXPECT_EQ(field->text(), "Junki");

  // Multi-byte characters count once and are never split.
  EXPECT_TRUE(field->Submit("M\xC3\xBCll\xC3\xA9s"));  // "Müllés": 6 characters
  // Five characters in seven bytes; a limit counted in bytes would have cut inside the last one.
  EXPECT_EQ(field->text(), "M\xC3\xBCll\xC3\xA9");
  EXPECT_EQ(InputField::CharacterCount(field->text()), 5u);
  // Takes away both bytes of the last character.
  EXPECT_TRUE(field->Backspace());
  EXPECT_EQ(field->text(), "M\xC3\xBCll");

  field->characterLimit(2);  // lowering the limit cuts the stored text
  EXPECT_EQ(field->text(), "M\xC3\xBC");
  // A limit of 0 means no limit, not an empty field.
  field->characterLimit(0);
  EXPECT_TRUE(field->Submit(std::string(300, 'x')));
  EXPECT_EQ(field->text().size(), 300u);
}

TEST_F(InputFieldWidget, AnyByteContentIsKeptAsTyped) {
  // The zero byte is added as a string of length one, because a literal converted on its own would
  // end there.
  const std::string odd = std::string("\"Bob's\"\t\r\n\\") + std::string(1, '\0') + "\xFF\x80 end";
  ASSERT_TRUE(field->Submit(odd));
  EXPECT_EQ(field->text(), odd);
  EXPECT_EQ(ends.back(), odd);

  // Cut sequences and stray bytes count one each.
  EXPECT_EQ(InputField::CharacterCount("ab\xC3"), 3u);
  // The first two bytes begin a three-byte sequence that the z breaks off, so all three bytes
  // count singly.
  EXPECT_EQ(InputField::CharacterCount("\xE2\x82z"), 3u);
  EXPECT_EQ(InputField::CharacterCount("\xE2\x82\xAC"), 1u);
  // With a limit, stray bytes count one each.
  field->characterLimit(13);
  // The thirteenth byte is the 0xFF just after the zero byte, so the cut falls between the two
  // stray bytes.
  EXPECT_EQ(field->text(), odd.substr(0, 13));
}

TEST_F(InputFieldWidget, PlayerInputIsRefusedWhenNotInteractableButCodeIsNot) {
  field->interactable(false);
  EXPECT_FALSE(field->Submit("nope"));
  EXPECT_FALSE(field->Type("nope"));
  EXPECT_FALSE(field->EndEdit());
  EXPECT_TRUE(field->text().empty());
  EXPECT_TRUE(ends.empty());
  field->text("set by code");
  EXPECT_EQ(changes, (std::vector<std::string>{"set by code"}));
  // Code may write to a refused field, but the rule that only a real change notifies still holds.
  field->text("set by code");  // unchanged: silent
  EXPECT_EQ(changes.size(), 1u);
  field->SetTextWithoutNotify("quiet");
  EXPECT_EQ(field->text(), "quiet");
  EXPECT_EQ(changes.size(), 1u);
}
