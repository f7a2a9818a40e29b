// The first frame of every store level, as the game loads it: the player and the walking
// view face the level's first goal (the cash machine in level 1, the cart in the others),
// and that goal is in the frame, clear of the joystick and every other part of the HUD.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/Camera.h"
#include "platform/Models.h"
#include "platform/Physics.h"
#include "platform/Scenery.h"
#include "platform/Ui.h"
#include "shopping/MainScript.h"
#include "support/StoreLevel.h"

namespace {

using sm::GameObject;
using sm::UiRect;
using sm::vec2;
using sm::vec3;
using sm::test::StoreLevel;

struct Goal {
  std::string name;
  std::vector<vec3> corners;  // world points that must all be seen
};

void addBox(Goal* goal, const GameObject& o, vec3 centre, vec3 half) {
  for (int c = 0; c < 8; ++c)
    goal->corners.push_back(
        o.transformPoint(centre + vec3((c & 1) ? half.x : -half.x, (c & 2) ? half.y : -half.y,
                                       (c & 4) ? half.z : -half.z)));
}

// Its own collider where it has one, else its model's parts.
void addObject(Goal* goal, const GameObject& o, sm::ModelLibrary& models) {
  if (const auto* box = o.get<sm::BoxCollider>()) {
    // A marker's trigger reaches high above the disc; the disc is what is seen.
    vec3 half = box->size * 0.5f;
    if (o.tag() == "Cart Indicator") half.y = 0.0f;
    addBox(goal, o, box->center, half);
    return;
  }
  const auto* mesh = o.get<sm::MeshRenderer>();
  ASSERT_NE(mesh, nullptr) << o.path();
  const sm::Model* model = models.get(mesh->model);
  ASSERT_NE(model, nullptr) << mesh->model;
  // Each part's own corners: one box round them all would reach past the model's outline.
  for (const sm::ModelPart& p : model->parts) {
    const vec3 half = 0.5f * p.scale;
    for (int c = 0; c < 8; ++c) {
      const vec3 d((c & 1) ? half.x : -half.x, (c & 2) ? half.y : -half.y,
                   (c & 4) ? half.z : -half.z);
      goal->corners.push_back(o.transformPoint(p.position + p.rotation * d));
    }
  }
}

// What the level sends the player to first, for every cart the shop could have given it.
std::vector<Goal> firstGoals(StoreLevel& s, int level) {
  MainScript& m = *s.find("Script Holder")->get<MainScript>();
  sm::ModelLibrary models(SM_TEST_CONTENT_DIR);
  std::vector<Goal> goals;
  if (level == 1) {
    Goal g{"the cash machine", {}};
    addObject(&g, *s.find("ATM/Machine"), models);
    goals.push_back(g);
    return goals;
  }
  EXPECT_EQ(m.Cartoriginal.size(), m.CartIndicators.size());
  for (size_t cart = 0; cart < m.Cartoriginal.size(); ++cart) {
    Goal g{"cart " + std::to_string(cart), {}};
    addObject(&g, *m.Cartoriginal[cart].get(), models);
    addObject(&g, *m.CartIndicators[cart].get(), models);
    goals.push_back(g);
  }
  return goals;
}

// The HUD the player plays under: the clock, the money, the buttons, the joystick and this
// level's list with its heading.
std::vector<std::string> hudPaths(int level) {
  std::vector<std::string> paths = {"Canvas/TimeText", "Canvas/EarningText", "Canvas/joystick",
                                    "Canvas/PauseButton", "Canvas/SettingButton"};
  if (level >= 2) {
    paths.push_back("Canvas/itemstext");
    paths.push_back("Canvas/listitems/Level " + std::to_string(level));
  }
  return paths;
}

bool overlaps(const UiRect& a, const UiRect& b) {
  return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

std::string rectText(const UiRect& r) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "(%.0f,%.0f)-(%.0f,%.0f)", r.min.x, r.min.y, r.max.x, r.max.y);
  return buf;
}

struct Shape {
  const char* name;
  vec2 size;
};

// The goal's rectangle on the canvas as the walking view draws it, or false when a corner
// is behind the camera.
bool onCanvas(StoreLevel& s, const sm::Camera& camera, const Goal& goal, UiRect* out) {
  const sm::Canvas& canvas = *s.find("Canvas")->get<sm::Canvas>();
  vec2 lo(1e30f), hi(-1e30f);
  for (const vec3& p : goal.corners) {
    const vec3 at = camera.worldToScreen(p);
    if (at.z <= 0.0f) return false;
    const vec2 c = sm::windowToCanvas(s.world(), canvas, vec2(at));
    lo = glm::min(lo, c);
    hi = glm::max(hi, c);
  }
  *out = UiRect{lo, hi};
  return true;
}

