#pragma once
// The text rule: how a Text's string is laid out in its rectangle. The window
// draws by it; tests check layouts with it.
//
//  1. A '\n' always ends a line. Inside a paragraph words are separated by
//     spaces and filled greedily: a word goes on the current line if the
//     line, with a space and the word, is at most the box's width; else it
//     starts a new line. A word wider than the box stays whole on a line of
//     its own (it is never cut).
//  2. The layout fits when no line is wider than the box and the lines'
//     total height (lines x line height) is at most the box's height.
//  3. When the layout does not fit at the text's own size, the size shrinks
//     one unit at a time and the text is filled again (rule 1), down to half
//     the own size: the first size that fits is used. When none fits, the
//     half size is used and `fits` is false (the text spills over its box).
//  4. Line widths are measured without the spaces that end or begin a line;
//     an empty text has no lines and fits.
// Sizes are in the units of the box (the logical screen's); the metrics say
// how wide a run of text is and how tall a line is at a size.
#include <cstddef>
#include <string_view>
#include <vector>

#include "engine/math/Math.h"

namespace engine {

class TextMetrics {
 public:
  virtual ~TextMetrics() = default;
  // Width of a run of UTF-8 text on one line at fontSize.
  virtual float Width(std::string_view run, float fontSize) const = 0;
  // Distance between the baselines of two lines at fontSize.
  virtual float LineHeight(float fontSize) const = 0;
};

struct TextLine {
  std::size_t begin = 0;  // byte range in the text
  std::size_t end = 0;
  float width = 0;
};

struct TextLayout {
  float fontSize = 0;  // the size the text is drawn at
  float lineHeight = 0;
  std::vector<TextLine> lines;
  bool fits = true;

  float height() const { return lineHeight * static_cast<float>(lines.size()); }
};

// Lays text out in a box of `box` units (rules above); `out` keeps its capacity.
void LayoutText(std::string_view text, float fontSize, Vec2 box, const TextMetrics& metrics, TextLayout& out);

}  // namespace engine
