#pragma once
// A picture widget: a sprite tinted by a colour, drawn in its object's Rect.
//
// A Filled image shows the fraction fillAmount of itself, growing along its
// fill method (horizontal: from the left; vertical: from the bottom; radial:
// clockwise from the top). A Simple image ignores fillAmount.
// With raycastTarget on, a shown image stops the pointer: a button beneath it
// cannot be picked at that point (a button on the image's own object or an
// ancestor receives the press instead; see Picking.h).
#include <utility>

#include "engine/math/Math.h"
#include "engine/object/Component.h"
#include "engine/ui/Sprite.h"

namespace engine {

enum class ImageType { Simple, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };

class Image : public Component {
 public:
  Image() { HitTestable(); }
  const Sprite& sprite() const { return sprite_; }
  void sprite(Sprite s) { sprite_ = std::move(s); }
  Color color() const { return color_; }
  void color(Color c) { color_ = c; }
  ImageType type() const { return type_; }
  void type(ImageType t) { type_ = t; }
  FillMethod fillMethod() const { return fillMethod_; }
  void fillMethod(FillMethod m) { fillMethod_ = m; }
  // In [0, 1]; writes are clamped, NaN becomes 0.
  float fillAmount() const { return fillAmount_; }
  void fillAmount(float f);
  bool raycastTarget() const { return raycastTarget_; }
  void raycastTarget(bool on) { raycastTarget_ = on; }

 private:
  Sprite sprite_;
  Color color_ = Color::White();
  ImageType type_ = ImageType::Simple;
  FillMethod fillMethod_ = FillMethod::Horizontal;
  float fillAmount_ = 1;
  bool raycastTarget_ = true;
};

}  // namespace engine
