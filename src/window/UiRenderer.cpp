/*
 * Turns a list of widgets into one array of coloured quads and draws it with a single shader. Draw
 * resets the frame's state, and for each visible item calls Clip and then the routine for its
 * kind; these append to vertices_ through Gradient, GlyphQuad and Quad. Clip splits the array into
 * commands, ranges that share a scissor rectangle, which Draw plays back in list order after
 * uploading. Positions become drawable pixels with y up before they reach a vertex. Create has to
 * succeed before the first Draw.
 */
#include "window/UiRenderer.h"

#include <stb_easy_font.h>

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/input/VirtualJoystick.h"
#include "engine/object/GameObject.h"
#include "engine/ui/UI.h"
#include "window/SpriteLooks.h"

namespace window {

namespace {

using engine::Color;
using engine::PixelRect;
using engine::Vec2;

// aLocal is the pixel offset from the box's centre and aHalf the box's half size. aShape packs
// corner radius, kind and the kind's parameter. The last two outputs but one are flat because the
// four corners carry equal values.
const char* kVertex = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec2 aLocal;
layout(location = 3) in vec2 aHalf;
layout(location = 4) in vec3 aShape;
layout(location = 5) in vec4 aColor;
uniform mat4 uProjection;
out vec2 vUv;
out vec2 vLocal;
flat out vec2 vHalf;
flat out vec3 vShape;
out vec4 vColor;
void main() {
  vUv = aUv;
  vLocal = aLocal;
  vHalf = aHalf;
  vShape = aShape;
  vColor = aColor;
  gl_Position = uProjection * vec4(aPos, 0.0, 1.0);
}
)";

// Coverage comes from a signed distance in pixels, negative inside the box, so edges are smoothed
// over one pixel. Kind 1 samples the glyph atlas, 2 keeps a band vShape.z wide inside the edge, 3
// fades from vShape.z inside to vShape.z outside, 4 is the star, and the rest are filled boxes.
// For a band of 4, a distance of -2 gives 1, -4 gives 0.5 and -5 gives 0. The numbers must agree
// with the Kind values put in the vertices.
const char* kFragment = R"(#version 330 core
in vec2 vUv;
in vec2 vLocal;
flat in vec2 vHalf;
flat in vec3 vShape;
in vec4 vColor;
uniform sampler2D uAtlas;
out vec4 oColor;
float RoundBox(vec2 p, vec2 halfSize, float r) {
  vec2 q = abs(p) - halfSize + r;
  return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
}
// A five-pointed star of outer radius r, point up; rf sets how deep the
// points are cut (0 to 1).
float Star(vec2 p, float r, float rf) {
  const vec2 k1 = vec2(0.809016994375, -0.587785252292);
  const vec2 k2 = vec2(-k1.x, k1.y);
  p.x = abs(p.x);
  p -= 2.0 * max(dot(k1, p), 0.0) * k1;
  p -= 2.0 * max(dot(k2, p), 0.0) * k2;
  p.x = abs(p.x);
  p.y -= r;
  vec2 ba = rf * vec2(-k1.y, k1.x) - vec2(0, 1);
  float h = clamp(dot(p, ba) / dot(ba, ba), 0.0, r);
  return length(p - ba * h) * sign(p.y * ba.x - p.x * ba.y);
}
void main() {
  int kind = int(vShape.y + 0.5);
  float a;
  if (kind == 1) {
    a = texture(uAtlas, vUv).r;
  } else if (kind == 4) {
    a = clamp(0.5 - Star(vLocal, min(vHalf.x, vHalf.y), 0.45), 0.0, 1.0);
  } else {
    float d = RoundBox(vLocal, vHalf, vShape.x);
    if (kind == 3) a = 1.0 - smoothstep(-vShape.z, vShape.z, d);
    else a = clamp(0.5 - d, 0.0, 1.0);
    if (kind == 2) a *= clamp(0.5 + d + vShape.z, 0.0, 1.0);
  }
  oColor = vec4(vColor.rgb, vColor.a * a);
}
)";

// Factors above 1 may push a channel past 1 (0.9 x 1.25 = 1.125); Byte clamps it when the vertex
// is written.
Color Tinted(Color c, float rgb, float alpha = 1) { return {c.r * rgb, c.g * rgb, c.b * rgb, c.a * alpha}; }
Color WithAlpha(Color c, float a) { return {c.r, c.g, c.b, c.a * a}; }
float Luma(Color c) { return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b; }
std::uint8_t Byte(float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); }

