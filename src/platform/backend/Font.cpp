/*
 * Bakes two TrueType faces into one distance-field texture and lays text out as textured quads.
 * load() must run first: it bakes both faces through bakeFace(), which share the atlas and its pen
 * position, then uploads the atlas and frees the copy in memory. After that lines() and layout()
 * decode UTF-8, break it with breakLines() and measure with the same advances, so both agree on
 * where lines end. Glyph measures are kept in em and multiplied by the pixel size on use.
 */
#include "platform/backend/Font.h"

#include <stb_truetype.h>

#include <algorithm>
#include <fstream>
#include <iterator>

namespace sm {

namespace {

constexpr float kBakePixels = 48.0f;  // em size of the bake
constexpr int kPadding = 6;           // distance field reach around each glyph, in pixels
// The value on a glyph's outline. It rises inside and falls by 128 / 6, about 21, for each pixel
// outside, reaching 0 at the edge of the padding.
constexpr unsigned char kOnEdge = 128;

}  // namespace

// The first byte sets the length: 0xC3 0xA9 gives (3 << 6) | 0x29 = 0xE9, "é". A sequence cut off
// by the end of the text yields one "?" for each byte left, since the loop then advances by one.
std::vector<uint32_t> decodeUtf8(std::string_view s) {
  std::vector<uint32_t> out;
  for (size_t i = 0; i < s.size();) {
    auto c = static_cast<unsigned char>(s[i]);
    uint32_t cp = '?';
    int len = 1;
    if (c < 0x80) {
      cp = c;
    } else if ((c >> 5) == 6 && i + 1 < s.size()) {
      cp = ((c & 0x1f) << 6) | (s[i + 1] & 0x3f);
      len = 2;
    } else if ((c >> 4) == 14 && i + 2 < s.size()) {
      cp = ((c & 0x0f) << 12) | ((s[i + 1] & 0x3f) << 6) | (s[i + 2] & 0x3f);
      len = 3;
    } else if ((c >> 3) == 30 && i + 3 < s.size()) {
      cp = ((c & 0x07) << 18) | ((s[i + 1] & 0x3f) << 12) | ((s[i + 2] & 0x3f) << 6) |
           (s[i + 3] & 0x3f);
      len = 4;
    }
    out.push_back(cp);
    i += len;
  }
  return out;
}

std::vector<TextLine> breakLines(const std::vector<uint32_t>& cps,
                                 const std::function<float(size_t)>& advance, float width) {
  std::vector<TextLine> lines;
  size_t lineStart = 0, lastSpace = SIZE_MAX;
  float x = 0, widthAtSpace = 0;
  // Runs one step past the end to close the last line, so empty text gives one empty line and a
  // trailing newline adds another.
  for (size_t i = 0; i <= cps.size(); ++i) {
    if (i == cps.size() || cps[i] == '\n') {
      lines.push_back({lineStart, i, x});
      lineStart = i + 1;
      lastSpace = SIZE_MAX;
      x = 0;
      continue;
    }
    if (cps[i] == ' ') {
      lastSpace = i;
      // Measured before the space is added, so a line broken here does not count it when it is
      // aligned.
      widthAtSpace = x;
    }
    x += advance(i);
    // With 10-pixel letters and a width of 50, "abc def" reaches 60 at "e": the line [0, 3) closes
    // with width 30 and the next starts at "d" with x = 20. A space that crosses the edge does not
    // break; the next letter does.
    if (width > 0 && x > width && lastSpace != SIZE_MAX && cps[i] != ' ') {
      lines.push_back({lineStart, lastSpace, widthAtSpace});
      lineStart = lastSpace + 1;
      lastSpace = SIZE_MAX;
      x = 0;
      for (size_t j = lineStart; j <= i; ++j) x += advance(j);
    }
  }
  return lines;
}

bool linesFit(const std::vector<TextLine>& lines, float pixels, vec2 box) {
  for (const TextLine& l : lines)
    if (l.width > box.x + 0.5f) return false;
  // Half a pixel of slack absorbs rounding. Three lines at 20 pixels need 3 * 1.2 * 20 = 72 pixels
  // of height.
  return lines.size() * Font::kLineSpacing * pixels <= box.y + 0.5f;
}

float fittedSize(const std::function<std::vector<TextLine>(float)>& linesAt, float size,
                 float minSize, vec2 box) {
  if (!(minSize > 0.0f) || minSize >= size) return size;
  // Lines are broken anew at each size because the breaks move with it. From 24 down to a minimum
  // of 20 it tries 24, 23, 22 and 21, then returns 20 untested. A fractional start keeps its
  // fraction.
  for (float px = size; px > minSize; px -= 1.0f)
    if (linesFit(linesAt(px), px, box)) return px;
  return minSize;
}

// A character that was not baked shows as "?"; null comes back only when the face lacks that too,
// so callers check.
const Glyph* Face::glyph(uint32_t codepoint) const {
  auto it = glyphs.find(codepoint);
  if (it != glyphs.end()) return &it->second;
  it = glyphs.find('?');
  return it == glyphs.end() ? nullptr : &it->second;
}

// The result is in em, since the scale maps one em to one pixel. It needs info, and so a face that
// bakeFace() has opened.
float Face::kern(uint32_t a, uint32_t b) const {
  auto* f = static_cast<stbtt_fontinfo*>(info);
  float scale = stbtt_ScaleForMappingEmToPixels(f, 1.0f);
  return stbtt_GetCodepointKernAdvance(f, int(a), int(b)) * scale;
}

// Deleting the texture needs its GL context, so the font must go before the window does.
Font::~Font() {
  if (texture_) glDeleteTextures(1, &texture_);
  for (Face& f : faces_) delete static_cast<stbtt_fontinfo*>(f.info);
}

bool Font::bakeFace(Face& face, const std::string& path, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *error = "cannot read the font " + path + " (install fonts-dejavu-core)";
    return false;
  }
  face.data.assign(std::istreambuf_iterator<char>(in), {});
  auto* info = new stbtt_fontinfo;
  // Stored before the font is checked, so the destructor frees it even when the next step fails.
  face.info = info;
  if (!stbtt_InitFont(info, face.data.data(), stbtt_GetFontOffsetForIndex(face.data.data(), 0))) {
    *error = "the font " + path + " is not a TrueType font";
    return false;
  }
  float scale = stbtt_ScaleForMappingEmToPixels(info, kBakePixels);
  int x0, y0, x1, y1;
  // The height of "H" above the baseline centres text in layout(); without an "H" the default
  // stays.
  if (stbtt_GetCodepointBox(info, 'H', &x0, &y0, &x1, &y1))
    face.capHeight = y1 * scale / kBakePixels;
  std::vector<uint32_t> codepoints;
  for (uint32_t c = 32; c < 127; ++c) codepoints.push_back(c);
  for (uint32_t c = 160; c < 256; ++c) codepoints.push_back(c);
  for (uint32_t c :
       {0x2013u, 0x2014u, 0x2019u, 0x201cu, 0x201du, 0x2022u, 0x2026u, 0x20acu, 0x2605u, 0x2713u})
    codepoints.push_back(c);
  // The arrows of the edge pointer that leads the player to a goal out of view.
  for (uint32_t c = 0x2190; c <= 0x2199; ++c) codepoints.push_back(c);
  for (uint32_t cp : codepoints) {
    // Codepoints the font lacks are left out, so glyph() falls back to "?" for them. The space is
    // kept for its advance.
    if (cp != 32 && !stbtt_FindGlyphIndex(info, int(cp))) continue;
    Glyph g;
    int advance, lsb;
    stbtt_GetCodepointHMetrics(info, int(cp), &advance, &lsb);
    g.advance = advance * scale / kBakePixels;
    int w = 0, h = 0, xoff = 0, yoff = 0;
    unsigned char* sdf = stbtt_GetCodepointSDF(info, scale, int(cp), kPadding, kOnEdge,
                                               kOnEdge / float(kPadding), &w, &h, &xoff, &yoff);
    // A blank glyph such as the space has no bitmap: its size stays 0 and only its advance is
    // stored.
    if (sdf) {
      // Glyphs fill rows from left to right with a pixel between them, so linear filtering does
      // not pick up a neighbour. With penX_ at 2000 a glyph 50 wide would need 2051 of 2048, so it
      // opens a new row below the tallest glyph of this one.
      if (penX_ + w + 1 > atlasW_) {
        penX_ = 1;
        penY_ += rowH_ + 1;
        rowH_ = 0;
      }
      if (penY_ + h + 1 > atlasH_) {
        stbtt_FreeSDF(sdf, nullptr);
        *error = "the text atlas is full";
        return false;
      }
      for (int row = 0; row < h; ++row)
        std::copy_n(sdf + row * w, w, atlas_.begin() + (penY_ + row) * atlasW_ + penX_);
      stbtt_FreeSDF(sdf, nullptr);
      g.uvMin = vec2(penX_, penY_) / vec2(atlasW_, atlasH_);
      g.uvMax = vec2(penX_ + w, penY_ + h) / vec2(atlasW_, atlasH_);
      g.offset = vec2(xoff, yoff) / kBakePixels;
      g.size = vec2(w, h) / kBakePixels;
      penX_ += w + 1;
      rowH_ = std::max(rowH_, h);
    }
    face.glyphs[cp] = g;
  }
  return true;
}

