// The ad stand-in: its timings, its failures by mode, the screens it puts over the game and
// the hold they put on it, the banner strip, scene loads under its screens, and its settings.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/GameSession.h"
#include "platform/AdStandIn.h"
#include "platform/JsonText.h"
#include "platform/Scenery.h"
#include "platform/World.h"

namespace sm {
namespace {

namespace fs = std::filesystem;

// Sits on the scene's Game object and counts what reaches it, so a test can tell a running game
// from a held one: frames, fixed steps, and calls of Ping by button, by delayed Invoke or by
// world->call.
class AdHoldProbe : public Component {
  SM_COMPONENT(AdHoldProbe)
 public:
  int updates = 0;
  int fixedSteps = 0;
  int pings = 0;
  void Update() { ++updates; }
  void FixedUpdate() { ++fixedSteps; }
  void Ping() { ++pings; }
};
SM_REGISTER(AdHoldProbe) {
  // Makes Ping callable by its name; the scene's onClick entry "Game:AdHoldProbe.Ping" and
  // world->call(game, "Ping") go by that name.
  SM_OPS(c, Ping);
}

// Plays nothing and remembers the last pause state it was given, so a test can see whether an ad
// has silenced the game. Each clip claims to last half a second.
struct PausingAudio : AudioOutput {
  bool paused = false;
  void play(uint64_t, const std::string&, float, bool) override {}
  void stop(uint64_t) override {}
  void setVolume(uint64_t, float) override {}
  float clipSeconds(const std::string&) const override { return 0.5f; }
  void pause(bool on) override { paused = on; }
};

struct AdTestServices : HeadlessServices {
  using HeadlessServices::HeadlessServices;
  AudioOutput& audio() override { return sound; }
  PausingAudio sound;
};

// The shipped prefabs with the pictures they name, and two scenes of a game object and a button
// over the whole screen.
fs::path contentDir() {
  // Built once, at the first call, and shared by the rigs after it. The process id keeps test
  // processes running side by side apart, and remove_all clears what an earlier process with the
  // same id left behind.
  static const fs::path dir = [] {
    fs::path d = fs::temp_directory_path() / ("sm-ad-stand-in-test-" + std::to_string(::getpid()));
    fs::remove_all(d);
    fs::create_directories(d / "scenes");
    fs::copy(fs::path(SM_TEST_CONTENT_DIR) / "prefabs", d / "prefabs", fs::copy_options::recursive);
    fs::copy(fs::path(SM_TEST_CONTENT_DIR) / "pictures", d / "pictures",
             fs::copy_options::recursive);
    // Each temporary stream closes at the end of its statement, so the files are complete before a
    // world reads them.
    std::ofstream(d / "scenes.json")
        << R"({"scenes": {"A": "scenes/a.json", "B": "scenes/b.json"}})";
    std::ofstream(d / "game.json") << R"({"firstScene": "A"})";
    for (const char* name : {"a", "b"})
      std::ofstream(d / "scenes" / (std::string(name) + ".json"))
          << Json{{"objects",
                   {{{"name", "Game"}, {"components", {{{"class", "AdHoldProbe"}}}}},
                    {{"name", "Canvas"},
                     {"components", {{{"class", "Canvas"}}}},
                     {"children",
                      {{{"name", "GameButton"},
                        {"components",
                         {{{"class", "RectTransform"}, {"size", {1280, 720}}},
                          {{"class", "Image"}},
                          {{"class", "Button"}, {"onClick", {"Game:AdHoldProbe.Ping"}}}}}}}}}}}};
    return d;
  }();
  return dir;
}

const std::string kFull = "Interstitial_Android";
const std::string kRewarded = "Rewarded_Android";

// A world on the stand-in with every answer written down, as "loaded X", "started X",
// "complete X Completed", "show failed X NOT_READY" and so on.
struct AdRig {
  // The world is already built when this body runs, but the mode and times are set before scene A
  // loads and before any ad is asked for.
  explicit AdRig(AdStandInMode mode = AdStandInMode::Ok) {
    log.setEcho(false);
    AdSettings::StandIn& t = ads().configure().standIn;
    t.ads = mode;
    // The waits in the tests follow from these times. A load asked together with the start is
    // answered after 0.5 + 1.0 = 1.5 s, so 1.45 s is just before it, and 1.55 or 1.6 s just after.
    t.initSeconds = 0.5f;
    t.loadSeconds = 1.0f;
    t.fullScreenSeconds = 5.0f;
    t.rewardedSeconds = 5.0f;
    t.skipAfterSeconds = 1.0f;
    std::string error;
    EXPECT_TRUE(world->loadSceneNow("A", &error)) << error;
  }
  AdStandIn& ads() { return services.adStandIn(); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) world->step(1.0f / 60);
  }
  // Adding 0.5 rounds to the nearest whole frame: 0.45 s is 27 frames, even if the product comes
  // out a hair under.
  void seconds(double s) { frames(int(s * 60 + 0.5)); }

