/*
 * Checks the model reader against small files written to a temporary folder, then checks the
 * shipped models and the scenes that draw them. The fixture tests write JSON under dir and ask a
 * ModelLibrary on dir for models by bare name; a file must be written before its name is first
 * asked for, because a library keeps its first answer, good or bad. The content tests read scenes
 * and prefabs as plain JSON to gather the model names in use, load those through a library, and
 * compare limb data with the hand targets placed in the store scene.
 */
#include "platform/JsonText.h"
#include "platform/Models.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "platform/Registry.h"

namespace sm {
namespace {

namespace fs = std::filesystem;

// Each test works in a folder named after itself, so tests with different names do not overwrite
// each other's files when run side by side.
class ModelsTest : public ::testing::Test {
 protected:
  ModelsTest() {
    dir = fs::temp_directory_path() /
          ("sm-models-" +
           std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // Clears what an interrupted earlier run may have left, since a stale file could make a
    // "missing" case find something to read.
    fs::remove_all(dir);
    fs::create_directories(dir / "models");
  }
  // Runs after a failed ASSERT as well, because that only returns from the test body.
  ~ModelsTest() override { fs::remove_all(dir); }
  void write(const std::string& name, const std::string& text) {
    // The name comes without extension, and an existing file is replaced. The stream is a
    // temporary that closes at the end of the statement, so the text is on disk before a library
    // looks for it.
    std::ofstream(dir / "models" / (name + ".json")) << text;
  }
  fs::path dir;
};

TEST_F(ModelsTest, BrokenFilesAreRefusedNamingFilePartAndField) {
  struct Case {
    // Serves both as the stem of the file written and as the name asked of the library.
    const char* name;
    const char* text;  // null: no file at all
    // Fragments that must all be in the message. Parts are counted from 0 there: in "nested" the
    // third part is at fault and the message has to say "part 2".
    std::vector<const char*> mentions;
  };
  const std::string good = R"({"shape": "Box"})";
  const Case cases[] = {
      {"not_json", "{\"parts\": [", {"models/not_json.json", "not valid JSON"}},
      {"top_array", "[]", {"models/top_array.json", "expected a JSON object"}},
      {"top_key", R"({"parts": [{"shape": "Box"}], "size": 1})", {"unknown key \"size\""}},
      {"no_parts", "{}", {"models/no_parts.json", "\"parts\" must be an array"}},
      {"empty_parts", R"({"parts": []})", {"\"parts\" is empty"}},
      {"part_not_object", R"({"parts": [{"shape": "Box"}, 3]})", {"part 1", "JSON object"}},
      {"part_key",
       R"({"parts": [{"shape": "Box"}, {"shape": "Box", "colour": "#ffffff"}]})",
       {"models/part_key.json", "part 1", "unknown key \"colour\""}},
      {"no_shape", R"({"parts": [{"position": [0, 0, 0]}]})", {"part 0", "\"shape\" is missing"}},
      {"bad_shape",
       R"({"parts": [{"shape": "Cube"}]})",
       {"part 0", "\"shape\"", "expected one of Box, Cylinder"}},
      {"numbered_shape", R"({"parts": [{"shape": 2}]})", {"\"shape\"", "shape name"}},
      {"nested",
       R"({"parts": [{"shape": "Box"}, {"shape": "Box"}, {"shape": "Model"}]})",
       {"models/nested.json", "part 2", "\"shape\"", "do not nest"}},
      {"short_position",
       R"({"parts": [{"shape": "Box", "position": [1, 2]}]})",
       {"part 0", "\"position\"", "vector3"}},
      {"text_rotation",
       R"({"parts": [{"shape": "Box", "rotation": "90"}]})",
       {"\"rotation\"", "Euler angles"}},
      {"flat_scale",
       R"({"parts": [{"shape": "Box", "scale": [1, 0, 1]}]})",
       {"\"scale\"", "above 0"}},
      {"mirrored_scale", R"({"parts": [{"shape": "Box", "scale": -1}]})", {"\"scale\"", "above 0"}},
      {"bad_colour",
       R"({"parts": [{"shape": "Box", "color": "#ff00"}]})",
       {"part 0", "\"color\"", "\"#ff00\""}},
      {"colour_word", R"({"parts": [{"shape": "Box", "color": "red"}]})", {"\"color\"", "#rrggbb"}},
      {"folded_limb",
       R"({"parts": [{"shape": "Box", "swing": 120}]})",
       {"part 0", "\"swing\"", "within -90 to 90"}},
      {"hold_past_the_back",
       R"({"parts": [{"shape": "Box", "hold": -90.5}]})",
       {"\"hold\"", "within -90 to 90"}},
      {"short_pivot", R"({"parts": [{"shape": "Box", "pivot": [0, 1]}]})", {"\"pivot\""}},
      {"missing", nullptr, {"models/missing.json", "cannot read"}},
      {"../scenes/store", nullptr, {"plain file name"}},
      {"sub/part", nullptr, {"plain file name"}},
      {"..", nullptr, {"plain file name"}},
      {"", nullptr, {"plain file name"}},
  };
  // A file outside the folder that a name with ".." would reach, had it been let through.
  fs::create_directories(dir / "scenes");
  // The content is a valid model on purpose: joined to the models folder, "../scenes/store" would
  // reach this file and get would return a model, so the null check below would fail.
  std::ofstream(dir / "scenes" / "store.json") << R"({"parts": [{"shape": "Box"}]})";
  // Cases without text are skipped, both to keep "missing" absent and because names such as
  // "../scenes/store" would write outside the models folder.
  for (const Case& c : cases)
    if (c.text) write(c.name, c.text);
  ModelLibrary library(dir);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string message;
    EXPECT_EQ(library.get(c.name, &message), nullptr);
    for (const char* m : c.mentions) EXPECT_NE(message.find(m), std::string::npos) << message;
  }
}

TEST_F(ModelsTest, FailuresAndModelsAreReadOnce) {
  write("chair", R"({"parts": [{"shape": "Box"}]})");
  write("table", R"({"parts": [{"shape": "Cube"}]})");
  ModelLibrary library(dir);
  // The error argument may be left out when the caller only needs to know whether there is a
  // model.
  const Model* chair = library.get("chair");
  ASSERT_NE(chair, nullptr);
  std::string first, second;
  EXPECT_EQ(library.get("table", &first), nullptr);
  // Mending or removing the files changes nothing for this library: each is read once.
  write("table", R"({"parts": [{"shape": "Box"}]})");
  fs::remove(dir / "models" / "chair.json");
  // The same address, not merely an equal model: a pointer handed out earlier stays good across
  // later lookups, even with its file gone.
  EXPECT_EQ(library.get("chair"), chair);
  EXPECT_EQ(library.get("table", &second), nullptr);
  // A remembered failure must repeat its message, so whoever asks second still learns the reason.
  EXPECT_EQ(second, first);
  // A new library reads the mended file, which shows that answers are remembered per library and
  // not for the whole process.
  EXPECT_NE(ModelLibrary(dir).get("table"), nullptr);
}

TEST_F(ModelsTest, GoodFileGivesItsPartsWithDefaultsForWhatIsLeftOut) {
  write("lamp", R"({"parts": [
      {"shape": "Cylinder", "position": [0, 0.5, 0], "rotation": [0, 90, 0],
       "scale": [0.2, 1, 0.2], "color": "#ff8000"},
      {"shape": "Sphere", "scale": 0.5, "color": [0, 0, 1, 0.5]},
      {"shape": "Plane"},
      {"shape": "Box", "pivot": [0.1, 0.9, 0], "swing": -24, "hold": -90}]})");
  ModelLibrary library(dir);
  std::string error;
  const Model* lamp = library.get("lamp", &error);
  ASSERT_NE(lamp, nullptr) << error;
  EXPECT_EQ(lamp->name, "lamp");
  ASSERT_EQ(lamp->parts.size(), 4u);
  const ModelPart& stem = lamp->parts[0];
  EXPECT_EQ(stem.shape, MeshShape::Cylinder);
  EXPECT_EQ(stem.position, vec3(0, 0.5f, 0));
  vec3 turned = stem.rotation * vec3(1, 0, 0);  // a quarter turn about y takes +x to -z
  EXPECT_NEAR(turned.x, 0.0f, 1e-5f);
  EXPECT_NEAR(turned.z, -1.0f, 1e-5f);
  EXPECT_EQ(stem.scale, vec3(0.2f, 1, 0.2f));
  // Hex 80 is 128, so green is 128/255, about 0.502. Six digits carry no alpha, which is why w is
  // expected to be 1.
  EXPECT_NEAR(stem.color.y, 128.0f / 255.0f, 1e-6f);
  EXPECT_EQ(stem.color.w, 1.0f);
  // A single number fills all three axes: 0.5 becomes (0.5, 0.5, 0.5).
  EXPECT_EQ(lamp->parts[1].scale, vec3(0.5f));
  EXPECT_EQ(lamp->parts[1].color, vec4(0, 0, 1, 0.5f));
  const ModelPart& plain = lamp->parts[2];
  EXPECT_EQ(plain.shape, MeshShape::Plane);
  EXPECT_EQ(plain.position, vec3(0.0f));
  EXPECT_EQ(plain.scale, vec3(1.0f));
  EXPECT_EQ(plain.color, vec4(1.0f));
  EXPECT_EQ(plain.swing, 0.0f);  // rigid unless it says it is a limb
  EXPECT_EQ(plain.hold, 0.0f);
  const ModelPart& limb = lamp->parts[3];
  EXPECT_EQ(limb.pivot, vec3(0.1f, 0.9f, 0));
  EXPECT_EQ(limb.swing, -24.0f);
  // The limit itself is accepted, whereas -90.5 is refused in the broken-file cases.
  EXPECT_EQ(limb.hold, -90.0f);  // a right angle is still in reach
}