bool Font::load(const std::string& regularPath, const std::string& boldPath, std::string* error) {
  atlas_.assign(size_t(atlasW_) * atlasH_, 0);
  if (!bakeFace(faces_[0], regularPath, error) || !bakeFace(faces_[1], boldPath, error))
    return false;
  glGenTextures(1, &texture_);
  glBindTexture(GL_TEXTURE_2D, texture_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlasW_, atlasH_, 0, GL_RED, GL_UNSIGNED_BYTE,
               atlas_.data());
  // No mipmaps are made, and the default minifying filter would need them for the texture to be
  // usable.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  atlas_.clear();
  atlas_.shrink_to_fit();
  return true;
}

// The advance must stay the same as the one in layout(), or text would be measured with other
// breaks than it is drawn with.
std::vector<TextLine> Font::lines(std::string_view text, bool bold, float px, float width) const {
  const Face& face = faces_[bold ? 1 : 0];
  std::vector<uint32_t> cps = decodeUtf8(text);
  auto advanceOf = [&](size_t i) {
    const Glyph* g = face.glyph(cps[i]);
    float a = g ? g->advance : 0.0f;
    if (i + 1 < cps.size()) a += face.kern(cps[i], cps[i + 1]);
    return a * px;
  };
  return breakLines(cps, advanceOf, width);
}