// Half a unit of slack on each side absorbs rounding in the layout.
bool CoversScreen(const PixelRect& r, Vec2 screen) {
  return r.min.x <= 0.5f && r.min.y <= 0.5f && r.max.x >= screen.x - 0.5f && r.max.y >= screen.y - 0.5f;
}

// A disabled button counts as no button, so its image is drawn as a plain panel.
const engine::Button* ButtonOf(const engine::GameObject& go) {
  const auto* b = go.GetComponent<engine::Button>();
  return b && b->enabled() ? b : nullptr;
}

// The label of a button moves down with it when it is pressed.
bool OnButton(const engine::GameObject& go) {
  // True for text on the button's own object or on a direct child that has no image of its own;
  // deeper descendants do not count.
  const engine::Transform* parent = go.transform().parent();
  return ButtonOf(go) || (parent && ButtonOf(parent->gameObject()) && !go.GetComponent<engine::Image>());
}

constexpr float kLip = 6;           // logical units a button stands above its lip
constexpr float kPanelRadius = 18;  // logical units

}  // namespace

// Works in logical units with y up and needs item.text to be set. The placement repeats the row
// and column rules of DrawText, so a change to one belongs in the other too.
engine::PixelRect InkRect(const engine::UiDrawItem& item, const engine::TextMetrics& metrics,
                          engine::TextLayout& layout) {
  const engine::Text& t = *item.text;
  engine::LayoutText(t.text(), static_cast<float>(t.fontSize()), item.rect.size(), metrics, layout);
  // Text without lines gives a rect of zero size at the widget's centre.
  if (layout.lines.empty()) return {item.rect.center(), item.rect.center()};
  // Alignment counts along rows of three from the top left: 5 is column 2, row 1, which means
  // right and middle.
  const int column = static_cast<int>(t.alignment()) % 3, row = static_cast<int>(t.alignment()) / 3;
  const float block = layout.height();
  const PixelRect& r = item.rect;
  // The top edge of the block of lines. For a middle row in a rect from 100 to 200 with a block of
  // 40, (100 + 200 + 40) / 2 = 170, so the text spans 130 to 170.
  const float top = row == 0 ? r.max.y : row == 2 ? r.min.y + block : (r.min.y + r.max.y + block) * 0.5f;
  float widest = 0;
  for (const engine::TextLine& l : layout.lines) widest = std::max(widest, l.width);
  // Uses the widest line, so the result encloses the shorter lines under each of the three
  // alignments.
  const float left = column == 0   ? r.min.x
                     : column == 2 ? r.max.x - widest
                                   : (r.min.x + r.max.x - widest) * 0.5f;
  return {{left, top - block}, {left + widest, top}};
}

UiRenderer::~UiRenderer() {
  if (buffer_) glDeleteBuffers(1, &buffer_);
  if (vao_) glDeleteVertexArrays(1, &vao_);
}

// Only a shader failure makes this return false. When no font is loaded, Line falls back to stroke
// letters.
bool UiRenderer::Create(const std::string& fontPath) {
  if (!shader_.Build("ui", kVertex, kFragment)) {
    error_ = shader_.error();
    return false;
  }
  font_.Load(fontPath);
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &buffer_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, buffer_);
  // The order of the rows gives the shader locations 0 to 5. Each row reads consecutive floats
  // from the named field on, so radius, kind and param have to stay next to each other in Vertex.
  const struct {
    GLint components;
    GLenum type;
    std::size_t offset;
  } attributes[] = {
      {2, GL_FLOAT, offsetof(Vertex, x)},      {2, GL_FLOAT, offsetof(Vertex, u)},
      {2, GL_FLOAT, offsetof(Vertex, lx)},     {2, GL_FLOAT, offsetof(Vertex, hw)},
      {3, GL_FLOAT, offsetof(Vertex, radius)}, {4, GL_UNSIGNED_BYTE, offsetof(Vertex, rgba)},
  };
  GLuint location = 0;
  for (const auto& a : attributes) {
    glEnableVertexAttribArray(location);
    // The pointer captures the buffer bound at this moment, so buffer_ must be bound first. Colour
    // bytes are normalised: 255 reaches the shader as 1.0.
    glVertexAttribPointer(location++, a.components, a.type, a.type == GL_UNSIGNED_BYTE ? GL_TRUE : GL_FALSE,
                          static_cast<GLsizei>(sizeof(Vertex)), reinterpret_cast<const void*>(a.offset));
  }
  glBindVertexArray(0);
  return true;
}

