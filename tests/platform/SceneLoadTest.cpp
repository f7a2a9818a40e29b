// Scene loads spread over frames: what the running scene sees while the next one is built,
// what the swap keeps and ends, loads that fail or overlap, and the loading screen.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/LoadingScreen.h"
#include "platform/Pointer.h"
#include "platform/SceneLoad.h"
#include "platform/SceneLoader.h"
#include "platform/Tweens.h"
#include "platform/World.h"

namespace {

using sm::GameObject;
using sm::Json;
using sm::SceneLoad;
using sm::World;

std::vector<std::string> journal;

class SceneLoadProbe : public sm::Component {
  SM_COMPONENT(SceneLoadProbe)
 public:
  sm::ObjectRef partner;
  std::string label;
  int ticks = 0;  // not a field: what it did, not what the content said
  void Update() { ++ticks; }
  void Ping() { journal.push_back(gameObject().name() + " Ping"); }
  void LoadSmall() { world().loadScene("Small"); }
  sm::Routine Ticking() {
    for (;;) {
      co_await sm::WaitSeconds{0.1f};
      journal.push_back(gameObject().name() + " routine");
    }
  }
};
SM_REGISTER(SceneLoadProbe) {
  SM_FIELDS(c, partner, label);
  SM_OPS(c, Ping, LoadSmall);
}

// Its content check finds an object by name, as the store's check of scan pictures does.
class SceneLoadNeeds : public sm::Component {
  SM_COMPONENT(SceneLoadNeeds)
 public:
  std::string needs;
  std::string CheckContent() {
    return world().findAny(needs) ? std::string() : "no \"" + needs + "\" beside it";
  }
};
SM_REGISTER(SceneLoadNeeds) {
  SM_FIELDS(c, needs);
}

// Its Awake and Start say so, and it refers to a component and to a list of objects.
class SceneLoadOrder : public sm::Component {
  SM_COMPONENT(SceneLoadOrder)
 public:
  sm::Ref<SceneLoadProbe> buddy;
  std::vector<sm::ObjectRef> group;
  void Awake() { journal.push_back("Awake " + gameObject().path()); }
  void Start() { journal.push_back("Start " + gameObject().path()); }
};
SM_REGISTER(SceneLoadOrder) {
  SM_FIELDS(c, buddy, group);
}

Json probe(Json fields = Json::object()) {
  fields["class"] = "SceneLoadProbe";
  return fields;
}

Json items(int from, int count, Json extra = Json()) {
  Json list = Json::array();
  for (int i = from; i < from + count; ++i)
    list.push_back({{"name", "Item " + std::to_string(i)}, {"components", {probe()}}});
  if (!extra.is_null()) list.push_back(extra);
  return list;
}

// A scene of about 1200 objects whose first slice refers into its last, with a prefab that
// straddles the end of the first build step.
Json bigScene(Json rackExtra = Json(), std::string partner = "Rack/Item 698") {
  return {
      {"objects",
       {{{"name", "Shelf"},
         {"components",
          {probe({{"partner", partner}}), {{"class", "SceneLoadNeeds"}, {"needs", "Rack/Item 0"}}}},
         {"children", items(0, 497)}},
        {{"name", "Crate"},
         {"prefab", "crate.json"},
         {"set", {{"Lid:SceneLoadProbe", {{"label", "set from the scene"}}}}}},
        {{"name", "Rack"}, {"children", items(0, 700, rackExtra)}}}}};
}

class SceneLoadTest : public ::testing::Test {
 protected:
  // One folder a process: CTest runs each test in a process of its own, side by side.
  static std::filesystem::path dir() {
    return std::filesystem::temp_directory_path() /
           ("sm-scene-load-test-" + std::to_string(::getpid()));
  }
  static void write(const std::string& file, const std::string& text) {
    std::ofstream(dir() / file) << text;
  }
  static void SetUpTestSuite() {
    std::filesystem::create_directories(dir() / "prefabs");
    // Content names only files inside its own folder, so the game's loading screen is copied in.
    std::filesystem::copy_file(SM_TEST_CONTENT_DIR "/prefabs/loading_screen.json",
                               dir() / "prefabs" / "loading_screen.json",
                               std::filesystem::copy_options::overwrite_existing);
    Json crate = {{"object",
                   {{"name", "Crate"},
                    {"components", {probe({{"partner", "Lid"}})}},
                    {"children",
                     {{{"name", "Lid"}, {"components", {probe()}}},
                      {{"name", "Side"}, {"components", {probe()}}},
                      {{"name", "Base"}, {"components", {probe()}}}}}}}};
    write("crate.json", crate.dump());
    write("old.json",
          Json{{"objects",
                {{{"name", "Keeper"}, {"keepAcrossScenes", true}, {"components", {probe()}}},
                 {{"name", "Old Probe"}, {"components", {probe()}}},
                 {{"name", "Needed"}}}}}
              .dump());
    write("small.json",
          Json{{"objects", {{{"name", "Small Probe"}, {"components", {probe()}}}}}}.dump());
    write("big.json", bigScene().dump());
    write("unknown_class.json",
          bigScene({{"name", "Odd"}, {"components", {{{"class", "Sprite"}}}}}).dump());
    write("bad_reference.json", bigScene(Json(), "Shelf/Item 9999").dump());
    write("failing_check.json",
          Json{{"objects",
                {{{"name", "Checked"},
                  {"components", {{{"class", "SceneLoadNeeds"}, {"needs", "Needed"}}}}}}}}
              .dump());
    write("not_json.json", "{\"objects\": [");
    write("scenes.json", Json{{"scenes",
                               {{"Old", "old.json"},
                                {"Small", "small.json"},
                                {"Big", "big.json"},
                                {"Unknown Class", "unknown_class.json"},
                                {"Bad Reference", "bad_reference.json"},
                                {"Failing Check", "failing_check.json"},
                                {"Not JSON", "not_json.json"},
                                {"Twice", "twice.json"}}}}
                             .dump());
  }

