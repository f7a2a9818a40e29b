// The character shop and the cart shop, built in code as their scenes have them: the
// browse, buy and select buttons, the padlock, the price badge, the two dialogs, one entry
// in List per item, the sound controller and (for the characters) the shop camera.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <type_traits>

#include "menus/CartSelection.h"
#include "menus/CharacterSelection.h"
#include "menus/ShopRules.h"
#include "platform/Camera.h"
#include "platform/Tweens.h"
#include "platform/World.h"
#include "services/InterstitialAdController.h"
#include "services/InterstitialAds.h"
#include "state/StaticVariables.h"
#include "support/TestWorld.h"

namespace {

using sm::GameObject;
using SV = StaticVariables;

// One step of the world, a sixtieth of a second, so 60 frames are one second.
constexpr float kFrame = 1.0f / 60.0f;

// What differs between the two shops, so that one rig and one set of tests can serve both: the
// stock table and the static that holds the item shown. index() returns a reference, because tests
// set the item as well as read it.
template <class Shop>
struct Traits;
template <>
struct Traits<CharacterSelection> {
  static constexpr const ShopStock& stock = kCharacterStock;
  static int& index() { return SV::selectedBus; }
};
template <>
struct Traits<CartSelection> {
  static constexpr const ShopStock& stock = kCartStock;
  static int& index() { return SV::selectedCart; }
};

// Builds a shop of either kind in an otherwise bare world and runs its first frame. A test then
// calls the shop's button methods directly and reads the outcome from the save, the objects shown
// and the play counts of the two sounds.
template <class Shop>
struct ShopRig : sm::test::QuietWorld {
  using T = Traits<Shop>;
  // Items are numbered from 0, so the 11 carts end at 10.
  static constexpr int kLast = T::stock.count - 1;

  // `owned` items are recorded as bought before the shop opens on `entry`.
  explicit ShopRig(int earnings = 0, std::initializer_list<int> owned = {}, int entry = 0) {
    // The statics outlive a rig, so they are reset here, before entry is set, to keep one case's
    // choice out of the next.
    restoreInitialValues();
    save->setInt(kToatlEarning, earnings);
    // The key is dereferenced, so owned may hold only numbers that the stock has.
    for (int k : owned) save->setInt(*T::stock.key(k), 1);
    T::index() = entry;
    GameObject& sound = world.createObject("Sound Controller");
    audio = sound.add<AudioManager>();
    click = world.createObject("buttonclick", &sound).add<sm::AudioSource>();
    unlock = world.createObject("characterunlocked", &sound).add<sm::AudioSource>();
    audio->buttonclick = click;
    audio->characterunlocked = unlock;

    GameObject& holder = world.createObject("Script Holder");
    // The world is not stepped before the end of this constructor, so the fields can be filled in
    // after the component is added.
    shop = holder.add<Shop>();
    shop->leftButton = &world.createObject("leftButton");
    shop->rightButton = &world.createObject("rightButton");
    shop->selectButton = &world.createObject("selectButton");
    shop->buybutton = &world.createObject("buybutton");
    shop->Lockimage = &world.createObject("Lockimage");
    shop->priceimage = &world.createObject("priceimage");
    // The price is a child of the badge and so disappears with it, but its text can also be
    // switched off on its own; display() reports the two apart.
    shop->price = world.createObject("price", shop->priceimage.get()).template add<sm::Text>();
    shop->TotalEarning = world.createObject("TotalEarning").template add<sm::Text>();
    for (const char* dialog : {"insufficientcash", "buyingdialogue"}) {
      GameObject& d = world.createObject(dialog);
      d.setActive(false);
    }
    // The dialogs were just switched off, so they are looked up with findAny, which finds inactive
    // objects too.
    shop->insufficientcash = world.findAny("insufficientcash");
    shop->buyingdialogue = world.findAny("buyingdialogue");
    for (int k = 0; k <= kLast; ++k) {
      GameObject& item = world.createObject("Item " + std::to_string(k));
      item.setActive(k == 0);  // the scene shows the first model
      shop->List.push_back(&item);
    }
    // The branch is dropped when the rig is built for carts, so the cart shop needs neither a cam
    // nor a speed.
    if constexpr (std::is_same_v<Shop, CharacterSelection>) {
      GameObject& cam = world.createObject("Main Camera");
      cam.setTag("MainCamera");
      cam.add<sm::Camera>();
      shop->cam = &cam;
      shop->speed = 3.0f;
    }
    // The first frame comes last, when the save, the entry and the fields are in place, so a test
    // receives a shop that is already running.
    frames(1);
  }

