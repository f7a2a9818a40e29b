#include "platform/IkPuppet.h"

#include <gtest/gtest.h>

#include "support/TestWorld.h"

namespace sm {
namespace {

// The body's arms reach the handle, so the puppet's anchors draw nothing: a ball of its own
// would float beside the body's hand.
TEST(IkPuppet, HandsFollowTheirTargetsAndDrawNothingOfTheirOwn) {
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
  EXPECT_EQ(hand->get<MeshRenderer>(), nullptr);
}

}  // namespace
}  // namespace sm
