// Text faces baked once into a signed-distance atlas, so one bake reads sharp at every size
// the canvas scales to, from a phone in portrait to a 4K window.
#pragma once

#include <array>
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