void UiRenderer::Shape(Vec2 min, Vec2 max, float radius, Color c, Kind kind, float param) {
  Gradient(min, max, radius, c, c, kind, param);
}

// Appends one box with a vertical colour blend; Shape uses it with equal colours. Boxes that are
// empty or turned inside out are dropped, so callers must pass min below max on both axes.
void UiRenderer::Gradient(Vec2 min, Vec2 max, float radius, Color top, Color bottom, Kind kind, float param) {
  if ((top.a <= 0.002f && bottom.a <= 0.002f) || max.x <= min.x || max.y <= min.y) return;
  // A shadow spreads past its box; the quad grows to hold it.
  const float grow = kind == kShadow ? param + 1 : 1;
  const Vec2 centre = (min + max) * 0.5f, half = (max - min) * 0.5f;
  // Capped at half the shorter side: a radius of 18 on a box 100 by 20 becomes 10, giving round
  // ends. A square whose radius is half its side becomes a circle.
  radius = std::min({radius, half.x, half.y});
  // Only the quad grows, while half keeps the size of the box, so the extra margin lies outside
  // the shape and holds the smoothed edge or the shadow's fade.
  const Vec2 lo = min - grow, hi = max + grow;
  const auto k = static_cast<float>(kind);
  const Vertex corner[4] = {
      {lo.x, lo.y, 0, 0, lo.x - centre.x, lo.y - centre.y, half.x, half.y, radius, k, param, {}},
      {hi.x, lo.y, 0, 0, hi.x - centre.x, lo.y - centre.y, half.x, half.y, radius, k, param, {}},
      {hi.x, hi.y, 0, 0, hi.x - centre.x, hi.y - centre.y, half.x, half.y, radius, k, param, {}},
      {lo.x, hi.y, 0, 0, lo.x - centre.x, hi.y - centre.y, half.x, half.y, radius, k, param, {}},
  };
  Quad(corner, top, bottom);
  ++stats_.quads;
}

// Fills in the colour that callers leave empty in their corners. There is no index buffer, so
// corners 0 and 2 are stored twice and a quad takes six vertices.
void UiRenderer::Quad(const Vertex (&corner)[4], Color top, Color bottom) {
  // Two triangles; corners 0 and 1 are the bottom edge, 2 and 3 the top.
  for (int i : {0, 1, 2, 0, 2, 3}) {
    Vertex v = corner[i];
    const Color& c = i >= 2 ? top : bottom;
    v.rgba[0] = Byte(c.r);
    v.rgba[1] = Byte(c.g);
    v.rgba[2] = Byte(c.b);
    v.rgba[3] = Byte(c.a);
    vertices_.push_back(v);
  }
}

void UiRenderer::GlyphQuad(const Glyph& g, Vec2 pen, Color c) {
  // A glyph without width, such as a blank, adds no vertices.
  if (g.x1 <= g.x0) return;
  const float x0 = pen.x + g.x0, x1 = pen.x + g.x1, y0 = pen.y + g.y0, y1 = pen.y + g.y1;
  const Vertex corner[4] = {
      {x0, y0, g.u0, g.v0, 0, 0, 0, 0, 0, 1, 0, {}},
      {x1, y0, g.u1, g.v0, 0, 0, 0, 0, 0, 1, 0, {}},
      {x1, y1, g.u1, g.v1, 0, 0, 0, 0, 0, 1, 0, {}},
      {x0, y1, g.u0, g.v1, 0, 0, 0, 0, 0, 1, 0, {}},
  };
  Quad(corner, c, c);
  ++stats_.glyphs;
}