  struct Game {
    explicit Game(std::filesystem::path loadingScreen = {}) {
      log.setEcho(false);
      world = std::make_unique<World>(
          sm::WorldSetup{dir(), save.get(), &log, nullptr, {1280.0f, 720.0f}, loadingScreen});
      std::string error;
      EXPECT_TRUE(world->loadSceneNow("Old", &error)) << error;
      world->step(kFrame);
    }
    void frame() { world->step(kFrame); }
    // Frames until the load is over; the count includes the frame of the swap.
    int finish() {
      int frames = 0;
      while (world->isLoading() && frames < 100) {
        frame();
        ++frames;
      }
      return frames;
    }
    SceneLoadProbe* probe(const std::string& name) const {
      GameObject* o = world->findAny(name);
      return o ? o->get<SceneLoadProbe>() : nullptr;
    }
    // Objects of the scenes, the loading screen left out.
    int objects() const {
      int n = 0;
      world->forEachObject([&](GameObject& o) { n += o.path().rfind("Loading Screen", 0) != 0; });
      return n;
    }
    sm::Log log;
    std::unique_ptr<sm::SaveStore> save = sm::SaveStore::openInMemory();
    std::unique_ptr<World> world;
  };

  // Every object with its components and their fields, as content would write them; with
  // `ids`, the object's slot and the components' serials too.
  static std::vector<std::string> dump(const World& world, bool ids = false) {
    std::vector<std::string> lines;
    world.forEachObject([&](GameObject& o) {
      const sm::vec3 p = o.localPosition(), sc = o.localScale();
      const sm::quat q = o.localRotation();
      std::string line = o.path() + (o.activeSelf() ? "" : " (hidden)") + " " + o.tag() + " " +
                         Json{p.x, p.y, p.z, q.x, q.y, q.z, q.w, sc.x, sc.y, sc.z}.dump();
      if (ids)
        line += " #" + std::to_string(o.id().index) + "." + std::to_string(o.id().generation);
      for (const auto& c : o.components()) {
        line += " " + c->info().name;
        if (ids) line += "#" + std::to_string(c->serial());
        for (const sm::FieldInfo& f : c->info().fields)
          line += " " + f.name + "=" + sm::writeField(*f.type, f.address(c.get())).dump();
      }
      lines.push_back(line);
    });
    return lines;
  }

