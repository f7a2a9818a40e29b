// Text faces as a signed-distance atlas, so one bake reads sharp at every size the canvas
// scales to, from a phone in portrait to a 4K window. The atlas is baked ahead of time
// (FontBake, scripts/bake_font.sh) into content/fonts/: a grey picture and its glyph table,
// which the game only reads, so its start spends no time rasterising outlines.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/Math.h"
#include "platform/backend/Gl.h"

namespace sm {

struct Glyph {
  vec2 uvMin{0.0f}, uvMax{0.0f};
  vec2 offset{0.0f};  // bitmap's top left from the pen on the baseline, in em
  vec2 size{0.0f};    // bitmap size in em
  float advance = 0;  // em
};

struct Face {
  std::unordered_map<uint32_t, Glyph> glyphs;
  std::unordered_map<uint64_t, float> kerning;  // em, keyed by (first << 32 | second)
  float capHeight = 0.73f;                      // em
  const Glyph* glyph(uint32_t codepoint) const;
  float kern(uint32_t a, uint32_t b) const;
  // How far the pen moves past codepoint `i` of `cps`, kerned with the one after, in em.
  float advance(const std::vector<uint32_t>& cps, size_t i) const;
};

// The baked atlas as the files keep it: whole numbers only (atlas texels and font units),
// so a bake reads back exactly and the committed files can be compared with a new bake.
struct BakedGlyph {
  uint32_t codepoint = 0;
  int x = 0, y = 0, w = 0, h = 0;  // texels in the atlas; 0 by 0 for a glyph with no ink
  int xoff = 0, yoff = 0;          // the bitmap's top left from the pen, bake pixels
  int advance = 0;                 // font units
};
struct BakedKern {
  uint32_t first = 0, second = 0;
  int amount = 0;  // font units
};
struct BakedFace {
  int unitsPerEm = 0;
  int capTop = 0;  // the top of "H", font units
  std::vector<BakedGlyph> glyphs;
  std::vector<BakedKern> kerning;  // the pairs that move, in order
};
struct BakedFont {
  int bakePixels = 0;                 // the em size the outlines were rasterised at
  int width = 0, height = 0;          // atlas texels
  std::vector<unsigned char> pixels;  // distance field, rows from the top, 128 on the edge
  std::array<BakedFace, 2> faces;     // regular, bold
};

// The content files of the baked atlas.
inline constexpr const char* kFontPictureFile = "fonts/text_atlas.png";
inline constexpr const char* kFontTableFile = "fonts/text_atlas.json";

// The glyph table as the file keeps it (JSON, one glyph a line).
std::string fontTableText(const BakedFont& font);
// Reads a glyph table into `out` (pixels untouched); false with the reason in `error` for
// text that is not a table, or a glyph outside `out`'s atlas size once that is read.
bool parseFontTable(const std::string& text, BakedFont* out, std::string* error);
// Reads both baked files through the content reader; false with an error naming the file
// ("fonts/text_atlas.png: ...") when one is missing, damaged or does not match the other.
bool readBakedFont(const std::filesystem::path& contentDir, BakedFont* out, std::string* error);
// The glyphs and kerning of each face, in em, as layout uses them.
void facesOf(const BakedFont& font, std::array<Face, 2>* faces);

// The codepoints of UTF-8 text; a malformed sequence reads as "?".
std::vector<uint32_t> decodeUtf8(std::string_view text);

// One line of a laid-out text: codepoints [begin, end) and the pen's travel over them.
struct TextLine {
  size_t begin, end;
  float width;
};
// Breaks `cps` into lines at newlines and, past `width` pixels (0: never), at the last space;
// `advance(i)` is codepoint i's advance with its kerning to the next. A word longer than the
// width stays whole on its line. The text drawn and the content checks both lay out by it.
std::vector<TextLine> breakLines(const std::vector<uint32_t>& cps,
                                 const std::function<float(size_t)>& advance, float width);

// Whether lines of `pixels` text fit a box: none wider, and their spacing within its height.
bool linesFit(const std::vector<TextLine>& lines, float pixels, vec2 box);
// The size a text is drawn at in a box: `size`, or for a text that shrinks to fit
// (`minSize` above 0) the largest whole size from `size` down to `minSize` at which
// `linesAt(px)` fits the box, `minSize` when none does. Past 256 sizes down it bisects, as
// fitting is monotone in the size.
float fittedSize(const std::function<std::vector<TextLine>(float)>& linesAt, float size,
                 float minSize, vec2 box);

// One placed glyph of a laid-out text: a quad in pixels and its atlas coordinates.
struct PlacedGlyph {
  vec2 min, max;
  vec2 uvMin, uvMax;
};

class Font {
 public:
  Font() = default;
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  // The baked regular and bold faces from the content; false with a message naming the
  // file that is missing or damaged.
  bool load(const std::filesystem::path& contentDir, std::string* error);
  GLuint texture() const { return texture_; }
  // Fits `text` in a box `width` pixels wide (wrapping at spaces; 0 means no wrapping),
  // centred vertically on `centerY`, aligned 0 left / 1 centre / 2 right between left and
  // left + width. Appends to `out` and returns the ink's bounds.
  void layout(std::string_view text, bool bold, float pixels, float left, float width,
              float centerY, int align, std::vector<PlacedGlyph>* out, vec2* inkMin,
              vec2* inkMax) const;

  // The lines `text` breaks into at `pixels` in a box `width` wide, as layout() breaks them.
  std::vector<TextLine> lines(std::string_view text, bool bold, float pixels, float width) const;

  static constexpr float kLineSpacing = 1.2f;  // em between baselines

 private:
  std::array<Face, 2> faces_;
  GLuint texture_ = 0;
};

}  // namespace sm
