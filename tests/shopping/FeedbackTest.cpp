// What the store level gives back at its good and tense moments: the last ten seconds of
// the clock, the completion panel's count and stars.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "audio/AudioManager.h"
#include "platform/Scenery.h"
#include "platform/Ui.h"
#include "platform/World.h"
#include "shopping/CartFlight.h"
#include "shopping/CharacterCollisions.h"
#include "shopping/CompletionShow.h"
#include "shopping/MainScript.h"
#include "shopping/StoreRig.h"
#include "state/PrefKeys.h"
#include "support/StoreLevel.h"
#include "support/TestWorld.h"

namespace {

using sm::test::StoreLevel;

MainScript& controller(StoreLevel& s) {
  return *s.world().findAny("Script Holder")->get<MainScript>();
}

// At every frame rate the clock ticks ten times, each on the frame the shown second drops
// (09 .. 00), and is red exactly while fewer than ten seconds are left. On the store built
// in code: a thousand frames a second of the whole scene would take minutes under the
// sanitizers.
TEST(Feedback, LastTenSecondsTickOnceASecondAndTurnRedAtAnyFrameRate) {
  for (int fps : {15, 60, 1000}) {
    SCOPED_TRACE(fps);
    sm::test::StoreRig rig(2);
    MainScript& m = rig.controller();
    sm::GameObject& clock = rig.world->createObject("TimeText");
    m.TimeText = sm::Ref<sm::Text>(clock.add<sm::Text>());
    const sm::vec4 own(1.0f, 1.0f, 1.0f, 1.0f);
    m.TimeText->color = own;
    sm::GameObject& source = rig.world->createObject("tick", &rig.audio->gameObject());
    sm::AudioSource* tick = source.add<sm::AudioSource>();
    rig.audio->timecountsound = sm::Ref<sm::AudioSource>(tick);
    m.OkObjectiveButton();
    m.targetTime = 11.0f;
    const float dt = 1.0f / float(fps);
    std::vector<float> tickedAt;
    for (int frame = 0; frame < fps * 13 && m.targetTime > 0; ++frame) {
      const int before = tick->playCount;
      rig.world->step(dt);
      if (tick->playCount != before) tickedAt.push_back(m.targetTime);
      ASSERT_LE(tick->playCount - before, 1);
      const bool red = m.TimeText->color == CountdownWarning::kWarningColour;
      ASSERT_EQ(red, m.targetTime < 10.0f) << "at " << m.targetTime;
      if (!red) {
        ASSERT_EQ(m.TimeText->color, own);
      }
    }
    EXPECT_EQ(m.targetTime, 0.0f);
    ASSERT_EQ(tickedAt.size(), 10u);
    for (int k = 0; k < 10; ++k) {
      SCOPED_TRACE(k);
      // Just under the second it drops to: within one frame of it.
      EXPECT_LT(tickedAt[k], float(10 - k));
      EXPECT_GE(tickedAt[k], float(10 - k) - dt - 1e-3f);
    }
    EXPECT_EQ(m.warningTicks(), 10);
    // Time is up and the clock held: no more ticks however long it stays so.
    rig.seconds(2);
    EXPECT_EQ(tick->playCount, 10);
  }
}

TEST(Feedback, HeldClockNeitherTicksNorChanges) {
  StoreLevel s(2);
  s.seconds(0.1);
  s.press("OkObjectiveButton");
  MainScript& m = controller(s);
  m.targetTime = 5.5f;
  s.seconds(0.1);
  s.press("PauseButton");
  sm::AudioSource* tick = s.world().findObjectOfType<AudioManager>()->timecountsound.get();
  const int ticks = tick->playCount;
  s.seconds(3);
  EXPECT_EQ(tick->playCount, ticks);
  EXPECT_NEAR(m.targetTime, 5.4f, 1e-3f);
}

int money(const std::string& text) {
  EXPECT_EQ(text.substr(0, 1), "$") << text;
  return std::stoi(text.substr(1));
}

// The count goes from the money before to exactly the money after (capped at the most a
// save holds), one way only; the stars earned pop in order, a pop each, and no others.
TEST(Feedback, CompletionCountsTheRewardUpAndPopsOnlyTheStarsEarned) {
  struct Case {
    float played;  // of level 5's 180 s
    int startMoney;
    int stars;
    int fps;
  };
  const Case cases[] = {{130.0f, 0, 1, 60},  {100.0f, 250, 2, 15}, {50.0f, 40, 3, 60},
                        {50.0f, 7, 3, 1000}, {1.0f, 10, 0, 60},    {50.0f, 2147483600, 3, 60}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.played << " s, $" << c.startMoney << ", " << c.fps);
    sm::test::StoreRig rig(5);
    rig.world.save->setInt(kToatlEarning, c.startMoney);
    MainScript& m = rig.controller();
    sm::GameObject& source = rig.world->createObject("popup", &rig.audio->gameObject());
    sm::AudioSource* pop = source.add<sm::AudioSource>();
    rig.audio->dialoguepopup = sm::Ref<sm::AudioSource>(pop);
    auto* show = m.successcreen->add<CompletionShow>();
    show->earningText = m.successscreenearningtext;
    show->stars = {m.star1, m.star2, m.star3};
    m.TotalTime = c.played;
    rig.cc->Callmainscriptsuccessfunc();
    const int paid = rig.world.save->getInt(kToatlEarning);
    EXPECT_EQ(int64_t(paid),
              std::min<int64_t>(int64_t(c.startMoney) + CharacterCollisions::kCompletionReward,
                                2147483647));

    sm::GameObject* stars[] = {m.star1.get(), m.star2.get(), m.star3.get()};
    int poppedAt[3] = {-1, -1, -1};
    int shown = c.startMoney;
    for (int frame = 0; frame < c.fps * 3; ++frame) {
      rig.world->step(1.0f / float(c.fps));
      const int now = money(m.successscreenearningtext->text);
      ASSERT_GE(now, shown) << "frame " << frame;
      ASSERT_LE(now, paid);
      shown = now;
      for (int k = 0; k < 3; ++k)
        if (poppedAt[k] < 0 && stars[k]->activeInHierarchy() && stars[k]->localScale().x > 0)
          poppedAt[k] = frame;
    }
    EXPECT_EQ(shown, paid);
    for (int k = 0; k < 3; ++k) {
      SCOPED_TRACE(k + 1);
      EXPECT_EQ(poppedAt[k] >= 0, k < c.stars);
      if (k < c.stars) {
        EXPECT_FLOAT_EQ(stars[k]->localScale().x, 1.0f);
      }
      if (k > 0 && k < c.stars) {
        EXPECT_GT(poppedAt[k], poppedAt[k - 1]);
      }
    }
    EXPECT_EQ(pop->playCount, c.stars);
  }
}

