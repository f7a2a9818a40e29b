// Text faces baked once into a signed-distance atlas, so one bake reads sharp at every size
// the canvas scales to, from a phone in portrait to a 4K window.
#pragma once

#include <array>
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
  float capHeight = 0.73f;  // em
  const Glyph* glyph(uint32_t codepoint) const;
  float kern(uint32_t a, uint32_t b) const;
  std::vector<unsigned char> data;  // the font file; the kerning table reads it
  void* info = nullptr;             // stbtt_fontinfo
};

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
// `linesAt(px)` fits the box, `minSize` when none does.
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

  // Regular and bold faces from the font files; false with a message naming a missing file.
  bool load(const std::string& regularPath, const std::string& boldPath, std::string* error);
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
  bool bakeFace(Face& face, const std::string& path, std::string* error);
  std::array<Face, 2> faces_;
  std::vector<unsigned char> atlas_;
  int atlasW_ = 2048, atlasH_ = 1024;
  int penX_ = 1, penY_ = 1, rowH_ = 0;
  GLuint texture_ = 0;
};

}  // namespace sm
