// What a wall hides: shapes wholly behind it are hidden, anything that could show a pixel
// past its edge, over its top or in front of it is not, and a box the camera stands in hides
// nothing. No GL: the buffer works on matrices alone.
#include "platform/backend/OcclusionBuffer.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

namespace sm::render {
namespace {

const vec3 kEye(0, 2, 0);

// Looking along +z from kEye, as the game's cameras project.
glm::mat4 view() {
  return glm::perspectiveLH_NO(glm::radians(55.0f), 16.0f / 9.0f, 0.1f, 100.0f) *
         glm::lookAtLH(kEye, kEye + vec3(0, 0, 1), vec3(0, 1, 0));
}

glm::mat4 place(vec3 at, vec3 scale) {
  return glm::scale(glm::translate(glm::mat4(1.0f), at), scale);
}

// 8 m wide, 6 m high (y -1 to 5), its front face 9.9 m ahead. The w slots carry the
// renderer's own data, which must not bend the box.
glm::mat4 wall() {
  glm::mat4 m = place({0, 2, 10}, {8, 6, 0.2f});
  m[0].w = 3.0f;
  m[1].w = 0.4f;
  m[2].w = 0.1f;
  return m;
}

TEST(OcclusionBuffer, HidesOnlyWhatIsWhollyBehindAWall) {
  OcclusionBuffer buffer;
  buffer.begin(view());
  ASSERT_TRUE(buffer.addBox(wall()));
  struct Case {
    const char* what;
    MeshShape shape;
    glm::mat4 model;
    bool hidden;
  };
  const Case cases[] = {
      {"well behind", MeshShape::Box, place({0, 2, 15}, vec3(1)), true},
      {"close behind", MeshShape::Box, place({0, 2, 10.7f}, vec3(1)), true},
      {"a sphere low down behind", MeshShape::Sphere, place({1, 0, 14}, vec3(0.5f)), true},
      // The wall's edge falls at about x 5.9 that far back.
      {"peeking past its edge", MeshShape::Box, place({6.3f, 2, 15}, vec3(1)), false},
      {"in front", MeshShape::Box, place({0, 2, 5}, vec3(1)), false},
      {"the wall itself", MeshShape::Box, wall(), false},
      // Reaches y 6.6, over the wall's top (about 6.45 there); a box so scaled would not.
      {"a cylinder's top over it", MeshShape::Cylinder, place({0, 5.6f, 15}, {0.5f, 1, 0.5f}),
       false},
      {"cut by the near plane", MeshShape::Box, place({0, 2, 0.05f}, vec3(0.3f)), false},
      // Its corners land far past any int on the screen: still seen either side of the wall.
      {"behind and wider than any screen", MeshShape::Box, place({0, 2, 15}, {1e12f, 1, 1}), false},
      {"behind and higher than any screen", MeshShape::Box, place({0, 2, 15}, {1, 1e12f, 1}),
       false},
  };
  for (const Case& c : cases) EXPECT_EQ(buffer.hidden(c.shape, c.model), c.hidden) << c.what;
}

TEST(OcclusionBuffer, ABoxAroundTheCameraHidesNothing) {
  OcclusionBuffer buffer;
  buffer.begin(view());
  EXPECT_FALSE(buffer.addBox(place(kEye, vec3(3))));
  EXPECT_FALSE(buffer.hidden(MeshShape::Box, place({0, 2, 1}, vec3(0.5f))));
  EXPECT_FALSE(buffer.hidden(MeshShape::Box, place({0, 2, 15}, vec3(1))));
  // The wall still hides what is behind it.
  ASSERT_TRUE(buffer.addBox(wall()));
  EXPECT_FALSE(buffer.hidden(MeshShape::Box, place({0, 2, 5}, vec3(1))));
  EXPECT_TRUE(buffer.hidden(MeshShape::Box, place({0, 2, 15}, vec3(1))));
}

}  // namespace
}  // namespace sm::render