// Starts a new command at the current end of vertices_, unless the last command has the same
// scissor. It has to run before the vertices it should affect are appended. The clip is in logical
// units with y up, matching glScissor's origin at the bottom left.
void UiRenderer::Clip(const PixelRect& clip) {
  Command c;
  c.first = vertices_.size();
  const Vec2 screen = drawable_;
  const PixelRect px{ToPixels(clip.min), ToPixels(clip.max)};
  // A clip that covers the whole drawable needs no scissor, which lets unclipped neighbours share
  // one draw call.
  c.scissor =
      !(px.min.x <= 0.5f && px.min.y <= 0.5f && px.max.x >= screen.x - 0.5f && px.max.y >= screen.y - 0.5f);
  if (c.scissor) {
    // Rounded outwards so that partly covered pixels stay: 10.4 to 20.2 becomes a start of 10 and
    // a width of 11. Sizes stop at 0 because GL rejects negative ones.
    c.sx = static_cast<int>(std::floor(px.min.x));
    c.sy = static_cast<int>(std::floor(px.min.y));
    c.sw = std::max(0, static_cast<int>(std::ceil(px.max.x)) - c.sx);
    c.sh = std::max(0, static_cast<int>(std::ceil(px.max.y)) - c.sy);
  }
  if (!commands_.empty()) {
    Command& last = commands_.back();
    const bool same =
        last.scissor == c.scissor &&
        (!c.scissor || (last.sx == c.sx && last.sy == c.sy && last.sw == c.sw && last.sh == c.sh));
    if (same) return;
    // The previous range ends where the new one begins. The last command of the frame has no
    // successor and is closed in Draw.
    last.count = vertices_.size() - last.first;
  }
  commands_.push_back(c);
}

// Draws one line with pen on its baseline. Without a loaded font it uses strokes, and those ignore
// the shadow flag.
void UiRenderer::Line(std::string_view text, float pixels, Vec2 pen, Color c, bool shadow) {
  if (!font_.loaded()) {
    StrokeLine(text, pixels, pen, c);
    return;
  }
  // The size and the pen are rounded to whole pixels, so that neighbouring lines and frames do not
  // blur the glyphs by different fractions.
  const float px = std::round(pixels);
  pen = glm::round(pen);
  if (shadow) {
    const Color dark{0, 0, 0, c.a * 0.35f};
    // Down and to the right, since y points up: at a unit of 1 the offset rounds from 1.6 to 2
    // pixels, and it is never less than 1. The shadow goes first so that the text covers it.
    const Vec2 offset = glm::round(Vec2(1, -1) * std::max(1.f, 1.6f * unit_));
    font_.ForEachGlyph(text, px,
                       [&](const Glyph& g, float x) { GlyphQuad(g, pen + offset + Vec2(x, 0), dark); });
  }
  font_.ForEachGlyph(text, px, [&](const Glyph& g, float x) { GlyphQuad(g, pen + Vec2(x, 0), c); });
}

void UiRenderer::StrokeLine(std::string_view text, float pixels, Vec2 pen, Color c) {
  // stb_easy_font draws 7-unit-high strokes, y down, from the top-left.
  static char buffer[60000];
  // The stb function needs a terminated string, which a string_view does not promise.
  const std::string s(text);
  const int quads = stb_easy_font_print(0, 0, const_cast<char*>(s.c_str()), nullptr, buffer, sizeof buffer);
  // Seven units of stroke height become 0.7 of the size. At 20 pixels k is 2 and top lies 14 above
  // the pen, so a stroke ending at y = 7 lands on the baseline.
  const float k = pixels / 10.f;
  const float top = pen.y + pixels * 0.7f;
  const auto* v = reinterpret_cast<const float*>(buffer);
  for (int q = 0; q < quads; ++q, v += 16) {  // 4 vertices of x, y, z, colour
    // Floats 0 and 1 are the first vertex and 8 and 9 the third, its opposite corner. Flipping y
    // swaps their order, hence the min and max below; Gradient would drop the quad otherwise.
    const Vec2 a(pen.x + v[0] * k, top - v[1] * k), b(pen.x + v[8] * k, top - v[9] * k);
    Shape(glm::min(a, b), glm::max(a, b), 0, c);
  }
}