// ---- Shipped content ----------------------------------------------------------------------

Json readContent(const std::string& rel) {
  std::ifstream in(fs::path(SM_TEST_CONTENT_DIR) / rel);
  // An ASSERT cannot be used in a function that returns a value, so a file that will not open is
  // recorded here and reading goes on.
  EXPECT_TRUE(in) << rel;
  // With exceptions off, bad JSON gives a discarded value for which is_object() is false; callers
  // must test that before indexing into the result.
  return Json::parse(in, nullptr, false);
}

// Model names of every MeshRenderer drawn as a model, in an object tree and the prefabs it uses.
void collectModels(const Json& object, const std::string& where, std::set<std::string>& seen,
                   std::vector<std::pair<std::string, std::string>>& uses) {
  // A prefab document without "object" arrives here as null and simply adds nothing.
  if (!object.is_object()) return;
  std::string path = where + "/" + object.value("name", std::string("?"));
  if (object.contains("prefab") && object["prefab"].is_string()) {
    std::string prefab = object["prefab"].get<std::string>();
    // The name goes into the set before the prefab is read, so prefabs that refer to each other
    // cannot recurse forever. It also means a prefab shared by several scenes adds its models
    // once, under the prefab's own path.
    if (seen.insert(prefab).second) {
      Json doc = readContent(prefab);
      // This returns from the current call only; the callers carry on with the remaining objects,
      // though the test is already marked failed.
      ASSERT_TRUE(doc.is_object()) << prefab;
      collectModels(doc["object"], prefab, seen, uses);
    }
  }
  // Both class and shape must match, as other shapes need no model file. A renderer without a
  // "model" adds an empty name, which the library refuses, so the omission fails later with the
  // object's path.
  for (const Json& c : object.value("components", Json::array()))
    if (c.value("class", "") == "MeshRenderer" && c.value("shape", "") == "Model")
      uses.emplace_back(path, c.value("model", ""));
  // The path grows with each level, so a failure reads like "scenes/a.json/Shelf/Box" and leads
  // straight to the object.
  for (const Json& child : object.value("children", Json::array()))
    collectModels(child, path, seen, uses);
}