  void initialize(const std::string& gameId = "5412867") {
    AdInitCallbacks cb;
    cb.complete = [this] { heard.push_back("initialised"); };
    cb.failed = [this](const std::string& e, const std::string& m) {
      EXPECT_FALSE(m.empty());
      heard.push_back("init failed " + e);
    };
    ads().initialize(gameId, true, cb);
  }
  void load(const std::string& unit) {
    AdLoadCallbacks cb;
    cb.loaded = [this](const std::string& u) { heard.push_back("loaded " + u); };
    cb.failed = [this](const std::string& u, const std::string& e, const std::string&) {
      heard.push_back("load failed " + u + " " + e);
    };
    ads().load(unit, cb);
  }
  // Records each of the four answers a show can give, in the order they come. Nothing is checked
  // here: the tests compare the whole list, so an extra or a repeated answer fails them as well.
  void show(const std::string& unit) {
    AdShowCallbacks cb;
    cb.failed = [this](const std::string& u, const std::string& e, const std::string&) {
      heard.push_back("show failed " + u + " " + e);
    };
    cb.started = [this](const std::string& u) { heard.push_back("started " + u); };
    cb.clicked = [this](const std::string& u) { heard.push_back("clicked " + u); };
    cb.complete = [this](const std::string& u, AdCompletion s) {
      heard.push_back("complete " + u +
                      (s == AdCompletion::Completed ? " Completed"
                       : s == AdCompletion::Skipped ? " Skipped"
                                                    : " Unknown"));
    };
    ads().show(unit, cb);
  }
  // Initialised, with both units loaded.
  void ready() {
    // 1.6 s is past the 1.5 s that start and loads take together. Their answers are then cleared,
    // so a test's list begins with its own first call.
    initialize();
    load(kFull);
    load(kRewarded);
    seconds(1.6);
    heard.clear();
  }
  GameObject* shown(const std::string& path) { return world->find(path); }
  bool press(const std::string& path) {
    GameObject* o = shown(path);
    return o && o->get<Button>() && o->get<Button>()->press();
  }
  std::string text(const std::string& path) {
    GameObject* o = world->findAny(path);
    return o && o->get<Text>() ? o->get<Text>()->text : "<no text>";
  }
  // Looked up anew at each call, as a scene load replaces the Game object and a kept reference
  // would dangle.
  AdHoldProbe& probe() { return *world->find("Game")->get<AdHoldProbe>(); }