void UiRenderer::DrawFinger(Vec2 min, Vec2 max, Color c) {
  // A hand pointing down at the widget below it: a round palm, a long
  // index finger, with a dark rim; it bobs to draw the eye.
  const float bob = static_cast<float>(std::sin(seconds_ * 5.0)) * 5.f * unit_;
  const Vec2 size = max - min;
  const Vec2 o(min.x, min.y + bob);
  const Color rim{0.1f, 0.1f, 0.12f, c.a * 0.85f};
  const float edge = std::max(2.f, 3.f * unit_);
  const Vec2 fingerMin = o + Vec2(size.x * 0.4f, 0), fingerMax = o + Vec2(size.x * 0.64f, size.y * 0.62f);
  const Vec2 palmMin = o + Vec2(size.x * 0.2f, size.y * 0.42f), palmMax = o + Vec2(size.x * 0.86f, size.y);
  // Both rims come before both fills. Drawn in pairs, the palm's rim would cut a dark line across
  // the finger where the two overlap.
  Shape(fingerMin - edge, fingerMax + edge, size.x * 0.14f, rim);
  Shape(palmMin - edge, palmMax + edge, size.x * 0.22f, rim);
  Shape(fingerMin, fingerMax, size.x * 0.12f, c);
  Shape(palmMin, palmMax, size.x * 0.2f, c);
}

void UiRenderer::DrawJoystick(const engine::UiDrawItem& item, Color c) {
  const Vec2 min = ToPixels(item.rect.min), max = ToPixels(item.rect.max);
  const Vec2 centre = (min + max) * 0.5f;
  const float r = std::min(max.x - min.x, max.y - min.y) * 0.5f;
  Disc(centre, r, {0, 0, 0, 0.2f * item.alpha});
  Disc(centre, r, c);
  Shape(centre - r, centre + r, r, {1, 1, 1, 0.6f * item.alpha}, kRing, std::max(2.f, 4.f * unit_));
  // With a radius of 100, a handleRange of 1 and a full deflection of length 1, the handle's
  // centre moves 62 pixels. Its own radius is 36, so it reaches 98 and stays within the base.
  const float travel = r * item.joystick->handleRange;
  const Vec2 at = centre + item.joystick->axes() * travel * 0.62f;
  const float handle = r * 0.36f;
  Shape(at - handle + Vec2(0, -4 * unit_), at + handle + Vec2(0, -4 * unit_), handle,
        {0, 0, 0, 0.25f * item.alpha}, kShadow, 6 * unit_);
  Disc(at, handle, {0.97f, 0.97f, 0.97f, 0.92f * item.alpha});
  Shape(at - handle, at + handle, handle, {0.8f, 0.8f, 0.82f, 0.9f * item.alpha}, kRing,
        std::max(1.5f, 3.f * unit_));
}

