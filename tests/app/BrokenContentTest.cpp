// A content folder broken one way at a time: the game refuses to start with status 2 and a
// message naming the file, the object and the field, and never crashes, hangs or reads
// outside the folder.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "support/RunCommand.h"

namespace {

namespace fs = std::filesystem;

// An ofstream creates no folders, so the parents come first. An existing file is replaced whole.
void write(const fs::path& p, const std::string& text) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
}

// The good scene with one more object; a scene index that knows "Broken" as `file`.
std::string sceneWith(const std::string& object) {
  return R"({"objects": [{"name": "Player", "components": [{"class": "PlayerMovement"}]}, )" +
         object + "]}";
}
// `file` is pasted into the JSON unescaped, so it must hold no quote or backslash. "Good" stays
// listed, so the broken entry is the one thing wrong with the index.
std::string indexWith(const std::string& file) {
  return R"({"scenes": {"Good": "good.json", "Broken": ")" + file + "\"}}";
}

// nested(2) gives "[[]]": the brackets balance, so the depth is the only thing a reader can object
// to.
std::string nested(int depth) {
  return std::string(depth, '[') + std::string(depth, ']');
}

struct BrokenContent : ::testing::Test {
  void SetUp() override {
    // The process id keeps test processes that run side by side apart. Clearing the folder first
    // removes what an earlier process with the same id may have left.
    root = fs::path(::testing::TempDir()) / ("broken-content-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root);
    // The content sits one level below `root`, so the outside files that cases write next to it,
    // and the save, are still within `root` and go with it in TearDown().
    content = root / "content";
    fs::copy(SM_TEST_FIXTURE_DIR "/broken", content, fs::copy_options::recursive);
  }
  void TearDown() override { fs::remove_all(root); }
  fs::path root, content;
};

TEST_F(BrokenContent, EachBreakExitsTwoNamingFileObjectAndField) {
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> make;
    std::vector<std::string> mentions;
    const char* scene = "Broken";
  };
  const std::string far = R"({"name": "Far Wall", "position": [5e6, 0, 0],
                              "components": [{"class": "BoxCollider"}]})";
  const Case cases[] = {
      {"a directory as the scene",
       [](const fs::path& d) {
         fs::create_directories(d / "room.json");
         write(d / "scenes.json", indexWith("room.json"));
       },
       {"room.json: cannot read the file (a directory)"}},
      {"a pipe as the scene (read, it would wait for ever)",
       [](const fs::path& d) {
         ::mkfifo((d / "pipe.json").c_str(), 0600);
         write(d / "scenes.json", indexWith("pipe.json"));
       },
       {"pipe.json: cannot read the file (a pipe)"}},
      {"a directory as a prefab",
       [](const fs::path& d) {
         fs::create_directories(d / "prefabs" / "shelf.json");
         write(d / "room.json", sceneWith(R"({"name": "Shelf", "prefab": "prefabs/shelf.json"})"));
         write(d / "scenes.json", indexWith("room.json"));
       },
       {"room.json: object \"Shelf\": \"prefab\": prefabs/shelf.json: cannot read the file"}},
      {"survivors not an object",
       [](const fs::path& d) {
         write(d / "game.json", R"({"firstScene": "Good", "survivors": 3})");
       },
       {"game.json: \"survivors\" must be an object"},
       "Good"},
      {"survivor files not texts",
       [](const fs::path& d) {
         write(d / "game.json", R"({"firstScene": "Good", "survivors": {"files": [1]}})");
       },
       {"game.json: \"survivors\".\"files\" must be an array of texts"},
       "Good"},
      {"the first scene not a name",
       [](const fs::path& d) { write(d / "game.json", R"({"firstScene": ["Good"]})"); },
       {"game.json: \"firstScene\" must be a scene name"},
       ""},
      {"game.json nested deep",
       [](const fs::path& d) {
         write(d / "game.json", R"({"firstScene": "Good", "x": )" + nested(100000) + "}");
       },
       {"game.json: nested deeper than 100"},
       "Good"},
      {"a prefab nested deep",
       [](const fs::path& d) {
         write(d / "deep.json", R"({"object": )" + nested(100000) + "}");
         write(d / "room.json", sceneWith(R"({"name": "Deep", "prefab": "deep.json"})"));
         write(d / "scenes.json", indexWith("room.json"));
       },
       {"room.json: object \"Deep\": \"prefab\": deep.json: nested deeper than 100"}},
      {"a number beyond single precision",
       [](const fs::path& d) {
         write(d / "room.json", sceneWith(R"({"name": "Crate", "position": [0, 1e39, 0]})"));
         write(d / "scenes.json", indexWith("room.json"));
       },
       {"room.json: object \"Crate\": position[1]: a number beyond single precision"}},
      {"a number that overflows to infinity (the parser itself refuses it)",
       [](const fs::path& d) {
         write(d / "room.json",
               sceneWith(R"({"name": "Crate", "components": [{"class": "BoxCollider",
                                                               "size": [1, 1e400, 1]}]})"));
         write(d / "scenes.json", indexWith("room.json"));
       },
       {"room.json: not valid JSON", "number overflow parsing '1e400'"}},
      {"a scene path stepping out",
       [](const fs::path& d) {
         write(d.parent_path() / "outside.json", sceneWith("{\"name\": \"Stolen\"}"));
         write(d / "scenes.json", indexWith("../outside.json"));
       },
       {"scenes.json: scene \"Broken\": ../outside.json: a content path may not step out"}},
      {"an absolute scene path",
       [](const fs::path& d) { write(d / "scenes.json", indexWith("/etc/hostname")); },
       {"scenes.json: scene \"Broken\": /etc/hostname: content paths are relative"}},
      {"a prefab path stepping out",
       [](const fs::path& d) {
         write(d.parent_path() / "outside.json", R"({"object": {"name": "Stolen"}})");
         write(d / "room.json", sceneWith(R"({"name": "Shelf", "prefab": "../outside.json"})"));
         write(d / "scenes.json", indexWith("room.json"));
       },
       {"room.json: object \"Shelf\": \"prefab\": ../outside.json: a content path may not step"}},
      {"a link leading out of the folder",
       [](const fs::path& d) {
         write(d.parent_path() / "outside.json", sceneWith("{\"name\": \"Stolen\"}"));
         fs::create_symlink(d.parent_path() / "outside.json", d / "linked.json");
         write(d / "scenes.json", indexWith("linked.json"));
       },
       {"linked.json: leads outside the content folder"}},
      {"a collider far beyond any store",
       [&](const fs::path& d) {
         write(d / "room.json", sceneWith(far));
         write(d / "scenes.json", indexWith("room.json"));
       },
       {"room.json: object \"Far Wall\": component BoxCollider: a corner (center, size) reaches",
        "colliders stay within 10000 m"}},
      // The drawing's grids are sized by what they cover: a plane scaled 40 km once took them
      // gigabytes.
      {"a drawn plane far wider than any store",
       [](const fs::path& d) {
         write(d / "room.json", sceneWith(R"({"name": "Wide Floor", "scale": [40000, 1, 40000],
                 "components": [{"class": "MeshRenderer", "shape": "Box"}]})"));
         write(d / "scenes.json", indexWith("room.json"));
       },
       {"room.json: object \"Wide Floor\": component MeshRenderer: a corner of the shape",
        "drawn things stay within 10000 m"}},
      // Laid out and drawn whole, a text of megabytes would take gigabytes.
      {"a text longer than any screen shows",
       [](const fs::path& d) {
         write(d / "room.json", sceneWith(R"({"name": "Note", "components": [{"class": "Text", )"
                                          R"("text": ")" +
                                          std::string(20000, 'a') + "\"}]}"));
         write(d / "scenes.json", indexWith("room.json"));
       },
       {"room.json: object \"Note\": component Text: field \"text\": 20000 bytes"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(content);
    fs::copy(SM_TEST_FIXTURE_DIR "/broken", content, fs::copy_options::recursive);
    c.make(content);
    std::string scene = *c.scene ? std::string(" --scene \"") + c.scene + "\"" : "";
    sm::test::Outcome r = sm::test::runCommand(
        std::string(SM_BINARY) + " --headless --seconds 0.1 --content " + content.string() +
        " --save " + (root / "progress.db").string() + scene + " < /dev/null");
    EXPECT_EQ(r.status, 2) << r.output;
    for (const std::string& m : c.mentions)
      EXPECT_NE(r.output.find(m), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("Stolen"), std::string::npos) << r.output;
  }
}

// Root reads files whatever their mode, so the case has a meaning only for a plain user.
TEST_F(BrokenContent, AnUnreadableFileIsNamed) {
  if (::geteuid() == 0) GTEST_SKIP() << "root reads every file";
  ::chmod((content / "good.json").c_str(), 0);
  // No --scene is given, so this relies on the fixture's own game.json leading to good.json.
  sm::test::Outcome r = sm::test::runCommand(
      std::string(SM_BINARY) + " --headless --seconds 0.1 --content " + content.string() +
      " --save " + (root / "progress.db").string() + " < /dev/null");
  ::chmod((content / "good.json").c_str(), 0644);
  EXPECT_EQ(r.status, 2) << r.output;
  EXPECT_NE(r.output.find("good.json: cannot read the file"), std::string::npos) << r.output;
}

}  // namespace