  // The files of the scene "Twice": a prefab, an included part, a hidden object, a switched
  // off component, references to objects, components and a button's target. The prefab's
  // copy ends the first build slice, so the scene's component on it is added after its
  // children and just before the slice ends. One argument goes into each file.
  struct TwiceFiles {
    std::string label;  // the scene's
    std::string boxLabel = "box";
    std::string part = "Part";
  };
  static void writeTwice(const TwiceFiles& f) {
    auto order = [](Json fields) {
      fields["class"] = "SceneLoadOrder";
      return fields;
    };
    Json scene = {
        {"objects",
         {{{"name", "Shelf"},
           {"tag", "Finish"},
           {"position", {1.5, 2, -3}},
           {"rotation", {10, 20, 33}},
           {"scale", 2},
           {"components", {probe({{"partner", "Box/Lid"}, {"label", f.label}}), order({})}},
           {"children",
            {{{"name", "Hidden"},
              {"active", false},
              {"components",
               {order({{"buddy", "Shelf"}, {"group", {"Shelf", "Box/Lid", "Hidden"}}}),
                probe({{"enabled", false}})}}}}}},
          {{"name", "Rack"}, {"children", items(0, int(SceneLoad::kObjectsPerStep) - 6)}},
          {{"name", "Box"},
           {"prefab", "twice_box.json"},
           {"set", {{"Lid:SceneLoadProbe", {{"label", "set from the scene"}}}}},
           {"components", {order({{"buddy", "Shelf"}, {"group", {"Box/Base"}}})}}},
          {{"include", "twice_part.json"}}}}};
    Json prefab = {
        {"object",
         {{"name", "Crate"},
          {"components", {probe({{"partner", "Lid"}, {"label", f.boxLabel}}), order({})}},
          {"children",
           {{{"name", "Lid"}, {"components", {probe()}}},
            {{"name", "Base"}, {"rotation", {0, 90, 0}}, {"components", {probe()}}}}}}}};
    Json part = {
        {"objects",
         {{{"name", f.part},
           {"components",
            {{{"class", "Button"}, {"onClick", {"Shelf:SceneLoadProbe.Ping"}}}, order({})}}}}}};
    write("twice.json", scene.dump());
    write("twice_box.json", prefab.dump());
    write("twice_part.json", part.dump());
  }
  // A label no earlier load of this process has seen, so the next load reads the files.
  static std::string unseen() {
    static int written = 0;
    return "written " + std::to_string(++written);
  }
  // Whether a load of "Twice" now would be made from a kept template.
  static bool fromTemplate(World& world) {
    sm::ContentLoader peek(world, "twice.json");
    std::string error;
    EXPECT_TRUE(peek.read(&error)) << error;
    return peek.fromTemplate();
  }

  static void TearDownTestSuite() { std::filesystem::remove_all(dir()); }
  void SetUp() override { journal.clear(); }

