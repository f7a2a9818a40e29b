// The store scene as shipped, level by level: the markers the pick-up flow walks through,
// the list pictures it ticks, the templates it copies and the checkout pieces it uses.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "cashier/Manager.h"
#include "platform/Camera.h"
#include "platform/Physics.h"
#include "platform/Scenery.h"
#include "platform/Ui.h"
#include "shopping/CharacterCollisions.h"
#include "shopping/Checkout.h"
#include "shopping/DragObject.h"
#include "shopping/GoodsCatalogue.h"
#include "shopping/MainScript.h"
#include "support/StoreLevel.h"
#include "support/TextFit.h"

namespace {

using sm::GameObject;
using sm::test::StoreLevel;

// Both lookups are dereferenced unchecked, so the scene must hold a "Script Holder" carrying a
// MainScript. The reference belongs to the level's world and must not outlive the StoreLevel
// passed in.
MainScript& controller(StoreLevel& s) {
  return *s.find("Script Holder")->get<MainScript>();
}

// Walks the markers of each shopping level from 2 to 20, level 1 having no list. Checks made on
// every marker come first in the inner loop; those that make sense only for a good follow the
// break at the checkout marker.
TEST(LevelContent, EveryShoppingLevelListsGoodsInOrderThenTheCheckout) {
  for (int level = 2; level <= 20; ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    StoreLevel s(level);
    s.seconds(0.1);
    MainScript& m = controller(s);
    const auto& markers = m.Levelsitems;
    // At least two goods and the checkout. With the upper bound of six below, a level lists two to
    // five goods.
    ASSERT_GE(markers.size(), 3u);
    // The checkout bills at most five goods.
    ASSERT_LE(markers.size(), 6u);
    EXPECT_EQ(markers.back()->name(), "Cash Counter Indicator");
    // The panels start at level 2, so level 2 reads index 0 and level 20 reads index 18. Adding a
    // panel for level 1 would shift them all.
    GameObject* list = m.listitems[level - 2].get();
    ASSERT_TRUE(list && list->activeInHierarchy());
    std::set<std::string> seen;
    for (size_t i = 0; i < markers.size(); ++i) {
      GameObject& marker = *markers[i].get();
      SCOPED_TRACE(marker.path());
      EXPECT_EQ(marker.parent()->name(), "Level " + std::to_string(level));
      // Drawn and touchable only once it becomes the current goal.
      EXPECT_FALSE(marker.get<sm::MeshRenderer>()->enabled());
      // The trigger box must exist but be switched off, or the player could set off a later goal
      // by walking through it before its turn.
      auto* box = marker.get<sm::BoxCollider>();
      ASSERT_NE(box, nullptr);
      EXPECT_TRUE(box->isTrigger);
      EXPECT_FALSE(box->enabled());
      ASSERT_NE(marker.child(0), nullptr);
      EXPECT_FALSE(marker.child(0)->activeSelf());
      // The last marker is the checkout, which has no catalogue row and no picture. With four
      // markers, indices 0 to 2 go on to the goods checks and index 3 stops here.
      if (i + 1 == markers.size()) break;
      const std::string good = marker.name();
      EXPECT_NE(findGoods(good), nullptr);
      EXPECT_TRUE(CharacterCollisions::isContactName(good));
      // The second value of insert is false when the name is already in the set. Names must be
      // unique within a level because the picture is looked up by name alone.
      EXPECT_TRUE(seen.insert(good).second) << "listed twice";
      // The picture found by name must be the one on this level's panel, tick hidden.
      GameObject* picture = s.world().find(good + " Image");
      ASSERT_NE(picture, nullptr);
      EXPECT_EQ(picture->parent(), list);
      ASSERT_NE(picture->child(1), nullptr);
      EXPECT_FALSE(picture->child(1)->activeSelf());
    }
    // The loop has shown that each good has its own picture under this panel, so an equal count
    // also rules out a spare row that no marker would ever tick.
    EXPECT_EQ(list->childCount(), markers.size() - 1);
  }
}

// Tries every cart marker at every start position, whichever one the level itself switched on. A
// marker that switches itself off within a few frames has been taken by the player standing there.
TEST(LevelContent, NoLevelStartsOnACartMarkerWhicheverCartIsChosen) {
  // A start on the marker takes the cart during the briefing, and its step is never seen.
  for (int level = 2; level <= 20; ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    StoreLevel s(level);
    s.seconds(0.1);
    MainScript& m = controller(s);
    // Positions is indexed by level - 1 and does include level 1, unlike the list panels, so level
    // 20 needs at least 20 entries.
    ASSERT_GE(m.Positions.size(), size_t(level));
    GameObject* player = m.Player.get();
    ASSERT_NE(player, nullptr);
    // The player must really stand on the start position, or an untouched marker below would prove
    // nothing.
    ASSERT_TRUE(sm::samePosition(player->position(), m.Positions[level - 1]->position()));
    ASSERT_EQ(m.CartIndicators.size(), 11u);
    // Switches off the marker the level start left on, so that each pass below has exactly one
    // active and a failure names the right cart.
    for (const sm::ObjectRef& marker : m.CartIndicators) marker->setActive(false);
    for (size_t cart = 0; cart < m.CartIndicators.size(); ++cart) {
      SCOPED_TRACE("cart " + std::to_string(cart));
      GameObject& marker = *m.CartIndicators[cart].get();
      marker.setActive(true);
      // The world has to run for a moment before contact with the newly shown marker can be
      // noticed.
      s.seconds(0.05);
      EXPECT_TRUE(marker.activeSelf()) << "taken at the start";
      marker.setActive(false);
    }
  }
}

// Goes through the whole goods catalogue, not just the goods of level 2, since the templates and
// scan pictures are shared by all levels. The checkout cameras, money buttons and timer are
// checked once afterwards.
TEST(LevelContent, TemplatesScanPicturesAndCheckoutPiecesAreWired) {
  StoreLevel s(2);
  s.seconds(0.1);
  MainScript& m = controller(s);
  for (const GoodsRow& row : goodsCatalogue()) {
    const std::string good(row.name);
    SCOPED_TRACE(good);
    // The catalogue row holds pointers to members of MainScript, so this reads the template field
    // that the row names. The spawn field further down is read the same way.
    GameObject* t = (m.*row.prefab).get();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->name(), good);  // copies are found again by this name
    EXPECT_EQ(t->tag(), "Spawn item prefab");
    EXPECT_FALSE(t->activeSelf());
    auto* box = t->get<sm::BoxCollider>();
    ASSERT_NE(box, nullptr);
    // Unlike the markers' boxes, a template's box is solid, and the copies made from it start out
    // the same.
    EXPECT_FALSE(box->isTrigger);
    EXPECT_NE((m.*row.spawn).get(), nullptr);
    GameObject* scan = s.world().find(good + " Scan Image");
    ASSERT_NE(scan, nullptr);
    ASSERT_NE(scan->child(0), nullptr);
    auto* price = scan->child(0)->get<sm::Text>();
    ASSERT_NE(price, nullptr);
    // Any price that does not read as more than zero fails, and the raw text is printed to show
    // which label is wrong.
    EXPECT_GT(readPrice(price->text), 0.0f) << price->text;
  }
  // One waiting place for each of the five goods a level may list at most.
  EXPECT_EQ(m.counterpos.size(), 5u);
  EXPECT_NE(m.finalpos.get(), nullptr);
  EXPECT_NE(s.world().find("Scanning Glow"), nullptr);
  for (sm::Camera* cam : {m.cashcountercamera.get(), m.scanningmachinecamera.get(),
                          m.cashmachinecaemera.get(), m.collectmoneycam.get()}) {
    ASSERT_NE(cam, nullptr);
    EXPECT_FALSE(cam->enabled());
  }
  // The money view draws over the register view.
  EXPECT_GT(m.collectmoneycam->depth, m.cashmachinecaemera->depth);
  EXPECT_NE(m.collectmoneycam->gameObject().child(0)->get<sm::ParticleSystem>(), nullptr);
  EXPECT_EQ(m.BalanceText->gameObject().name(), "BalanceText");
  EXPECT_EQ(m.MoneyButtons.size(), 3u);
  EXPECT_NE(m._timer.get(), nullptr);
  EXPECT_FALSE(m._timer->showMilliseconds);
}