// Works out the colour first, then the filled part, then picks a drawing by the sprite's look.
// Looks with a drawing of their own return from the switch; Blob and Panel leave it and end as a
// cover, a button or a panel.
void UiRenderer::DrawImage(const engine::UiDrawItem& item) {
  const engine::Image& img = *item.image;
  const engine::Sprite& sprite = img.sprite();
  Color c{img.color().r * sprite.color.r, img.color().g * sprite.color.g, img.color().b * sprite.color.b,
          img.color().a * sprite.color.a * item.alpha};
  // Halfway to grey, then darker: white becomes (0.5 + 0.25) x 0.8 = 0.6 and black 0.2, so a
  // dimmed widget loses contrast in both directions.
  if (item.dimmed)
    c = Tinted(Color{0.5f * c.r + 0.25f, 0.5f * c.g + 0.25f, 0.5f * c.b + 0.25f, c.a}, 0.8f, 0.85f);
  if (item.held) c = Tinted(c, 0.8f);
  // Comes before the alpha test, so a joystick whose image is transparent still shows its ring and
  // handle.
  if (item.joystick) {
    DrawJoystick(item, c);
    return;
  }
  if (c.a <= 0.004f) return;
  PixelRect r = item.rect;
  if (img.type() == engine::ImageType::Filled) {
    const float f = img.fillAmount();
    if (f <= 0) return;
    if (img.fillMethod() == engine::FillMethod::Vertical)
      r.max.y = r.min.y + r.height() * f;
    else
      r.max.x = r.min.x + r.width() * f;
  }
  Vec2 min = ToPixels(r.min), max = ToPixels(r.max);
  const Vec2 size = max - min;
  const float small = std::min(size.x, size.y);
  switch (LookOf(sprite.name)) {
    case Look::Finger:
      DrawFinger(min, max, c);
      return;
    // Sized in logical units, so the widget's rect sets the position but not the size.
    case Look::CrossHair: {
      const Vec2 centre = (min + max) * 0.5f;
      Disc(centre, 7 * unit_, {0.05f, 0.05f, 0.05f, 0.55f * c.a});
      Disc(centre, 4.5f * unit_, c);
      return;
    }
    case Look::Disc:
      Shape(min, max, small * 0.5f, c);
      return;
    case Look::Star:
      // The shader takes the star's radius from the shorter half side, so the corner radius is not
      // used.
      Shape(min, max, 0, c, kStar);
      return;
    case Look::Alert: {
      const Vec2 centre = (min + max) * 0.5f;
      const float disc = small * 0.5f;
      Disc(centre, disc, c);
      const Color mark{1, 1, 1, c.a};
      // The bar of the exclamation mark spans -0.05 to 0.62 of the disc's radius; the dot below is
      // centred at -0.42.
      Shape(centre + Vec2(-disc * 0.14f, -disc * 0.05f), centre + Vec2(disc * 0.14f, disc * 0.62f),
            disc * 0.14f, mark);
      Disc(centre + Vec2(0, -disc * 0.42f), disc * 0.15f, mark);
      return;
    }
    case Look::Song: {
      Shape(min, max, small * 0.3f, c);
      const Vec2 centre = (min + max) * 0.5f;
      const Color ink{0.12f, 0.13f, 0.16f, c.a * 0.85f};
      const float u = small * 0.1f;
      Disc(centre + Vec2(-u * 1.2f, -u * 1.6f), u * 1.3f, ink);                                    // the head
      Shape(centre + Vec2(-u * 0.05f, -u * 1.6f), centre + Vec2(u * 0.45f, u * 2.4f), 0, ink);     // the stem
      Shape(centre + Vec2(u * 0.2f, u * 1.3f), centre + Vec2(u * 1.9f, u * 2.4f), u * 0.5f, ink);  // the flag
      return;
    }
    case Look::Emblem: {
      const Vec2 centre = (min + max) * 0.5f;
      const float rad = small * 0.5f;
      Disc(centre, rad, c);
      Shape(centre - rad * 0.72f, centre + rad * 0.72f, rad * 0.72f, WithAlpha({1, 1, 1, 1}, c.a * 0.9f),
            kRing, rad * 0.12f);
      Disc(centre, rad * 0.3f, WithAlpha({1, 1, 1, 1}, c.a * 0.95f));
      return;
    }
    case Look::Blob:
    case Look::Panel:
      break;
  }
  const bool button = ButtonOf(*item.object) != nullptr;
  // The clip's far corner serves as the screen size, and the item's full rect is tested, so a
  // partly filled cover still counts as one. Buttons keep their own look at whatever size.
  if (CoversScreen(item.rect, {item.clip.max.x, item.clip.max.y}) && !button) {
    Gradient(min, max, 0, Tinted(c, 1.25f), Tinted(c, 0.8f));  // a cover, lit from above
    return;
  }
  if (button) {
    const float radius = small * 0.3f;
    const float lip = kLip * unit_;
    // A held button sinks by 0.6 of the lip, 3.6 logical units, and loses the lip. DrawText lowers
    // the label by the same amount, so both factors have to change together.
    if (item.held) {
      min.y -= lip * 0.6f;
      max.y -= lip * 0.6f;
    } else if (c.a > 0.5f) {
      // Left out for faint buttons, where the darker copy would show through the face.
      Shape(min + Vec2(0, -lip), max + Vec2(0, -lip), radius, Tinted(c, 0.62f));
    }
    Shape(min, max, radius, c);
    // A sheen on the upper half, the glossy look of a phone game's button.
    Shape({min.x + radius * 0.4f, (min.y + max.y) * 0.5f}, {max.x - radius * 0.4f, max.y - size.y * 0.1f},
          radius * 0.6f, {1, 1, 1, 0.1f * c.a});
    return;
  }
  const float radius = std::min(kPanelRadius * unit_, small * 0.3f);
  // Small panels get no shadow, and neither do faint ones, through which its dark middle would be
  // visible.
  if (c.a >= 0.5f && size.x > 60 * unit_ && size.y > 30 * unit_)
    Shape(min + Vec2(0, -4 * unit_), max + Vec2(0, -4 * unit_), radius, {0, 0, 0, 0.25f * c.a}, kShadow,
          8 * unit_);
  Shape(min, max, radius, c);
}

