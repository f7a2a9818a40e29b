// Contact shadows as drawn: a box resting on a floor darkens the floor round its foot, the
// same whether its shadow is baked (it stands still) or drawn over the view (it moves), and
// the baked one goes with it when it moves away. Each case draws in a child process: the
// software GL driver keeps allocations past the process's end (see ScreenshotTest).
#include "platform/backend/Renderer.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "platform/Camera.h"
#include "platform/Scenery.h"
#include "platform/Ui.h"
#include "platform/World.h"
#include "platform/backend/Window.h"
#include "support/DrawInChild.h"

namespace sm {
namespace {

constexpr glm::ivec2 kSize{320, 180};

struct Stage {
  Log log;
  std::unique_ptr<SaveStore> save = SaveStore::openInMemory();
  World world{{SM_TEST_CONTENT_DIR, save.get(), &log, nullptr, vec2(kSize), ""}};
  Window window;
  OffscreenTarget target;
  Renderer renderer;
  Camera* camera = nullptr;
  GameObject* box = nullptr;

  // False when this machine has no offscreen OpenGL ES 3.0.
  bool open() {
    log.setEcho(false);
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    WindowSetup setup;
    setup.hidden = true;
    setup.vsync = false;
    setup.width = kSize.x;
    setup.height = kSize.y;
    std::string error;
    if (!window.open(setup, &error) || !target.create(kSize, &error) ||
        !renderer.init(SM_TEST_CONTENT_DIR, &error))
      return false;
    GameObject& eye = world.createObject("Eye");
    eye.setPosition(vec3(0, 6, -3));
    eye.lookAt(vec3(0, 0, 0));
    camera = eye.add<Camera>();
    GameObject& floor = world.createObject("Floor");
    floor.setPosition(vec3(0, -0.05f, 0));
    floor.setLocalScale(vec3(20, 0.1f, 20));
    floor.add<MeshRenderer>()->color = vec4(0.8f, 0.8f, 0.8f, 1);
    box = &world.createObject("Box");
    box->setPosition(vec3(0, 0.25f, 0));
    box->setLocalScale(vec3(0.5f));
    box->add<MeshRenderer>()->color = vec4(0.9f, 0.3f, 0.2f, 1);
    return true;
  }

