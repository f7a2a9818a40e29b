/*
 * Loads scenes through a TestWorld and checks both sides of the loader: shipped content must load
 * and agree with its index, while broken fixture scenes must be refused with messages that place
 * the mistake. Each test builds its own world on a content folder, uses w-> to reach the world and
 * w.frames to step it. loadSceneNow gives its verdict and error text at once, whereas loadScene
 * finishes only as frames are stepped, so its test has to pump frames before looking at the
 * result.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "platform/JsonText.h"
#include "shopping/PlayerMovement.h"
#include "state/GameConstants.h"
#include "support/TestWorld.h"

namespace {

TEST(Content, EveryShippedSceneLoads) {
  sm::test::TestWorld w(SM_TEST_CONTENT_DIR);
  std::ifstream in(std::string(SM_TEST_CONTENT_DIR) + "/scenes.json");
  sm::Json index = sm::Json::parse(in);
  // An empty index would let the loop below pass without loading anything, so it stops the test
  // here.
  ASSERT_FALSE(index["scenes"].empty());
  // One world takes all the scenes in turn, so each load after the first also has to replace the
  // scene before it.
  for (auto& [name, file] : index["scenes"].items()) {
    std::string error;
    EXPECT_TRUE(w->loadSceneNow(name, &error)) << error;
    EXPECT_EQ(w->sceneName(), name);
    // A few frames let the loaded objects run: a scene that loads but then crashes or throws while
    // updating fails here too.
    w.frames(3);
  }
}

// The scene index and the start-up file are kept by hand while the scripts write the scenes:
// a scene file nobody named, or a name the game loads that the index lacks, shows here
// rather than as "no scene" in the middle of a run.
TEST(Content, TheHandKeptIndexNamesEverySceneFileAndEverySceneTheGameLoads) {
  const std::filesystem::path dir = SM_TEST_CONTENT_DIR;
  sm::Json index = sm::Json::parse(std::ifstream(dir / "scenes.json"));
  sm::Json game = sm::Json::parse(std::ifstream(dir / "game.json"));
  std::set<std::string> files;
  // The index maps scene names to paths relative to the content folder; only the paths are kept,
  // in the "scenes/x.json" form that the folder walk rebuilds for its lookup.
  for (auto& [name, file] : index["scenes"].items()) files.insert(file.get<std::string>());
  // The walk does not go into subfolders, so files such as scenes/store/people.json need no entry
  // in the index.
  for (const auto& e : std::filesystem::directory_iterator(dir / "scenes"))
    if (e.is_regular_file() && e.path().extension() == ".json") {
      EXPECT_TRUE(files.count("scenes/" + e.path().filename().string())) << e.path();
    }
  for (const char* scene :
       {kSplashScene, kMainMenuScene, kModeSelectionScene, kLevelSelectionScene,
        kCharacterSelectionScene, kCartSelectionScene, kStoreScene, kCashierScene})
    EXPECT_TRUE(index["scenes"].contains(scene)) << scene;
  // A missing or non-text "firstScene" makes get throw, which fails the test just as an unknown
  // name does.
  EXPECT_TRUE(index["scenes"].contains(game["firstScene"].get<std::string>()));
}

TEST(Content, BrokenContentIsRefusedWithFileObjectAndField) {
  struct Case {
    const char* scene;
    // Fragments that must all occur somewhere in the error message; their order and the words
    // between them are free.
    std::vector<const char*> mentions;
  };
  const Case cases[] = {
      {"Unknown Class", {"unknown_class.json", "\"Canvas/Logo\"", "unknown class \"Sprite\""}},
      {"Unknown Field", {"unknown_field.json", "\"Title\"", "Text", "\"txet\""}},
      {"Wrong Type", {"wrong_type.json", "\"fontSize\"", "expected a number"}},
      {"Missing Reference", {"\"joystick\"", "no object \"Canvas/joystick\""}},
      {"Ambiguous Reference", {"\"Stick\" names 2 objects", "give more of its path"}},
      {"Not JSON", {"not_json.json", "not valid JSON"}},
      {"Bad Button", {"\"PauseButton\"", "onClick", "no operation \"Pause\""}},
      {"Missing File", {"no_such_file.json", "cannot read"}},
      {"No Such Scene", {"no scene \"No Such Scene\""}},
      {"Include Missing",
       {"include_missing.json", "include under \"Canvas\"", "parts/none.json: cannot read"}},
      {"Include Loop", {"parts/loop.json", "\"parts/loop.json\" includes itself"}},
      {"Include Bad Part", {"include_bad_part.json", "must hold {\"objects\": [...]}"}},
      {"Include Extra Key", {"include_extra_key.json", "\"include\" and nothing else"}},
      {"Part Unknown Class", {"parts/bad_class.json", "\"Canvas/Logo\"", "\"Sprite\""}},
      {"Missing Picture",
       {"missing_picture.json", "\"Canvas/Logo\"", "Image", "field \"sprite\"",
        "pictures/icons/no_such.png: cannot read"}},
      {"Broken Picture",
       {"broken_picture.json", "\"Canvas/Logo\"", "field \"sprite\"", "pictures/broken.png",
        "cut off"}},
      {"Missing Particle Picture",
       {"missing_particle_picture.json", "\"Till/Burst\"", "ParticleSystem", "field \"sprite\"",
        "pictures/notes.png: cannot read"}},
  };
  sm::test::TestWorld w(SM_TEST_FIXTURE_DIR "/broken");
  std::string error;
  // This scene is the baseline: every refused load below must leave it running, so nothing can be
  // checked unless it loads first.
  ASSERT_TRUE(w->loadSceneNow("Good", &error)) << error;
  // All cases share the world, so anything one refused load leaves behind also shows in the cases
  // after it.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scene);
    std::string message;
    EXPECT_FALSE(w->loadSceneNow(c.scene, &message));
    for (const char* m : c.mentions) EXPECT_NE(message.find(m), std::string::npos) << message;
    // The scene that was running is untouched, and nothing of the bad file is left over.
    EXPECT_EQ(w->sceneName(), "Good");
    EXPECT_NE(w->find("Player"), nullptr);
    // The good scene has two roots; a half-built root left by a refused file would make three.
    EXPECT_EQ(w->roots().size(), 2u);
  }
  auto* mover = w->find("Player")->get<PlayerMovement>();
  ASSERT_NE(mover, nullptr);
  // Comparing addresses after all the refusals shows that the reference still leads to the
  // joystick in the tree, not to another object of that name.
  EXPECT_EQ(&mover->joystick->gameObject(), w->find("Canvas/joystick"));
}

// A scene made of parts is the same tree as one written whole: each part's objects stand in
// the include's place, under its parent, and references reach across parts.
TEST(Content, IncludedPartsTakeTheirPlaceInTheTree) {
  sm::test::TestWorld w(SM_TEST_FIXTURE_DIR "/broken");
  std::string error;
  ASSERT_TRUE(w->loadSceneNow("Composed", &error)) << error;
  std::vector<std::string> roots;
  for (sm::ObjectId id : w->roots()) roots.push_back(w->get(id)->name());
  // Vectors are compared rather than sets, so a part's objects in the wrong order fail as well as
  // missing ones.
  EXPECT_EQ(roots, (std::vector<std::string>{"Canvas", "Player", "Helper"}));
  std::vector<std::string> canvas;
  sm::GameObject* top = w->find("Canvas");
  for (size_t i = 0; i < top->childCount(); ++i) canvas.push_back(top->child(i)->name());
  EXPECT_EQ(canvas, (std::vector<std::string>{"Title", "joystick", "Badge", "Footer"}));
  auto* mover = w->find("Player")->get<PlayerMovement>();
  ASSERT_NE(mover, nullptr);
  EXPECT_EQ(&mover->joystick->gameObject(), w->find("Canvas/joystick"));
}

TEST(Content, SceneLoadsCompleteOnALaterFrameAndKeepSurvivors) {
  sm::test::TestWorld w(SM_TEST_FIXTURE_DIR "/broken");
  std::string error;
  ASSERT_TRUE(w->loadSceneNow("Good", &error)) << error;
  // Made by hand, not by the scene file, so finding it after the reload can only mean that it was
  // kept.
  sm::GameObject& keeper = w->createObject("Sound Controller");
  w->keepAcrossScenes(&keeper);
  // The reloaded scene has a "Player" too, so a lookup by name could not tell old from new; this
  // reference turns false once the old object is gone.
  sm::ObjectRef oldPlayer(w->find("Player"));
  w->loadScene("Good");
  EXPECT_TRUE(w->isLoading());
  EXPECT_TRUE(oldPlayer);  // not at once: the old scene plays on while the new one is built
  // The limit of 60 frames turns a load that never completes into a failed check below instead of
  // an endless loop.
  for (int i = 0; i < 60 && w->isLoading(); ++i) w.frames(1);
  EXPECT_FALSE(w->isLoading());
  EXPECT_FALSE(oldPlayer);
  EXPECT_NE(w->find("Player"), nullptr);
  EXPECT_NE(w->find("Sound Controller"), nullptr);
}

}  // namespace