  void frames(int n) {
    for (int i = 0; i < n; ++i) world.step(kFrame);
  }
  // An object inside a hidden parent counts as hidden, and so does a name that is not found.
  bool shown(const char* name) const {
    GameObject* o = world.findAny(name);
    return o && o->activeInHierarchy();
  }
  int money() const { return save->getInt(kToatlEarning); }
  bool owns(int k) const { return save->getInt(*T::stock.key(k)) == 1; }
  // Walks there with the shop's own buttons, one item at a time, and then runs a frame so that the
  // display follows. k must be from 0 to kLast: a press past an end leaves the index where it is,
  // and the loop would not finish.
  void browseTo(int k) {
    while (T::index() < k) shop->Right();
    while (T::index() > k) shop->Left();
    frames(1);
  }
  // What the lock display shows: select button, buy button, padlock, badge, price text.
  std::string display() const {
    // An owned item reads "10000": the select button alone, with the price text off. Item 3 while
    // locked reads "01111 3000": no select button, then the buy button, padlock, badge and price
    // text, followed by the price.
    std::string s;
    for (const char* part : {"selectButton", "buybutton", "Lockimage", "priceimage"})
      s += shown(part) ? '1' : '0';
    return s + (shop->price->enabled() ? "1 " + shop->price->text : "0");
  }