  static constexpr float kFrame = 1.0f / 60.0f;
  static constexpr size_t kBigObjects = 1 + 497 + 4 + 1 + 700;
  static constexpr size_t kBigFieldSets = 2 + 497 + 4 + 1 + 700;
};

TEST_F(SceneLoadTest, BuildsInFixedStepsOutOfSightWhileTheSceneRunsOn) {
  Game g;
  sm::ObjectRef old(g.world->find("Old Probe"));
  const size_t roots = g.world->roots().size();
  const size_t probes = g.world->all<SceneLoadProbe>().size();
  g.world->loadScene("Big");
  EXPECT_TRUE(g.world->isLoading());
  EXPECT_EQ(g.world->loadingScene(), "Big");
  EXPECT_EQ(g.world->loadProgress(), 0.0f);

  std::vector<float> progress;
  int ticks = g.probe("Old Probe")->ticks;
  while (g.world->isLoading()) {
    g.frame();
    if (!g.world->isLoading()) break;
    progress.push_back(g.world->loadProgress());
    SCOPED_TRACE("step " + std::to_string(progress.size()));
    ASSERT_TRUE(old) << "the old scene runs until the swap";
    EXPECT_EQ(old->get<SceneLoadProbe>()->ticks, ++ticks);
    EXPECT_EQ(g.world->find("Item 0"), nullptr);
    EXPECT_EQ(g.world->findAny("Crate/Lid"), nullptr);
    EXPECT_EQ(g.world->roots().size(), roots);
    EXPECT_EQ(g.world->all<SceneLoadProbe>().size(), probes);
    ASSERT_LT(progress.size(), 20u);
  }
  auto steps = [](size_t work, size_t perStep) { return (work + perStep - 1) / perStep; };
  EXPECT_EQ(progress.size(), 1 + steps(kBigObjects, SceneLoad::kObjectsPerStep) +
                                 steps(kBigFieldSets, SceneLoad::kFieldSetsPerStep) + 1)
      << "read, build, fields, check; then the swap";
  for (size_t i = 1; i < progress.size(); ++i) EXPECT_GT(progress[i], progress[i - 1]);
  EXPECT_EQ(progress.back(), 1.0f) << "full on the last frame before the swap";

  // The swap frame: the old scene gone, the new one awake and through its first Update.
  ASSERT_EQ(g.world->sceneName(), "Big");
  EXPECT_FALSE(old);
  EXPECT_TRUE(g.log.contains("scene \"Big\" loaded"));
  EXPECT_EQ(g.probe("Rack/Item 699")->ticks, 1);
  EXPECT_EQ(g.probe("Keeper")->ticks, ticks + 1) << "kept across scenes";
  // References across slices and inside the prefab copy, and the scene's prefab settings.
  EXPECT_EQ(g.probe("Shelf")->partner.get(), g.world->find("Rack/Item 698"));
  EXPECT_EQ(g.probe("Crate")->partner.get(), g.world->find("Crate/Lid"));
  EXPECT_EQ(g.probe("Crate/Lid")->label, "set from the scene");
}

TEST_F(SceneLoadTest, MakesWhatALoadAtOnceMakesAndTheSameRunGivesTheSameLog) {
  Game once, spread, again;
  std::string error;
  ASSERT_TRUE(once.world->loadSceneNow("Big", &error)) << error;
  spread.world->loadScene("Big");
  again.world->loadScene("Big");
  const int frames = spread.finish();
  EXPECT_EQ(again.finish(), frames);
  EXPECT_EQ(dump(*spread.world), dump(*once.world));
  EXPECT_EQ(dump(*spread.world), dump(*again.world));
  EXPECT_EQ(spread.log.lines(), again.log.lines());
}

// The kept parsed content let go while a load is under way (its files read, its objects
// half made): the load holds what it reads, so it makes the same scene, and the next load
// parses its files again.
TEST_F(SceneLoadTest, ForgettingKeptContentMidLoadChangesNothingMade) {
  Game once, spread;
  std::string error;
  ASSERT_TRUE(once.world->loadSceneNow("Big", &error)) << error;
  spread.world->loadScene("Big");
  spread.frame();
  spread.frame();
  ASSERT_TRUE(spread.world->isLoading());
  sm::forgetParsedContent();
  spread.finish();
  EXPECT_EQ(dump(*spread.world), dump(*once.world));
  sm::forgetParsedContent();
  ASSERT_TRUE(spread.world->loadSceneNow("Big", &error)) << error;
  EXPECT_EQ(dump(*spread.world), dump(*once.world));
}

TEST_F(SceneLoadTest, WhatTheOldSceneStartedEndsWithItAndKeptObjectsGoOn) {
  Game g;
  SceneLoadProbe* old = g.probe("Old Probe");
  old->Invoke("Ping", 1.0f);
  old->StartRoutine(old->Ticking());
  g.world->tweens().scale(old->gameObject(), sm::vec3(2.0f), 5.0f);
  g.probe("Keeper")->Invoke("Ping", 1.0f);
  g.world->loadScene("Small");
  g.finish();
  ASSERT_EQ(g.world->sceneName(), "Small");
  journal.clear();
  for (int i = 0; i < 90; ++i) g.frame();
  EXPECT_EQ(journal, (std::vector<std::string>{"Keeper Ping"}));
  EXPECT_EQ(g.world->tweens().count(), 0u);
  EXPECT_EQ(g.world->all<SceneLoadProbe>().size(), 2u);  // the keeper and the new scene's
}

TEST_F(SceneLoadTest, ASecondLoadIsRefusedAndALoadAtOnceGivesTheLoadUp) {
  Game g;
  g.world->loadScene("Big");
  g.frame();
  g.frame();
  const float progress = g.world->loadProgress();
  g.world->loadScene("Small");
  EXPECT_TRUE(g.log.contains("scene \"Small\" not loaded: \"Big\" is loading"));
  EXPECT_EQ(g.world->loadingScene(), "Big");
  EXPECT_EQ(g.world->loadProgress(), progress);
  g.finish();
  EXPECT_EQ(g.world->sceneName(), "Big");
  EXPECT_FALSE(g.log.contains("scene \"Small\" loaded"));

  // Half built, then the start-up load: nothing of the half-built scene is left over.
  g.world->loadScene("Old");
  g.frame();
  g.frame();
  std::string error;
  ASSERT_TRUE(g.world->loadSceneNow("Small", &error)) << error;
  EXPECT_FALSE(g.world->isLoading());
  EXPECT_TRUE(g.log.contains("loading scene \"Old\" given up for \"Small\""));
  for (int i = 0; i < 3; ++i) g.frame();
  EXPECT_EQ(g.world->sceneName(), "Small");
  EXPECT_EQ(g.objects(), 2) << "the keeper and the new scene's one object";
}

TEST_F(SceneLoadTest, AMissingOrBrokenSceneIsLoggedAndTheRunningOnePlaysOn) {
  struct Case {
    const char* scene;
    std::vector<const char*> mentions;
  };
  // Each fails at another step: the scene index, the read, a late build slice, the fields,
  // the content check (which must look at the new scene, not the one that has "Needed").
  const Case cases[] = {
      {"Nowhere", {"no scene \"Nowhere\""}},
      {"Not JSON", {"not_json.json", "not valid JSON"}},
      {"Unknown Class", {"unknown_class.json", "\"Rack/Odd\"", "unknown class \"Sprite\""}},
      {"Bad Reference",
       {"bad_reference.json", "\"Shelf\"", "field \"partner\"", "no object \"Shelf/Item 9999\""}},
      {"Failing Check", {"failing_check.json", "SceneLoadNeeds", "no \"Needed\" beside it"}},
  };
  Game g("prefabs/loading_screen.json");
  g.frame();
  const int objects = g.objects();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scene);
    const int ticks = g.probe("Old Probe")->ticks;
    g.world->loadScene(c.scene);
    const int frames = g.finish();
    g.frame();
    for (const char* m : c.mentions)
      EXPECT_TRUE(g.log.contains(m)) << m << " in: " << g.log.lines().back();
    EXPECT_EQ(g.world->sceneName(), "Old");
    EXPECT_EQ(g.probe("Old Probe")->ticks, ticks + frames + 1);
    EXPECT_EQ(g.objects(), objects) << "nothing of the broken scene is left";
    EXPECT_EQ(g.world->all<SceneLoadProbe>().size(), 2u);
    EXPECT_FALSE(g.world->findAny("Loading Screen/Loading Backdrop")->activeSelf());
  }
}