  // The order of these members matters. They are destroyed from the last to the first, so the
  // world goes before the services, the save and the log it points to.
  Log log;
  std::unique_ptr<SaveStore> save = SaveStore::openInMemory();
  AdTestServices services{log};
  std::unique_ptr<World> world =
      std::make_unique<World>(WorldSetup{contentDir(), save.get(), &log, &services});
  std::vector<std::string> heard;
};

using Heard = std::vector<std::string>;

TEST(AdStandInTest, InitialisationAnswersAfterItsTime) {
  struct Case {
    const char* what;
    AdStandInMode mode;
    const char* gameId;
    const char* answer;
  };
  // Failures take the initialisation time too: nothing may be heard after 27 frames (0.45 s), and
  // the answer must be there after 33 (0.55 s).
  for (const Case& c :
       {Case{"ok", AdStandInMode::Ok, "5412867", "initialised"},
        Case{"told to fail", AdStandInMode::FailInit, "5412867", "init failed INTERNAL_ERROR"},
        Case{"no game id", AdStandInMode::Ok, "", "init failed INVALID_ARGUMENT"}}) {
    SCOPED_TRACE(c.what);
    AdRig rig(c.mode);
    rig.initialize(c.gameId);
    rig.seconds(0.45);
    EXPECT_EQ(rig.heard, Heard{});
    rig.seconds(0.1);
    EXPECT_EQ(rig.heard, Heard{c.answer});
  }
}

TEST(AdStandInTest, LoadsTakeTheirTimeAndShowsNeedThemAndNoAnswerComesInsideItsCall) {
  AdRig rig;
  rig.initialize();
  rig.load(kFull);  // asked while the service starts: waits for it, then takes its own time
  EXPECT_EQ(rig.heard, Heard{});
  rig.seconds(1.45);
  EXPECT_EQ(rig.heard, Heard{"initialised"});
  rig.seconds(0.1);
  EXPECT_EQ(rig.heard, (Heard{"initialised", "loaded " + kFull}));

  rig.heard.clear();
  rig.show(kRewarded);  // never loaded
  // Asked after the show of the same unit, so it cannot help that show, which is still refused as
  // not ready.
  rig.load(kRewarded);
  rig.show(kFull);
  rig.show(kFull);  // the first one is on its way
  EXPECT_EQ(rig.heard, Heard{});
  rig.frames(1);
  // In the order asked: the screen opens before the second show is refused.
  EXPECT_EQ(rig.heard, (Heard{"show failed " + kRewarded + " NOT_READY", "started " + kFull,
                              "show failed " + kFull + " ALREADY_SHOWING"}));
  EXPECT_TRUE(rig.ads().adOnScreen());
  EXPECT_TRUE(rig.world->sceneHeld());
  rig.seconds(1.0);  // loads go on under an ad, as a network's do
  EXPECT_EQ(rig.heard.back(), "loaded " + kRewarded);
}

TEST(AdStandInTest, FullScreenAdHoldsTheGameUntilItIsClosed) {
  AdRig rig;
  rig.ready();
  AdHoldProbe& game = rig.probe();
  // Due half a second of game time from now, so it would go off in the middle of the ad if the ad
  // did not hold the game's clock.
  game.Invoke("Ping", 0.5f);
  rig.show(kFull);
  rig.frames(1);
  ASSERT_EQ(rig.heard, Heard{"started " + kFull});
  EXPECT_TRUE(rig.log.contains("ad screen shown: " + kFull));
  ASSERT_TRUE(rig.shown("AdScreen"));
  EXPECT_TRUE(rig.services.sound.paused);

  const int updates = game.updates, fixedSteps = game.fixedSteps;
  // Two clocks part here: the scene's stands still under the ad, while the world's own goes on,
  // and the ad's countdown with it.
  const double sceneTime = rig.world->sceneTime(), time = rig.world->time();
  rig.seconds(3.0);
  EXPECT_EQ(game.updates, updates);
  EXPECT_EQ(game.fixedSteps, fixedSteps);
  EXPECT_EQ(game.pings, 0) << "a delayed call fell due under the ad";
  EXPECT_EQ(rig.world->deltaTime(), 0.0f);
  EXPECT_EQ(rig.world->sceneTime(), sceneTime);
  EXPECT_NEAR(rig.world->time(), time + 3.0, 1e-3);
  // Five seconds less the three that have passed. Close comes at the end of the countdown, and
  // this kind of ad has no Skip, unlike the rewarded one.
  EXPECT_EQ(rig.text("AdScreen/Countdown"), "Close in 2");
  EXPECT_FALSE(rig.shown("AdScreen/Close"));
  EXPECT_FALSE(rig.shown("AdScreen/Skip"));

  // Neither a finger on the middle of the screen, nor a tool's press of the button, nor a
  // tool's call of the operation reaches the game.
  rig.world->input().pushPointer({PointerEvent::Kind::Down, {640, 360}});
  // The game's button covers the whole screen, so a tap that got past the ad would be sure to hit
  // it.
  rig.world->input().pushPointer({PointerEvent::Kind::Up, {640, 360}});
  rig.frames(1);
  Button* gameButton = rig.world->findAny("GameButton")->get<Button>();
  EXPECT_FALSE(gameButton->press());
  EXPECT_EQ(gameButton->pressCount, 0);
  EXPECT_TRUE(rig.log.contains("button \"Canvas/GameButton\" not pressed while the scene is held"));
  EXPECT_FALSE(rig.world->call(game, "Ping"));
  EXPECT_EQ(game.pings, 0);
  EXPECT_TRUE(rig.log.contains("\"Ping\" not run while the scene is held"));

  rig.seconds(2.0);
  EXPECT_FALSE(rig.shown("AdScreen/Countdown"));
  ASSERT_TRUE(rig.press("AdScreen/Close"));
  EXPECT_EQ(rig.heard, Heard{"started " + kFull}) << "complete came inside the press";
  rig.frames(1);
  EXPECT_EQ(rig.heard, (Heard{"started " + kFull, "complete " + kFull + " Completed"}));
  EXPECT_FALSE(rig.shown("AdScreen"));
  EXPECT_FALSE(rig.world->sceneHeld());
  EXPECT_FALSE(rig.services.sound.paused);
  EXPECT_GT(game.updates, updates);
  // Half a second is 30 frames. At most two counted around the ad, one as it opened and one as it
  // closed, and 27 pass here, so Ping is still to come; the next 6 frames bring it.
  rig.seconds(0.45);
  EXPECT_EQ(game.pings, 0) << "the delayed call's half second counts game time only";
  rig.seconds(0.1);
  EXPECT_EQ(game.pings, 1);
}

TEST(AdStandInTest, RewardedAdEndsCompletedWhenWatchedAndSkippedWhenSkipped) {
  struct Case {
    const char* what;
    AdStandInMode mode;
    double skipAt;  // seconds in; -1: watched to the end and closed
    const char* end;
  };
  for (const Case& c : {Case{"watched", AdStandInMode::Ok, -1, " Completed"},
                        Case{"skipped by the player", AdStandInMode::Ok, 2.0, " Skipped"},
                        Case{"skipped by the stand-in", AdStandInMode::Skip, -1, " Skipped"}}) {
    SCOPED_TRACE(c.what);
    AdRig rig(c.mode);
    rig.ready();
    rig.show(kRewarded);
    rig.frames(1);
    EXPECT_EQ(rig.text("AdScreen/Countdown"), "Reward in 5 s");
    EXPECT_TRUE(rig.shown("AdScreen/Skip"));
    EXPECT_FALSE(rig.shown("AdScreen/Close"));
    if (c.skipAt >= 0) {
      rig.seconds(c.skipAt);
      ASSERT_TRUE(rig.press("AdScreen/Skip"));
      rig.frames(1);
    } else {
      rig.seconds(5.0);
      if (c.mode == AdStandInMode::Ok) {
        EXPECT_EQ(rig.text("AdScreen/Creative/Kind"),
                  "Reward earned \u2713  Close the ad to collect it");
        EXPECT_FALSE(rig.shown("AdScreen/Countdown"));
        EXPECT_FALSE(rig.shown("AdScreen/Skip"));
        ASSERT_TRUE(rig.press("AdScreen/Close"));
        rig.frames(1);
      }
    }
    EXPECT_EQ(rig.heard, (Heard{"started " + kRewarded, "complete " + kRewarded + c.end}));
    EXPECT_FALSE(rig.world->sceneHeld());
  }
}

TEST(AdStandInTest, EachModeAlongTheWholeWay) {
  struct Case {
    AdStandInMode mode;
    Heard heard;
  };
  const std::string F = kFull, R = kRewarded;
  // The same calls, one row a mode, with the whole list of answers. A mode stops the way at its
  // own step, and the later answers carry the consequence: after a failed start the loads fail
  // with INITIALIZE_FAILED and the show with NOT_INITIALIZED, after failed loads the show fails
  // with NOT_READY.
  for (const Case& c :
       {Case{AdStandInMode::Ok,
             {"initialised", "loaded " + F, "loaded " + R, "started " + R,
              "complete " + R + " Completed"}},
        Case{AdStandInMode::FailInit,
             {"init failed INTERNAL_ERROR", "load failed " + F + " INITIALIZE_FAILED",
              "load failed " + R + " INITIALIZE_FAILED", "show failed " + R + " NOT_INITIALIZED"}},
        Case{AdStandInMode::FailLoad,
             {"initialised", "load failed " + F + " NO_FILL", "load failed " + R + " NO_FILL",
              "show failed " + R + " NOT_READY"}},
        Case{AdStandInMode::FailShow,
             {"initialised", "loaded " + F, "loaded " + R, "show failed " + R + " INTERNAL_ERROR"}},
        Case{AdStandInMode::Skip,
             {"initialised", "loaded " + F, "loaded " + R, "started " + R,
              "complete " + R + " Skipped"}}}) {
    // The names are indexed by the enum's value, so both must keep the same order.
    SCOPED_TRACE(kAdStandInModes[size_t(c.mode)]);
    AdRig rig(c.mode);
    rig.initialize();
    rig.load(kFull);
    rig.load(kRewarded);
    rig.seconds(1.6);
    rig.show(kRewarded);
    rig.seconds(5.1);
    // The result is left unchecked, as only Ok mode still has an ad to close here; in the other
    // modes no screen opened or it has ended already.
    rig.press("AdScreen/Close");
    rig.frames(1);
    EXPECT_EQ(rig.heard, c.heard);
    EXPECT_FALSE(rig.world->sceneHeld());
  }
}

TEST(AdStandInTest, TheCommandLineModeReachesTheStandIn) {
  for (const char* mode : kAdStandInModes) {
    SCOPED_TRACE(mode);
    std::string save =
        (fs::temp_directory_path() / ("sm-ad-cli-" + std::to_string(::getpid()))).string();
    // Kept in a local variable, as argv holds a pointer into it.
    std::string content = contentDir().string();
    std::vector<const char*> argv{"supermarket",   "--headless",   "--save",
                                  save.c_str(),    "--fresh-save", "--content",
                                  content.c_str(), "--ads",        mode};
    AppOptions options;
    ASSERT_EQ(parseOptions(int(argv.size()), const_cast<char**>(argv.data()), &options),
              std::nullopt);
    GameSession session;
    session.log().setEcho(false);
    std::string error;
    ASSERT_TRUE(session.start(options, &error)) << error;
    EXPECT_EQ(session.world().services().adStandIn().configure().standIn.ads, adStandInMode(mode));
  }
  std::vector<const char*> argv{"supermarket", "--ads", "sometimes"};
  AppOptions options;
  // Capturing starts before the parse, whose message to stderr must name the word it did not
  // accept.
  testing::internal::CaptureStderr();
  EXPECT_NE(parseOptions(int(argv.size()), const_cast<char**>(argv.data()), &options),
            std::nullopt);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("sometimes"), std::string::npos);
}