  Shop* shop = nullptr;
  AudioManager* audio = nullptr;
  sm::AudioSource* click = nullptr;
  sm::AudioSource* unlock = nullptr;
};

// Empty on purpose: each test makes its own rig, because the balance, the owned items and the
// entry differ from case to case.
template <class Shop>
class Shops : public ::testing::Test {};
using ShopTypes = ::testing::Types<CharacterSelection, CartSelection>;
// Runs every TYPED_TEST below once for the character shop and once for the cart shop.
TYPED_TEST_SUITE(Shops, ShopTypes);

// ---- Lock display and bounds --------------------------------------------------------------

TYPED_TEST(Shops, EmptyStoreOwnsTheFirstItemAndShowsEveryOtherLockedWithItsPrice) {
  using Rig = ShopRig<TypeParam>;
  Rig rig;
  // Nothing was recorded as bought, so the shop itself must have written the first item as owned.
  EXPECT_TRUE(rig.owns(0));
  EXPECT_EQ(rig.shop->TotalEarning->text, "$0");
  EXPECT_EQ(rig.display(), "10000");
  for (int k = 1; k <= Rig::kLast; ++k) {
    SCOPED_TRACE(k);
    rig.browseTo(k);
    // Each item costs its number times 1000, so item 4 shows 4000.
    EXPECT_EQ(rig.display(), "01111 " + std::to_string(k * 1000));
    EXPECT_FALSE(rig.owns(k));
  }
}

TYPED_TEST(Shops, BrowseButtonsHideAtEachEndAndAPressPastAnEndDoesNothing) {
  using Rig = ShopRig<TypeParam>;
  Rig rig;
  const auto buttons = [&] {
    return std::string(rig.shown("leftButton") ? "L" : "-") +
           (rig.shown("rightButton") ? "R" : "-");
  };
  EXPECT_EQ(buttons(), "-R");
  rig.shop->Left();  // slipped past the hidden button
  rig.frames(1);
  EXPECT_EQ(Rig::T::index(), 0);
  // The refused number is logged with the stock's own word for an item, so the text differs
  // between the two shops.
  EXPECT_TRUE(rig.log.contains("no " + std::string(Rig::T::stock.item) + " -1"));
  rig.browseTo(1);
  EXPECT_EQ(buttons(), "LR");
  rig.browseTo(Rig::kLast);
  EXPECT_EQ(buttons(), "L-");
  rig.shop->Right();
  rig.frames(1);
  EXPECT_EQ(Rig::T::index(), Rig::kLast);
  EXPECT_EQ(buttons(), "L-");
}

TEST(ShopRules, BoundsRuleWithASingleEntryKeepsTheLeftButton) {
  sm::test::QuietWorld w;
  GameObject& left = w.world.createObject("left");
  GameObject& right = w.world.createObject("right");
  // With a single entry, 0 is the first and the last item at once, and both buttons could be
  // expected to hide. The rule hides just the right one.
  applyBounds(0, 0, 0, &left, &right);
  EXPECT_TRUE(left.activeSelf());
  EXPECT_FALSE(right.activeSelf());
}

TYPED_TEST(Shops, AStoredValueOtherThanZeroOrOneLeavesTheDisplayAsItWas) {
  using Rig = ShopRig<TypeParam>;
  Rig rig;
  rig.browseTo(3);
  const std::string locked = rig.display();
  // 2 means neither owned nor locked. The next frame must leave the display of the locked item
  // standing, neither opening it nor clearing it.
  rig.save->setInt(*Rig::T::stock.key(3), 2);
  rig.frames(1);
  EXPECT_EQ(rig.display(), locked);
}

// ---- Buying --------------------------------------------------------------------------------

TYPED_TEST(Shops, PurchaseGoesThroughAtTheExactPriceAndNotOneBelow) {
  using Rig = ShopRig<TypeParam>;
  struct Case {
    int item, earnings, left;
    bool bought;
  };
  // Item 5 costs 5000: exactly that much buys it and leaves 0, while 4999 buys nothing and stays
  // whole. Item 6 bought from 10000 leaves 4000. The kLast rows repeat the exact price and one
  // below it for the dearest item.
  const Case cases[] = {
      {5, 5000, 0, true},
      {5, 4999, 4999, false},
      {6, 10000, 4000, true},
      {Rig::kLast, Rig::kLast * 1000, 0, true},
      {Rig::kLast, Rig::kLast * 1000 - 1, Rig::kLast * 1000 - 1, false},
      {1, 0, 0, false},  // a missing balance reads as nothing saved
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("item " + std::to_string(c.item) + " with " + std::to_string(c.earnings));
    Rig rig(c.earnings);
    rig.browseTo(c.item);
    rig.shop->BuyButton();
    // Checked before another frame runs, so the payment, the ownership and the dialog must be
    // settled within BuyButton itself.
    EXPECT_EQ(rig.money(), c.left);
    EXPECT_EQ(rig.owns(c.item), c.bought);
    EXPECT_EQ(rig.shown("insufficientcash"), !c.bought);
    rig.frames(1);
    EXPECT_EQ(rig.display(), c.bought ? "10000" : "01111 " + std::to_string(c.item * 1000));
    // A purchase that went through opened no dialog, so there is nothing to close.
    if (c.bought) continue;
    rig.shop->InsufficientOkButton();
    rig.frames(int(0.25f / kFrame));  // the dialog's closing pop
    EXPECT_FALSE(rig.shown("insufficientcash"));
    EXPECT_EQ(rig.money(), c.left);
  }
}

TYPED_TEST(Shops, EveryPaidPurchaseSoundsTheUnlockCueButThatOfItemTwo) {
  using Rig = ShopRig<TypeParam>;
  for (int k = 1; k <= Rig::kLast; ++k) {
    SCOPED_TRACE(k);
    Rig rig(k * 1000);
    rig.browseTo(k);
    // Taken after browsing, so that clicks made on the way to the item do not count as the
    // purchase's.
    const int clicks = rig.click->playCount;
    rig.shop->BuyButton();
    EXPECT_TRUE(rig.owns(k));
    EXPECT_GT(rig.click->playCount, clicks);
    // The rig is new for each item, so this is the cue's whole count. Item 2 is bought like the
    // rest but stays silent.
    EXPECT_EQ(rig.unlock->playCount, k == 2 ? 0 : 1);
  }
}

// Content may bind the payment straight to a button, past the check and past the hidden
// buy button: it must neither charge twice nor take money that is not there.
TYPED_TEST(Shops, PaymentOnItsOwnNeverChargesAnOwnedItemOrMoreThanIsSaved) {
  using Rig = ShopRig<TypeParam>;
  // 3500 would cover item 3 at 3000, so only its being owned can stop the first payment. Item 4
  // costs 4000, so the second one is stopped by the missing 500 and opens the dialog.
  Rig rig(3500, {3});
  rig.browseTo(3);
  rig.shop->UnlockButtonFunction();
  EXPECT_EQ(rig.money(), 3500);
  EXPECT_EQ(rig.unlock->playCount, 0);
  rig.browseTo(4);
  rig.shop->UnlockButtonFunction();
  EXPECT_EQ(rig.money(), 3500);
  EXPECT_FALSE(rig.owns(4));
  EXPECT_TRUE(rig.shown("insufficientcash"));
}

TYPED_TEST(Shops, TheNoButtonClosesTheBuyingDialog) {
  ShopRig<TypeParam> rig;
  // Opened directly, without going through a purchase. The half second after it lets the opening
  // finish before the No button is pressed, and the second wait does the same for the closing.
  sm::popOpen(rig.shop->buyingdialogue.get());
  rig.frames(30);
  rig.shop->BuyNoButton();
  rig.frames(30);
  EXPECT_FALSE(rig.shown("buyingdialogue"));
}

// ---- The choice ----------------------------------------------------------------------------

TYPED_TEST(Shops, OnlySelectChangesTheChoiceTheShopWasEnteredWith) {
  using Rig = ShopRig<TypeParam>;
  struct Case {
    const char* what;
    int browseTo;
    bool select;
    int after;
  };
  // Browsing moves the same static that holds the choice. Leaving without Select must therefore
  // put back the 4 the shop was entered with, whether the item on show is owned or not.
  const Case cases[] = {
      {"select an owned item", 2, true, 2},
      {"leave on an owned item", 2, false, 4},
      {"leave on a locked item", 5, false, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto rig = std::make_unique<Rig>(0, std::initializer_list<int>{2, 4}, 4);
    EXPECT_EQ(Rig::T::index(), 4);  // it opens on the item in play
    rig->browseTo(c.browseTo);
    if (c.select) rig->shop->Select();
    // Destroying the shop's object is how the test leaves the shop, and the frame after it lets
    // the removal take effect. From here the shop pointer must not be used, so the result is read
    // from the static.
    rig->world.destroy(&rig->shop->gameObject());
    rig->frames(1);
    EXPECT_EQ(Rig::T::index(), c.after);
  }
}

TYPED_TEST(Shops, AChoiceNotOwnedIsNotWhereTheShopOpens) {
  using Rig = ShopRig<TypeParam>;
  // 3 is a real item that was not bought; -1 and 99 are no items at all. All three fall back to
  // item 0, which is owned even on an empty save.
  for (int held : {3, -1, 99}) {
    SCOPED_TRACE(held);
    Rig rig(0, {}, held);
    EXPECT_EQ(Rig::T::index(), 0);
  }
}

TYPED_TEST(Shops, ListOfTheWrongLengthIsRefusedNamingTheField) {
  ShopRig<TypeParam> rig;
  EXPECT_EQ(rig.shop->CheckContent(), "");
  // One entry short of the stock is enough to be refused. The unchanged list passed just before,
  // so the length is the only thing that can be at fault.
  rig.shop->List.pop_back();
  EXPECT_NE(rig.shop->CheckContent().find("List has"), std::string::npos);
}

// ---- Character camera ----------------------------------------------------------------------

TEST(CharacterShop, CameraSettlesOnTheViewpointOfTheCharacterShownAndStaysThere) {
  ShopRig<CharacterSelection> rig;
  GameObject& cam = *rig.shop->cam.get();
  for (int i = 0; i < 3; ++i) rig.shop->Right();
  // After five frames the camera must be on its way, past the start but short of -8.977, so a jump
  // straight to the viewpoint would fail here.
  rig.frames(5);
  EXPECT_LT(cam.position().x, 0.0f);
  EXPECT_GT(cam.position().x, -8.977f);
  // Ten seconds, long enough to arrive. The further second below shows that it does not drift once
  // there.
  rig.frames(600);
  const sm::vec3 there{-8.977f, 1.14f, 1.0f};
  EXPECT_TRUE(sm::samePosition(cam.position(), there));
  // A rotation and its negated quaternion are the same turn, so the absolute value of the dot
  // product is compared: it is 1 when they agree, whichever sign the camera ended with.
  EXPECT_NEAR(std::abs(glm::dot(cam.rotation(), sm::eulerToRotation({19, 180, 0}))), 1.0f, 1e-6f);
  rig.frames(60);
  EXPECT_TRUE(sm::samePosition(cam.position(), there));
  // An index past the viewpoints leaves the camera where it is.
  SV::selectedBus = 9;
  rig.frames(30);
  EXPECT_TRUE(sm::samePosition(cam.position(), there));
  const auto& lines = rig.log.lines();
  // The index stays wrong for 30 frames but may be logged only once, so the message must not
  // repeat with each frame.
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::string& l) { return l.find("no character 9") != l.npos; }),
            1);
}

