#pragma once
// The HUD's typeface: DejaVu Sans Bold through stb_truetype, its glyphs
// baked on demand, once per pixel size, into one shared atlas texture.
//
//  1. Sizes are drawable pixels (a text's size in logical units times the
//     screen's pixels per unit), rounded to whole pixels, so text is sharp at
//     any window size.
//  2. Glyphs cover printable ASCII and Latin-1; any other character draws as
//     '?'. UTF-8 is decoded; a malformed byte counts as one '?'.
//  3. Measuring uses the font's own advances and kerning at the exact size,
//     the same numbers drawing places glyphs by, so the text rule's layout is
//     what is drawn.
//  4. Without the font file (fonts-dejavu-core) the window still shows text:
//     stb_easy_font's built-in strokes, scaled (one line says so at start).
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/TextLayout.h"
#include "window/Gl.h"

namespace window {

struct Glyph {
  float x0, y0, x1, y1;  // quad relative to the pen on the baseline, pixels, y up
  float u0, v0, u1, v1;  // atlas coordinates
  float advance;         // pixels
};

class Font {
 public:
  static constexpr int kAtlasSize = 2048;  // texels on a side

  Font() = default;
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;
  ~Font();

  // Loads the first font file found (the path may be empty: the usual
  // places); returns false and keeps the stroke fallback when none loads.
  bool Load(const std::string& path = {});
  bool loaded() const { return !data_.empty(); }
  const std::string& path() const { return path_; }

  // Width of a run at `pixels`, and the distance between baselines.
  float Width(std::string_view utf8, float pixels) const;
  float LineHeight(float pixels) const;
  float Ascent(float pixels) const;

  // Calls draw(glyph, penX) for each character of the run, the pen moving
  // from x = 0 on the baseline; bakes the size first when it is new.
  template <class F>
  void ForEachGlyph(std::string_view utf8, float pixels, F&& draw);

  GLuint texture() const { return texture_; }
  // Makes the atlas's texture (needs a GL context) or uploads it again if a
  // size was baked since the last call. Measuring needs no GL at all.
  void Sync();

  static std::uint32_t NextCodepoint(std::string_view s, std::size_t& i);

 private:
  struct Size {
    std::vector<Glyph> glyphs;  // kFirst .. kLast
  };
  static constexpr std::uint32_t kFirst = 32, kLast = 255;
  const Size& Baked(int pixels);
  float Kern(std::uint32_t a, std::uint32_t b, float pixels) const;
  float Scale(float pixels) const;

  std::vector<unsigned char> data_;
  std::string path_;
  void* info_ = nullptr;  // stbtt_fontinfo
  void* pack_ = nullptr;  // stbtt_pack_context, open for the font's life
  std::vector<unsigned char> atlas_;
  std::map<int, Size> sizes_;
  GLuint texture_ = 0;
  bool dirty_ = false;
  bool full_ = false;
};

// The text rule's metrics in logical units, for a font drawn at `pixelsPerUnit`.
class FontMetrics : public engine::TextMetrics {
 public:
  FontMetrics(const Font& font, float pixelsPerUnit) : font_(font), scale_(pixelsPerUnit) {}
  float Width(std::string_view run, float fontSize) const override;
  float LineHeight(float fontSize) const override;

 private:
  const Font& font_;
  float scale_;
};

template <class F>
void Font::ForEachGlyph(std::string_view utf8, float pixels, F&& draw) {
  const int size = static_cast<int>(pixels + 0.5f);
  if (size <= 0) return;
  const Size& s = Baked(size);
  float pen = 0;
  std::uint32_t previous = 0;
  for (std::size_t i = 0; i < utf8.size();) {
    std::uint32_t c = NextCodepoint(utf8, i);
    if (c < kFirst || c > kLast || (c >= 127 && c < 160)) c = '?';
    if (previous) pen += Kern(previous, c, static_cast<float>(size));
    const Glyph& g = s.glyphs[c - kFirst];
    draw(g, pen);
    pen += g.advance;
    previous = c;
  }
}

}  // namespace window