TEST(ContentModels, EveryModelDrawnInAShippedSceneLoads) {
  Json index = readContent("scenes.json");
  ASSERT_TRUE(index.is_object());
  // Shared by all scenes, so each prefab file is read once in the whole test.
  std::set<std::string> seen;
  std::vector<std::pair<std::string, std::string>> uses;
  for (auto& [scene, file] : index["scenes"].items()) {
    Json doc = readContent(file.get<std::string>());
    ASSERT_TRUE(doc.is_object()) << file;
    for (const Json& o : doc["objects"]) collectModels(o, file.get<std::string>(), seen, uses);
  }
  // Finding no model at all would leave the loop below with nothing to check, and the test would
  // pass for the wrong reason.
  EXPECT_FALSE(uses.empty());
  ModelLibrary library(SM_TEST_CONTENT_DIR);
  // Every use is checked, not every distinct model, so one bad model is reported for each object
  // recorded with it; the library still reads its file only once.
  for (auto& [object, model] : uses) {
    std::string error;
    EXPECT_NE(library.get(model, &error), nullptr) << object << ": " << error;
  }
}

TEST(ContentModels, EveryModelFileLoads) {
  ModelLibrary library(SM_TEST_CONTENT_DIR);
  int count = 0;
  for (const auto& entry : fs::directory_iterator(fs::path(SM_TEST_CONTENT_DIR) / "models")) {
    if (entry.path().extension() != ".json") continue;
    std::string error;
    // The stem is passed because the library adds the folder and ".json" itself. Unlike the scene
    // test, this also covers models that no scene draws.
    EXPECT_NE(library.get(entry.path().stem().string(), &error), nullptr) << error;
    ++count;
  }
  // Guards against a folder without any JSON file, where the loop would check nothing.
  EXPECT_GT(count, 0);
}

