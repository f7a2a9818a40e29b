// A picked good's icon flies from the good on the screen to its row of the list, at any
// frame rate, and the row pops as it lands.
#include "shopping/ListFlight.h"

#include <gtest/gtest.h>

#include "platform/Camera.h"
#include "platform/Ui.h"
#include "platform/World.h"
#include "support/TestWorld.h"

namespace {

using sm::GameObject;

// The smallest scene a flight can start in: a camera looking along +z from z = -5, and a list row
// holding an icon that in turn holds the picture. The tests reach these by child index, so the
// nesting must stay as it is.
struct ListRig {
  ListRig() {
    GameObject& cam = q.world.createObject("Main Camera");
    cam.setTag("MainCamera");
    cam.add<sm::Camera>();
    cam.setPosition(sm::vec3(0, 1.5f, -5));
    GameObject& canvas = q.world.createObject("Canvas");
    canvas.add<sm::Canvas>();
    row = &q.world.createObject("Red Milk Image", &canvas);
    auto* r = row->add<sm::RectTransform>();
    r->anchor = sm::vec2(1.0f, 0.5f);
    r->position = sm::vec2(-170, -70);
    r->size = sm::vec2(300, 58);
    GameObject& icon = q.world.createObject("Icon", row);
    auto* i = icon.add<sm::RectTransform>();
    i->anchor = sm::vec2(0.0f, 0.5f);
    i->position = sm::vec2(26, 0);
    i->size = sm::vec2(40, 40);
    icon.add<sm::Image>()->cornerRadius = 10;
    GameObject& picture = q.world.createObject("Picture", &icon);
    picture.add<sm::RectTransform>()->size = sm::vec2(36, 36);
    picture.add<sm::Image>()->sprite = "model:red_milk";
  }
  sm::test::QuietWorld q;
  GameObject* row = nullptr;
};

TEST(ListFlight, TheIconFliesFromTheGoodOntoItsRowWhichPopsAtAnyFrameRate) {
  for (int fps : {15, 60, 1000}) {
    SCOPED_TRACE(testing::Message() << fps << " fps");
    ListRig rig;
    ListFlight* flight = ListFlight::launch(rig.q.world, *rig.row, sm::vec3(0, 1, 0));
    ASSERT_NE(flight, nullptr);
    // The reference reads as null once the flight's object is gone, which is how the loop below
    // sees the landing. The plain flight pointer must not be used after that loop.
    const sm::ObjectRef icon(&flight->gameObject());
    const sm::UiRect target = sm::screenRect(*rig.row->child(0));
    // The path is pinned at both ends: time 0 gives the starting point and the full duration gives
    // the centre of the row's icon.
    EXPECT_NEAR(glm::distance(flight->centreAt(0), flight->from), 0.0f, 0.01f);
    EXPECT_NEAR(glm::distance(flight->centreAt(flight->seconds), target.center()), 0.0f, 0.01f);
    // The flying icon must not catch touches meant for what lies under it.
    EXPECT_FALSE(flight->gameObject().get<sm::Image>()->raycastTarget);
    ASSERT_EQ(flight->gameObject().childCount(), 1u);  // the good's picture on its backing
    EXPECT_EQ(flight->gameObject().child(0)->get<sm::Image>()->sprite, "model:red_milk");
    // Leaves from the middle of the screen, where the camera sees the good.
    EXPECT_NEAR(flight->from.x, 640.0f, 1.0f);

    const float dt = 1.0f / float(fps);
    float t = 0;
    // The two second cap ends the loop if the icon never lands, so that the check below fails
    // instead of the test hanging.
    while (icon.get() && t < 2.0f) {
      rig.q.world.step(dt);
      t += dt;
    }
    EXPECT_FALSE(icon.get()) << "the flight never ends";
    // The landing can only be seen on a whole step, so the tolerance grows with it: about 0.134 s
    // at 15 fps, but 0.003 s at 1000 fps.
    EXPECT_NEAR(t, 0.55f, 2 * dt + 0.001f);
    EXPECT_GT(rig.row->localScale().x, 1.05f);  // the pop, settling
    // Half a second in a single step outlasts the pop, and the scale must come back to exactly 1
    // instead of overshooting.
    rig.q.world.step(0.5f);
    EXPECT_FLOAT_EQ(rig.row->localScale().x, 1.0f);
  }
}

TEST(ListFlight, NoFlightFromBehindTheCameraOrWithoutAPicture) {
  ListRig rig;
  // The camera stands at z = -5 and looks along +z, so a good at z = -10 is behind it.
  EXPECT_EQ(ListFlight::launch(rig.q.world, *rig.row, sm::vec3(0, 1, -10)), nullptr);
  // Removes the picture inside the icon, then steps the world so the removal has taken effect. The
  // good is back at the point that launches in the test above, so only the missing picture can
  // explain the null.
  rig.q.world.destroy(rig.row->child(0)->child(0));
  rig.q.world.step(0.01f);
  EXPECT_EQ(ListFlight::launch(rig.q.world, *rig.row, sm::vec3(0, 1, 0)), nullptr);
}

}  // namespace
