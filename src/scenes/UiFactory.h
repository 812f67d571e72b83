#pragma once
// Widget makers for scene builders. Every widget is an object on the UI
// layer with a Rect (see engine/ui/Rect.h), so the window can draw it and a
// pointer can reach it; the maker returns the widget's main component (its
// object is gameObject()).
//
// Layouts are in pixels of a 1920 x 1080 reference screen; stretched widgets
// follow the real screen.
#include <string>

#include "engine/math/Math.h"
#include "engine/object/World.h"
#include "engine/ui/UI.h"

namespace game::scenes {

// Where a widget sits inside its parent's rectangle.
struct Layout {
  engine::Vec2 anchorMin{0.5f, 0.5f};  // fractions of the parent rectangle
  engine::Vec2 anchorMax{0.5f, 0.5f};
  engine::Vec2 pivot{0.5f, 0.5f};  // fraction of the widget's own rectangle
  engine::Vec2 position{0, 0};     // pixels from the anchor point to the pivot
  engine::Vec2 size{100, 100};     // pixels added to the anchor box

  // Stretched over the parent, `inset` pixels inside each edge.
  static Layout Fill(float inset = 0);
  // A box of `size` pixels whose pivot and anchor are the same point of the
  // parent (TopLeft: its top-left corner sits at the parent's, moved by position).
  static Layout At(engine::Vec2 anchor, engine::Vec2 position, engine::Vec2 size);
};

namespace anchor {
inline constexpr engine::Vec2 TopLeft{0, 1}, Top{0.5f, 1}, TopRight{1, 1};
inline constexpr engine::Vec2 Left{0, 0.5f}, Center{0.5f, 0.5f}, Right{1, 0.5f};
inline constexpr engine::Vec2 BottomLeft{0, 0}, Bottom{0.5f, 0}, BottomRight{1, 0};
}  // namespace anchor

namespace palette {
inline constexpr engine::Color Panel{0.08f, 0.09f, 0.11f, 0.85f};
inline constexpr engine::Color Button{0.93f, 0.62f, 0.16f, 1};
inline constexpr engine::Color Secondary{0.3f, 0.45f, 0.6f, 1};
inline constexpr engine::Color Danger{0.8f, 0.2f, 0.18f, 1};
inline constexpr engine::Color Text = engine::Color::White();
inline constexpr engine::Color Field{0.95f, 0.95f, 0.95f, 1};
}  // namespace palette

class UiFactory {
 public:
  // A screen-sized root; without a parent it lies on the whole screen.
  static engine::GameObject& Canvas(std::string name, engine::Transform* parent = nullptr);
  // An empty widget: a Rect only (a group, a marker, a touch area).
  static engine::GameObject& Box(std::string name, engine::Transform& parent, const Layout& layout);
  // A tinted rectangle that stops the pointer.
  static engine::Image& Panel(std::string name, engine::Transform& parent, const Layout& layout,
                              engine::Color color = palette::Panel);
  static engine::Text& Label(std::string name, engine::Transform& parent, const Layout& layout,
                             std::string text, int fontSize = 28,
                             engine::TextAnchor alignment = engine::TextAnchor::MiddleCenter,
                             engine::Color color = palette::Text);
  // A button with a background image and its text on a child "Label".
  static engine::Button& Button(std::string name, engine::Transform& parent, const Layout& layout,
                                std::string label, engine::Color color = palette::Button, int fontSize = 28);
  static engine::Image& Picture(std::string name, engine::Transform& parent, const Layout& layout,
                                engine::Sprite sprite);
  static engine::Slider& Slider(std::string name, engine::Transform& parent, const Layout& layout,
                                float minValue, float maxValue, bool wholeNumbers = false);
  // characterLimit 0: no limit.
  static engine::InputField& Input(std::string name, engine::Transform& parent, const Layout& layout,
                                   int characterLimit = 0);
  // Draws the object after its siblings (the last child is drawn, and
  // picked, on top); nothing for a missing object or a root.
  static void DrawOnTop(engine::GameObject* go);
};

}  // namespace game::scenes