// Every character walks on two legs that lead in turn and reaches forward with both arms to
// hold: a regenerated model that lost its limbs would glide stiffly again.
TEST(ContentModels, EveryCharacterHasLimbsThatSwingInTurnAndReachToHold) {
  ModelLibrary library(SM_TEST_CONTENT_DIR);
  // The names run from character_0 to character_7; a gap in the numbering fails at the null check,
  // and a ninth character needs this bound raised, here and in the hand test.
  for (int i = 0; i < 8; ++i) {
    std::string name = "character_" + std::to_string(i), error;
    SCOPED_TRACE(name);
    const Model* model = library.get(name, &error);
    ASSERT_NE(model, nullptr) << error;
    int leading = 0, trailing = 0, holding = 0;
    for (const ModelPart& part : model->parts) {
      // Hold is looked at first, so an arm that also swings counts only as holding. A part with
      // swing 24 and hold -90 adds to holding, not to leading, and cannot stand in for a leg.
      if (part.hold != 0.0f)
        ++holding;
      else if (part.swing > 0.0f)
        ++leading;
      else if (part.swing < 0.0f)
        ++trailing;
    }
    // Swings of both signs are needed for legs that move against each other; if every leg had the
    // same sign, one of these two counts would stay 0.
    EXPECT_GT(leading, 0);
    EXPECT_GT(trailing, 0);
    EXPECT_GT(holding, 0);
  }
}

// The first object named `name` in a tree of objects, or null.
const Json* findObject(const Json& objects, const std::string& name) {
  for (const Json& o : objects) {
    if (o.value("name", "") == name) return &o;
    if (const Json* found = findObject(o.value("children", Json::array()), name)) return found;
  }
  return nullptr;
}

// Held, each arm's hand lands on the hand target the player's puppet holds to the cart's
// handle: moved targets or a changed hold would leave the hands in the air.
TEST(ContentModels, HeldArmsPutTheHandsOnThePlayersHandTargets) {
  Json people = readContent("scenes/store/people.json");
  const Json* player = findObject(people["objects"], "Player");
  ASSERT_NE(player, nullptr);
  ModelLibrary library(SM_TEST_CONTENT_DIR);
  for (const char* side : {"Left Hand", "Right Hand"}) {
    const Json* target = findObject((*player)["children"], side);
    ASSERT_NE(target, nullptr) << side;
    // The target's position is compared with part positions as it stands, without any transform,
    // so the check relies on the model's origin lying at the player's.
    vec3 at((*target)["position"][0], (*target)["position"][1], (*target)["position"][2]);
    for (int i = 0; i < 8; ++i) {
      std::string name = "character_" + std::to_string(i);
      SCOPED_TRACE(name + " " + side);
      const Model* model = library.get(name);
      ASSERT_NE(model, nullptr);
      const ModelPart* hand = nullptr;  // the lowest part of the arm on the target's side
      // Only parts with a hold belong to an arm, and the sign of x picks the side, with x = 0
      // counting as positive. The arms hang at rest, so the smallest y is the hand; on a tie the
      // earlier part stays.
      for (const ModelPart& part : model->parts)
        if (part.hold != 0.0f && (part.position.x < 0) == (at.x < 0) &&
            (!hand || part.position.y < hand->position.y))
          hand = &part;
      ASSERT_NE(hand, nullptr);
      // Turns the hand about its pivot by the hold angle around x. For instance, with pivot (0.2,
      // 1.4, 0), hand (0.2, 0.8, 0) and hold -90, the offset (0, -0.6, 0) becomes (0, 0, 0.6), so
      // the hand ends at (0.2, 1.4, 0.6), level with the shoulder and in front of it.
      vec3 held =
          hand->pivot + eulerToRotation(vec3(hand->hold, 0, 0)) * (hand->position - hand->pivot);
      // The hand may miss the target by less than 0.1 in straight distance, so small differences
      // in build between the characters pass.
      EXPECT_LT(glm::distance(held, at), 0.1f) << held.x << " " << held.y << " " << held.z;
    }
  }
}

}  // namespace
}  // namespace sm
