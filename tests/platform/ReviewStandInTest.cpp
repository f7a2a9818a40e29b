// The review stand-in: requests answered after their time with a token or an error, and the
// sheet a launch puts over the game until the player closes it.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "platform/AdStandIn.h"
#include "platform/ReviewSheet.h"
#include "platform/ReviewStandIn.h"
#include "platform/Ui.h"
#include "platform/World.h"

namespace sm {
namespace {

// Ties a headless world to in-memory saves and keeps the callbacks' answers in optionals, where
// empty means not answered yet. The world is built with pointers to log, save and services, so
// they are declared before it: members are destroyed in reverse order, and the world goes first.
struct ReviewRig {
  ReviewRig() {
    log.setEcho(false);
    services.adStandIn().configure().standIn.reviewSeconds = 0.5f;
  }
  ReviewStandIn& review() { return services.reviewStandIn(); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) world->step(1.0f / 60);
  }
  // Adding 0.5 rounds to the nearest frame: 0.45 s is 27 frames and 0.1 s is 6.
  void seconds(double s) { frames(int(s * 60 + 0.5)); }
  void request() {
    review().requestReviewFlow([this](ReviewInfo i, std::string e) {
      info = i;
      requestError = e;
    });
  }
  void launch(const ReviewInfo& with) {
    review().launchReviewFlow(with, [this](std::string e) { launchError = e; });
  }
  // A token, from a request answered.
  ReviewInfo token() {
    // The wait of 0.6 s is 36 frames, past the 0.5 s answer time set in the constructor. If no
    // answer has come, the caller gets an empty ReviewInfo.
    request();
    seconds(0.6);
    return info.value_or(ReviewInfo{});
  }
  // False covers a missing object, one without a Button, and a press the button itself refuses.
  bool press(const std::string& path) {
    GameObject* o = world->find(path);
    return o && o->get<Button>() && o->get<Button>()->press();
  }

  Log log;
  std::unique_ptr<SaveStore> save = SaveStore::openInMemory();
  HeadlessServices services{log};
  std::unique_ptr<World> world =
      std::make_unique<World>(WorldSetup{SM_TEST_CONTENT_DIR, save.get(), &log, &services});
  std::optional<ReviewInfo> info;
  std::optional<std::string> requestError;
  std::optional<std::string> launchError;
};

TEST(ReviewStandInTest, RequestAnswersAfterItsTimeWithATokenOrAnError) {
  struct Case {
    const char* what;
    std::optional<ReviewStandInMode> inSettings, onCommandLine;
    const char* error;
  };
  // The last case has the settings say Ok and the command line say FailRequest, and expects the
  // error: the command line wins.
  for (const Case& c : {Case{"ok", std::nullopt, std::nullopt, ""},
                        Case{"told by the settings", ReviewStandInMode::FailRequest, std::nullopt,
                             ReviewStandIn::kRequestError},
                        Case{"told by the command line", ReviewStandInMode::Ok,
                             ReviewStandInMode::FailRequest, ReviewStandIn::kRequestError}}) {
    SCOPED_TRACE(c.what);
    ReviewRig rig;
    if (c.inSettings) rig.services.adStandIn().configure().standIn.review = *c.inSettings;
    if (c.onCommandLine) rig.review().overrideMode(*c.onCommandLine);
    rig.request();
    EXPECT_FALSE(rig.requestError) << "answered inside the request";
    rig.seconds(0.45);
    EXPECT_FALSE(rig.requestError);
    // The two waits make 33 frames, about 0.55 s, so the answer has to fall between 0.45 s and
    // 0.55 s.
    rig.seconds(0.1);
    ASSERT_TRUE(rig.requestError);
    EXPECT_EQ(*rig.requestError, c.error);
    // Exactly one of token and error is filled: a failed request must not hand out a token.
    EXPECT_EQ(rig.info->token.empty(), !std::string(c.error).empty());
  }
}

TEST(ReviewStandInTest, LaunchShowsTheSheetOverTheGameUntilItIsClosed) {
  struct Case {
    const char* what;
    int rate;  // 0: leave the stars as they open
    const char* button;
    const char* closed;
  };
  for (const Case& c :
       {Case{"not now", 0, "ReviewSheet/NotNow", "review sheet closed: not now"},
        Case{"five stars", 0, "ReviewSheet/Submit", "review sheet closed: submitted 5 stars"},
        Case{"three stars", 3, "ReviewSheet/Submit", "review sheet closed: submitted 3 stars"}}) {
    SCOPED_TRACE(c.what);
    ReviewRig rig;
    rig.launch(rig.token());
    // Launching only queues the sheet; the next world step makes it.
    EXPECT_FALSE(rig.world->find("ReviewSheet"));
    rig.frames(1);
    ASSERT_TRUE(rig.world->find("ReviewSheet"));
    EXPECT_TRUE(rig.log.contains("review sheet shown"));
    EXPECT_TRUE(rig.review().sheetOnScreen());
    EXPECT_TRUE(rig.world->sceneHeld());
    if (c.rate) {
      ASSERT_TRUE(rig.press("ReviewSheet/Stars/Star" + std::to_string(c.rate)));
      const ReviewSheet* sheet = rig.world->find("ReviewSheet")->get<ReviewSheet>();
      EXPECT_EQ(sheet->rating(), c.rate);
      // Stars are named from 1 but indexed from 0: for a rate of 3, stars[2] is the last lit one
      // and stars[3] the first unlit. A case rating the highest star would have no next one to
      // check.
      EXPECT_EQ(sheet->stars[c.rate - 1]->color, sheet->litColor);
      EXPECT_EQ(sheet->stars[c.rate]->color, sheet->unlitColor);
    }
    rig.seconds(2.0);
    EXPECT_FALSE(rig.launchError) << "the launch answers when the sheet closes";
    ASSERT_TRUE(rig.press(c.button));
    EXPECT_FALSE(rig.launchError) << "answered inside the press";
    rig.frames(1);
    // Comparing the optional with "" needs an answer that is present and empty, so a launch that
    // never answered fails here too.
    EXPECT_EQ(rig.launchError, "");
    EXPECT_TRUE(rig.log.contains(c.closed));
    EXPECT_FALSE(rig.world->find("ReviewSheet"));
    EXPECT_FALSE(rig.world->sceneHeld());
  }
}

TEST(ReviewStandInTest, SpentOrMissingTokensAndAGoneSheet) {
  ReviewRig rig;
  rig.launch(ReviewInfo{});
  rig.frames(1);
  EXPECT_EQ(rig.launchError, "INVALID_REQUEST");

  ReviewInfo info = rig.token();
  rig.launch(info);
  rig.frames(1);
  // Clears the earlier answer so that the next check can only see what the second launch reports.
  rig.launchError.reset();
  rig.launch(info);  // spent, and a sheet is up besides
  rig.frames(1);
  EXPECT_EQ(rig.launchError, "INVALID_REQUEST");

  rig.launchError.reset();
  // Nobody pressed a button, so the launch has to notice the loss by itself and still answer its
  // caller.
  rig.world->destroy(rig.world->find("ReviewSheet"));
  rig.frames(2);
  EXPECT_EQ(rig.launchError, "INTERNAL_ERROR");
  EXPECT_FALSE(rig.world->sceneHeld()) << "a sheet taken away must not hold the game";

  rig.launchError.reset();
  rig.launch(rig.token());  // a new sheet is made
  rig.frames(1);
  EXPECT_TRUE(rig.review().sheetOnScreen());
  rig.world.reset();  // the world ends under the sheet
  EXPECT_FALSE(rig.review().sheetOnScreen());
}

}  // namespace
}  // namespace sm
