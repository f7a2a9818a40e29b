/*
 * Checks when the review prompt asks for a review and what it does with the answer. PromptWorld
 * keeps one in-memory save and one scripted review service while start() replaces the prompt
 * object, so every call counts as another start of the game. The service stores its callbacks: a
 * test calls one to give the answer, then steps the world a frame so that the waiting prompt can
 * go on.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "services/AdsRig.h"
#include "services/Testing.h"
#include "state/PrefKeys.h"
#include "support/TestWorld.h"

namespace {

using sm::test::ScriptedReview;
using sm::test::ScriptedServices;

// The scene that holds the review prompt, started once: the prompt made and its Start run.
struct PromptWorld {
  PromptWorld() { log.setEcho(false); }
  Testing* start() {
    // The old prompt goes but the save stays, which is how the count carries over. The step below
    // removes it and runs Start on the new one.
    if (sm::GameObject* old = world.find("Review Prompt")) world.destroy(old);
    Testing* t = world.createObject("Review Prompt").add<Testing>();
    world.step(1.0f / 60.0f);
    return t;
  }
  int stored() const { return save->getInt(kLaunchCount); }

  // The order matters: services takes the log, and world takes pointers to save, log and services.
  // Members are destroyed in reverse, so the world goes before what it points to.
  sm::Log log;
  std::unique_ptr<sm::SaveStore> save = sm::SaveStore::openInMemory();
  ScriptedServices services{log};
  ScriptedReview& review = services.review_;
  sm::World world{{"", save.get(), &log, &services}};
};

TEST(ReviewPrompt, AsksOnTheSecondAndFourthStartOnlyAndLaunchesWithTheReturnedToken) {
  PromptWorld w;
  for (int launch = 1; launch <= 6; ++launch) {
    SCOPED_TRACE("start " + std::to_string(launch));
    // Both records grow over all six starts, so each round compares with their sizes at its
    // beginning.
    const size_t asked = w.review.requests.size(), launched = w.review.launchedWith.size();
    Testing* t = w.start();
    EXPECT_EQ(t->launchCount, launch);
    EXPECT_EQ(w.stored(), launch);
    const bool asks = launch == 2 || launch == 4;
    ASSERT_EQ(w.review.requests.size(), asked + (asks ? 1 : 0));
    if (!asks) continue;
    EXPECT_EQ(w.review.launchedWith.size(), launched) << "no launch before the answer";
    // An empty error string means success; the token is different for each start, so a stale one
    // would be noticed.
    w.review.requests.back()({"token-" + std::to_string(launch)}, "");
    w.world.step(1.0f / 60.0f);
    ASSERT_EQ(w.review.launchedWith.back(), "token-" + std::to_string(launch));
    EXPECT_EQ(t->_playReviewInfo.token, "token-" + std::to_string(launch)) << "held for the launch";
    // Reports the launch as finished, without an error.
    w.review.launches.back()("");
    w.world.step(1.0f / 60.0f);
    EXPECT_TRUE(t->_playReviewInfo.token.empty()) << "cleared once the launch is done";
  }
  EXPECT_EQ(w.review.launchedWith.size(), 2u);
}

TEST(ReviewPrompt, ARequestErrorOnTheSecondStartLaunchesNothingAndTheFourthAsksAgain) {
  PromptWorld w;
  w.start();
  w.start();
  ASSERT_EQ(w.review.requests.size(), 1u);
  // The second start's request fails: no review info, just an error code.
  w.review.requests[0]({}, "PLAY_STORE_NOT_FOUND");
  w.world.step(1.0f / 60.0f);
  w.start();
  w.world.step(1.0f / 60.0f);
  EXPECT_EQ(w.review.requests.size(), 1u) << "not retried on the third start";
  EXPECT_TRUE(w.review.launchedWith.empty());
  w.start();
  EXPECT_EQ(w.review.requests.size(), 2u);
  EXPECT_TRUE(w.log.lines().empty()) << "nothing is logged";
}

// The scene left while the request is out: the routine goes with it, and the late answer
// launches nothing.
TEST(ReviewPrompt, AnAnswerAfterTheSceneHasGoneLaunchesNothing) {
  PromptWorld w;
  // With one start already stored, the next is the second, which asks.
  w.save->setInt(kLaunchCount, 1);
  w.start();
  ASSERT_EQ(w.review.requests.size(), 1u);
  w.world.destroy(w.world.find("Review Prompt"));
  // The prompt is really gone after this frame, before the answer arrives through the callback
  // that the service still holds.
  w.world.step(1.0f / 60.0f);
  w.review.requests[0]({"late"}, "");
  w.world.step(1.0f / 60.0f);
  EXPECT_TRUE(w.review.launchedWith.empty());
}

TEST(ReviewPrompt, ACountAtTheIntegerLimitStaysThereAndAsksNothing) {
  PromptWorld w;
  // One more would overflow a signed int, so the count has to stay where it is.
  w.save->setInt(kLaunchCount, std::numeric_limits<int>::max());
  EXPECT_EQ(w.start()->launchCount, std::numeric_limits<int>::max());
  EXPECT_EQ(w.stored(), std::numeric_limits<int>::max());
  EXPECT_TRUE(w.review.requests.empty());
}

}  // namespace