TEST_F(SceneLoadTest, TheLoadingScreenShowsTheLoadAndTakesThePointer) {
  Game g("prefabs/loading_screen.json");
  EXPECT_EQ(g.world->findAny("Loading Screen"), nullptr) << "made by the first load";
  g.world->loadScene("Big");
  GameObject* backdrop = g.world->findAny("Loading Screen/Loading Backdrop");
  ASSERT_NE(backdrop, nullptr);
  GameObject* screen = backdrop->parent();
  auto* fill = g.world->findAny("Loading Screen/Loading Backdrop/Loading Bar/Loading Fill")
                   ->get<sm::Image>();
  EXPECT_TRUE(backdrop->activeInHierarchy()) << "shown on the frame of the press";
  EXPECT_EQ(fill->fillAmount, 0.0f);
  while (true) {
    g.frame();
    if (!g.world->isLoading()) break;
    EXPECT_TRUE(backdrop->activeInHierarchy());
    EXPECT_EQ(fill->fillAmount, g.world->loadProgress());
    EXPECT_TRUE(sm::uiElementAt(*g.world, {640.0f, 360.0f})->isDescendantOf(*screen))
        << "the scene behind it takes no presses";
  }
  EXPECT_EQ(fill->fillAmount, 1.0f) << "full on its last frame";
  EXPECT_FALSE(backdrop->activeInHierarchy()) << "gone on the new scene's first frame";

  // Kept across the swap and used again, also for a load that a delayed call asks for: it
  // shows on the frame of the call.
  EXPECT_EQ(g.world->findAny("Loading Screen/Loading Backdrop"), backdrop);
  g.probe("Shelf")->Invoke("LoadSmall", 0.5f);
  while (!g.world->isLoading()) g.frame();
  EXPECT_TRUE(backdrop->activeInHierarchy());
  g.finish();
  EXPECT_EQ(g.world->sceneName(), "Small");
  EXPECT_EQ(g.world->all<sm::LoadingScreen>().size(), 1u);
}

}  // namespace

