// The store scene refuses to load when a good it sells has no readable price to scan.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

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
  for (sm::Json& c : (*scan)["children"][0]["components"])
    if (c["class"] == "Text") c["text"] = "3,50";
  std::string error = load();
  EXPECT_NE(error.find("scenes/store/levels.json: object \"Script Holder\""), std::string::npos)
      << error;
  EXPECT_NE(error.find("the price \"3,50\" of the good \"Red Milk\" is not a number"),
            std::string::npos)
      << error;
}

TEST_F(StoreContentCheck, AMissingScanPictureNamesTheGood) {
  sm::Json* scan = findObject(doc["objects"], "Fish Scan Image");
  ASSERT_NE(scan, nullptr);
  (*scan)["name"] = "Fish Picture";
  EXPECT_NE(load().find("no scan picture \"Fish Scan Image\" for the good \"Fish\""),
            std::string::npos);
}

}  // namespace