void expectGoalsFramed(StoreLevel& s, int level, const char* moment) {
  SCOPED_TRACE(moment);
  sm::Camera* camera = sm::mainCamera(s.world());
  ASSERT_NE(camera, nullptr);
  ASSERT_EQ(camera->gameObject().name(), "Main Camera");
  GameObject* player = s.world().findWithTag("Player");
  ASSERT_NE(player, nullptr);
  const sm::Canvas& canvas = *s.find("Canvas")->get<sm::Canvas>();
  const UiRect window = sm::windowInCanvas(s.world(), canvas);
  for (const Goal& goal : firstGoals(s, level)) {
    SCOPED_TRACE(goal.name);
    // Ahead of the player, not beside or behind it: within 70 degrees of its heading.
    vec3 centre(0.0f);
    for (const vec3& p : goal.corners) centre += p / float(goal.corners.size());
    vec3 to = centre - player->position();
    to.y = 0.0f;
    EXPECT_GT(glm::dot(glm::normalize(to), player->forward()), 0.34f) << "not ahead";
    UiRect seen;
    ASSERT_TRUE(onCanvas(s, *camera, goal, &seen)) << "behind the camera";
    // In the frame with a margin, where a finger does not hide it at the edge.
    const float edge = 24.0f;
    EXPECT_GE(seen.min.x, window.min.x + edge) << rectText(seen);
    EXPECT_GE(seen.min.y, window.min.y + edge) << rectText(seen);
    EXPECT_LE(seen.max.x, window.max.x - edge) << rectText(seen);
    EXPECT_LE(seen.max.y, window.max.y - edge) << rectText(seen);
    for (const std::string& path : hudPaths(level)) {
      GameObject* o = s.find(path);
      ASSERT_NE(o, nullptr) << path;
      const UiRect hud = sm::screenRect(*o);
      EXPECT_FALSE(overlaps(hud, seen))
          << path << " " << rectText(hud) << " covers " << goal.name << " " << rectText(seen);
    }
  }
}

TEST(LevelStartView, EveryLevelOpensOnItsFirstGoalClearOfTheHud) {
  const Shape shapes[] = {{"1280x720", {1280, 720}}, {"phone 844x390", {844, 390}}};
  for (int level = 1; level <= 20; ++level) {
    for (const Shape& shape : shapes) {
      SCOPED_TRACE("level " + std::to_string(level) + ", " + shape.name);
      StoreLevel s(level);
      ASSERT_TRUE(s.started);
      s.world().setScreenSize(shape.size);
      // The first frame, under the briefing, is the view the level is then played in.
      s.world().step(1.0f / 60.0f);
      expectGoalsFramed(s, level, "first frame");
      s.seconds(3);  // the briefing read
      ASSERT_TRUE(s.press("OkObjectiveButton"));
      s.seconds(0.5);
      expectGoalsFramed(s, level, "briefing closed");
    }
  }
}

// Each checkout view shows what is worked there clear of the HUD drawn over it: the scan
// view the belt's places, the glow and the register (not under the money, the clock or the
// buttons); the register view the register between the calculator and the priced list.
TEST(LevelStartView, TheCheckoutViewsFrameWhatIsWorkedClearOfTheHud) {
  const Shape shapes[] = {{"1280x720", {1280, 720}}, {"phone 844x390", {844, 390}}};
  for (const Shape& shape : shapes) {
    for (int level : {2, 20}) {
      SCOPED_TRACE("level " + std::to_string(level) + ", " + shape.name);
      StoreLevel s(level);
      ASSERT_TRUE(s.started);
      s.world().setScreenSize(shape.size);
      s.world().step(1.0f / 60.0f);
      sm::ModelLibrary models(SM_TEST_CONTENT_DIR);
      Goal reg{"the register", {}};
      addObject(&reg, *s.find("Store/Checkout Counter/Register"), models);
      Goal belt{"the belt and the glow", {}};
      for (int i = 1; i <= 5; ++i)
        addBox(&belt, *s.find("Checkout Places/counterpos" + std::to_string(i)), vec3(0, 0.12f, 0),
               vec3(0.12f));
      addObject(&belt, *s.find("Checkout Places/Scanning Glow"), models);
      const std::string top[] = {"Canvas/TimeText", "Canvas/EarningText", "Canvas/PauseButton",
                                 "Canvas/SettingButton"};
      const std::string list = "Canvas/priceitemslist/Level " + std::to_string(level);
      struct View {
        const char* camera;
        std::vector<const Goal*> goals;
        std::vector<std::string> hud;
      };
      std::vector<std::string> registerHud(std::begin(top), std::end(top));
      registerHud.push_back("Register Calculator");
      registerHud.push_back(list);
      const View views[] = {
          {"scanningmachinecamera", {&reg, &belt}, {std::begin(top), std::end(top)}},
          {"cashmachinecaemera", {&reg}, registerHud},
      };
      const sm::Canvas& canvas = *s.find("Canvas")->get<sm::Canvas>();
      const UiRect window = sm::windowInCanvas(s.world(), canvas);
      for (const View& v : views) {
        SCOPED_TRACE(v.camera);
        const sm::Camera* camera = s.find(v.camera)->get<sm::Camera>();
        ASSERT_NE(camera, nullptr);
        for (const Goal* goal : v.goals) {
          SCOPED_TRACE(goal->name);
          UiRect seen;
          ASSERT_TRUE(onCanvas(s, *camera, *goal, &seen));
          EXPECT_TRUE(seen.min.x >= window.min.x && seen.min.y >= window.min.y &&
                      seen.max.x <= window.max.x && seen.max.y <= window.max.y)
              << rectText(seen);
          for (const std::string& path : v.hud) {
            GameObject* o = s.find(path);
            ASSERT_NE(o, nullptr) << path;
            const UiRect hud = sm::screenRect(*o);
            EXPECT_FALSE(overlaps(hud, seen))
                << path << " " << rectText(hud) << " covers " << rectText(seen);
          }
        }
      }
    }
  }
}

}  // namespace
