// A world with an on-screen register calculator built in code: the result display
// "Total Amount Input", a calculator object with its entry and operator displays, and one
// key per caption under an animated keypad, each key a button bound to its `Buttonn` the
// way the scenes bind them. The level scene's name can be given, since the calculator
// reacts by scene; objects the level provides are added before `addCalculator`.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "audio/AudioManager.h"
#include "cashier/Buttonn.h"
#include "cashier/Manager.h"
#include "platform/Scenery.h"
#include "platform/Ui.h"
#include "platform/World.h"
#include "state/StaticVariables.h"

namespace sm::test {

class RegisterWorld {
 public:
  static inline const std::vector<std::string> kCaptions = {"0", "1", "2", "3", "4", "5", "6",
                                                            "7", "8", "9", ".", "%", "±", "c",
                                                            "+", "-", "x", "÷", "="};

  explicit RegisterWorld(const std::string& scene = "") {
    restoreInitialValues();
    log.setEcho(false);
    save = SaveStore::openInMemory();
    world = std::make_unique<World>(WorldSetup{emptyScenes(), save.get(), &log});
    if (!scene.empty()) {
      std::string error;
      EXPECT_TRUE(world->loadSceneNow(scene, &error)) << error;
    }
  }

  // The single sound controller, with the sources the calculator and its keys play.
  AudioManager& addSoundController() {
    GameObject& o = world->createObject("AudioManager");
    auto* audio = o.add<AudioManager>();
    auto source = [&](const char* name) {
      return Ref<AudioSource>(world->createObject(name, &o).add<AudioSource>());
    };
    audio->keyboardclick = source("keyboardclick");
    audio->Opencashtray = source("Opencashtray");
    audio->Gameover = source("Gameover");
    return *audio;
  }

  Manager& addCalculator() {
    GameObject& result = world->createObject("Total Amount Input");
    result.add<Text>();
    GameObject& root = world->createObject("Register");
    GameObject& digits = world->createObject("Digits", &root);
    GameObject& op = world->createObject("Operator", &root);
    digits.add<Text>();
    op.add<Text>();
    manager = root.add<Manager>();
    manager->digitLabel = digits.get<Text>();
    manager->operatorLabel = op.get<Text>();
    GameObject& keypad = world->createObject("Keypad", &root);
    keypad.add<Animator>();
    GameObject& row = world->createObject("Row", &keypad);
    for (const std::string& caption : kCaptions) {
      GameObject& key = world->createObject("Key " + caption, &row);
      auto* button = key.add<Button>();
      button->onClick.push_back({ObjectRef(&key), "Buttonn", "onTapped", nullptr});
      auto* buttonn = key.add<Buttonn>();
      GameObject& label = world->createObject("Caption", &key);
      label.add<Text>()->text = caption;
      buttonn->label = label.get<Text>();
    }
    world->step(kFrame);  // the scene starts: the calculator clears itself
    return *manager;
  }

  // Presses the keys of `captions` in turn, one UTF-8 character a key ("12+5=", "7÷0=").
  void keys(const std::string& captions) {
    for (size_t i = 0; i < captions.size();) {
      size_t length = 1;
      while (i + length < captions.size() && (captions[i + length] & 0xC0) == 0x80) ++length;
      press(captions.substr(i, length));
      i += length;
    }
  }
  void press(const std::string& caption) {
    GameObject* key = world->find("Register/Keypad/Row/Key " + caption);
    ASSERT_NE(key, nullptr) << caption;
    EXPECT_TRUE(key->get<Button>()->press()) << caption;
  }

  std::string entry() const { return text("Register/Digits"); }
  std::string result() const { return text("Total Amount Input"); }
  std::string op() const { return text("Register/Operator"); }
  std::string text(const std::string& path) const {
    GameObject* o = world->findAny(path);
    Text* t = o ? o->get<Text>() : nullptr;
    return t ? t->text : "<no text>";
  }
  int logCount(const std::string& line) const {
    int n = 0;
    for (const std::string& l : log.lines()) n += l == line;
    return n;
  }
  void seconds(double s) {
    for (int i = 0, n = int(s / kFrame + 0.5); i < n; ++i) world->step(kFrame);
  }

  static constexpr float kFrame = 1.0f / 60.0f;
  Log log;
  std::unique_ptr<SaveStore> save;
  std::unique_ptr<World> world;
  Manager* manager = nullptr;

 private:
  // Both level scenes as empty content, so the calculator sees the scene name it reacts to.
  static std::filesystem::path emptyScenes() {
    // One folder a process: CTest runs the cases side by side, and a file being rewritten
    // by one must not be read half-written by another.
    std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) /
                                ("register-scenes-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "scenes");
    std::ofstream(dir / "scenes.json") << R"({"scenes": {"Customer Mode": "scenes/empty.json",)"
                                          R"( "Cashier Mode": "scenes/empty.json"}})";
    std::ofstream(dir / "scenes" / "empty.json") << R"({"objects": []})";
    return dir;
  }
};

}  // namespace sm::test
