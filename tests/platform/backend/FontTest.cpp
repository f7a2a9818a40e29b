#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/backend/Font.h"
#include "platform/backend/FontBake.h"

namespace sm {
namespace {

const std::filesystem::path kContent = SM_TEST_CONTENT_DIR;

void writeFile(const std::filesystem::path& path, const std::string& bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

// The committed atlas is what the baker makes from the fonts now, texel for texel and
// number for number, so the two cannot drift apart.
TEST(Font, CommittedAtlasIsWhatTheBakerMakes) {
  BakedFont baked, committed;
  std::string error;
  ASSERT_TRUE(bakeFont(kRegularFontPath, kBoldFontPath, &baked, &error)) << error;
  ASSERT_TRUE(readBakedFont(kContent, &committed, &error)) << error;
  const char* fix = "; run scripts/bake_font.sh and commit content/fonts/";
  EXPECT_EQ(fontTableText(committed), fontTableText(baked)) << kFontTableFile << fix;
  ASSERT_EQ(committed.pixels.size(), baked.pixels.size()) << kFontPictureFile << fix;
  EXPECT_TRUE(committed.pixels == baked.pixels) << kFontPictureFile << fix;
  // The table reads back as it was written, and the faces hold what the text needs.
  BakedFont again = committed;
  ASSERT_TRUE(parseFontTable(fontTableText(baked), &again, &error)) << error;
  EXPECT_EQ(fontTableText(again), fontTableText(baked));
  std::array<Face, 2> faces;
  facesOf(committed, &faces);
  for (const Face& face : faces) {
    for (uint32_t cp : {uint32_t('A'), 0x20acu, 0x2605u, 0x2199u}) {
      const Glyph* g = face.glyph(cp);
      ASSERT_TRUE(g && g->size.x > 0 && g->advance > 0) << "codepoint " << cp;
    }
    EXPECT_EQ(face.glyph(0x4e00), face.glyph('?'));  // not baked: drawn as "?"
    EXPECT_LT(face.kern('A', 'V'), 0.0f);            // kerning pairs came through
    EXPECT_EQ(face.kern('A', 0x4e00), 0.0f);
    EXPECT_NEAR(face.capHeight, 0.73f, 0.02f);
  }
}

// A damaged or missing baked file stops the renderer with the file named.
TEST(Font, DamagedBakedFilesAreRefusedNamingTheFile) {
  std::string table, picture, error;
  {
    std::ifstream t(kContent / kFontTableFile, std::ios::binary),
        p(kContent / kFontPictureFile, std::ios::binary);
    table.assign(std::istreambuf_iterator<char>(t), {});
    picture.assign(std::istreambuf_iterator<char>(p), {});
  }
  ASSERT_FALSE(table.empty());
  ASSERT_FALSE(picture.empty());
  const std::string glyphA = "[65, ";
  const size_t at = table.find(glyphA);
  ASSERT_NE(at, std::string::npos);
  std::string outside = table;
  outside.replace(at, glyphA.size(), "[65, 99999, ");
  std::string wrongSize = table;
  const std::string atlasSize = "\"atlas\": [2048, ";
  ASSERT_NE(wrongSize.find(atlasSize), std::string::npos);
  wrongSize.insert(wrongSize.find(atlasSize) + atlasSize.size(), "1");  // 512 rows: 1512
  struct Case {
    const char* what;
    std::string table, picture;  // empty: the file is missing
    const char* file;
    const char* says;
  };
  const Case cases[] = {
      {"no table", "", picture, kFontTableFile, "cannot"},
      {"no picture", table, "", kFontPictureFile, "cannot"},
      {"table cut off", table.substr(0, table.size() / 2), picture, kFontTableFile, ""},
      {"glyph outside the atlas", outside, picture, kFontTableFile, "outside the atlas"},
      {"picture of another size", wrongSize, picture, kFontPictureFile, "where"},
      {"picture cut off", table, picture.substr(0, picture.size() / 2), kFontPictureFile, ""},
  };
  for (const Case& c : cases) {
    const auto dir = std::filesystem::path(::testing::TempDir()) / "font-content";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "fonts");
    if (!c.table.empty()) writeFile(dir / kFontTableFile, c.table);
    if (!c.picture.empty()) writeFile(dir / kFontPictureFile, c.picture);
    BakedFont font;
    error.clear();
    EXPECT_FALSE(readBakedFont(dir, &font, &error)) << c.what;
    EXPECT_NE(error.find(c.file), std::string::npos) << c.what << ": " << error;
    EXPECT_NE(error.find(c.says), std::string::npos) << c.what << ": " << error;
  }
}

// A text that shrinks to fit, from sizes a float cannot step down by one (1e8) or that are
// no number at all: the fit ends, at a size that fits or at the smallest.
TEST(Font, FittingEndsFromAnySize) {
  struct Case {
    float size, fitsBelow, want;  // want 0: any size that fits
  };
  const Case cases[] = {
      {40, 30, 30},        // stepped down by whole sizes
      {1e8f, 30, 30},      // halved past the 256th step, then stepped
      {INFINITY, 30, 10},  // the smallest
      {3e38f, 1e30f, 0},   // a halving that fits
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    int tries = 0;
    auto linesAt = [&](float px) {
      ++tries;
      // One line as wide as the size: it fits a box when the size is at most fitsBelow.
      return std::vector<TextLine>{{0, 1, px > c.fitsBelow ? 1e9f : 1.0f}};
    };
    const float got = fittedSize(linesAt, c.size, 10, vec2(100, 1e38f));
    EXPECT_LE(got, c.fitsBelow);
    EXPECT_GE(got, 10.0f);
    EXPECT_LT(tries, 2000);
    if (c.want > 0) {
      EXPECT_EQ(got, c.want);
    }
  }
}

}  // namespace
}  // namespace sm
