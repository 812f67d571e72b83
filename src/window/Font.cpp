/*
 * Reads a TrueType face, measures text from its tables and bakes glyph bitmaps into an atlas held
 * in memory, which Sync copies to a texture. Load comes first. Measuring never touches the atlas;
 * asking for a new size bakes it and marks the atlas dirty, so a Sync must follow before that size
 * can be drawn from the texture.
 */
#include "window/Font.h"

#include <stb_rect_pack.h>
#include <stb_truetype.h>

#include <array>
#include <cmath>
#include <fstream>
#include <iterator>

namespace window {

namespace {

// Where Debian's fonts-dejavu-core puts the face (and where other systems do).
constexpr std::array kFontPaths{
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
    "/usr/share/fonts/TTF/DejaVuSans-Bold.ttf",
    "/usr/share/fonts/dejavu/DejaVuSans-Bold.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
};

stbtt_fontinfo& Info(void* p) { return *static_cast<stbtt_fontinfo*>(p); }

}  // namespace

// PackEnd frees the packer's own bookkeeping, not atlas_. Once a texture exists, its GL context
// must still be current here.
Font::~Font() {
  if (pack_) {
    stbtt_PackEnd(static_cast<stbtt_pack_context*>(pack_));
    delete static_cast<stbtt_pack_context*>(pack_);
  }
  delete static_cast<stbtt_fontinfo*>(info_);
  if (texture_) glDeleteTextures(1, &texture_);
}

bool Font::Load(const std::string& path) {
  std::vector<std::string> candidates;
  if (!path.empty()) candidates.push_back(path);
  for (const char* p : kFontPaths) candidates.emplace_back(p);
  for (const std::string& p : candidates) {
    std::ifstream in(p, std::ios::binary);
    if (!in) continue;
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto* info = new stbtt_fontinfo;
    // stb_truetype keeps a pointer to these bytes instead of copying them, so they have to live as
    // long as info_. A file it rejects only moves the search to the next candidate.
    if (bytes.empty() || !stbtt_InitFont(info, bytes.data(), stbtt_GetFontOffsetForIndex(bytes.data(), 0))) {
      delete info;
      continue;
    }
    data_ = std::move(bytes);
    info->data = data_.data();  // the moved vector keeps its buffer, but say so
    info_ = info;
    path_ = p;
    atlas_.assign(static_cast<std::size_t>(kAtlasSize) * kAtlasSize, 0);
    auto* pack = new stbtt_pack_context;
    // Stride 0 means tightly packed rows. The one texel of padding keeps linear filtering from
    // picking up a neighbouring glyph.
    stbtt_PackBegin(pack, atlas_.data(), kAtlasSize, kAtlasSize, 0, 1, nullptr);
    stbtt_PackSetOversampling(pack, 1, 1);
    pack_ = pack;
    return true;
  }
  return false;
}

// Maps the em square to the pixel size, the same convention as STBTT_POINT_SIZE in Baked; if the
// two differed, measured and drawn widths would part.
float Font::Scale(float pixels) const {
  return info_ ? stbtt_ScaleForMappingEmToPixels(&Info(info_), pixels) : pixels / 1000.f;
}

// Needs i < s.size() and always moves i forward, so callers' loops end. The bytes C3 A9 give 3
// from the lead byte, then (3 << 6) | 0x29 = 233, and i moves by 2.
std::uint32_t Font::NextCodepoint(std::string_view s, std::size_t& i) {
  const auto b = static_cast<unsigned char>(s[i]);
  if (b < 0x80) {
    ++i;
    return b;
  }
  const std::size_t extra = (b >> 5) == 0x6 ? 1 : (b >> 4) == 0xE ? 2 : (b >> 3) == 0x1E ? 3 : 0;
  if (extra == 0 || i + extra >= s.size()) {
    ++i;
    return '?';
  }
  // The mask keeps the lead byte's payload: 0x1F, 0x0F or 0x07 for one, two or three further
  // bytes.
  std::uint32_t c = b & (0x3Fu >> extra);
  for (std::size_t k = 1; k <= extra; ++k) {
    const auto next = static_cast<unsigned char>(s[i + k]);
    if ((next & 0xC0) != 0x80) {
      // Steps over the lead byte alone, so the byte that broke the sequence is decoded afresh: C3
      // 41 gives '?' and then 'A'.
      ++i;
      return '?';
    }
    c = (c << 6) | (next & 0x3Fu);
  }
  i += extra + 1;
  return c;
}

float Font::Kern(std::uint32_t a, std::uint32_t b, float pixels) const {
  if (!info_) return 0;
  return static_cast<float>(
             stbtt_GetCodepointKernAdvance(&Info(info_), static_cast<int>(a), static_cast<int>(b))) *
         Scale(pixels);
}

float Font::Width(std::string_view utf8, float pixels) const {
  const float size = std::round(pixels);
  if (size <= 0) return 0;
  if (!info_) return static_cast<float>(utf8.size()) * size * 0.6f;
  const float scale = Scale(size);
  float width = 0;
  std::uint32_t previous = 0;
  for (std::size_t i = 0; i < utf8.size();) {
    std::uint32_t c = NextCodepoint(utf8, i);
    // The same substitution as in ForEachGlyph; the two must stay alike or the layout would not
    // match the drawing.
    if (c < kFirst || c > kLast || (c >= 127 && c < 160)) c = '?';
    if (previous) width += Kern(previous, c, size);
    int advance = 0, bearing = 0;
    stbtt_GetCodepointHMetrics(&Info(info_), static_cast<int>(c), &advance, &bearing);
    width += static_cast<float>(advance) * scale;
    previous = c;
  }
  return width;
}

float Font::LineHeight(float pixels) const {
  const float size = std::round(pixels);
  if (!info_) return size * 1.2f;
  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(&Info(info_), &ascent, &descent, &gap);
  // The descent is negative in stb_truetype, so subtracting it adds: 900 - (-200) + 0 gives 1100
  // font units.
  return static_cast<float>(ascent - descent + gap) * Scale(size);
}

float Font::Ascent(float pixels) const {
  const float size = std::round(pixels);
  if (!info_) return size * 0.8f;
  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(&Info(info_), &ascent, &descent, &gap);
  return static_cast<float>(ascent) * Scale(size);
}

// The returned reference stays valid while other sizes are baked, since std::map does not move its
// elements.
const Font::Size& Font::Baked(int pixels) {
  auto found = sizes_.find(pixels);
  if (found != sizes_.end()) return found->second;
  Size& s = sizes_[pixels];
  // Filled before the font check, so a lookup by character stays in range even when no font is
  // loaded.
  s.glyphs.assign(kLast - kFirst + 1, Glyph{0, 0, 0, 0, 0, 0, 0, 0, 0});
  if (!info_) return s;
  std::vector<stbtt_packedchar> chars(kLast - kFirst + 1);
  stbtt_pack_range range{};
  range.font_size = STBTT_POINT_SIZE(static_cast<float>(pixels));
  range.first_unicode_codepoint_in_range = static_cast<int>(kFirst);
  range.num_chars = static_cast<int>(chars.size());
  range.chardata_for_range = chars.data();
  if (full_ || !stbtt_PackFontRanges(static_cast<stbtt_pack_context*>(pack_), data_.data(), 0, &range, 1)) {
    // The atlas is full: this size measures right but draws only what fitted.
    full_ = true;
  }
  const float inverse = 1.f / static_cast<float>(kAtlasSize);
  for (std::size_t i = 0; i < chars.size(); ++i) {
    const stbtt_packedchar& c = chars[i];
    // stb's offsets run downward and the quad's upward, so the signs flip and top and bottom trade
    // places: yoff -10 and yoff2 2 become y0 = -2 and y1 = 10. The v coordinates trade places with
    // them, which keeps the glyph upright.
    s.glyphs[i] = Glyph{c.xoff,
                        -c.yoff2,
                        c.xoff2,
                        -c.yoff,
                        static_cast<float>(c.x0) * inverse,
                        static_cast<float>(c.y1) * inverse,
                        static_cast<float>(c.x1) * inverse,
                        static_cast<float>(c.y0) * inverse,
                        c.xadvance};
  }
  dirty_ = true;
  return s;
}

void Font::Sync() {
  if (!loaded()) return;
  if (!texture_) {
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    // Rows are single bytes per texel, so no row padding may be assumed.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, kAtlasSize, kAtlasSize, 0, GL_RED, GL_UNSIGNED_BYTE, atlas_.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    dirty_ = false;
    return;
  }
  if (!dirty_) return;
  dirty_ = false;
  glBindTexture(GL_TEXTURE_2D, texture_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // Sends the whole atlas again, however little was baked.
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kAtlasSize, kAtlasSize, GL_RED, GL_UNSIGNED_BYTE, atlas_.data());
}

// Measures in pixels and converts back: size 20 at a scale of 1.5 is measured at 30 pixels, and a
// width of 90 pixels returns as 60 units.
float FontMetrics::Width(std::string_view run, float fontSize) const {
  return font_.Width(run, fontSize * scale_) / scale_;
}

float FontMetrics::LineHeight(float fontSize) const { return font_.LineHeight(fontSize * scale_) / scale_; }

}  // namespace window
