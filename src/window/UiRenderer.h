#pragma once
// Draws the UI draw list (engine/ui/UiDrawList.h) over the yard: one stream
// of quads in the list's order, rounded shapes cut by a signed distance in
// the fragment shader, glyphs from the font atlas, one draw per run of items
// under the same scroll view (a scissor rectangle).
//
// Looks, the phone game's:
//   panels      rounded (square when they cover the screen), a soft shadow
//               under the opaque ones
//   buttons     a pill with a darker lip below it; held: pressed down onto
//               the lip and darker; not interactable: greyed
//   pictures    by name (SpriteLooks.h): emblems, discs, the finger (bobbing),
//               the crosshair's dot
//   joystick    a ring with its handle where the stick is pushed
//   fill bars   the filled part only, horizontal or vertical
//   sliders     a track, its filled part and a round handle
//   text fields white, the text's end kept in view, a blinking caret when typed in
//   text        by the text rule (engine/ui/TextLayout.h), light text with
//               a faint shadow so it reads over the sky
#include <cstdint>
#include <string>
#include <vector>

#include "engine/ui/LogicalScreen.h"
#include "engine/ui/TextLayout.h"
#include "engine/ui/UiDrawList.h"
#include "window/Font.h"
#include "window/Shader.h"

namespace window {

struct UiStats {
  int drawCalls = 0;
  std::size_t quads = 0;
  std::size_t glyphs = 0;
  std::size_t items = 0;
};

// The box a text's laid-out lines take inside its item's rect (logical
// units), by the text rule and the text's alignment, as DrawText places them.
engine::PixelRect InkRect(const engine::UiDrawItem& item, const engine::TextMetrics& metrics,
                          engine::TextLayout& layout);

class UiRenderer {
 public:
  UiRenderer() = default;
  UiRenderer(const UiRenderer&) = delete;
  UiRenderer& operator=(const UiRenderer&) = delete;
  ~UiRenderer();

  // fontPath: empty looks in the usual places.
  bool Create(const std::string& fontPath = {});
  const std::string& error() const { return error_; }
  Font& font() { return font_; }

  // seconds: a clock for the caret's blink and the finger's bob (the
  // world's unscaled time, so a screenshot is repeatable).
  void Draw(const engine::UiDrawList& list, const engine::LogicalScreen& screen, double seconds);
  const UiStats& stats() const { return stats_; }

 private:
  enum Kind : int { kBox = 0, kGlyph = 1, kRing = 2, kShadow = 3, kStar = 4 };
  struct Vertex {
    float x, y;    // drawable pixels, y up
    float u, v;    // atlas
    float lx, ly;  // position relative to the shape's centre, pixels
    float hw, hh;  // the shape's half size, pixels
    float radius, kind, param;
    std::uint8_t rgba[4];
  };
  struct Command {
    std::size_t first = 0, count = 0;
    bool scissor = false;
    int sx = 0, sy = 0, sw = 0, sh = 0;
  };

  // Shapes in drawable pixels (origin bottom-left).
  void Shape(engine::Vec2 min, engine::Vec2 max, float radius, engine::Color c, Kind kind = kBox,
             float param = 0);
  // The same with one colour along the top edge and another along the bottom.
  void Gradient(engine::Vec2 min, engine::Vec2 max, float radius, engine::Color top, engine::Color bottom,
                Kind kind = kBox, float param = 0);
  void Disc(engine::Vec2 centre, float r, engine::Color c) { Shape(centre - r, centre + r, r, c); }
  void GlyphQuad(const Glyph& g, engine::Vec2 pen, engine::Color c);
  void Quad(const Vertex (&corner)[4], engine::Color top, engine::Color bottom);
  void Clip(const engine::PixelRect& clip);

  void DrawImage(const engine::UiDrawItem& item);
  void DrawJoystick(const engine::UiDrawItem& item, engine::Color c);
  void DrawFinger(engine::Vec2 min, engine::Vec2 max, engine::Color c);
  void DrawText(const engine::UiDrawItem& item);
  void DrawSlider(const engine::UiDrawItem& item);
  void DrawField(const engine::UiDrawItem& item);
  // One line of text with its baseline's left end at pen.
  void Line(std::string_view text, float pixels, engine::Vec2 pen, engine::Color c, bool shadow);
  void StrokeLine(std::string_view text, float pixels, engine::Vec2 pen, engine::Color c);  // no font file

  engine::Vec2 ToPixels(engine::Vec2 logical) const { return logical * scale_; }

  Shader shader_;
  Font font_;
  GLuint vao_ = 0, buffer_ = 0;
  std::vector<Vertex> vertices_;
  std::vector<Command> commands_;
  engine::TextLayout layout_;
  engine::Vec2 scale_{1, 1};  // drawable pixels per logical unit
  engine::Vec2 drawable_{1, 1};
  float unit_ = 1;  // pixels per logical unit, vertically
  double seconds_ = 0;
  UiStats stats_;
  std::string error_;
};

}  // namespace window
