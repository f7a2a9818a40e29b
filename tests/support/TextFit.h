// Whether a text fits its box as the game draws it: the game's faces, its line breaking
// (sm::breakLines) and its line spacing.
#pragma once

#include <stb_truetype.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/Ui.h"
#include "platform/backend/Font.h"

namespace sm::test {

class TextMeasure {
 public:
  TextMeasure() {
    for (int bold = 0; bold < 2; ++bold) {
      const char* file = bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf";
      std::ifstream in(std::string("/usr/share/fonts/truetype/dejavu/") + file, std::ios::binary);
      data_[bold].assign(std::istreambuf_iterator<char>(in), {});
      ok_ = ok_ && !data_[bold].empty() && stbtt_InitFont(&info_[bold], data_[bold].data(), 0) != 0;
    }
  }
  bool ok() const { return ok_; }

  // The lines `text` takes in a box `width` pixels wide (0: no wrapping).
  std::vector<TextLine> lines(const std::string& text, float pixels, bool bold, float width) {
    const stbtt_fontinfo& f = info_[bold ? 1 : 0];
    const float scale = stbtt_ScaleForMappingEmToPixels(&f, pixels);
    const std::vector<uint32_t> cps = decodeUtf8(text);
    auto advance = [&](size_t i) {
      int a = 0, bearing = 0;
      stbtt_GetCodepointHMetrics(&f, int(cps[i]), &a, &bearing);
      float w = a * scale;
      if (i + 1 < cps.size())
        w += stbtt_GetCodepointKernAdvance(&f, int(cps[i]), int(cps[i + 1])) * scale;
      return w;
    };
    return breakLines(cps, advance, width);
  }
  float width(const std::string& text, float pixels, bool bold) {
    return lines(text, pixels, bold, 0.0f).front().width;
  }
  // What is wrong with `text` in `t`'s face and size in a box of `box` pixels, or empty: a
  // line wider than the box (a word too long to wrap), or more lines than its height holds.
  // A text that shrinks to fit is judged at the size it is drawn at.
  std::string problem(const std::string& text, const Text& t, vec2 box) {
    const float px = fittedSize([&](float p) { return lines(text, p, t.bold, box.x); }, t.fontSize,
                                t.minFontSize, box);
    const std::vector<TextLine> ls = lines(text, px, t.bold, box.x);
    for (const TextLine& l : ls)
      if (l.width > box.x + 0.5f)
        return "a line " + std::to_string(int(l.width)) + " px wide in " +
               std::to_string(int(box.x));
    const float height = ls.size() * Font::kLineSpacing * px;
    if (height > box.y + 0.5f)
      return std::to_string(ls.size()) + " lines, " + std::to_string(int(height)) + " px high in " +
             std::to_string(int(box.y));
    return {};
  }

 private:
  std::vector<unsigned char> data_[2];
  stbtt_fontinfo info_[2];
  bool ok_ = true;
};

}  // namespace sm::test