  // The colour at a point, in the frame just drawn.
  glm::ivec3 colourAt(vec3 point) {
    vec3 s = camera->worldToScreen(point);
    unsigned char pixel[4];
    glReadPixels(int(s.x), kSize.y - 1 - int(s.y), 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    return {pixel[0], pixel[1], pixel[2]};
  }
  // The floor's brightness (red channel) at a point on it.
  int floorAt(vec3 point) { return colourAt(point).x; }
  void draw(int frames) {
    for (int i = 0; i < frames; ++i) {
      target.bindForDrawing();
      renderer.render(world, kSize);
      target.resolveForReading();
    }
    glFinish();
  }
};

// Just beside the box's foot, in the soft edge of its shadow, and a place well clear of it.
const vec3 kBeside(0.3f, 0.0f, 0.0f), kAway(-1.5f, 0.25f, -0.5f), kHome(0.0f, 0.25f, 0.0f);

void shadowsFollowTheBox() {
  Stage stage;
  if (!stage.open()) _exit(test::kNoOffscreenGl);
  auto expect = [](bool ok, const char* what, int got, int want) {
    if (ok) return;
    std::fprintf(stderr, "%s: %d against %d\n", what, got, want);
    _exit(1);
  };
  stage.box->setPosition(kAway);
  stage.draw(1);
  const int bare = stage.floorAt(kBeside);
  // Put down beside the point: drawn over the view until it has stood still, then baked.
  stage.box->setPosition(kHome);
  stage.draw(1);
  const int drawn = stage.floorAt(kBeside);
  expect(drawn <= bare - 8, "shadow drawn beside the box, bare floor", drawn, bare);
  stage.draw(30);
  const int baked = stage.floorAt(kBeside);
  expect(std::abs(baked - drawn) <= 3, "baked shadow, drawn shadow", baked, drawn);
  // Taken away: the baked shadow goes with it.
  stage.box->setPosition(kAway);
  stage.draw(1);
  expect(std::abs(stage.floorAt(kBeside) - bare) <= 1, "floor where the box stood, bare floor",
         stage.floorAt(kBeside), bare);
  // Back for good: a thing that has moved is drawn as one that moves, and looks the same.
  stage.box->setPosition(kHome);
  stage.draw(30);
  expect(std::abs(stage.floorAt(kBeside) - baked) <= 3, "shadow of a box that moved, baked",
         stage.floorAt(kBeside), baked);
  GLenum error = glGetError();
  expect(error == GL_NO_ERROR, "GL error", int(error), GL_NO_ERROR);
  _exit(0);
}

TEST(RendererShadows, BakedAndDrawnShadowsLookAlikeAndFollowTheBox) {
  test::drawInChild(&shadowsFollowTheBox);
}

// A still thing's contact shadow is drawn only where something else is close under it: baked
// on the top it stands on, drawn a little over one (a good lying in a cart), and not at all
// for a thing hanging in the air or for the face of a hanging sign over the sign's own top.
void stillShadowsNeedSomethingUnder() {
  Stage stage;
  if (!stage.open()) _exit(test::kNoOffscreenGl);
  stage.box->setActive(false);
  stage.draw(1);
  const int bare = stage.renderer.stats().triangles;
  struct Case {
    const char* what;
    float y;        // the box's centre; it is 0.5 high, over a floor whose top is at 0
    bool onABoard;  // held by a hanging board whose top is just under it
    int shadows;    // drawn over the view, once it has stood still
  };
  const Case cases[] = {
      {"resting on the floor", 0.25f, false, 0},
      {"a little over the floor", 0.28f, false, 1},
      {"hanging in the air", 1.5f, false, 0},
      {"on the face of a hanging board", 1.5f, true, 0},
  };
  int boxTriangles = 0;
  for (const Case& c : cases) {
    // A new thing each time: one that moves after it was placed is a moving thing for good.
    GameObject& box = stage.world.createObject(c.what);
    box.setPosition(vec3(0, c.y, 0));
    box.setLocalScale(vec3(0.5f));
    box.add<MeshRenderer>()->color = vec4(0.9f, 0.3f, 0.2f, 1);
    GameObject* board = nullptr;
    if (c.onABoard) {
      board = &stage.world.createObject("Board");
      board->setPosition(vec3(0, c.y - 0.25f - 0.04f - 0.2f, 0));
      board->setLocalScale(vec3(2.0f, 0.4f, 0.1f));
      board->add<MeshRenderer>()->color = vec4(0.2f, 0.7f, 0.3f, 1);
      box.setParent(board);
    }
    stage.draw(30);
    const int triangles = stage.renderer.stats().triangles - bare;
    if (!boxTriangles) boxTriangles = triangles;  // the first casts none: it is baked
    const int shadows = (triangles - boxTriangles * (c.onABoard ? 2 : 1)) / 2;
    if (shadows != c.shadows) {
      std::fprintf(stderr, "%s: %d shadows drawn, %d wanted\n", c.what, shadows, c.shadows);
      _exit(1);
    }
    (board ? board : &box)->setActive(false);
  }
  _exit(glGetError() == GL_NO_ERROR ? 0 : 1);
}

TEST(RendererShadows, AStillThingsShadowIsDrawnOnlyOverSomethingCloseUnderIt) {
  test::drawInChild(&stillShadowsNeedSomethingUnder);
}

// Far and huge still things, as a scene may hold: a box standing 1e8 m out (a float counted
// cell by cell stops advancing there), a floor scaled 30000 times and a box 5 km wide. Each
// is drawn without filling memory, and the home box's shadow is baked as before.
void farAndHugeThingsDraw() {
  Stage stage;
  if (!stage.open()) _exit(test::kNoOffscreenGl);
  stage.box->setActive(false);
  stage.draw(1);
  const int bare = stage.floorAt(kBeside);
  stage.box->setActive(true);
  struct Case {
    const char* what;
    vec3 at, scale;
    MeshShape shape;
  };
  const Case cases[] = {
      {"a box at 1e8 m", vec3(1e8f, 0.25f, 0), vec3(0.5f), MeshShape::Box},
      {"a floor under it", vec3(1e8f, -0.05f, 0), vec3(20, 0.1f, 20), MeshShape::Box},
      {"a plane scaled 30000", vec3(0, -0.5f, 0), vec3(30000, 1, 30000), MeshShape::Plane},
      {"a box 5 km wide", vec3(0, -1.0f, 0), vec3(5000, 0.2f, 5000), MeshShape::Box},
      {"a box at infinity", vec3(INFINITY, 0.25f, 0), vec3(0.5f), MeshShape::Box},
  };
  for (const Case& c : cases) {
    GameObject& o = stage.world.createObject(c.what);
    o.setPosition(c.at);
    o.setLocalScale(c.scale);
    MeshRenderer* mr = o.add<MeshRenderer>();
    mr->shape = c.shape;
    mr->color = vec4(0.5f, 0.5f, 0.5f, 1);
  }
  stage.draw(30);
  const int baked = stage.floorAt(kBeside);
  if (baked > bare - 8) {
    std::fprintf(stderr, "baked shadow %d against bare floor %d\n", baked, bare);
    _exit(1);
  }
  _exit(glGetError() == GL_NO_ERROR ? 0 : 1);
}

TEST(RendererShadows, FarAndHugeThingsDrawWithinBounds) {
  test::drawInChild(&farAndHugeThingsDraw);
}

// A text of 5 MB, as a game could set one: drawn up to kLongestText, said once, in a frame
// that takes little memory (all of it laid out took 2.6 GB).
void aHugeTextIsDrawnCut() {
  Stage stage;
  if (!stage.open()) _exit(test::kNoOffscreenGl);
  GameObject& canvas = stage.world.createObject("Canvas");
  canvas.add<Canvas>();
  GameObject& note = stage.world.createObject("Note", &canvas);
  auto* rt = note.add<RectTransform>();
  rt->size = vec2(400, 100);
  auto* text = note.add<Text>();
  text->minFontSize = 8;
  // Two-byte characters, so the cut falls inside one unless it keeps them whole.
  for (int i = 0; i < (5 << 20) / 4; ++i) text->text += i % 2 ? "\xc3\xa9 " : "ab";
  text->text += "\xc3\xa9";
  struct rusage before, after;
  getrusage(RUSAGE_SELF, &before);
  stage.draw(2);
  getrusage(RUSAGE_SELF, &after);
  int told = 0;
  for (const std::string& line : stage.log.lines())
    told += line.find("\"Canvas/Note\": a text of") != std::string::npos;
  if (told != 1) {
    std::fprintf(stderr, "told %d times of the cut text\n", told);
    _exit(1);
  }
  if (after.ru_maxrss - before.ru_maxrss > 400 * 1024) {
    std::fprintf(stderr, "the frame took %ld kB more\n", after.ru_maxrss - before.ru_maxrss);
    _exit(1);
  }
  _exit(glGetError() == GL_NO_ERROR ? 0 : 1);
}

TEST(RendererText, AHugeTextIsDrawnCutShort) {
  test::drawInChild(&aHugeTextIsDrawnCut);
}

// What stands still is kept from frame to frame: a change to a still thing shows in the very
// next frame, as it would have in a frame drawn afresh.
void stillThingsChangeAtOnce() {
  Stage stage;
  if (!stage.open()) _exit(test::kNoOffscreenGl);
  // A shelf top beside the box, so a kept top that takes shadows is in the frame too.
  GameObject& shelf = stage.world.createObject("Shelf");
  shelf.setPosition(vec3(-1.5f, 0.1f, -0.5f));
  shelf.setLocalScale(vec3(1, 0.2f, 1));
  shelf.add<MeshRenderer>()->color = vec4(0.2f, 0.7f, 0.3f, 1);
  MeshRenderer* box = stage.box->get<MeshRenderer>();
  const vec3 top = kHome + vec3(0, 0.25f, 0), onShelf = vec3(-1.5f, 0.45f, -0.5f);
  struct Step {
    const char* what;
    std::function<void()> change;
    vec3 at;
    bool blue;  // the box, recoloured, or what is round it (grey floor, green shelf)
  };
  const Step steps[] = {
      {"recoloured", [&] { box->color = vec4(0.2f, 0.3f, 0.9f, 1); }, top, true},
      {"hidden", [&] { stage.box->setActive(false); }, top, false},
      {"shown again", [&] { stage.box->setActive(true); }, top, true},
      {"moved onto the shelf", [&] { stage.box->setPosition(onShelf - vec3(0, 0.25f, 0)); },
       onShelf, true},
      {"gone from where it stood", [] {}, top, false},
  };
  for (const Step& step : steps) {
    // Each change once what changes has stood still long enough to be kept.
    stage.draw(30);
    step.change();
    stage.draw(1);
    glm::ivec3 c = stage.colourAt(step.at);
    if ((c.z > c.x + 60) != step.blue) {
      std::fprintf(stderr, "%s: %d %d %d\n", step.what, c.x, c.y, c.z);
      _exit(1);
    }
  }
  _exit(glGetError() == GL_NO_ERROR ? 0 : 1);
}

TEST(RendererStill, AChangeToAStillThingShowsInTheNextFrame) {
  test::drawInChild(&stillThingsChangeAtOnce);
}

}  // namespace
}  // namespace sm
