// Bakes the text faces into content/fonts/ (the atlas picture and its glyph table), which
// the game reads at start. Run by scripts/bake_font.sh; a test checks the committed files
// are what this makes now.
//   bake_font CONTENT_DIR
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "platform/backend/FontBake.h"

namespace {

bool write(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), std::streamsize(bytes.size()));
  return bool(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: bake_font CONTENT_DIR\n";
    return 2;
  }
  const std::filesystem::path content = argv[1];
  sm::BakedFont font;
  std::string error;
  if (!sm::bakeFont(sm::kRegularFontPath, sm::kBoldFontPath, &font, &error)) {
    std::cerr << "bake_font: " << error << "\n";
    return 1;
  }
  std::filesystem::create_directories((content / sm::kFontPictureFile).parent_path());
  for (const auto& [file, bytes] : {std::pair{sm::kFontPictureFile, sm::encodeFontPicture(font)},
                                    std::pair{sm::kFontTableFile, sm::fontTableText(font)}}) {
    if (!write(content / file, bytes)) {
      std::cerr << "bake_font: cannot write " << (content / file).string() << "\n";
      return 1;
    }
    std::cout << (content / file).string() << ": " << bytes.size() << " bytes\n";
  }
  return 0;
}
