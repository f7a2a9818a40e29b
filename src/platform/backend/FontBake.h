// Bakes the game's text faces from their outlines into the signed-distance atlas the game
// reads from content/fonts/. Only the bake tool (tools/bake_font.cpp) and the test that
// checks the committed files against a new bake link it; the game never rasterises a glyph.
#pragma once

#include <string>

#include "platform/backend/Font.h"

namespace sm {

// The faces the game's text is set in (Debian's fonts-dejavu-core).
inline constexpr const char* kRegularFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
inline constexpr const char* kBoldFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// Both faces' glyphs (printable Latin-1, the typographic marks and arrows the content uses)
// and their kerning into one atlas, cut to the power of two of rows the glyphs fill. False with a
// message naming a font file that is missing or not TrueType, or when the glyphs outgrow the atlas.
bool bakeFont(const std::string& regularPath, const std::string& boldPath, BakedFont* out,
              std::string* error);
// The atlas as the bytes of a grey PNG file.
std::string encodeFontPicture(const BakedFont& font);

}  // namespace sm
