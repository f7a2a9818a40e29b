/*
 * Reads the baked glyph atlas, turns it into faces measured in em and lays text out as textured
 * quads. Loading runs from readBakedFont, which parses the table and then checks and decodes the
 * picture, through facesOf to a GL texture; fontTableText writes the same table that the parser
 * reads. Text passes through decodeUtf8, breakLines and Face::advance in both lines() and
 * layout(), so measured and drawn lines agree. Font::load has to succeed before text is laid out,
 * since until then the faces hold no glyphs and each codepoint advances by zero.
 */
#include "platform/backend/Font.h"

#include <stb_image.h>

#include <algorithm>
#include <cmath>

#include "platform/ContentFiles.h"
#include "platform/Pictures.h"

namespace sm {

namespace {

// Indexed like the faces array. The parser matches faces by position and uses these names only in
// its messages.
constexpr const char* kFaceNames[] = {"regular", "bold"};

}  // namespace

std::vector<uint32_t> decodeUtf8(std::string_view s) {
  std::vector<uint32_t> out;
  for (size_t i = 0; i < s.size();) {
    auto c = static_cast<unsigned char>(s[i]);
    // A stray continuation byte, or a sequence cut short by the end of the text, keeps these
    // defaults: it gives '?' and moves one byte, so the loop still ends.
    uint32_t cp = '?';
    int len = 1;
    if (c < 0x80) {
      cp = c;
    } else if ((c >> 5) == 6 && i + 1 < s.size()) {
      // The lead byte's low bits go above six bits from each following byte: 0xC3 0xA9 gives 3 <<
      // 6 | 0x29 = 233, which is é.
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

// With every advance 10 and a width of 35, "ab cd" passes the width at c (40), so the first line
// is [0, 2) of width 20 and c starts the next.
std::vector<TextLine> breakLines(const std::vector<uint32_t>& cps,
                                 const std::function<float(size_t)>& advance, float width) {
  std::vector<TextLine> lines;
  size_t lineStart = 0, lastSpace = SIZE_MAX;
  float x = 0, widthAtSpace = 0;
  // Runs one past the end so that the last line is stored too; empty text therefore gives one
  // empty line, and layout() counts on having at least one.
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
      // Taken before the space's own advance is added, so a line broken here does not count the
      // space in its width.
      widthAtSpace = x;
    }
    x += advance(i);
    // A space may run past the width without causing a break; only the next visible codepoint
    // does. With no space on the line yet, the word carries on whole.
    if (width > 0 && x > width && lastSpace != SIZE_MAX && cps[i] != ' ') {
      lines.push_back({lineStart, lastSpace, widthAtSpace});
      lineStart = lastSpace + 1;
      lastSpace = SIZE_MAX;
      x = 0;
      // The codepoints since the space were measured on the old line, so their advances are summed
      // again for the new one.
      for (size_t j = lineStart; j <= i; ++j) x += advance(j);
    }
  }
  return lines;
}

// Half a pixel of slack absorbs float rounding. Three lines at 20 pixels need 3 * 1.2 * 20 = 72
// pixels of height.
bool linesFit(const std::vector<TextLine>& lines, float pixels, vec2 box) {
  for (const TextLine& l : lines)
    if (l.width > box.x + 0.5f) return false;
  return lines.size() * Font::kLineSpacing * pixels <= box.y + 0.5f;
}

float fittedSize(const std::function<std::vector<TextLine>(float)>& linesAt, float size,
                 float minSize, vec2 box) {
  // Text that does not shrink keeps its size unmeasured; the negated test also sends a NaN minSize
  // this way.
  if (!(minSize > 0.0f) || minSize >= size) return size;
  // Taking 1 from infinity leaves infinity, so stepping down would never reach a usable size.
  if (std::isinf(size)) return minSize;
  // Counted in whole steps: a float size stepped by 1 stops moving past 2^24, and a size of
  // thousands would lay the text out thousands of times. Past kMostFitSteps, the largest
  // whole size that fits is bisected for, between minSize and the last that did not.
  constexpr int kMostFitSteps = 256;
  float px = size;
  // Steps are taken from the size itself, so 20.5 with a minSize of 18 tries 20.5, 19.5 and 18.5.
  for (int step = 0; step < kMostFitSteps && px > minSize; ++step, px -= 1.0f)
    if (linesFit(linesAt(px), px, box)) return px;
  // The steps reached minSize, which is returned without being measured, even if the text
  // overflows at it.
  if (!(px > minSize)) return minSize;
  float fits = minSize, fitsNot = px;
  // A size of 1000 with minSize 10 arrives here with 10 and 744, so the first size tried is 377.
  while (fitsNot - fits > 1.0f) {
    const float mid = std::floor(fits + (fitsNot - fits) * 0.5f);
    // Past 2^24 neighbouring floats lie 2 or more apart, so mid can land on an end; without this
    // stop the loop would not finish.
    if (!(mid > fits && mid < fitsNot)) break;  // no whole size between them
    (linesFit(linesAt(mid), mid, box) ? fits : fitsNot) = mid;
  }
  return fits;
}

// Falls back to the face's '?', and to null when the face lacks that as well, so callers have to
// check. The pointer refers into the map and lasts until facesOf clears it.
const Glyph* Face::glyph(uint32_t codepoint) const {
  auto it = glyphs.find(codepoint);
  if (it != glyphs.end()) return &it->second;
  it = glyphs.find('?');
  return it == glyphs.end() ? nullptr : &it->second;
}

float Face::kern(uint32_t a, uint32_t b) const {
  // The cast comes before the shift because shifting a 32-bit value by 32 is undefined. facesOf
  // has to pack its keys the same way; the order of the pair matters.
  auto it = kerning.find(uint64_t(a) << 32 | b);
  return it == kerning.end() ? 0.0f : it->second;
}

// Kerning is looked up by the codepoints in the text, even where the glyph shown is the '?'
// fallback. The last codepoint has no pair.
float Face::advance(const std::vector<uint32_t>& cps, size_t i) const {
  const Glyph* g = glyph(cps[i]);
  float a = g ? g->advance : 0.0f;
  if (i + 1 < cps.size()) a += kern(cps[i], cps[i + 1]);
  return a;
}

std::string fontTableText(const BakedFont& font) {
  std::string out = "{\n  \"bakePixels\": " + std::to_string(font.bakePixels) +
                    ",\n  \"atlas\": [" + std::to_string(font.width) + ", " +
                    std::to_string(font.height) + "],\n  \"faces\": [";
  auto num = [](long long v) { return std::to_string(v); };
  for (size_t f = 0; f < font.faces.size(); ++f) {
    const BakedFace& face = font.faces[f];
    out += f ? ",\n    {" : "\n    {";
    out += "\"name\": \"" + std::string(kFaceNames[f]) +
           "\", \"unitsPerEm\": " + num(face.unitsPerEm) + ", \"capTop\": " + num(face.capTop) +
           ",\n      \"glyphs\": [\n";
    for (size_t i = 0; i < face.glyphs.size(); ++i) {
      const BakedGlyph& g = face.glyphs[i];
      // parseFontTable reads these eight numbers by position, so a change of order here has to be
      // made there as well.
      out += "        [" + num(g.codepoint) + ", " + num(g.x) + ", " + num(g.y) + ", " + num(g.w) +
             ", " + num(g.h) + ", " + num(g.xoff) + ", " + num(g.yoff) + ", " + num(g.advance) +
             (i + 1 < face.glyphs.size() ? "],\n" : "]\n");
    }
    out += "      ],\n      \"kerning\": [";
    // Pairs ten a line: thousands of them, each short.
    for (size_t i = 0; i < face.kerning.size(); ++i) {
      const BakedKern& k = face.kerning[i];
      out += i % 10 ? " " : "\n        ";
      out += "[" + num(k.first) + ", " + num(k.second) + ", " + num(k.amount) + "]";
      if (i + 1 < face.kerning.size()) out += ",";
    }
    out += face.kerning.empty() ? "]}" : "\n      ]}";
  }
  out += "\n  ]\n}\n";
  return out;
}

// A missing key or a wrong type throws inside the try and becomes an error message. On false,
// `out` may already be partly filled.
bool parseFontTable(const std::string& text, BakedFont* out, std::string* error) {
  nlohmann::json doc;
  if (!parseContentJson(text, kFontTableFile, &doc, error)) return false;
  try {
    out->bakePixels = doc.at("bakePixels").get<int>();
    out->width = doc.at("atlas").at(0).get<int>();
    out->height = doc.at("atlas").at(1).get<int>();
    const nlohmann::json& faces = doc.at("faces");
    if (!faces.is_array() || faces.size() != out->faces.size()) {
      *error = std::string(kFontTableFile) + ": \"faces\" is not the regular and bold faces";
      return false;
    }
    // Checked before the glyphs, whose rectangles are compared with this atlas size; facesOf later
    // divides by all three numbers.
    if (out->bakePixels <= 0 || out->width <= 0 || out->height <= 0 || out->width > 8192 ||
        out->height > 8192) {
      *error = std::string(kFontTableFile) + ": the bake size or the atlas size is out of range";
      return false;
    }
    for (size_t f = 0; f < faces.size(); ++f) {
      BakedFace& face = out->faces[f];
      const nlohmann::json& j = faces[f];
      face.unitsPerEm = j.at("unitsPerEm").get<int>();
      face.capTop = j.at("capTop").get<int>();
      if (face.unitsPerEm <= 0) {
        *error = std::string(kFontTableFile) + ": face " + kFaceNames[f] + " has no em size";
        return false;
      }
      // Cleared so that a reused `out` does not keep glyphs from an earlier read.
      face.glyphs.clear();
      for (const nlohmann::json& g : j.at("glyphs")) {
        BakedGlyph b{g.at(0).get<uint32_t>(), g.at(1).get<int>(), g.at(2).get<int>(),
                     g.at(3).get<int>(),      g.at(4).get<int>(), g.at(5).get<int>(),
                     g.at(6).get<int>(),      g.at(7).get<int>()};
        // Touching the far edge is allowed: in an atlas 1024 wide, x 1000 with w 24 passes and w
        // 25 is refused.
        if (b.x < 0 || b.y < 0 || b.w < 0 || b.h < 0 || b.x + b.w > out->width ||
            b.y + b.h > out->height) {
          *error = std::string(kFontTableFile) + ": glyph " + std::to_string(b.codepoint) +
                   " of face " + kFaceNames[f] + " lies outside the atlas";
          return false;
        }
        face.glyphs.push_back(b);
      }
      face.kerning.clear();
      for (const nlohmann::json& k : j.at("kerning"))
        face.kerning.push_back(
            {k.at(0).get<uint32_t>(), k.at(1).get<uint32_t>(), k.at(2).get<int>()});
    }
  } catch (const nlohmann::json::exception& e) {
    *error = std::string(kFontTableFile) + ": not a glyph table (" + e.what() + ")";
    return false;
  }
  return true;
}

bool readBakedFont(const std::filesystem::path& contentDir, BakedFont* out, std::string* error) {
  std::string text, bytes, why;
  // The table is read first because the picture's size is then compared with it.
  if (!readContentText(contentDir, kFontTableFile, &text, error) ||
      !parseFontTable(text, out, error) ||
      !readContentText(contentDir, kFontPictureFile, &bytes, error))
    return false;
  const std::string file = kFontPictureFile;
  PngHeader header;
  // The header gives the size before any pixels are decoded, so a picture that does not match is
  // turned down cheaply.
  if (!checkPng(bytes, &header, &why)) {
    *error = file + ": " + why;
    return false;
  }
  if (header.width != out->width || header.height != out->height) {
    *error = file + ": " + std::to_string(header.width) + "x" + std::to_string(header.height) +
             ", where " + kFontTableFile + " has " + std::to_string(out->width) + "x" +
             std::to_string(out->height);
    return false;
  }
  int w = 0, h = 0, channels = 0;
  // The final 1 asks for a single grey channel whatever the file holds, which is why w * h bytes
  // are copied below.
  unsigned char* data = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()),
                                              int(bytes.size()), &w, &h, &channels, 1);
  if (!data) {
    const char* reason = stbi_failure_reason();
    *error = file + ": not a readable PNG (" + (reason ? reason : "unknown") + ")";
    return false;
  }
  out->pixels.assign(data, data + size_t(w) * h);
  stbi_image_free(data);
  return true;
}