namespace {
// Parsed files are kept across loads; a file written between two loads, even at the same
// size, must be read as it now is, and a broken rewrite still named.
TEST_F(SceneLoadTest, AFileRewrittenInPlaceIsLoadedAsItNowIs) {
  Game g;
  std::string error;
  auto scene = [](const char* name) {
    return Json{{"objects", {{{"name", name}, {"components", {probe()}}}}}}.dump();
  };
  write("small.json", scene("Small Probe"));
  ASSERT_TRUE(g.world->loadSceneNow("Small", &error)) << error;
  EXPECT_NE(g.probe("Small Probe"), nullptr);
  write("small.json", scene("Other Probe"));  // the same length, other text
  ASSERT_TRUE(g.world->loadSceneNow("Small", &error)) << error;
  EXPECT_EQ(g.probe("Small Probe"), nullptr);
  EXPECT_NE(g.probe("Other Probe"), nullptr);
  write("small.json", "{\"objects\": [");
  EXPECT_FALSE(g.world->loadSceneNow("Small", &error));
  EXPECT_NE(error.find("small.json"), std::string::npos) << error;
  write("small.json", scene("Small Probe"));
  ASSERT_TRUE(g.world->loadSceneNow("Small", &error)) << error;
  EXPECT_NE(g.probe("Small Probe"), nullptr);
}
}  // namespace