// ---- Cart models ---------------------------------------------------------------------------

TEST(CartShop, BrowsingShowsOnlyTheModelOfTheCartShown) {
  ShopRig<CartSelection> rig;
  // One digit per cart in list order, 1 for a model switched on, so a second model left showing
  // would be seen at once.
  const auto models = [&] {
    std::string s;
    for (const sm::ObjectRef& m : rig.shop->List) s += m->activeSelf() ? '1' : '0';
    return s;
  };
  EXPECT_EQ(models(), "10000000000");
  rig.shop->Right();
  // No frame has run since the press: the models must change within Right() itself, and below
  // within Left() too.
  EXPECT_EQ(models(), "01000000000");
  rig.browseTo(10);
  EXPECT_EQ(models(), "00000000001");
  rig.shop->Left();
  EXPECT_EQ(models(), "00000000010");
}

// The ads object as the cart shop reaches it, by its name; each full-screen request its unit
// passes on is logged as it goes to the service.
TEST(CartShop, SelectAsksForExactlyOneFullScreenAd) {
  ShopRig<CartSelection> rig;
  GameObject& ads = rig.world.createObject("AdsManager");
  ads.add<InterstitialAdController>();
  ads.add<InterstitialAds>();
  // The shop is already on item 0, so neither loop runs. The call serves for its one frame, which
  // lets the ad components just added start before Select needs them.
  rig.browseTo(0);
  rig.shop->Select();
  // Several frames, so that a second request arriving late would be counted as well.
  rig.frames(10);
  EXPECT_EQ(std::count_if(rig.log.lines().begin(), rig.log.lines().end(),
                          [](const std::string& l) { return l.rfind("Showing Ad: ", 0) == 0; }),
            1);
}

}  // namespace