// Lays the text out in logical units, then places each line in pixels. Empty text, a font size of
// zero or less and nearly transparent colours draw nothing.
void UiRenderer::DrawText(const engine::UiDrawItem& item) {
  const engine::Text& t = *item.text;
  if (t.text().empty() || t.fontSize() <= 0) return;
  Color c = t.color();
  c.a *= item.alpha;
  if (item.dimmed) c = Tinted(c, 0.75f, 0.7f);
  if (c.a <= 0.004f) return;
  const FontMetrics metrics(font_, unit_);
  engine::LayoutText(t.text(), static_cast<float>(t.fontSize()), item.rect.size(), metrics, layout_);
  // Taken from the layout and not from the widget, so that drawing follows the size the lines were
  // broken at.
  const float pixels = layout_.fontSize * unit_;
  const float lineHeight = font_.LineHeight(pixels);
  const float capCentre = 0.365f * std::round(pixels);  // the middle of a capital above the baseline
  const Vec2 min = ToPixels(item.rect.min), max = ToPixels(item.rect.max);
  const float block = lineHeight * static_cast<float>(layout_.lines.size());
  const int column = static_cast<int>(t.alignment()) % 3, row = static_cast<int>(t.alignment()) / 3;
  const float top = row == 0 ? max.y : row == 2 ? min.y + block : (min.y + max.y + block) * 0.5f;
  // Puts the middle of a capital on the middle of the line. At 20 pixels with a line height of 24,
  // the first baseline lies 12 + 7.3 = 19.3 below top.
  float baseline = top - lineHeight * 0.5f - capCentre;
  float drop = 0;
  if (OnButton(*item.object) && item.held) drop = kLip * 0.6f * unit_;
  // Light text gets the dark shadow: white has a luma of 1, while a mid grey of 0.5 goes without.
  const bool shadow = Luma(c) > 0.6f;
  for (const engine::TextLine& line : layout_.lines) {
    const std::string_view s = std::string_view(t.text()).substr(line.begin, line.end - line.begin);
    // Measured per line in pixels, so each line is centred or right-aligned by its own width.
    const float width = font_.Width(s, pixels);
    float x = column == 0 ? min.x : column == 2 ? max.x - width : (min.x + max.x - width) * 0.5f;
    Line(s, pixels, {x, baseline - drop}, c, shadow);
    baseline -= lineHeight;
  }
}

void UiRenderer::DrawSlider(const engine::UiDrawItem& item) {
  const engine::Slider& s = *item.slider;
  const Vec2 min = ToPixels(item.rect.min), max = ToPixels(item.rect.max);
  const float h = max.y - min.y, mid = (min.y + max.y) * 0.5f;
  const float track = h * 0.32f, knob = h * 0.5f;
  // The ends are inset by the knob's radius so the knob stays inside the rect. A slider 200 by 20
  // moves it from 10 to 190, and a normalised value of 0.5 puts it at 100.
  const float left = min.x + knob, right = max.x - knob;
  const float x = left + (right - left) * s.normalizedValue();
  const float a = item.alpha * (item.dimmed ? 0.6f : 1.f);
  Shape({left - track * 0.5f, mid - track * 0.5f}, {right + track * 0.5f, mid + track * 0.5f}, track * 0.5f,
        {0, 0, 0, 0.45f * a});
  // At the lowest value a stub of half a track height remains, hidden under the larger knob.
  Shape({left - track * 0.5f, mid - track * 0.5f}, {x, mid + track * 0.5f}, track * 0.5f,
        {0.93f, 0.62f, 0.16f, a});
  Shape({x - knob, mid - knob - 3 * unit_}, {x + knob, mid + knob - 3 * unit_}, knob, {0, 0, 0, 0.3f * a},
        kShadow, 4 * unit_);
  Disc({x, mid}, knob, {0.98f, 0.98f, 0.98f, a});
}