TEST(AdStandInTest, BannerIsAStripAtTheTopOrBottomCentre) {
  AdRig rig;
  auto strip = [&] { return screenRect(*rig.world->findAny("AdBanner/Strip")); };
  rig.ads().showBanner("Banner_Android");
  rig.frames(1);
  EXPECT_TRUE(
      rig.log.contains("banner not shown: Banner_Android: the ad service is not initialised"));

  rig.initialize();
  rig.ads().setBannerPosition(BannerPosition::TopCenter);
  rig.ads().showBanner("Banner_Android");  // waits for the start, then for its load
  rig.seconds(1.45);
  EXPECT_FALSE(rig.ads().bannerOnScreen());
  rig.seconds(0.1);
  ASSERT_TRUE(rig.ads().bannerOnScreen());
  EXPECT_TRUE(rig.log.contains("banner shown: Banner_Android"));
  // In screen units of 1280 by 720 with y growing downwards, the strip is 440 by 64: (1280 - 440)
  // / 2 = 420 from the left, and 720 - 64 = 656 from the top when it is at the bottom.
  EXPECT_EQ(strip().min, vec2(420, 0));
  EXPECT_EQ(strip().max, vec2(860, 64));
  EXPECT_FALSE(rig.world->sceneHeld()) << "a banner plays beside the game";

  rig.ads().setBannerPosition(BannerPosition::BottomCenter);
  // No frame is stepped first: a strip already on screen moves inside the call.
  EXPECT_EQ(strip().min, vec2(420, 656));
  EXPECT_EQ(strip().max, vec2(860, 720));

  rig.ads().hideBanner();
  rig.frames(1);
  EXPECT_FALSE(rig.ads().bannerOnScreen());
  EXPECT_TRUE(rig.log.contains("banner hidden"));
  rig.ads().showBanner("Banner_Android");  // kept: no second load
  // A new load would need 1.0 s, so a banner that is back after one frame came from the load kept.
  rig.frames(1);
  EXPECT_TRUE(rig.ads().bannerOnScreen());

  // The last call of a frame has the last word.
  rig.ads().hideBanner();
  rig.ads().showBanner("Banner_Android");
  rig.frames(1);
  EXPECT_TRUE(rig.ads().bannerOnScreen());
  rig.ads().showBanner("Banner_Android");
  rig.ads().hideBanner();
  rig.frames(1);
  EXPECT_FALSE(rig.ads().bannerOnScreen());

  AdRig empty(AdStandInMode::FailLoad);
  empty.initialize();
  empty.ads().showBanner("Banner_Android");
  empty.seconds(1.6);
  EXPECT_FALSE(empty.ads().bannerOnScreen());
  EXPECT_TRUE(empty.log.contains("banner not shown: Banner_Android: NO_FILL"));
}