// Calls billPaid directly on the player's component, without shopping or typing a total, so only
// the link from a paid bill to the drawer's motion is under test.
TEST(LevelContent, ARightTotalSetsTheStoresCashDrawerMoving) {
  StoreLevel s(2);
  s.seconds(0.1);
  auto* cc = controller(s).Player->get<CharacterCollisions>();
  ASSERT_NE(cc, nullptr);
  GameObject* drawer = cc->counterdrawer.get();
  ASSERT_NE(drawer, nullptr);
  EXPECT_EQ(drawer->path(), "Store/Checkout Counter/Register/Drawer");
  auto* motion = drawer->getInChildren<sm::Animator>(true);
  ASSERT_NE(motion, nullptr) << "the drawer has no motion";
  // The motion must stand still beforehand; otherwise finding it playing at the end would say
  // nothing about billPaid.
  EXPECT_FALSE(motion->playing());
  // The trailing underscore is needed because register is a reserved word in C++. The null check
  // on the next line lets a missing object fail the assertion instead of crashing.
  GameObject* register_ = s.find("Register Calculator");
  Manager* calculator = register_ ? register_->get<Manager>() : nullptr;
  ASSERT_NE(calculator, nullptr);
  cc->billPaid(*calculator);
  s.seconds(0.5);
  EXPECT_TRUE(motion->playing());
  // A phase above zero shows that the motion has advanced, not merely been marked as playing.
  EXPECT_GT(motion->phase, 0.0f);
}

