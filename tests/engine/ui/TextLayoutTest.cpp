/*
 * Checks LayoutText against metrics simple enough to work the answers out by hand. A table of
 * texts, sizes and boxes runs through one reused layout, comparing the chosen font size, the line
 * breaks and the fit flag. A second test sweeps the requested size and asks again one unit above
 * each reduced answer, to show that the answer was the largest that fits.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/TextLayout.h"

using namespace engine;

namespace {

// Every byte half an em wide, lines 1.2 em apart: easy to reckon with.
class HalfEm : public TextMetrics {
 public:
  float Width(std::string_view run, float size) const override {
    return 0.5f * size * static_cast<float>(run.size());
  }
  float LineHeight(float size) const override { return 1.2f * size; }
};

struct Case {
  const char* what;
  const char* text;
  float size;
  Vec2 box;
  float drawnSize;
  std::vector<std::string> lines;
  bool fits;
};

std::vector<std::string> Lines(std::string_view text, const TextLayout& l) {
  std::vector<std::string> out;
  // The lines hold offsets, so text must be the same string that was laid out.
  for (const TextLine& line : l.lines) out.emplace_back(text.substr(line.begin, line.end - line.begin));
  return out;
}

}  // namespace

TEST(TextRule, WrapsAtSpacesThenShrinksToFit) {
  // At size 34 a byte is 17 wide: 22 bytes need 374, over 300, but the first 17 need only 289. Two
  // lines are 81.6 tall, which fits 110 but not 60; at size 27 all 22 bytes take one line of 297.
  const std::vector<Case> cases{
      {"fits on one line", "Play", 40, {400, 100}, 40, {"Play"}, true},
      {"wraps at a space, keeping its size",
       "Drag the stick to walk",
       34,
       {300, 110},
       34,
       {"Drag the stick to", "walk"},
       true},
      {"too tall when wrapped: shrinks until one line fits",
       "Drag the stick to walk",
       34,
       {300, 60},
       27,
       {"Drag the stick to walk"},
       true},
      {"a long word is never cut: it shrinks", "Unbreakable", 40, {150, 100}, 27, {"Unbreakable"}, true},
      {"nothing fits: half the size, spilling", "Unbreakable", 40, {50, 100}, 20, {"Unbreakable"}, false},
      {"newlines always break; spaces at a break are not measured",
       "Day 3\n  cash  12",
       20,
       {400, 100},
       20,
       {"Day 3", "cash  12"},
       true},
      {"an empty text has no lines", "", 28, {10, 10}, 28, {}, true},
  };
  const HalfEm metrics;
  // Shared by all the cases, so leftovers would show: the empty text comes after layouts with
  // lines and must still end with none.
  TextLayout layout;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LayoutText(c.text, c.size, c.box, metrics, layout);
    EXPECT_EQ(layout.fontSize, c.drawnSize);
    EXPECT_EQ(Lines(c.text, layout), c.lines);
    EXPECT_EQ(layout.fits, c.fits);
    if (!layout.lines.empty()) {
      EXPECT_FLOAT_EQ(layout.lineHeight, 1.2f * c.drawnSize);
      EXPECT_FLOAT_EQ(layout.lines[0].width, metrics.Width(Lines(c.text, layout)[0], c.drawnSize));
    }
  }
}

TEST(TextRule, TheUsedSizeIsTheLargestThatFits) {
  const HalfEm metrics;
  TextLayout layout;
  const std::string text = "Reached New Level!";
  // Eighteen bytes at size 26 are 234 wide and fit on one line; at 27 they are 243, and two lines
  // would be 64.8 tall. Requests from 27 to 40 therefore come down to 26.
  for (float size = 10; size <= 40; size += 1) {
    LayoutText(text, size, {240, 60}, metrics, layout);
    ASSERT_TRUE(layout.fits) << size;
    for (const TextLine& l : layout.lines) EXPECT_LE(l.width, 240.f);
    EXPECT_LE(layout.height(), 60.f);
    if (layout.fontSize < size) {  // one unit bigger would not have fit
      TextLayout bigger;
      LayoutText(text, layout.fontSize + 1, {240, 60}, metrics, bigger);
      EXPECT_LT(bigger.fontSize, layout.fontSize + 1) << size;
    }
  }
}