class AdListener : public Component {
  SM_COMPONENT(AdListener)
 public:
  int heard = 0;
  void listen() {
    // The callback holds a Ref and not a bare pointer; once the component is destroyed get() gives
    // null and the answer goes nowhere.
    Ref<AdListener> self(this);
    AdLoadCallbacks cb;
    cb.loaded = [self](const std::string&) {
      if (AdListener* l = self.get()) ++l->heard;
    };
    world().services().ads().load(kFull, cb);
  }
};
SM_REGISTER(AdListener) {}

TEST(AdStandInTest, AnswersOutliveTheirScreenTheirListenerAndTheWorld) {
  AdRig rig;
  rig.ready();
  rig.show(kFull);
  rig.frames(1);
  // The screen is removed from outside, with no button pressed. The show still owes its caller an
  // end, and Unknown is the answer for an ad neither watched nor skipped.
  rig.world->destroy(rig.world->find("AdScreen"));
  rig.frames(2);
  EXPECT_EQ(rig.heard, (Heard{"started " + kFull, "complete " + kFull + " Unknown"}));
  EXPECT_FALSE(rig.world->sceneHeld()) << "a screen taken away must not hold the game";
  rig.heard.clear();
  rig.show(kRewarded);  // a new screen is made
  rig.frames(1);
  EXPECT_EQ(rig.heard, Heard{"started " + kRewarded});
  EXPECT_TRUE(rig.shown("AdScreen/Skip"));

  GameObject& o = rig.world->createObject("Listener");
  o.add<AdListener>()->listen();
  rig.world->destroy(&o);
  // Longer than the 1.0 s load, so the answer does come due with the listener destroyed; the test
  // passes here by not crashing.
  rig.seconds(1.1);  // its answer comes to a listener that is gone

  rig.load(kFull);
  rig.ads().showBanner("Banner_Android");
  rig.world.reset();  // an ad on screen, a load and a banner under way
  // Called with no world left and with no callbacks set. These calls go straight to ads(), since
  // the rig's helpers that step or search use the world.
  rig.ads().show(kFull, {});
  rig.ads().hideBanner();
  EXPECT_FALSE(rig.ads().adOnScreen());
}