TEST(LevelContent, TheAtmsBeaconShinesInLevelOneUntilTheCashIsOut) {
  StoreLevel one(1);
  one.seconds(0.1);
  MainScript& m = controller(one);
  ASSERT_NE(m.atmbeacon.get(), nullptr);
  EXPECT_TRUE(one.shown("ATM Beacon"));
  m.Confirm();
  one.seconds(0.3);
  // No time is run between this call and the next check, so the beacon has to go out within the
  // call itself.
  m.TwoFifty();
  EXPECT_FALSE(one.shown("ATM Beacon"));

  StoreLevel two(2);
  two.seconds(0.1);
  EXPECT_FALSE(two.shown("ATM Beacon"));
  EXPECT_TRUE(two.shown("Player/Ani_Arrow"));
}

// Visits the object first and then its children, depth first. It never asks whether an object is
// active, so texts on hidden screens are visited too.
void eachText(GameObject& o, const std::function<void(GameObject&, sm::Text&)>& fn) {
  if (auto* t = o.get<sm::Text>()) fn(o, *t);
  for (size_t i = 0; i < o.childCount(); ++i) eachText(*o.child(i), fn);
}

TEST(LevelContent, EveryAtmTextFitsItsBoxOnOneLine) {
  sm::test::TextMeasure measure;
  // Without a working measure the widths below would mean nothing, so the test stops here.
  ASSERT_TRUE(measure.ok());
  StoreLevel s(1);
  s.seconds(0.1);
  for (const char* screen : {"Canvas/ATMScreen", "Canvas/ATMScreen2"}) {
    GameObject* root = s.find(screen);
    ASSERT_NE(root, nullptr) << screen;
    eachText(*root, [&](GameObject& o, sm::Text& t) {
      if (t.text.empty()) return;  // filled in play
      SCOPED_TRACE(o.path() + " \"" + t.text + "\"");
      auto* box = o.get<sm::RectTransform>();
      ASSERT_NE(box, nullptr);
      EXPECT_LE(measure.width(t.text, t.fontSize, t.bold), box->size.x);
      // A line is taken as 1.2 times the font size: size 30 needs 36, which a box 35.5 high just
      // passes with the half unit of slack.
      EXPECT_LE(t.fontSize * 1.2f, box->size.y + 0.5f);  // one line's height
    });
  }
}

// The scanner's light is drawn lying on its glass, but a good is read by the box it always
// was: 0.45 m square and 0.3 m high from the counter's top, with no waiting place inside it
// (a good set down there would be billed before its turn).
TEST(LevelContent, TheScannersLightLiesOnTheGlassAndReadsTheBoxOverIt) {
  StoreLevel s(2);
  s.seconds(0.1);
  GameObject* glow = s.find("Scanning Glow");
  GameObject* scanner = s.find("Store/Checkout Counter/Scanner");
  ASSERT_NE(glow, nullptr);
  ASSERT_NE(scanner, nullptr);
  auto* mesh = glow->get<sm::MeshRenderer>();
  auto* box = glow->get<sm::BoxCollider>();
  ASSERT_NE(mesh, nullptr);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(mesh->shape, sm::MeshShape::Plane);
  const float above = glow->position().y - scanner->position().y;
  EXPECT_GT(above, 0.06f) << "under the glass";
  EXPECT_LT(above, 0.09f) << "floating over the glass";
  // Two opposite corners of the box are taken into the world. A turned glow can swap which is
  // lower or further left, hence the min, max and abs below. They give the true extents only while
  // the box stays square to the world's axes.
  const sm::vec3 lo = glow->transformPoint(box->center - 0.5f * box->size);
  const sm::vec3 hi = glow->transformPoint(box->center + 0.5f * box->size);
  const float top = 1.0f;  // the counter's
  EXPECT_NEAR(std::min(lo.y, hi.y), top, 0.002f);
  EXPECT_NEAR(std::max(lo.y, hi.y), top + 0.3f, 0.002f);
  EXPECT_NEAR(std::abs(hi.x - lo.x), 0.45f, 0.002f);
  EXPECT_NEAR(std::abs(hi.z - lo.z), 0.45f, 0.002f);
  for (const auto& place : controller(s).counterpos) {
    ASSERT_NE(place.get(), nullptr);
    const sm::vec3 p = place->position();
    // Height is left out on purpose of the comparison: a place at any height over the box's
    // footprint counts as inside, while one exactly on its edge does not.
    const bool inside = p.x > std::min(lo.x, hi.x) && p.x < std::max(lo.x, hi.x) &&
                        p.z > std::min(lo.z, hi.z) && p.z < std::max(lo.z, hi.z);
    EXPECT_FALSE(inside) << place->name() << " is in the scanner's reach";
  }
}

}  // namespace