void facesOf(const BakedFont& font, std::array<Face, 2>* faces) {
  const auto px = float(font.bakePixels);
  const vec2 atlas(font.width, font.height);
  for (size_t f = 0; f < faces->size(); ++f) {
    const BakedFace& baked = font.faces[f];
    Face& face = (*faces)[f];
    // In the order of operations the bake from the outlines used, so the numbers are
    // the same to the last bit.
    const float scale = px / float(baked.unitsPerEm);
    const float perUnit = 1.0f / float(baked.unitsPerEm);
    // With 1000 units per em, a bake size of 64 and a capTop of 700, scale is 0.064 and the result
    // is 44.8 / 64 = 0.7 em.
    face.capHeight = baked.capTop * scale / px;
    face.glyphs.clear();
    for (const BakedGlyph& b : baked.glyphs) {
      Glyph g;
      g.advance = b.advance * scale / px;
      // A glyph without ink, such as a space, keeps a zero size: layout() places no quad for it
      // but still moves the pen.
      if (b.w > 0 && b.h > 0) {
        g.uvMin = vec2(b.x, b.y) / atlas;
        g.uvMax = vec2(b.x + b.w, b.y + b.h) / atlas;
        g.offset = vec2(b.xoff, b.yoff) / px;
        g.size = vec2(b.w, b.h) / px;
      }
      // If a codepoint is listed twice, the later entry wins.
      face.glyphs[b.codepoint] = g;
    }
    face.kerning.clear();
    for (const BakedKern& k : baked.kerning)
      face.kerning[uint64_t(k.first) << 32 | k.second] = k.amount * perUnit;
  }
}