namespace {
// A scene loaded again is made from what its first load built: the same objects, fields,
// references, Awake and Start order as its files give, in another world to the slot and
// serial, and untouched by what the first copy went through.
TEST_F(SceneLoadTest, ASceneLoadedAgainIsWhatItsFilesMake) {
  struct Load {
    int frames;
    std::vector<std::string> journal, world, withIds;
  };
  // The running scene takes a slot and a serial between slices, as a level's end screen
  // may: a slice that ends elsewhere than the files' build would hand out others.
  auto load = [](Game& g) {
    journal.clear();
    g.world->loadScene("Twice");
    int frames = 0;
    for (; g.world->isLoading() && frames < 100; ++frames) {
      g.world->createObject("Between").add<SceneLoadProbe>();
      g.frame();  // the swap frame wakes and starts the scene
    }
    return Load{frames, journal, dump(*g.world), dump(*g.world, true)};
  };
  for (const bool sameWorld : {false, true}) {
    SCOPED_TRACE(sameWorld ? "the same world, its first copy changed" : "another world");
    writeTwice({unseen()});
    Game first;
    ASSERT_FALSE(fromTemplate(*first.world));
    const Load fresh = load(first);
    Game second;
    Game& g = sameWorld ? first : second;
    if (sameWorld) {
      GameObject* shelf = g.world->findAny("Shelf");
      shelf->get<SceneLoadProbe>()->label = "changed";
      shelf->setLocalPosition({9.0f, 9.0f, 9.0f});
      g.world->findAny("Shelf/Hidden")->get<SceneLoadOrder>()->group.clear();
      g.world->findAny("Shelf/Hidden")->setActive(true);
      g.world->findAny("Box/Lid")->setName("Renamed");
      g.world->destroy(g.world->findAny("Box/Base"));
      g.world->findAny("Part")->add<SceneLoadProbe>();
      g.frame();
    }
    ASSERT_TRUE(fromTemplate(*g.world));
    const Load again = load(g);
    EXPECT_EQ(again.frames, fresh.frames);
    EXPECT_EQ(again.journal, fresh.journal);
    EXPECT_EQ(again.world, fresh.world);
    if (!sameWorld) {
      EXPECT_EQ(again.withIds, fresh.withIds);
    }
    EXPECT_EQ(g.probe("Shelf")->partner.get(), g.world->findAny("Box/Lid"));
    EXPECT_EQ(g.world->findAny("Box")->getAll<SceneLoadOrder>().back()->group.at(0).get(),
              g.world->findAny("Box/Base"))
        << "the scene's own component on the prefab's copy";
  }
}

// A template stands for its files as they were: a rewritten scene, prefab or included part
// is read afresh, and the load after that is made from the new one.
TEST_F(SceneLoadTest, AFileOfTheSceneRewrittenSinceIsReadAfresh) {
  struct Case {
    const char* file;
    TwiceFiles files;
    bool (*shows)(const Game& g);
  };
  const std::string label = unseen();
  const Case cases[] = {
      {"the scene", {unseen()}, [](const Game& g) { return g.probe("Shelf")->label != "box"; }},
      {"the prefab",
       {label, "other box"},
       [](const Game& g) { return g.probe("Box")->label == "other box"; }},
      {"the part",
       {label, "box", "Other Part"},
       [](const Game& g) { return g.world->findAny("Other Part") != nullptr; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    writeTwice({label});
    Game g;
    g.world->loadScene("Twice");
    g.finish();
    ASSERT_TRUE(fromTemplate(*g.world));
    writeTwice(c.files);
    EXPECT_FALSE(fromTemplate(*g.world));
    g.world->loadScene("Twice");
    g.finish();
    ASSERT_EQ(g.world->sceneName(), "Twice");
    EXPECT_TRUE(c.shows(g));
    EXPECT_TRUE(fromTemplate(*g.world)) << "kept from the new files";
  }
}
}  // namespace