// The store as the content makes it: the completion panel carries the show.
TEST(Feedback, TheStoresCompletionPanelCountsAndPops) {
  StoreLevel s(5);
  s.session.save().setInt(kToatlEarning, 40);
  s.seconds(0.1);
  MainScript& m = controller(s);
  m.TotalTime = 50.0f;
  s.world().findWithTag("Player")->get<CharacterCollisions>()->Callmainscriptsuccessfunc();
  s.seconds(0.5);
  const int midway = money(s.text("successscreenearningtext"));
  EXPECT_GT(midway, 40);
  EXPECT_LT(midway, 140);
  s.seconds(2.5);
  EXPECT_EQ(s.text("successscreenearningtext"), "$140");
  for (const char* star : {"successcreen/star1", "successcreen/star2", "successcreen/star3"})
    EXPECT_FLOAT_EQ(s.find(star)->localScale().x, 1.0f) << star;
}

// The flight lands on the good wherever it has got to (it rides with the player) and the
// good is drawn again, at any frame rate; a good that goes mid-flight takes the flight too.
TEST(Feedback, PickedGoodsLookLandsOnTheGoodAndShowsItAgain) {
  for (int fps : {15, 60, 1000}) {
    for (bool goodGoes : {false, true}) {
      SCOPED_TRACE(testing::Message() << fps << " fps" << (goodGoes ? ", good removed" : ""));
      sm::test::QuietWorld q;
      sm::GameObject& good = q.world.createObject("Red Milk(Clone)");
      auto* look = good.add<sm::MeshRenderer>();
      good.setPosition(sm::vec3(2, 0.7f, 0));
      CartFlight* flight = CartFlight::launch(good, sm::vec3(0, 1.2f, 0));
      ASSERT_NE(flight, nullptr);
      const sm::ObjectRef standIn(&flight->gameObject());
      EXPECT_FALSE(look->enabled());
      float highest = 0;
      const float dt = 1.0f / float(fps);
      for (float t = 0; t < flight->seconds * 0.5f; t += dt) {
        good.setPosition(good.position() + sm::vec3(0, 0, 1.0f * dt));  // the player walks
        q.world.step(dt);
        if (sm::GameObject* o = standIn.get()) highest = std::max(highest, o->position().y);
      }
      EXPECT_GT(highest, 1.2f) << "no arc";
      const sm::vec3 cart = good.position();
      EXPECT_EQ(flight->at(flight->seconds, cart), cart);
      EXPECT_EQ(flight->at(0.0f, cart), flight->from);
      if (goodGoes) q.world.destroy(&good);
      for (int i = 0; i < fps && standIn.get(); ++i) {
        if (!goodGoes) {
          good.setPosition(good.position() + sm::vec3(0, 0, 1.0f * dt));
          // The frame it lands it stands on the good.
          q.world.step(dt);
          if (sm::GameObject* o = standIn.get(); o && !o->isDestroyed()) {
            EXPECT_FALSE(look->enabled());
          }
        } else {
          q.world.step(dt);
        }
      }
      EXPECT_EQ(standIn.get(), nullptr) << "the stand-in is still flying";
      if (!goodGoes) {
        EXPECT_TRUE(look->enabled());
      }
    }
  }
}

}  // namespace
