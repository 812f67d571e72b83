#pragma once
// A text label. The window draws it inside its object's Rect.
#include <string>
#include <utility>

#include "engine/math/Math.h"
#include "engine/object/Component.h"

namespace engine {

// Where the text sits inside its rectangle.
enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight,
};

class Text : public Component {
 public:
  const std::string& text() const { return text_; }
  void text(std::string t) { text_ = std::move(t); }
  Color color() const { return color_; }
  void color(Color c) { color_ = c; }
  int fontSize() const { return fontSize_; }  // pixels
  void fontSize(int px) { fontSize_ = px > 0 ? px : 0; }
  TextAnchor alignment() const { return alignment_; }
  void alignment(TextAnchor a) { alignment_ = a; }

 private:
  std::string text_;
  Color color_ = Color::Black();
  int fontSize_ = 14;
  TextAnchor alignment_ = TextAnchor::UpperLeft;
};

}  // namespace engine
