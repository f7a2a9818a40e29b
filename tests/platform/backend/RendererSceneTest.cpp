// The capped 3D view: its size at the windows and pixel ratios players have, its smoothing,
// and a capped frame drawn as the uncapped one looks, scaled up over the whole frame.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/Camera.h"
#include "platform/Scenery.h"
#include "platform/World.h"
#include "platform/backend/Renderer.h"
#include "platform/backend/Window.h"
#include "support/DrawInChild.h"

namespace sm {
namespace {

// The wanted size is the frame times sceneRatio / pixelRatio, rounded to the nearest pixel on each
// axis, and a cap at or above the screen's own ratio leaves the frame as it is.
TEST(SceneSize, IsCappedAtTheRatioInTheFramesShape) {
  struct Case {
    const char* what;
    glm::ivec2 frame;
    float pixelRatio, sceneRatio;
    glm::ivec2 want;
  };
  // 2516 / 2.75 is 914.9 and comes out as 915, so cutting off the fraction would fail; 2321 * 2 /
  // 2.75 gives 1688. For the sliver, 1 / 4 would round to 0 and is held at 1. A zero or negative
  // frame, a cap of 0 and ratios that are NaN or infinite must all hand the frame back unchanged.
  const Case cases[] = {
      {"desktop at 1", {1280, 720}, 1.0f, 1.0f, {1280, 720}},
      {"phone 844x390 at 2.75", {2321, 1073}, 2.75f, 1.0f, {844, 390}},
      {"phone 915x412 at 2.75", {2516, 1133}, 2.75f, 1.0f, {915, 412}},
      {"phone raised to 2", {2321, 1073}, 2.75f, 2.0f, {1688, 780}},
      {"high-density desktop", {2560, 1440}, 2.0f, 1.0f, {1280, 720}},
      {"a cap above the screen's ratio", {1688, 780}, 2.0f, 4.0f, {1688, 780}},
      {"a cap equal to it", {1688, 780}, 2.0f, 2.0f, {1688, 780}},
      {"lowered below 1", {1280, 720}, 1.0f, 0.5f, {640, 360}},
      {"a sliver stays a pixel", {3, 1}, 4.0f, 1.0f, {1, 1}},
      {"no frame", {0, 0}, 2.75f, 1.0f, {0, 0}},
      {"a negative frame", {-4, 10}, 2.0f, 1.0f, {-4, 10}},
      {"no cap", {2321, 1073}, 2.75f, 0.0f, {2321, 1073}},
      {"a cap not a number", {2321, 1073}, 2.75f, NAN, {2321, 1073}},
      {"a ratio not a number", {2321, 1073}, NAN, 1.0f, {2321, 1073}},
      {"an endless ratio", {2321, 1073}, INFINITY, 1.0f, {2321, 1073}},
  };
  for (const Case& c : cases) {
    const glm::ivec2 got = sceneSize(c.frame, c.pixelRatio, c.sceneRatio);
    EXPECT_EQ(got.x, c.want.x) << c.what;
    EXPECT_EQ(got.y, c.want.y) << c.what;
  }
}

TEST(SceneSamples, SmoothOnlySmallViewsOnAGpu) {
  struct Case {
    const char* what;
    glm::ivec2 scene;
    bool software;
    int maxSamples, want;
  };
  // The size limit lies between 1280x720 (921,600 pixels, smoothed) and 1688x780 (1,316,640, not
  // smoothed). A driver offering 8 samples still gets 4, and one offering fewer gets what it has.
  const Case cases[] = {
      {"a phone's CSS size", {844, 390}, false, 4, 4},
      {"1280x720", {1280, 720}, false, 8, 4},
      {"drawn on the CPU", {844, 390}, true, 4, 0},
      {"a driver with two", {844, 390}, false, 2, 2},
      {"a driver with none", {844, 390}, false, 0, 0},
      {"a phone raised to 2", {1688, 780}, false, 4, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(sceneSamples(c.scene, c.software, c.maxSamples), c.want) << c.what;
}

// The frame is exactly twice the scene on both axes, so at a pixel ratio of 2 each scene pixel
// covers a 2x2 block of the frame.
constexpr glm::ivec2 kScene{320, 180}, kFrame{640, 360};

// A room's floor, a red box and a green one to its left (a picture turned over shows it).
struct Room {
  Log log;
  std::unique_ptr<SaveStore> save = SaveStore::openInMemory();
  // The world's setup takes pointers to the log and the save store, so both must be declared, and
  // thus built, before it.
  World world{{SM_TEST_CONTENT_DIR, save.get(), &log, nullptr, vec2(kFrame), ""}};
  Window window;
  Renderer renderer;

  bool open() {
    log.setEcho(false);
    // SDL picks its video driver when video starts, so this has to be set before the window opens.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    WindowSetup setup;
    setup.hidden = true;
    setup.vsync = false;
    std::string error;
    // The order matters: the renderer's setup needs the GL context that comes with the window, and
    // the || skips it when the window fails to open.
    if (!window.open(setup, &error) || !renderer.init(SM_TEST_CONTENT_DIR, &error)) return false;
    GameObject& eye = world.createObject("Eye");
    eye.setPosition(vec3(0, 4, -4));
    eye.lookAt(vec3(0, 0, 0));
    eye.add<Camera>()->background = vec4(0.2f, 0.3f, 0.8f, 1);
    auto thing = [&](const char* name, vec3 at, vec3 scale, vec4 colour) {
      GameObject& o = world.createObject(name);
      o.setPosition(at);
      o.setLocalScale(scale);
      o.add<MeshRenderer>()->color = colour;
    };
    // The floor is 0.1 thick and centred at -0.05, which puts its top at y 0, where the two unit
    // boxes centred at 0.5 stand.
    thing("Floor", vec3(0, -0.05f, 0), vec3(6, 0.1f, 6), vec4(0.8f, 0.8f, 0.8f, 1));
    thing("Red", vec3(0.8f, 0.5f, 0), vec3(1.0f), vec4(0.9f, 0.2f, 0.2f, 1));
    thing("Green", vec3(-1.2f, 0.5f, 1.0f), vec3(1.0f), vec4(0.2f, 0.8f, 0.3f, 1));
    return true;
  }

  // The frame drawn into a target of `size` on a screen of `pixelRatio`, read back top down.
  std::vector<unsigned char> draw(glm::ivec2 size, float pixelRatio) {
    OffscreenTarget target;
    std::string error;
    if (!target.create(size, &error)) return {};
    world.setScreenSize(vec2(size));
    // Both passes go into the same target, so the pixels read back are those of the second.
    for (int i = 0; i < 2; ++i) {
      target.bindForDrawing();
      renderer.render(world, size, pixelRatio);
    }
    target.resolveForReading();
    std::vector<unsigned char> pixels(size_t(size.x) * size.y * 4);
    glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
  }
};

void cappedFrameLooksAsUncapped() {
  Room room;
  if (!room.open()) _exit(test::kNoOffscreenGl);
  const std::vector<unsigned char> small = room.draw(kScene, 1.0f);
  const RenderStats straight = room.renderer.stats();
  const std::vector<unsigned char> big = room.draw(kFrame, 2.0f);
  const RenderStats capped = room.renderer.stats();
  // The pixel check alone would also pass if the big frame were drawn at full size, so the stats
  // must first show that both views were drawn at 320x180.
  if (straight.scene != kScene || capped.scene != kScene || capped.frame != kFrame) {
    std::fprintf(stderr, "drawn at %dx%d and %dx%d of %dx%d\n", straight.scene.x, straight.scene.y,
                 capped.scene.x, capped.scene.y, capped.frame.x, capped.frame.y);
    _exit(1);
  }
  // Every pixel of the scaled-up frame against the small one's under it, corners and edges
  // included: off by more than an edge's blend at few of them.
  int far = 0;
  // Halving the coordinates finds the small pixel underneath: (639, 359) maps to (319, 179). Alpha
  // is left out.
  for (int y = 0; y < kFrame.y; ++y)
    for (int x = 0; x < kFrame.x; ++x)
      for (int k = 0; k < 3; ++k) {
        const int a = big[(size_t(y) * kFrame.x + x) * 4 + k];
        const int b = small[(size_t(y / 2) * kScene.x + x / 2) * 4 + k];
        if (std::abs(a - b) > 40) ++far;
      }
  // The count is of colour channels, so one pixel can add three. The limit is 640 * 360 / 50 =
  // 4608 of the 691,200 compared.
  if (far > kFrame.x * kFrame.y / 50) {
    std::fprintf(stderr, "%d channels of the capped frame far from the uncapped\n", far);
    _exit(1);
  }
  _exit(glGetError() == GL_NO_ERROR ? 0 : 1);
}

TEST(SceneTarget, ACappedFrameIsTheUncappedOneScaledUpOverTheWholeFrame) {
  test::drawInChild(&cappedFrameLooksAsUncapped);
}

}  // namespace
}  // namespace sm
