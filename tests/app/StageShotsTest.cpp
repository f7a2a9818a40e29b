// Each stage of a store level as tests/screenshots/ plays it to a picture (the README's
// pictures come from the same scripts, scripts/take_screenshots.sh): the script's own
// checks hold (the panels clear of the good whose turn it is among them), and the picture
// is a scene, not a screen washed out in one colour.
#include <gtest/gtest.h>
#include <stb_image.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <unordered_map>
#include <vector>

#include "support/RunCommand.h"

namespace {

namespace fs = std::filesystem;

const fs::path kStages = fs::path(SM_TEST_FIXTURE_DIR).parent_path() / "screenshots";

std::vector<std::string> stageNames() {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(kStages))
    if (entry.path().extension() == ".txt") names.push_back(entry.path().stem().string());
  std::sort(names.begin(), names.end());
  return names;
}

std::string argsOf(const fs::path& script) {
  std::ifstream in(script);
  std::string first;
  std::getline(in, first);
  const std::string tag = "# args:";
  return first.rfind(tag, 0) == 0 ? first.substr(tag.size()) : "";
}

// The share of the picture's pixels in its commonest colour, each channel rounded to 16
// levels so that smoothed edges and gradients count with their colour.
double commonestShare(const unsigned char* rgba, int w, int h) {
  std::unordered_map<uint32_t, int> counts;
  int most = 0;
  for (int i = 0; i < w * h; ++i) {
    const unsigned char* p = rgba + 4 * i;
    uint32_t key = (p[0] >> 4) | ((p[1] >> 4) << 4) | ((p[2] >> 4) << 8);
    most = std::max(most, ++counts[key]);
  }
  return w * h > 0 ? double(most) / double(w * h) : 1.0;
}

class StageShot : public ::testing::TestWithParam<std::string> {};

TEST_P(StageShot, ScriptHoldsAndThePictureIsNotMostlyOneColour) {
  const std::string name = GetParam();
  const fs::path dir =
      fs::path(::testing::TempDir()) / ("stage-" + name + "-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const fs::path png = dir / (name + ".png");
  // The software GL driver keeps allocations past the process's end; see ScreenshotTest.
  sm::test::Outcome r = sm::test::runCommand(
      "ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" " + std::string(SM_BINARY) +
      " --screenshot " + png.string() + " --save " + (dir / "save.db").string() + " --fresh-save" +
      argsOf(kStages / (name + ".txt")) + " --script " + (kStages / (name + ".txt")).string());
  if (r.status != 0 && (r.output.find("cannot open a window") != std::string::npos ||
                        r.output.find("OpenGL ES 3.0") != std::string::npos)) {
    fs::remove_all(dir);
    GTEST_SKIP() << "no OpenGL ES 3.0 context here: " << r.output;
  }
  ASSERT_EQ(r.status, 0) << r.output;
  int w = 0, h = 0, channels = 0;
  unsigned char* data = stbi_load(png.string().c_str(), &w, &h, &channels, 4);
  ASSERT_NE(data, nullptr) << "no picture at " << png;
  const double share = commonestShare(data, w, h);
  stbi_image_free(data);
  fs::remove_all(dir);
  EXPECT_LE(share, 0.7) << name << ": one colour covers " << share * 100 << "% of the picture";
}

INSTANTIATE_TEST_SUITE_P(Stages, StageShot, ::testing::ValuesIn(stageNames()),
                         [](const auto& info) {
                           // A test's name takes letters, digits and _ only.
                           std::string name = info.param;
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name;
                         });

}  // namespace