void Font::layout(std::string_view text, bool bold, float px, float left, float width,
                  float centerY, int align, std::vector<PlacedGlyph>* out, vec2* inkMin,
                  vec2* inkMax) const {
  const Face& face = faces_[bold ? 1 : 0];
  std::vector<uint32_t> cps = decodeUtf8(text);
  auto advanceOf = [&](size_t i) {
    const Glyph* g = face.glyph(cps[i]);
    float a = g ? g->advance : 0.0f;
    if (i + 1 < cps.size()) a += face.kern(cps[i], cps[i + 1]);
    return a * px;
  };
  const std::vector<TextLine> lines = breakLines(cps, advanceOf, width);
  float spacing = kLineSpacing * px;
  // Centres the block from the first line's cap top to the last baseline, with y growing
  // downwards. Two lines at 20 pixels with a cap height of 0.73 around 100 get baselines at 95.3
  // and 119.3, so the caps start at 80.7.
  float firstBaseline = centerY - (lines.size() - 1) * spacing * 0.5f + face.capHeight * px * 0.5f;
  *inkMin = vec2(1e30f);
  *inkMax = vec2(-1e30f);
  for (size_t li = 0; li < lines.size(); ++li) {
    const TextLine& line = lines[li];
    float pen = left;
    // With a width of 0, centred text straddles left and right-aligned text ends there.
    if (align == 1) pen = left + (width - line.width) * 0.5f;
    if (align == 2) pen = left + width - line.width;
    // The ink bounds run from cap height to baseline, so descenders reach below them.
    float baseline = firstBaseline + li * spacing;
    *inkMin = glm::min(*inkMin, vec2(pen, baseline - face.capHeight * px));
    *inkMax = glm::max(*inkMax, vec2(pen + line.width, baseline));
    for (size_t i = line.begin; i < line.end; ++i) {
      const Glyph* g = face.glyph(cps[i]);
      if (g && g->size.x > 0) {
        vec2 mn = vec2(pen, baseline) + g->offset * px;
        out->push_back({mn, mn + g->size * px, g->uvMin, g->uvMax});
      }
      // The pen moves even when no quad was added, which is what makes spaces take up room.
      pen += advanceOf(i);
    }
  }
}

}  // namespace sm