TEST(AdStandInTest, ScreensStayOnTopAcrossSceneLoadsAndHoldTheLoadsToo) {
  AdRig rig;
  rig.ready();
  rig.ads().showBanner("Banner_Android");
  rig.show(kFull);
  rig.seconds(1.1);
  ASSERT_TRUE(rig.ads().bannerOnScreen());
  ASSERT_TRUE(rig.ads().adOnScreen());

  std::string error;
  // loadSceneNow replaces the scene even while it is held; the request through loadScene further
  // down is refused.
  ASSERT_TRUE(rig.world->loadSceneNow("B", &error)) << error;
  EXPECT_TRUE(rig.shown("AdScreen"));
  EXPECT_TRUE(rig.ads().bannerOnScreen());
  EXPECT_TRUE(rig.world->sceneHeld());
  // Looks for the canvas with the highest order among the scene's, the banner's and the ad's; it
  // has to be the ad's, or the new scene could cover it.
  const Canvas* top = nullptr;
  for (const Canvas* c : rig.world->all<Canvas>())
    if (!top || c->sortOrder > top->sortOrder) top = c;
  EXPECT_EQ(&top->gameObject(), rig.world->find("AdScreen"));

  // No load is asked under the ad: it would take the player elsewhere as the ad closed.
  rig.world->loadScene("A");
  EXPECT_FALSE(rig.world->isLoading());
  EXPECT_TRUE(rig.log.contains("scene \"A\" not loaded: the scene is held"));
  rig.seconds(4.0);
  ASSERT_TRUE(rig.press("AdScreen/Close"));
  // Time enough for a load kept from under the ad to happen, so still being in B shows that it was
  // dropped.
  rig.seconds(0.5);
  EXPECT_EQ(rig.world->sceneName(), "B");
  EXPECT_EQ(rig.heard.back(), "complete " + kFull + " Completed");
  EXPECT_TRUE(rig.ads().bannerOnScreen());
  EXPECT_FALSE(rig.shown("AdScreen"));

  // One asked just before the ad opens (a button that asks for an ad and loads a scene)
  // stands still under it and goes on once it closes.
  rig.load(kFull);
  rig.seconds(1.1);
  rig.show(kFull);
  // The ad opens on the next frame, so the scene is not held yet and the request is taken.
  rig.world->loadScene("A");
  rig.frames(1);
  const int updates = rig.probe().updates;
  rig.seconds(1.0);
  ASSERT_TRUE(rig.world->sceneHeld());
  EXPECT_TRUE(rig.world->isLoading());
  EXPECT_EQ(rig.world->sceneName(), "B");
  EXPECT_EQ(rig.probe().updates, updates);
  rig.seconds(4.0);
  ASSERT_TRUE(rig.press("AdScreen/Close"));
  rig.seconds(0.5);
  EXPECT_EQ(rig.world->sceneName(), "A");
}