Font::~Font() {
  // Needs the GL context that made the texture to be current still.
  if (texture_) glDeleteTextures(1, &texture_);
}

bool Font::load(const std::filesystem::path& contentDir, std::string* error) {
  BakedFont baked;
  // A failed read returns before the faces or the texture are touched.
  if (!readBakedFont(contentDir, &baked, error)) return false;
  facesOf(baked, &faces_);
  glGenTextures(1, &texture_);
  glBindTexture(GL_TEXTURE_2D, texture_);
  // Rows are one byte a texel and tightly packed; the default alignment of 4 would skew an atlas
  // whose width is not a multiple of 4.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, baked.width, baked.height, 0, GL_RED, GL_UNSIGNED_BYTE,
               baked.pixels.data());
  // The texture has no mipmaps, and GL's default minifying filter needs them, so this has to be
  // set for it to be sampled.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return true;
}

std::vector<TextLine> Font::lines(std::string_view text, bool bold, float px, float width) const {
  const Face& face = faces_[bold ? 1 : 0];
  std::vector<uint32_t> cps = decodeUtf8(text);
  auto advanceOf = [&](size_t i) { return face.advance(cps, i) * px; };
  return breakLines(cps, advanceOf, width);
}

void Font::layout(std::string_view text, bool bold, float px, float left, float width,
                  float centerY, int align, std::vector<PlacedGlyph>* out, vec2* inkMin,
                  vec2* inkMax) const {
  const Face& face = faces_[bold ? 1 : 0];
  std::vector<uint32_t> cps = decodeUtf8(text);
  auto advanceOf = [&](size_t i) { return face.advance(cps, i) * px; };
  const std::vector<TextLine> lines = breakLines(cps, advanceOf, width);
  float spacing = kLineSpacing * px;
  // Centres the block from the first line's cap top to the last baseline. Two lines at 20 pixels
  // with a cap height of 0.7 em and centerY 100 get baselines 95 and 119, spanning 81 to 119.
  float firstBaseline = centerY - (lines.size() - 1) * spacing * 0.5f + face.capHeight * px * 0.5f;
  *inkMin = vec2(1e30f);
  *inkMax = vec2(-1e30f);
  for (size_t li = 0; li < lines.size(); ++li) {
    const TextLine& line = lines[li];
    float pen = left;
    // With width 0 the text is centred on `left` itself, and for align 2 it ends there.
    if (align == 1) pen = left + (width - line.width) * 0.5f;
    if (align == 2) pen = left + width - line.width;
    // The bounds below run from cap top to baseline, so descenders such as the tail of "g" are not
    // counted in them.
    float baseline = firstBaseline + li * spacing;
    *inkMin = glm::min(*inkMin, vec2(pen, baseline - face.capHeight * px));
    *inkMax = glm::max(*inkMax, vec2(pen + line.width, baseline));
    for (size_t i = line.begin; i < line.end; ++i) {
      const Glyph* g = face.glyph(cps[i]);
      if (g && g->size.x > 0) {
        vec2 mn = vec2(pen, baseline) + g->offset * px;
        out->push_back({mn, mn + g->size * px, g->uvMin, g->uvMax});
      }
      // Moves by the same kerned advance that breakLines summed, so the pen ends at the line's
      // measured width.
      pen += advanceOf(i);
    }
  }
}

}  // namespace sm
