// The store scene refuses to load when a good it sells has no readable price to scan, or
// when its level rules do not fit its levels.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/JsonText.h"
#include "support/TestWorld.h"

namespace {

namespace fs = std::filesystem;

// Finds the object named `name` anywhere in a scene's object tree.
sm::Json* findObject(sm::Json& list, const std::string& name) {
  for (sm::Json& o : list) {
    if (o.value("name", "") == name) return &o;
    if (o.contains("children"))
      if (sm::Json* found = findObject(o["children"], name)) return found;
  }
  return nullptr;
}

class StoreContentCheck : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::path(::testing::TempDir()) / ("store-check-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::copy(SM_TEST_CONTENT_DIR, dir, fs::copy_options::recursive);
    std::ifstream in(scene());
    doc = sm::Json::parse(in);
  }
  void TearDown() override { fs::remove_all(dir); }
  // The part of the store scene that holds the scan pictures.
  fs::path scene() const { return dir / "scenes" / "store" / "checkout_hud.json"; }
  std::string load() {
    std::ofstream(scene()) << doc.dump();
    sm::test::TestWorld w(dir);
    std::string error;
    EXPECT_FALSE(w->loadSceneNow("Customer Mode", &error));
    return error;
  }
  fs::path dir;
  sm::Json doc;
};

TEST_F(StoreContentCheck, APriceThatIsNotANumberNamesTheGood) {
  sm::Json* scan = findObject(doc["objects"], "Red Milk Scan Image");
  ASSERT_NE(scan, nullptr);
  // "inf" reads as a number, but no price is one.
  for (const char* price : {"3,50", "inf"}) {
    SCOPED_TRACE(price);
    for (sm::Json& c : (*scan)["children"][0]["components"])
      if (c["class"] == "Text") c["text"] = price;
    std::string error = load();
    EXPECT_NE(error.find("scenes/store/levels.json: object \"Script Holder\""), std::string::npos)
        << error;
    EXPECT_NE(error.find("the price \"" + std::string(price) +
                         "\" of the good \"Red Milk\" is not a number"),
              std::string::npos)
        << error;
  }
}

TEST_F(StoreContentCheck, AMissingScanPictureNamesTheGood) {
  sm::Json* scan = findObject(doc["objects"], "Fish Scan Image");
  ASSERT_NE(scan, nullptr);
  (*scan)["name"] = "Fish Picture";
  EXPECT_NE(load().find("no scan picture \"Fish Scan Image\" for the good \"Fish\""),
            std::string::npos);
}

// The level rules come one briefing and one time a level, for every level's markers.
TEST(StoreLevelRules, RulesThatDoNotFitTheLevelsAreRefused) {
  struct Case {
    const char* what;
    std::function<void(sm::Json&)> spoil;
    const char* message;
  };
  const Case cases[] = {
      {"a time of zero", [](sm::Json& f) { f["levelSeconds"][2] = 0; },
       "levelSeconds of level 3 is not a time above zero"},
      {"an empty briefing", [](sm::Json& f) { f["levelObjectives"][19] = ""; },
       "levelObjectives of level 20 is empty"},
      {"one time short", [](sm::Json& f) { f["levelSeconds"].erase(19); },
       "20 levelObjectives but 19 levelSeconds"},
      {"a level short",
       [](sm::Json& f) {
         f["levelSeconds"].erase(19);
         f["levelObjectives"].erase(19);
       },
       "rules for 19 levels but 20 Objectives"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::path dir = fs::path(::testing::TempDir()) / ("store-rules-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::copy(SM_TEST_CONTENT_DIR, dir, fs::copy_options::recursive);
    fs::path part = dir / "scenes" / "store" / "levels.json";
    sm::Json doc = sm::Json::parse(std::ifstream(part));
    c.spoil(findObject(doc["objects"], "Script Holder")->at("components")[0]);
    std::ofstream(part) << doc.dump();
    sm::test::TestWorld w(dir);
    std::string error;
    EXPECT_FALSE(w->loadSceneNow("Customer Mode", &error));
    EXPECT_NE(error.find("scenes/store/levels.json: object \"Script Holder\""), std::string::npos)
        << error;
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
    fs::remove_all(dir);
  }
}

}  // namespace