TEST(AdStandInTest, SettingsFileEntriesThatDoNotFitAreNamedAndKeepTheirDefaults) {
  const fs::path dir = fs::temp_directory_path() / ("sm-ad-settings-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  struct Case {
    const char* file;
    const char* said;  // a line of the log contains it; empty: the log says nothing
    std::function<bool(const AdSettings&)> holds;
  };
  const AdSettings defaults;
  // Each row is a whole ads.json. Some pair an entry that does not fit with one that does, to show
  // that a refused entry keeps its default without taking its neighbours along: loadSeconds stays
  // 1 while initSeconds becomes 2.
  for (const Case& c : std::vector<Case>{
           {"not json", "ads.json: not valid JSON",
            [&](const AdSettings& s) { return s.bannerPlacementId == defaults.bannerPlacementId; }},
           {"[1, 2]", "ads.json: expected a JSON object; the ads use their default settings",
            [&](const AdSettings& s) { return s.testMode == defaults.testMode; }},
           {R"({"standIn": {"loadSeconds": "soon", "initSeconds": 2}})",
            "ads.json: \"standIn\".\"loadSeconds\" must be a number of seconds from 0 to 600; "
            "keeping 1",
            [](const AdSettings& s) {
              return s.standIn.loadSeconds == 1.0f && s.standIn.initSeconds == 2.0f;
            }},
           {R"({"standIn": {"rewardedSeconds": -5}})", "\"rewardedSeconds\" must be a number",
            [](const AdSettings& s) { return s.standIn.rewardedSeconds == 5.0f; }},
           {R"({"standIn": {"ads": "sometimes", "review": "fail-request"}})",
            "\"standIn\".\"ads\" must be one of ok, fail-init, fail-load, fail-show, skip; keeping "
            "ok",
            [](const AdSettings& s) {
              return s.standIn.ads == AdStandInMode::Ok &&
                     s.standIn.review == ReviewStandInMode::FailRequest;
            }},
           {R"({"gameIds": {"android": 5412867, "ios": "5412866"}})",
            "\"gameIds\".\"android\" must be text; keeping \"\"",
            [](const AdSettings& s) {
              // An id must be text even when it is all digits: the bare number is refused, the
              // quoted one beside it is used.
              return s.androidGameId.empty() && s.iosGameId == "5412866";
            }},
           {R"({"testMode": "yes"})", "\"testMode\" must be true or false; keeping true",
            [](const AdSettings& s) { return s.testMode; }},
           {R"({"rewardedUnitIds": ["Rewarded_Android"]})",
            "\"rewardedUnitIds\" must be an object; keeping the defaults",
            [](const AdSettings& s) { return s.androidRewardedUnitId == "Rewarded_Android"; }},
           {R"({"bannerPlacmentId": "Banner_iOS"})", "unknown entry \"bannerPlacmentId\"; ignored",
            [](const AdSettings& s) { return s.bannerPlacementId == "Banner_Android"; }}}) {
    SCOPED_TRACE(c.file);
    // Opening the stream empties the file of the row before, and the end of the statement closes
    // it in time for the read.
    std::ofstream(dir / "ads.json") << c.file;
    Log log;
    log.setEcho(false);
    AdSettings s = AdSettings::read(dir, log);
    EXPECT_TRUE(log.contains(c.said)) << (log.lines().empty() ? "" : log.lines().front());
    EXPECT_TRUE(c.holds(s));
  }

  Log log;
  log.setEcho(false);
  AdSettings shipped = AdSettings::read(SM_TEST_CONTENT_DIR, log);
  // The streamed part is evaluated only on failure, so front() is not called on an empty log.
  EXPECT_TRUE(log.lines().empty()) << log.lines().front();
  EXPECT_FALSE(shipped.androidGameId.empty());
  EXPECT_FALSE(shipped.iosGameId.empty());
  EXPECT_TRUE(shipped.isRewarded(shipped.androidRewardedUnitId));
  EXPECT_FALSE(shipped.isRewarded(shipped.androidFullScreenUnitId));
  fs::remove_all(dir);
}

}  // namespace
}  // namespace sm