void UiRenderer::DrawField(const engine::UiDrawItem& item) {
  const Vec2 min = ToPixels(item.rect.min), max = ToPixels(item.rect.max);
  const float h = max.y - min.y;
  const float a = item.alpha * (item.dimmed ? 0.6f : 1.f);
  const float radius = std::min(kPanelRadius * unit_, h * 0.3f);
  Shape(min, max, radius, {0.97f, 0.97f, 0.96f, a});
  Shape(min, max, radius, item.focused ? Color{0.93f, 0.62f, 0.16f, a} : Color{0.55f, 0.55f, 0.6f, a}, kRing,
        std::max(2.f, 3.f * unit_));
  const float pixels = std::round(h * 0.45f);
  const float pad = h * 0.3f;
  const std::string& text = item.field->text();
  const float width = font_.Width(text, pixels);
  const float room = max.x - min.x - 2 * pad;
  float x = min.x + pad;
  // Text 300 wide in a room of 200 starts 100 further left, and the clip below hides what sticks
  // out.
  if (width > room) x -= width - room;  // keep the end, where typing goes, in view
  const float baseline = (min.y + max.y) * 0.5f - 0.365f * pixels;
  // The padding is in pixels while Clip expects logical units, hence the division by scale_.
  const PixelRect inside{item.rect.min + Vec2(pad, 0) / scale_, item.rect.max - Vec2(pad, 0) / scale_};
  // Has to precede Line so that the text falls into the narrower range. The next item's own Clip
  // call in Draw ends it.
  Clip(engine::Intersect(item.clip, inside));
  Line(text, pixels, {x, baseline}, {0.15f, 0.15f, 0.18f, a}, false);
  if (item.focused && std::fmod(seconds_, 1.0) < 0.6) {
    const float cx = std::min(x + width + 2 * unit_, max.x - pad);
    const float mid = (min.y + max.y) * 0.5f;
    Shape({cx, mid - h * 0.28f}, {cx + std::max(2.f, 3.f * unit_), mid + h * 0.28f}, 0,
          {0.15f, 0.15f, 0.18f, a});
  }
}

// Builds the whole frame's vertices before touching GL. The list's order is the stacking order, so
// items must not be regrouped to save draw calls.
void UiRenderer::Draw(const engine::UiDrawList& list, const engine::LogicalScreen& screen, double seconds) {
  stats_ = UiStats{};
  seconds_ = seconds;
  drawable_ = screen.drawableSize();
  scale_ = drawable_ / screen.size();
  unit_ = screen.pixelsPerUnit();
  vertices_.clear();
  commands_.clear();
  for (const engine::UiDrawItem& item : list) {
    if (item.alpha <= 0.002f) continue;
    const PixelRect visible = item.visibleRect();
    // Items scrolled out of their clip cost no vertices and are left out of the stats.
    if (visible.width() <= 0 || visible.height() <= 0) continue;
    ++stats_.items;
    Clip(item.clip);
    switch (item.kind) {
      case engine::UiItemKind::Image:
        DrawImage(item);
        break;
      case engine::UiItemKind::Text:
        DrawText(item);
        break;
      case engine::UiItemKind::Slider:
        DrawSlider(item);
        break;
      case engine::UiItemKind::InputField:
        DrawField(item);
        break;
    }
  }
  // Nothing was visible, so GL's state stays as it was.
  if (commands_.empty()) return;
  commands_.back().count = vertices_.size() - commands_.back().first;

  // Runs once the frame's text has been built and before the draws that sample the font's texture.
  font_.Sync();
  // Overlap is settled by drawing order, so depth must not reject a later widget.
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // Alpha uses GL_ONE for the source so an opaque target stays opaque: 0.5 over 1 gives 0.5 + 0.5
  // = 1, where the colour factors would give 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glViewport(0, 0, static_cast<GLsizei>(drawable_.x), static_cast<GLsizei>(drawable_.y));
  shader_.Use();
  // One unit is one drawable pixel with the origin at the bottom left, the same space glScissor
  // uses.
  SetUniform(shader_.Uniform("uProjection"), glm::ortho(0.f, drawable_.x, 0.f, drawable_.y));
  SetUniform(shader_.Uniform("uAtlas"), 0);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, font_.texture());
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, buffer_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)), vertices_.data(),
               GL_STREAM_DRAW);
  for (const Command& c : commands_) {
    // A clip change with no drawing after it leaves an empty range.
    if (c.count == 0) continue;
    if (c.scissor) {
      glEnable(GL_SCISSOR_TEST);
      glScissor(c.sx, c.sy, c.sw, c.sh);
    } else {
      // The command before may have switched the test on.
      glDisable(GL_SCISSOR_TEST);
    }
    glDrawArrays(GL_TRIANGLES, static_cast<GLint>(c.first), static_cast<GLsizei>(c.count));
    ++stats_.drawCalls;
  }
  // Left on, the scissor would also cut later clears and blits.
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
  glBindVertexArray(0);
}

}  // namespace window
