#include "platform/IkPuppet.h"

#include <gtest/gtest.h>

#include "platform/Models.h"
#include "support/TestWorld.h"

namespace sm {
namespace {

// The puppet's hands are drawn from a shipped model: were it renamed or dropped from the
// content, every cart would be pushed by nothing.
TEST(IkPuppet, HandsFollowTheirTargetsAsTheShippedHandModel) {
  test::TestWorld w(SM_TEST_CONTENT_DIR);
  GameObject& player = w->createObject("Player");
  auto* animator = player.add<Animator>();
  GameObject& grip = w->createObject("Grip");
  grip.setPosition(vec3(0.3f, 1.0f, 0.5f));
  auto* puppet = player.add<IkPuppet>();
  puppet->animator = Ref<Animator>(animator);
  puppet->hands = {ObjectRef(&grip), ObjectRef()};  // the second target never made
  w.frames(1);
  GameObject* hand = puppet->hand(0);
  ASSERT_NE(hand, nullptr);
  EXPECT_EQ(puppet->hand(1), nullptr);
  EXPECT_EQ(puppet->hand(7), nullptr);
  EXPECT_EQ(hand->position(), grip.position());
  EXPECT_TRUE(animator->GetBool(IkPuppet::kHoldingParameter));
  auto* mesh = hand->get<MeshRenderer>();
  ASSERT_NE(mesh, nullptr);
  ASSERT_EQ(mesh->shape, MeshShape::Model);
  ModelLibrary library(SM_TEST_CONTENT_DIR);
  std::string error;
  EXPECT_NE(library.get(mesh->model, &error), nullptr) << error;
}

}  // namespace
}  // namespace sm
