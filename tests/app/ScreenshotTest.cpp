// The executable draws the store level offscreen and saves it: a real picture of the game,
// with a HUD over a lit 3D view, not a blank or a single clear colour.
#include <gtest/gtest.h>

#include <stb_image.h>
#include <sys/wait.h>
#include <nlohmann/json.hpp>
#include "support/RunCommand.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

namespace {

namespace fs = std::filesystem;

using sm::test::Outcome;

Outcome runBinary(const std::string& args, const std::string& envPrefix = "") {
  // The software GL driver keeps allocations it never frees past the process's end; in a
  // sanitizer build the leak check would fail the run on the driver's account, not ours.
  // Our own leaks are caught by every other test, the headless game runs included.
  return sm::test::runCommand("ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" " +
                              envPrefix + " " + std::string(SM_BINARY) + " " + args);
}

struct Picture {
  int w = 0, h = 0;
  std::vector<uint32_t> pixels;
  // Distinct colours in a band of rows, each channel rounded to 16 levels so that the
  // smoothing of edges does not count as variety.
  size_t colours(int y0, int y1) const {
    std::set<uint32_t> seen;
    for (int y = y0; y < y1; ++y)
      for (int x = 0; x < w; ++x) seen.insert(pixels[size_t(y) * w + x] & 0xf0f0f0u);
    return seen.size();
  }
};

class Screenshot : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::path(::testing::TempDir()) / ("shot-" + std::to_string(::getpid()));
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  // Plays the store level with the script and loads what it saved; skips without GLES 3.
  bool shoot(const std::string& script, Picture* out) {
    fs::path scriptFile = dir / "script.txt", png = dir / "shot.png";
    std::ofstream(scriptFile) << script;
    Outcome r = runBinary("--screenshot " + png.string() +
                          " --scene \"Customer Mode\" --level 2 --fresh-save --save " +
                          (dir / "save.db").string() + " --script " + scriptFile.string());
    if (r.status != 0 && (r.output.find("cannot open a window") != std::string::npos ||
                          r.output.find("OpenGL ES 3.0") != std::string::npos)) {
      skipped = r.output;
      return false;
    }
    EXPECT_EQ(r.status, 0) << r.output;
    lastOutput = r.output;
    int channels = 0;
    unsigned char* data = stbi_load(png.string().c_str(), &out->w, &out->h, &channels, 4);
    EXPECT_NE(data, nullptr) << "no picture at " << png << "\n" << r.output;
    if (!data) return false;
    out->pixels.resize(size_t(out->w) * out->h);
    std::memcpy(out->pixels.data(), data, out->pixels.size() * 4);
    stbi_image_free(data);
    return true;
  }
  fs::path dir;
  std::string skipped;
  std::string lastOutput;
};

TEST_F(Screenshot, StoreLevelShowsHudOverLitStore) {
  Picture pic;
  // The level fades in from black over its first three seconds.
  if (!shoot("wait 0.3\npress OkObjectiveButton\nwait 3\n", &pic)) {
    if (!skipped.empty()) GTEST_SKIP() << "no OpenGL ES 3.0 context here: " << skipped;
    return;
  }
  ASSERT_EQ(pic.w, 1280);
  ASSERT_EQ(pic.h, 720);
  EXPECT_GT(pic.colours(0, pic.h), 1u) << "the picture is one colour";
  EXPECT_GE(pic.colours(0, 110), 6u) << "the HUD band is nearly plain";
  EXPECT_GE(pic.colours(250, 470), 12u) << "the 3D view is nearly plain";
}

TEST_F(Screenshot, ObjectivePanelCoversTheMiddle) {
  // The panel opens over play: its middle is the panel's light face with dark text on it,
  // half a second in (the level's fade from black draws under it) as much as later.
  for (const char* when : {"0.5", "3.2"}) {
    SCOPED_TRACE(when);
    Picture pic;
    if (!shoot(std::string("wait ") + when + "\nexpect shown Objectivescreen\n", &pic)) {
      if (!skipped.empty()) GTEST_SKIP() << "no OpenGL ES 3.0 context here: " << skipped;
      return;
    }
    uint32_t centre = pic.pixels[size_t(pic.h / 2 - 100) * pic.w + pic.w / 2 - 300];
    int r = centre & 0xff, g = (centre >> 8) & 0xff, b = (centre >> 16) & 0xff;
    EXPECT_GT(std::min({r, g, b}), 220)
        << "panel face expected near white, got " << r << "," << g << "," << b;
    EXPECT_GE(pic.colours(pic.h / 2 - 60, pic.h / 2 + 60), 4u) << "no text on the panel";
  }
}

// The good's icon on the shopping list is drawn from its model: shaded, with edges, not a
// swatch of one colour. The scenario says where the icon is on the screen.
TEST_F(Screenshot, AGoodsIconOnTheListIsAPictureOfTheGood) {
  Picture pic;
  if (!shoot("wait 0.3\npress OkObjectiveButton\nwait 3\n"
             "inspect \"Red Milk Image/Icon/Picture\"\n",
             &pic)) {
    if (!skipped.empty()) GTEST_SKIP() << "no OpenGL ES 3.0 context here: " << skipped;
    return;
  }
  size_t at = lastOutput.find("{\"activeSelf\"");
  ASSERT_NE(at, std::string::npos) << lastOutput;
  nlohmann::json seen =
      nlohmann::json::parse(lastOutput.substr(at, lastOutput.find('\n', at) - at));
  ASSERT_TRUE(seen["shown"].get<bool>());
  int x0 = seen["rect"][0], y0 = seen["rect"][1], x1 = seen["rect"][2], y1 = seen["rect"][3];
  ASSERT_GT(x1 - x0, 20);
  ASSERT_TRUE(x0 >= 0 && y0 >= 0 && x1 <= pic.w && y1 <= pic.h) << seen.dump();
  std::set<uint32_t> colours;
  std::map<uint32_t, int> count;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      uint32_t c = pic.pixels[size_t(y) * pic.w + x] & 0xf0f0f0u;
      colours.insert(c);
      ++count[c];
    }
  int most = 0;
  for (auto& [c, n] : count) most = std::max(most, n);
  const int area = (x1 - x0) * (y1 - y0);
  EXPECT_GE(colours.size(), 12u) << "the icon is nearly one colour";
  EXPECT_LT(most, area * 7 / 10) << "one colour covers most of the icon";
}

}  // namespace

namespace {

TEST(Window, WithoutADisplayTheGameSaysSoAndStops) {
  // Neither an unreachable display nor the fallback to drawing nowhere may leave a game
  // running out of sight.
  for (const char* env : {"SDL_VIDEODRIVER=x11 DISPLAY=:99", "SDL_VIDEODRIVER= DISPLAY="}) {
    SCOPED_TRACE(env);
    Outcome r = runBinary("--seconds 0.1", std::string("env -u WAYLAND_DISPLAY ") + env);
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.output.find("cannot open a window"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("--headless"), std::string::npos) << r.output;
  }
}

}  // namespace
