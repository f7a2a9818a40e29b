/*
 * Checks the sound controller in two settings. The first tests build a controller in an empty
 * world, call its cues by name as strings, and judge the result from play counts, playing state
 * and the log. The fixture at the end writes two small scenes to disk and loads them for real, to
 * see which controller outlives a scene change. The cue table drives the first half: each row ties
 * an operation to its source and switch, so a new cue needs a row here and its source in the name
 * list.
 */
#include "audio/AudioManager.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "platform/World.h"
#include "support/TestWorld.h"

namespace {

namespace fs = std::filesystem;

const char* const kSources[] = {
    "backgroundMusic", "backgroundMusic2",   "buttonclick",    "Gameover",
    "Scanner",         "winsound",           "timecountsound", "characterunlocked",
    "keyboardclick",   "dialoguepopup",      "Opencashtray",   "ATMkeypress",
    "Moneyburst",      "SupermarketplaceBG", "swipe"};

// Call build() before source(); a test that wants a controller without sources adds its own and
// leaves build() out.
struct Rig : sm::test::QuietWorld {
  AudioManager* audio = nullptr;

  // A controller with one looping source per field, wired through the class table so the
  // registered names are what is tested.
  void build() {
    sm::GameObject& o = world.createObject("AudioManager");
    audio = o.add<AudioManager>();
    for (const char* name : kSources) {
      sm::GameObject& holder = world.createObject(name, &o);
      auto* src = holder.add<sm::AudioSource>();
      src->clip = name;
      src->loop = true;
      const sm::FieldInfo* field = audio->info().findField(name);
      ASSERT_TRUE(field) << name;
      // The address below is cast from an untyped pointer, so the field must be exactly this Ref
      // type before anything is written through it.
      ASSERT_EQ(field->type, &sm::fieldTypeOf<sm::Ref<sm::AudioSource>>()) << name;
      *static_cast<sm::Ref<sm::AudioSource>*>(field->address(audio)) = src;
    }
  }
  // The lookup result is used unchecked, so the name must be one that build() created.
  sm::AudioSource* source(const char* name) {
    return world.find(std::string("AudioManager/") + name)->get<sm::AudioSource>();
  }
};

enum class Kind { PlayIfOn, StopIfOff, Always };
struct Cue {
  const char* op;
  const char* source;
  // Rows marked Always carry a key too, so that the test can store each value there and see it
  // ignored.
  const char* key;  // the switch it obeys
  Kind kind;
};
const Cue kCues[] = {
    {"PlayBackgroundMusic", "backgroundMusic", "Musicactive", Kind::PlayIfOn},
    {"StopBackgroundMusic", "backgroundMusic", "Musicactive", Kind::StopIfOff},
    {"PlayBackgroundMusic2", "backgroundMusic2", "Musicactive", Kind::PlayIfOn},
    {"StopBackgroundMusic2", "backgroundMusic2", "Musicactive", Kind::StopIfOff},
    {"PlaysupermarketBG", "SupermarketplaceBG", "Musicactive", Kind::PlayIfOn},
    {"sTOPsupermarketBG", "SupermarketplaceBG", "Musicactive", Kind::StopIfOff},
    {"ButtonClick", "buttonclick", "Soundactive", Kind::PlayIfOn},
    {"StopButtonClick", "buttonclick", "Soundactive", Kind::StopIfOff},
    {"PlayopencashtrayMusic", "Opencashtray", "Soundactive", Kind::Always},
    {"Playswipe", "swipe", "Soundactive", Kind::Always},
    {"ATMKeyPressMusic", "ATMkeypress", "Soundactive", Kind::Always},
    {"Dialoguepopupmusic", "dialoguepopup", "Soundactive", Kind::Always},
    {"Characterunlockedsound", "characterunlocked", "Soundactive", Kind::Always},
    {"GameWinSound", "winsound", "Soundactive", Kind::Always},
    {"MoneyBurstsound", "Moneyburst", "Soundactive", Kind::Always},
    {"GameOverSound", "Gameover", "Soundactive", Kind::Always},
    {"KeyboardClickk", "keyboardclick", "Soundactive", Kind::Always},
    {"Scannersound", "Scanner", "Soundactive", Kind::Always},
    {"Counttime", "timecountsound", "Musicactive", Kind::Always},
};

// Each cue against the switch absent, on (0), off (1) and a stray value: only exactly 0
// plays and only exactly 1 stops. Effect cues play whatever the switches say. Every play is
// one "cue: CLIP" line in the log, and nothing else is.
TEST(AudioManager, EachCueObeysItsSwitchExactly) {
  for (const Cue& cue : kCues) {
    for (std::optional<int> stored : {std::optional<int>(), std::optional<int>(0),
                                      std::optional<int>(1), std::optional<int>(2)}) {
      SCOPED_TRACE(std::string(cue.op) + " with " + cue.key + " = " +
                   (stored ? std::to_string(*stored) : "absent"));
      // A fresh rig for each combination keeps play counts, stored switches and playing sources
      // from leaking into the next one.
      Rig rig;
      rig.build();
      if (stored) rig.save->setInt(cue.key, *stored);
      sm::AudioSource* target = rig.source(cue.source);
      // A stop can only be seen on a source that is already playing. The log is cleared afterwards
      // so that this play isn't counted as the cue's own.
      if (cue.kind == Kind::StopIfOff) target->Play();
      rig.log.clear();
      ASSERT_TRUE(rig.world.call(*rig.audio, cue.op));
      const auto& lines = rig.log.lines();
      const auto cueLines = std::count_if(lines.begin(), lines.end(), [](const std::string& l) {
        return l.rfind("cue: ", 0) == 0;
      });
      // Clips are named after their sources, so a line for some other clip fails here: the count
      // is 1 while the expected value is 0.
      EXPECT_EQ(cueLines, rig.log.contains(std::string("cue: ") + cue.source) ? 1 : 0);

      // An absent switch counts as on. With 2 stored, a PlayIfOn cue stays silent and a StopIfOff
      // cue leaves its source playing, since 2 is neither 0 nor 1.
      const int value = stored.value_or(0);
      if (cue.kind == Kind::StopIfOff) {
        EXPECT_EQ(target->isPlaying(), value != 1);
        EXPECT_EQ(cueLines, 0);
      } else {
        const bool plays = cue.kind == Kind::Always || value == 0;
        EXPECT_EQ(target->playCount, plays ? 1 : 0);
        EXPECT_EQ(cueLines, plays ? 1 : 0);
      }
      for (const char* other : kSources)
        if (std::string(other) != cue.source) {
          EXPECT_EQ(rig.source(other)->playCount, 0) << other;
        }
    }
  }
}

// No switch is stored, which counts as on, so the PlayIfOn cues get past their switch and meet the
// unset source.
TEST(AudioManager, CuesWithoutSourcesDoNothing) {
  Rig rig;
  rig.audio = rig.world.createObject("AudioManager").add<AudioManager>();
  for (const Cue& cue : kCues) EXPECT_TRUE(rig.world.call(*rig.audio, cue.op)) << cue.op;
}

TEST(AudioManager, LiftsItselfToTheRootToSurviveSceneLoads) {
  Rig rig;
  sm::GameObject& canvas = rig.world.createObject("Canvas");
  sm::GameObject& sound = rig.world.createObject("Sound", &canvas);
  sound.add<AudioManager>();
  // Checked without stepping the world: the move has to happen while the component is being added.
  EXPECT_EQ(sound.parent(), nullptr);
}

TEST(AudioManager, ASecondControllerRemovesItselfAndTheFirstStays) {
  Rig rig;
  rig.build();
  sm::ObjectRef first = &rig.audio->gameObject();
  sm::GameObject& again = rig.world.createObject("AudioManager (copy)");
  sm::ObjectRef second = &again;
  again.add<AudioManager>();
  // The duplicate must be gone from searches at once, although its object is only required to be
  // gone after the next step.
  EXPECT_EQ(rig.world.findObjectsOfType<AudioManager>().size(), 1u) << "found before removal";
  rig.world.step(1.0f / 60);
  EXPECT_FALSE(second);
  EXPECT_TRUE(first);
  EXPECT_EQ(rig.world.findObjectsOfType<AudioManager>().size(), 1u);
  EXPECT_TRUE(rig.log.contains("already has one"));
}

// Through real scene loads: the menu's controller carries over, going home destroys it
// first, and a menu reached without doing so (a content mistake) still ends with one.
class AudioManagerScenes : public ::testing::Test {
 protected:
  void SetUp() override {
    log.setEcho(false);
    // The process id keeps test processes running side by side out of each other's files.
    dir = fs::temp_directory_path() / ("audio-scenes-" + std::to_string(getpid()));
    fs::create_directories(dir);
    write("scenes.json",
          R"({"scenes": {"Main Menu": "menu.json", "Mode Selection": "mode.json"}})");
    write("menu.json", R"({"objects": [
      {"name": "AudioManager", "children": [
         {"name": "Music", "components": [{"class": "AudioSource", "loop": true}]}],
       "components": [{"class": "AudioManager", "backgroundMusic": "AudioManager/Music"}]},
      {"name": "Canvas"}]})");
    write("mode.json", R"({"objects": [{"name": "Canvas"}]})");
    world = std::make_unique<sm::World>(sm::WorldSetup{dir, save.get(), &log});
  }
  void TearDown() override {
    // The world goes before its content directory, and before the save and log it points to.
    world.reset();
    fs::remove_all(dir);
  }
  // The temporary stream closes at the end of the statement, so the text is on disk before a scene
  // load reads it.
  void write(const char* name, const char* text) { std::ofstream(dir / name) << text; }
  void load(const char* scene) {
    std::string error;
    ASSERT_TRUE(world->loadSceneNow(scene, &error)) << error;
    // One frame lets a surplus controller's removal finish before the test counts.
    world->step(1.0f / 60);
  }
  std::vector<AudioManager*> controllers() { return world->findObjectsOfType<AudioManager>(); }

  fs::path dir;
  sm::Log log;
  std::unique_ptr<sm::SaveStore> save = sm::SaveStore::openInMemory();
  // Declared last so that it is destroyed first, ahead of the log and save it holds pointers to.
  std::unique_ptr<sm::World> world;
};

TEST_F(AudioManagerScenes, OneControllerThroughHomeAndBack) {
  load("Main Menu");
  ASSERT_EQ(controllers().size(), 1u);
  AudioManager* menu = controllers()[0];
  menu->PlayBackgroundMusic();
  load("Mode Selection");
  ASSERT_EQ(controllers().size(), 1u);
  EXPECT_EQ(controllers()[0], menu);
  EXPECT_TRUE(menu->backgroundMusic->isPlaying());

  world->destroy(&menu->gameObject());  // what every way home does first
  load("Main Menu");
  EXPECT_EQ(controllers().size(), 1u);

  // A reference goes empty when its object is destroyed, so the comparison below fails if the
  // newly loaded controller replaced this one.
  sm::ObjectRef kept = &controllers()[0]->gameObject();
  load("Main Menu");  // home without destroying it
  ASSERT_EQ(controllers().size(), 1u);
  EXPECT_EQ(sm::ObjectRef(&controllers()[0]->gameObject()), kept);
}

}  // namespace
