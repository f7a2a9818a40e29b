/*
 * Renders a fixed set of characters from two font files into one atlas of signed distance fields,
 * and encodes such an atlas as PNG bytes in memory. Both faces share a Packer and a pixel buffer,
 * so the second face's glyphs carry on where the first's ended. The buffer is cut down and handed
 * over only once both faces have succeeded; a failure stops the bake with a message in error and
 * the output partly filled.
 */
#include "platform/backend/FontBake.h"

#include <stb_image_write.h>
#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <vector>

namespace sm {

namespace {

constexpr int kBakePixels = 48;  // em size of the bake
constexpr int kPadding = 6;      // distance field reach around each glyph, in pixels
constexpr unsigned char kOnEdge = 128;
constexpr int kAtlasWidth = 2048, kMostRows = 2048;

std::vector<uint32_t> bakedCodepoints() {
  std::vector<uint32_t> codepoints;
  for (uint32_t c = 32; c < 127; ++c) codepoints.push_back(c);
  for (uint32_t c = 160; c < 256; ++c) codepoints.push_back(c);
  for (uint32_t c :
       {0x2013u, 0x2014u, 0x2019u, 0x201cu, 0x201du, 0x2022u, 0x2026u, 0x20acu, 0x2605u, 0x2713u})
    codepoints.push_back(c);
  // The arrows of the edge pointer that leads the player to a goal out of view.
  for (uint32_t c = 0x2190; c <= 0x2199; ++c) codepoints.push_back(c);
  return codepoints;
}

// Shelf packing from the top left, one texel of border round each glyph.
struct Packer {
  int penX = 1, penY = 1, rowH = 0;
  bool place(int w, int h, int* x, int* y) {
    // Starts a new shelf when the glyph and its right border would pass the edge: a glyph 30 wide
    // still fits at x 2017, filling up to column 2046 and leaving 2047 empty.
    if (penX + w + 1 > kAtlasWidth) {
      penX = 1;
      penY += rowH + 1;
      rowH = 0;
    }
    if (penY + h + 1 > kMostRows) return false;
    *x = penX;
    *y = penY;
    penX += w + 1;
    rowH = std::max(rowH, h);
    return true;
  }
  int rowsUsed() const { return penY + rowH + 1; }
};

bool bakeFace(const std::string& path, BakedFace* face, Packer* packer,
              std::vector<unsigned char>* atlas, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *error = "cannot read the font " + path + " (install fonts-dejavu-core)";
    return false;
  }
  std::vector<unsigned char> data{std::istreambuf_iterator<char>(in), {}};
  stbtt_fontinfo info;
  if (data.empty() ||
      !stbtt_InitFont(&info, data.data(), stbtt_GetFontOffsetForIndex(data.data(), 0))) {
    *error = "the font " + path + " is not a TrueType font";
    return false;
  }
  // The scale for an em of one pixel is one over the units per em, so a scale of 1/2048 comes back
  // as 2048.
  face->unitsPerEm = int(std::lround(1.0 / stbtt_ScaleForMappingEmToPixels(&info, 1.0f)));
  const float scale = stbtt_ScaleForMappingEmToPixels(&info, float(kBakePixels));
  int x0, y0, x1, y1;
  if (stbtt_GetCodepointBox(&info, 'H', &x0, &y0, &x1, &y1)) face->capTop = y1;
  std::vector<int> glyphIndex;
  for (uint32_t cp : bakedCodepoints()) {
    const int index = stbtt_FindGlyphIndex(&info, int(cp));
    // Index 0 is the font's missing-glyph shape, so unmapped characters are left out; the space is
    // kept regardless.
    if (cp != 32 && !index) continue;
    BakedGlyph g;
    g.codepoint = cp;
    int lsb;
    stbtt_GetGlyphHMetrics(&info, index, &g.advance, &lsb);
    // One pixel of distance changes the value by 128 / 6, about 21.3: the outline is 128, three
    // pixels outside it is 64 and six pixels outside is 0.
    unsigned char* sdf = stbtt_GetGlyphSDF(&info, scale, index, kPadding, kOnEdge,
                                           kOnEdge / float(kPadding), &g.w, &g.h, &g.xoff, &g.yoff);
    if (sdf) {
      if (!packer->place(g.w, g.h, &g.x, &g.y)) {
        stbtt_FreeSDF(sdf, nullptr);
        *error = "the text atlas is full";
        return false;
      }
      for (int row = 0; row < g.h; ++row)
        std::copy_n(sdf + row * g.w, g.w, atlas->begin() + (g.y + row) * kAtlasWidth + g.x);
      stbtt_FreeSDF(sdf, nullptr);
    } else {
      // An empty outline, such as a space's, gives no field: it takes no atlas room but keeps its
      // advance.
      g.w = g.h = g.xoff = g.yoff = 0;
    }
    face->glyphs.push_back(g);
    // Stays in step with face->glyphs, since the kerning loops pair the two by position.
    glyphIndex.push_back(index);
  }
  for (size_t a = 0; a < face->glyphs.size(); ++a)
    for (size_t b = 0; b < face->glyphs.size(); ++b)
      if (int k = stbtt_GetGlyphKernAdvance(&info, glyphIndex[a], glyphIndex[b]))
        face->kerning.push_back({face->glyphs[a].codepoint, face->glyphs[b].codepoint, k});
  return true;
}

}  // namespace

bool bakeFont(const std::string& regularPath, const std::string& boldPath, BakedFont* out,
              std::string* error) {
  *out = BakedFont{};
  out->bakePixels = kBakePixels;
  out->width = kAtlasWidth;
  std::vector<unsigned char> atlas(size_t(kAtlasWidth) * kMostRows, 0);
  Packer packer;
  if (!bakeFace(regularPath, &out->faces[0], &packer, &atlas, error) ||
      !bakeFace(boldPath, &out->faces[1], &packer, &atlas, error))
    return false;
  // A power of two, so a texel's coordinate divides out exactly as the full atlas's did.
  out->height = 1;
  while (out->height < packer.rowsUsed()) out->height *= 2;
  // rowsUsed never exceeds kMostRows, so this never grows the buffer: 700 rows used leave 1024.
  // Rows lie one after another, so the glyphs' coordinates still hold.
  atlas.resize(size_t(kAtlasWidth) * out->height);
  out->pixels = std::move(atlas);
  return true;
}

std::string encodeFontPicture(const BakedFont& font) {
  std::string bytes;
  stbi_write_png_to_func(
      [](void* context, void* data, int size) {
        static_cast<std::string*>(context)->append(static_cast<const char*>(data), size_t(size));
      },
      &bytes, font.width, font.height, 1, font.pixels.data(), font.width);
  return bytes;
}

}  // namespace sm
