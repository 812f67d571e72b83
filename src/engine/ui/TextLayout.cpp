/*
 * Breaks a text into lines that fit a box and shrinks the font until they do. LayoutText tries one
 * size after another; for each, Fill rebuilds the lines from scratch and reports whether they keep
 * to the width, and LayoutText adds the height check.
 */
#include "engine/ui/TextLayout.h"

#include <cmath>

namespace engine {

namespace {

bool IsSpace(char c) { return c == ' '; }

// Fills the text into lines of at most `width` at `size` (rule 1); returns
// whether every line is within the width.
bool Fill(std::string_view text, float size, float width, const TextMetrics& m,
          std::vector<TextLine>& lines) {
  lines.clear();
  if (text.empty()) return true;
  bool narrow = true;
  std::size_t paragraph = 0;
  // The <= lets a text that ends in a newline yield one last empty line: "a\n" gives the ranges
  // [0, 1) and [2, 2).
  while (paragraph <= text.size()) {
    std::size_t stop = text.find('\n', paragraph);
    if (stop == std::string_view::npos) stop = text.size();
    // Words of [paragraph, stop), filled greedily.
    std::size_t i = paragraph;
    while (i < stop && IsSpace(text[i])) ++i;
    TextLine line{i, i, 0};
    bool lineHasWord = false;
    while (i < stop) {
      std::size_t wordEnd = i;
      while (wordEnd < stop && !IsSpace(text[wordEnd])) ++wordEnd;
      // Measured from the line's start rather than summed word by word, so the spaces between the
      // words count.
      const float candidate = m.Width(text.substr(line.begin, wordEnd - line.begin), size);
      // The first word is taken whatever its width, which keeps an overlong word whole.
      if (!lineHasWord || candidate <= width) {
        line.end = wordEnd;
        line.width = candidate;
        lineHasWord = true;
      } else {
        lines.push_back(line);
        narrow = narrow && line.width <= width;
        line = TextLine{i, wordEnd, m.Width(text.substr(i, wordEnd - i), size)};
      }
      i = wordEnd;
      while (i < stop && IsSpace(text[i])) ++i;
    }
    lines.push_back(line);
    narrow = narrow && line.width <= width;
    paragraph = stop + 1;
  }
  return narrow;
}

}  // namespace

void LayoutText(std::string_view text, float fontSize, Vec2 box, const TextMetrics& metrics,
                TextLayout& out) {
  out.lines.clear();
  out.fits = true;
  out.fontSize = fontSize;
  out.lineHeight = metrics.LineHeight(fontSize);
  if (text.empty() || fontSize <= 0.f) return;
  const float smallest = std::max(1.f, fontSize * 0.5f);
  for (float size = fontSize;; size -= 1.f) {
    // Lands exactly on the lower limit: from 15 the sizes run 14, 13, down to 8, then 7.5 instead
    // of 7.
    if (size < smallest) size = smallest;
    const bool narrow = Fill(text, size, box.x, metrics, out.lines);
    out.fontSize = size;
    out.lineHeight = metrics.LineHeight(size);
    out.fits = narrow && out.height() <= box.y;
    if (out.fits || size <= smallest) return;
  }
}

}  // namespace engine
