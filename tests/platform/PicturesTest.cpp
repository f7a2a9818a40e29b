// Picture names and files: what a name stands for, the headless check of a PNG's make-up,
// the backend's decoding, and every picture the shipped content names.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>

#include "platform/ContentFiles.h"
#include "platform/Pictures.h"
#include "platform/backend/PictureAtlas.h"

namespace {

namespace fs = std::filesystem;
const fs::path kFixture = SM_TEST_FIXTURE_DIR "/broken";

// Fails the running test but still returns when the file cannot be read, since ASSERT_TRUE would
// need a void function.
std::string fixtureBytes(const std::string& file) {
  std::string bytes, error;
  EXPECT_TRUE(sm::readContentText(kFixture, file, &bytes, &error)) << error;
  return bytes;
}

TEST(Pictures, NamesStandForAFileOrAModelIcon) {
  struct Case {
    const char* name;
    sm::PictureKind kind;
    const char* file;
    const char* model;
  };
  // An empty name is valid and stands for no picture. Otherwise the file is the name between
  // pictures/ and .png, while the prefix model: gives a model and no file.
  const Case good[] = {{"", sm::PictureKind::None, "", ""},
                       {"coin", sm::PictureKind::File, "pictures/coin.png", ""},
                       {"icons/pause", sm::PictureKind::File, "pictures/icons/pause.png", ""},
                       {"model:red_milk", sm::PictureKind::ModelIcon, "", "red_milk"}};
  for (const Case& c : good) {
    sm::PictureRef ref;
    std::string error;
    ASSERT_TRUE(sm::parsePictureName(c.name, &ref, &error)) << c.name << ": " << error;
    EXPECT_EQ(ref.kind, c.kind) << c.name;
    EXPECT_EQ(ref.file, c.file);
    EXPECT_EQ(ref.model, c.model);
  }
  // Nothing reaches out of the pictures folder.
  for (const char* bad :
       {"../scenes/x", "/etc/x", "icons//pause", "icons/", "Coin", "a.png", "model:"}) {
    // Some are refused for their form: an empty part between or after slashes, a capital, an
    // extension, which parsing adds by itself, and a prefix with no model behind it.
    sm::PictureRef ref;
    std::string error;
    EXPECT_FALSE(sm::parsePictureName(bad, &ref, &error)) << bad;
    EXPECT_FALSE(error.empty()) << bad;
  }
}

TEST(Pictures, APngIsCheckedWholeWithoutDecodingIt) {
  const std::string good = fixtureBytes("pictures/good.png");
  sm::PngHeader header;
  std::string error;
  ASSERT_TRUE(sm::checkPng(good, &header, &error)) << error;
  EXPECT_EQ(header.width, 4);
  EXPECT_EQ(header.height, 2);
  EXPECT_EQ(header.colourType, 6);

  std::string flipped = good;
  flipped[45] ^= 0x10;  // a byte of the picture data
  // The end chunk has no data, so it is 12 bytes: length, type and checksum.
  std::string noEnd = good.substr(0, good.size() - 12);
  std::string huge = good;
  // Turns the width of 4 into 0x7f000004. The error expected for it is about the checksum, not
  // about the size.
  huge[16] = 0x7f;  // width's top byte
  // Cutting 20 bytes takes the 12 of the end chunk and 8 of the one before it; the first 30 bytes
  // stop 3 short of the end of IHDR, at 33.
  const std::pair<std::string, const char*> cases[] = {
      {"", "not a PNG file"},
      {"GIF89a and more", "not a PNG file"},
      {good.substr(0, 30), "cut off in chunk IHDR"},
      {good.substr(0, good.size() - 20), "cut off in chunk IDAT"},
      {noEnd, "cut off before its end chunk"},
      {flipped, "IDAT checksum does not match"},
      {huge, "IHDR checksum does not match"},
  };
  for (const auto& [bytes, why] : cases) {
    EXPECT_FALSE(sm::checkPng(bytes, &header, &error)) << why;
    EXPECT_EQ(error, why);
  }
}

TEST(Pictures, TheCatalogueNamesTheFileOfAPictureThatIsNotThere) {
  sm::PictureCatalogue pictures(kFixture);
  EXPECT_EQ(pictures.check(""), "");
  EXPECT_EQ(pictures.check("good"), "");
  // rfind with start 0 tests for a prefix; what follows it is the reason and is left open.
  EXPECT_EQ(pictures.check("icons/gone")
                .rfind("picture \"icons/gone\": pictures/icons/gone.png: cannot read", 0),
            0u)
      << pictures.check("icons/gone");
  EXPECT_EQ(pictures.check("broken"),
            "picture \"broken\": pictures/broken.png: cut off in chunk IDAT");
  EXPECT_NE(pictures.check("model:no_such").find("models/no_such.json"), std::string::npos)
      << pictures.check("model:no_such");
  sm::PictureCatalogue shipped(SM_TEST_CONTENT_DIR);
  EXPECT_EQ(shipped.check("model:red_milk"), "");
}

TEST(Pictures, TheBackendDecodesAGoodPictureAndNamesTheFileOfABadOne) {
  sm::DecodedPicture picture;
  std::string error;
  ASSERT_TRUE(sm::loadPicture(kFixture, "good", &picture, &error)) << error;
  ASSERT_EQ(picture.width, 4);
  ASSERT_EQ(picture.height, 2);
  // Four pixels of four bytes: red, green, blue and white. The white has alpha 128 and still 255
  // in its colours, so they are not multiplied by alpha.
  const std::vector<unsigned char> topRow = {255, 0, 0,   255, 0,   255, 0,   255,
                                             0,   0, 255, 255, 255, 255, 255, 128};
  EXPECT_EQ(std::vector<unsigned char>(picture.rgba.begin(), picture.rgba.begin() + 16), topRow);
  // The same text as from the catalogue, so a bad file reads alike in the headless check and the
  // backend.
  EXPECT_FALSE(sm::loadPicture(kFixture, "broken", &picture, &error));
  EXPECT_EQ(error, "picture \"broken\": pictures/broken.png: cut off in chunk IDAT");
  EXPECT_FALSE(sm::loadPicture(kFixture, "gone", &picture, &error));
  EXPECT_EQ(error.rfind("picture \"gone\": pictures/gone.png: cannot read", 0), 0u) << error;
  // Sound in its make-up but not a picture stb can read: the decoder's reason is passed on.
  EXPECT_FALSE(sm::decodePng(std::string(8, 'x'), &picture, &error));
  EXPECT_EQ(error.rfind("not a readable PNG (", 0), 0u) << error;
}

// Every picture name anywhere in the shipped content, scenes and prefabs alike, is there and
// decodes; every PNG kept in content/pictures/ decodes too.
TEST(Pictures, EveryPictureTheContentNamesIsThere) {
  sm::PictureCatalogue pictures(SM_TEST_CONTENT_DIR);
  std::set<std::string> named;
  // A std::function, because the lambda has to call itself by name.
  std::function<void(const nlohmann::json&)> walk = [&](const nlohmann::json& j) {
    if (j.is_object()) {
      if (j.contains("sprite") && j["sprite"].is_string()) named.insert(j["sprite"]);
      for (auto& [k, v] : j.items()) walk(v);
    } else if (j.is_array()) {
      for (const nlohmann::json& v : j) walk(v);
    }
  };
  const fs::path root = SM_TEST_CONTENT_DIR;
  // Files right inside a models folder are left out. A file that does not parse throws and so
  // fails the test.
  for (const auto& entry : fs::recursive_directory_iterator(root))
    if (entry.path().extension() == ".json" && entry.path().parent_path().filename() != "models")
      walk(nlohmann::json::parse(std::ifstream(entry.path())));
  // An empty sprite means no picture and must not count towards the 20 below.
  named.erase("");
  // Without a lower bound the test would pass if the walk found nothing.
  EXPECT_GE(named.size(), 20u) << "the content names hardly any pictures";
  for (const std::string& name : named) EXPECT_EQ(pictures.check(name), "") << name;
  int files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(root / "pictures")) {
    if (entry.path().extension() != ".png") continue;
    // Turns the path back into a name: pictures/icons/pause.png gives icons/pause.
    std::string name = fs::relative(entry.path(), root / "pictures").replace_extension().string();
    sm::DecodedPicture picture;
    std::string error;
    EXPECT_TRUE(sm::loadPicture(root, name, &picture, &error)) << error;
    ++files;
  }
  EXPECT_GE(files, 10);
}

}  // namespace
