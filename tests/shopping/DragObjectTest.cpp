/*
 * Drives the checkout's drag behaviour through its two phases, unloading the cart and scanning, on
 * a small scene built in code. Tests call the mouse and trigger handlers directly or feed in
 * pointer events and physics contacts, then step simulated time and check where goods rest, what
 * was billed and who holds the behaviour. Phase, progress count, locks and bill live in
 * StaticVariables, shared by the whole program, so building the scene resets them first. In
 * unloading the progress count runs down from the number of goods, in scanning it runs up. A few
 * tests check price reading and picture naming alone.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <initializer_list>
#include <string>
#include <vector>

#include "audio/AudioManager.h"
#include "platform/Camera.h"
#include "platform/Physics.h"
#include "platform/Scenery.h"
#include "platform/Ui.h"
#include "shopping/CharacterCollisions.h"
#include "shopping/Checkout.h"
#include "shopping/DragObject.h"
#include "shopping/MainScript.h"
#include "shopping/OutOfTurn.h"
#include "state/StaticVariables.h"
#include "support/TestWorld.h"

namespace {

using sm::GameObject;
using sm::vec3;
using SV = StaticVariables;

// A checkout built in code: camera, store controller, player carrying goods, counter
// places, final place, overlay, the scanner's glow and one scan picture per good.
struct Checkout {
  // The price stays text because that is what a scan reads from the picture's label, so a test can
  // also pass one that is not a number.
  struct Good {
    std::string name;
    std::string price;
  };

  // The reset has to come before anything is built: the statics outlive each test, and a lock or
  // count left by the last one would change how this one starts. Index i ties a good to its
  // counter place and its entry in the carried list, while its scan picture is found by name.
  Checkout(std::initializer_list<Good> list) {
    const std::vector<Good> goods(list);
    restoreInitialValues();
    sm::World& w = *t;
    GameObject& cam = w.createObject("Main Camera");
    cam.setTag("MainCamera");
    cam.setPosition(vec3(0, 1, -10));
    cam.add<sm::Camera>();

    GameObject& holder = w.createObject("Script Holder");
    main = holder.add<MainScript>();
    main->setEnabled(false);  // only its fields and routines take part here
    GameObject& playerObj = w.createObject("Player");
    playerObj.setTag("Player");
    player = playerObj.add<CharacterCollisions>();
    player->setEnabled(false);
    main->Player = sm::ObjectRef(&playerObj);

    GameObject& soundObj = w.createObject("Audio");
    audio = soundObj.add<AudioManager>();
    scanner = soundObj.add<sm::AudioSource>();
    scanner->clip = "scanner";
    audio->Scanner = sm::Ref<sm::AudioSource>(scanner);
    main->_audio = sm::Ref<AudioManager>(audio);

    GameObject& bg = w.createObject("BlackBg");
    bg.add<sm::Image>()->setAlpha(0.0f);
    main->BlackBg = sm::ObjectRef(&bg);
    GameObject& fin = w.createObject("finalpos");
    fin.setPosition(vec3(3, 1, 0));
    main->finalpos = sm::ObjectRef(&fin);

    // The glow stands three units or more to the left of the carried goods, the counter places and
    // the final place, so a good meets it only when a test puts it there.
    glow = &w.createObject("Scanning Glow");
    glow->setPosition(vec3(-3, 1, 0));
    glow->add<sm::BoxCollider>()->isTrigger = true;
    glow->add<sm::Rigidbody>()->isKinematic = true;  // carried goods have no body of their own
    // Renderer and animator start switched off, so finding them on later shows that a scan lit the
    // glow.
    glow->add<sm::MeshRenderer>()->setEnabled(false);
    glow->add<sm::Animator>()->setEnabled(false);

    for (size_t i = 0; i < goods.size(); ++i) {
      GameObject& place = w.createObject("place " + std::to_string(i));
      place.setPosition(vec3(float(i), 1, 2));
      main->counterpos.push_back(sm::ObjectRef(&place));

      // The suffix is on the good but not on its picture, so the picture is found only if the name
      // is stripped first.
      GameObject& good = w.createObject(goods[i].name + "(Clone)", &playerObj);
      good.setPosition(vec3(float(i) * 0.5f, 0.5f, -1));
      auto* box = good.add<sm::BoxCollider>();
      box->isTrigger = true;
      box->size = vec3(0.3f);
      player->temps.push_back(sm::ObjectRef(&good));

      // The image starts disabled and both children inactive, so a scan has to switch on each of
      // them. The decoration is there to show that children other than the price appear too.
      GameObject& pic = w.createObject(goods[i].name + " Scan Image");
      pic.add<sm::Image>()->setEnabled(false);
      GameObject& label = w.createObject("price", &pic);
      label.add<sm::Text>()->text = goods[i].price;
      label.setActive(false);
      w.createObject("decoration", &pic).setActive(false);
    }
    // The number of goods is where unloading starts counting down and where scanning is complete.
    SV::Arraycount = int(goods.size());
  }

  GameObject& good(int i) { return *player->temps[i].get(); }
  // Looks the behaviour up afresh on each call, since it is removed from a good that has landed
  // and added to the next. Null means that this good does not have the turn.
  DragObject* drag(int i) { return good(i).get<DragObject>(); }
  GameObject& picture(const std::string& name) { return *t->findAny(name + " Scan Image"); }
  vec3 place(int i) { return main->counterpos[i]->position(); }
  // The checkout as Part of the store hands it over: the last carried good first.
  DragObject* startUnloading() {
    // Phase and count are set before the behaviour is added. With three goods the count starts at
    // 3 and the behaviour goes on index 2.
    SV::Phaseone = 0;
    SV::gameplayindicatorscount = SV::Arraycount;
    return good(SV::Arraycount - 1).add<DragObject>();
  }
  bool fading() const {
    // True only while an alpha tween runs on the black overlay, so it tells a fade in progress
    // from one that has ended.
    return t.world->tweens().running(*main->BlackBg.get(), sm::TweenProperty::Alpha);
  }

  sm::test::TestWorld t;
  // These pointers are borrowed from the world held by t and are of use only while their objects
  // exist there.
  MainScript* main = nullptr;
  CharacterCollisions* player = nullptr;
  AudioManager* audio = nullptr;
  sm::AudioSource* scanner = nullptr;
  GameObject* glow = nullptr;
};

// With three goods the turn passes 2, 1, 0 and the count reads 2, 1, 0 after the landings, so the
// count always equals the index of the good that has just landed.
TEST(DragObject, UnloadsFromTheLastCarriedGoodDownEachInstanceHandingItselfOn) {
  Checkout c({{"Yellow Lemon", "1"}, {"Red Cherry", "2"}, {"Green Apple", "3"}});
  c.startUnloading();
  EXPECT_EQ(c.good(2).parent(), nullptr);  // detached from the player where it stood
  EXPECT_TRUE(sm::samePosition(c.good(2).position(), vec3(1.0f, 0.5f, -1.0f)));

  for (int i = 2; i >= 0; --i) {
    SCOPED_TRACE(i);
    ASSERT_NE(c.drag(i), nullptr);
    // Exactly one good may carry the behaviour at a time; a second one would let two goods be
    // dragged in the same turn.
    for (int other = 0; other < 3; ++other) {
      if (other != i) {
        EXPECT_EQ(c.drag(other), nullptr);
      }
    }
    vec3 before = c.good(i).position();
    c.drag(i)->OnMouseUp();  // dropped anywhere: it glides to its own counter place
    EXPECT_TRUE(SV::lerpistrue);
    c.t.seconds(1.0);
    EXPECT_TRUE(sm::samePosition(c.good(i).position(), c.place(i)));
    EXPECT_FALSE(SV::lerpistrue);
    EXPECT_EQ(SV::gameplayindicatorscount, i);
    if (i > 0) {
      EXPECT_EQ(c.drag(i), nullptr);  // removed once its good has landed
      EXPECT_FALSE(sm::samePosition(before, c.good(i).position()));
    }
  }
  // The first carried good keeps its behaviour: it is the first to be scanned.
  EXPECT_NE(c.drag(0), nullptr);
  EXPECT_EQ(SV::gameplayindicatorscount, 0);
  EXPECT_TRUE(c.t.log.contains("OnMouseUp"));
}

// A lone good is the last to unload and also the first and last to scan, so both ends of the
// checkout fall on the same behaviour: it must survive the landing and then stay locked after the
// scan.
TEST(DragObject, ASingleGoodLandsStartsTheScanningViewAndEndsTheCheckoutOnce) {
  Checkout c({{"Fish", "4.75"}});
  c.startUnloading()->OnMouseUp();
  c.t.seconds(1.0);
  EXPECT_TRUE(sm::samePosition(c.good(0).position(), c.place(0)));
  ASSERT_NE(c.drag(0), nullptr);
  EXPECT_TRUE(c.fading());
  c.t.seconds(3.0);  // the counter-view routine hands over to scanning
  EXPECT_EQ(SV::Phaseone, 1);

  c.drag(0)->OnTriggerEnter(*c.glow);
  // 2.2 seconds outlasts the scan itself; the further 1.5 cover the glide to the final place.
  c.t.seconds(2.2);
  EXPECT_FLOAT_EQ(SV::Totalprice, 4.75f);
  c.t.seconds(1.5);
  EXPECT_TRUE(sm::samePosition(c.good(0).position(), c.main->finalpos->position()));
  EXPECT_NE(c.drag(0), nullptr);  // the last good keeps its behaviour and stays locked
  EXPECT_TRUE(SV::lerpistrue);
  EXPECT_TRUE(c.fading());
  // Resting at the final place must not fade again every frame.
  c.t.seconds(0.8);
  // Checked twice, 0.2 seconds apart: a fade started again while the good rests would show as
  // running here.
  EXPECT_FALSE(c.fading());
  c.t.seconds(0.2);
  EXPECT_FALSE(c.fading());
}

// The lock on release needs both phase 0 and a count above zero. The other three combinations must
// leave the good free and unmoved.
TEST(DragObject, ReleaseLocksForUnloadingOnlyWhileGoodsAreLeft) {
  struct Case {
    int phase;
    int left;
    bool locks;
  };
  for (Case k : {Case{0, 1, true}, Case{0, 0, false}, Case{1, 1, false}, Case{1, 0, false}}) {
    SCOPED_TRACE(std::to_string(k.phase) + "/" + std::to_string(k.left));
    Checkout c({{"Fish", "1"}});
    DragObject* d = c.good(0).add<DragObject>();
    // Phase and count are set by hand here, so combinations that a normal run may not reach can be
    // tried as well.
    SV::Phaseone = k.phase;
    SV::gameplayindicatorscount = k.left;
    vec3 at = c.good(0).position();
    d->OnMouseUp();
    EXPECT_EQ(SV::lerpistrue, k.locks);
    c.t.seconds(0.5);
    // Dropped in phase 1 without a scan, the good stays where it was dropped.
    if (!k.locks) {
      EXPECT_TRUE(sm::samePosition(c.good(0).position(), at));
    }
  }
}

TEST(DragObject, PointerDragsInTheScreenPlaneAndIsIgnoredWhileLocked) {
  Checkout c({{"Fish", "1"}});
  c.good(0).add<DragObject>();
  SV::Phaseone = 1;
  sm::Camera* cam = sm::mainCamera(*c.t);
  vec3 start = c.good(0).position();
  // The z of the screen position is the depth from the camera. Dragging must keep it, so the good
  // moves only across the view.
  sm::vec3 screen = cam->worldToScreen(start);
  auto& in = c.t->input();
  // Press and move are queued together, and one frame must handle both in order.
  in.pushPointer({sm::PointerEvent::Kind::Down, sm::vec2(screen)});
  in.pushPointer({sm::PointerEvent::Kind::Move, sm::vec2(screen) + sm::vec2(120, 0)});
  c.t.frames(1);
  vec3 moved = c.good(0).position();
  EXPECT_GT(moved.x, start.x + 0.1f);
  EXPECT_NEAR(cam->worldToScreen(moved).z, screen.z, 1e-4f);  // same depth as at the press
  in.pushPointer({sm::PointerEvent::Kind::Up, sm::vec2(screen) + sm::vec2(120, 0)});
  c.t.frames(1);
  EXPECT_FALSE(SV::lerpistrue);  // phase 1: may be pressed again

  // Each lock is tried alone, so either one must be enough to stop a drag. The pointer goes to the
  // far corner of the screen, where a good that followed it would clearly have moved.
  for (bool* lock : {&SV::lerpistrue, &SV::nowdrag}) {
    *lock = true;
    in.pushPointer({sm::PointerEvent::Kind::Down, sm::vec2(cam->worldToScreen(moved))});
    in.pushPointer({sm::PointerEvent::Kind::Move, sm::vec2(0, 0)});
    c.t.frames(2);
    in.pushPointer({sm::PointerEvent::Kind::Up, sm::vec2(0, 0)});
    c.t.frames(1);
    EXPECT_TRUE(sm::samePosition(c.good(0).position(), moved));
    *lock = false;
  }
}

// The order in time: on contact the picture shows and the price is billed, about 0.3 seconds later
// the good is locked, within a second the scanner has sounded, and by about 2.2 seconds the
// picture and glow are off and the good is gliding away.
TEST(DragObject, ScanShowsThePictureLocksSoundsThenHidesAndGlidesOn) {
  Checkout c({{"Yellow Lemon", "1.5"}});
  DragObject* d = c.good(0).add<DragObject>();
  SV::Phaseone = 1;
  // Through the physics: the good is dragged into the glow.
  c.good(0).setPosition(c.glow->position());
  // The trigger handler is not called by hand here; these frames give the physics time to report
  // the contact.
  c.t.frames(3);
  EXPECT_EQ(d->scanname, "Yellow Lemon Scan Image");
  GameObject& pic = c.picture("Yellow Lemon");
  EXPECT_EQ(d->temp.get(), &pic);
  EXPECT_TRUE(pic.get<sm::Image>()->enabled());
  EXPECT_TRUE(pic.child(0)->activeSelf());
  EXPECT_TRUE(pic.child(1)->activeSelf());
  EXPECT_TRUE(c.glow->get<sm::MeshRenderer>()->enabled());
  EXPECT_TRUE(c.glow->get<sm::Animator>()->enabled());
  EXPECT_EQ(SV::gameplayindicatorscount, 1);
  EXPECT_EQ(SV::price1, "1.5");
  EXPECT_FLOAT_EQ(SV::Totalprice, 1.5f);
  // Billing comes before the lock, so for a short while the good is billed but not yet locked.
  EXPECT_FALSE(SV::lerpistrue);

  c.t.seconds(0.3);
  EXPECT_TRUE(SV::lerpistrue);
  EXPECT_EQ(c.scanner->playCount, 0);
  c.t.seconds(0.7);
  EXPECT_EQ(c.scanner->playCount, 1);
  // The good must stay on the glow until the picture goes out; only then does the glide start.
  EXPECT_TRUE(sm::samePosition(c.good(0).position(), c.glow->position()));
  c.t.seconds(1.15);
  EXPECT_TRUE(SV::lerpcheckagain);
  EXPECT_FALSE(pic.activeSelf());
  EXPECT_FALSE(c.glow->get<sm::MeshRenderer>()->enabled());
  EXPECT_FALSE(c.glow->get<sm::Animator>()->enabled());
  EXPECT_FALSE(sm::samePosition(c.good(0).position(), c.glow->position()));
}

// The count starts at 1 in each case, so a billed contact shows as 2 and an ignored one leaves 1.
// Phase 2 is tried too, because a check for merely being past unloading would bill there.
TEST(DragObject, OnlyTheScanningPhaseBillsAGoodOverTheScanner) {
  struct Case {
    int phase;  // 0 unloading the cart, 1 scanning, 2 the calculator
    bool billed;
  };
  for (Case k : {Case{0, false}, Case{1, true}, Case{2, false}}) {
    SCOPED_TRACE(k.phase);
    Checkout c({{"Fish", "2"}});
    DragObject* d = c.good(0).add<DragObject>();
    SV::Phaseone = k.phase;
    SV::gameplayindicatorscount = 1;
    d->OnTriggerEnter(*c.glow);
    EXPECT_EQ(SV::Pricecheckcount, k.billed ? 1 : 0);
    EXPECT_FLOAT_EQ(SV::Totalprice, k.billed ? 2.0f : 0.0f);
    EXPECT_EQ(SV::gameplayindicatorscount, k.billed ? 2 : 1);
    EXPECT_EQ(c.picture("Fish").get<sm::Image>()->enabled(), k.billed);
  }
}

TEST(DragObject, AGoodDroppedOnTheScannerWhileUnloadingIsBilledOnlyWhenScanned) {
  Checkout c({{"Fish", "4.75"}});
  c.startUnloading();
  c.good(0).setPosition(c.glow->position());  // dropped right on the scanner's glow
  // Two frames let the contact be reported while the phase is still 0, which is the case under
  // test.
  c.t.frames(2);
  c.drag(0)->OnMouseUp();
  c.t.seconds(4.5);  // lands on the counter; the scanning view takes over
  ASSERT_EQ(SV::Phaseone, 1);
  // The early contact must neither bill nor use up the good's one scan, so the contact that
  // follows in phase 1 still counts.
  EXPECT_EQ(SV::Pricecheckcount, 0);
  c.drag(0)->OnTriggerEnter(*c.glow);
  EXPECT_EQ(SV::Pricecheckcount, 1);
  EXPECT_FLOAT_EQ(SV::Totalprice, 4.75f);
}

TEST(DragObject, SlippingBackIntoTheGlowBeforeTheScanEndsBillsOnce) {
  Checkout c({{"Fish", "2"}});
  DragObject* d = c.good(0).add<DragObject>();
  SV::Phaseone = 1;
  d->OnTriggerEnter(*c.glow);
  c.t.seconds(0.1);
  // The second contact comes a tenth of a second into the scan, with the picture still up. Billing
  // it again would give a total of 4 and move the count on to 2.
  d->OnTriggerEnter(*c.glow);
  EXPECT_EQ(SV::Pricecheckcount, 1);
  EXPECT_EQ(SV::gameplayindicatorscount, 1);
  EXPECT_FLOAT_EQ(SV::Totalprice, 2.0f);
}

// Scanning takes the goods in the opposite order to unloading, from index 0 up, and each landing
// at the final place hands the behaviour to the next good.
TEST(DragObject, ScanningGoesUpTheCarriedListAndOnlyTheGlowCounts) {
  Checkout c({{"Yellow Lemon", "1"}, {"Red Cherry", "2"}, {"Green Apple", "3"}});
  SV::Phaseone = 1;
  c.good(0).add<DragObject>();
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    ASSERT_NE(c.drag(i), nullptr);
    c.drag(i)->OnTriggerEnter(*c.main->finalpos.get());  // any other contact is ignored
    EXPECT_EQ(SV::Pricecheckcount, i);
    c.drag(i)->OnTriggerEnter(*c.glow);
    // Four seconds cover the scan, the glide to the final place and the handover to the next good.
    c.t.seconds(4.0);
    EXPECT_TRUE(sm::samePosition(c.good(i).position(), c.main->finalpos->position()));
    if (i < 2) {
      EXPECT_EQ(c.drag(i), nullptr);
      EXPECT_FALSE(SV::lerpistrue);  // the next good's behaviour unlocked it
    }
  }
  EXPECT_NE(c.drag(2), nullptr);
  EXPECT_EQ(SV::gameplayindicatorscount, 3);
  EXPECT_FLOAT_EQ(SV::Totalprice, 6.0f);
}

// The sixth price, 100, must not reach the total, which stays at about 6.85, yet both counts still
// go up to 6. Only the sum and the price slots stop at five.
TEST(DragObject, BillKeepsTheFirstFivePricesSummedInSinglePrecision) {
  const std::initializer_list<Checkout::Good> list = {{"Good A", "0.1"},  {"Good B", "0.2"},
                                                      {"Good C", "1.25"}, {"Good D", "2"},
                                                      {"Good E", "3.3"},  {"Good F", "100"}};
  const std::vector<Checkout::Good> goods(list);
  Checkout c(list);
  SV::Phaseone = 1;
  float expected = 0.0f;
  for (size_t i = 0; i < goods.size(); ++i) {
    SCOPED_TRACE(i);
    DragObject* d = c.good(int(i)).add<DragObject>();
    d->OnTriggerEnter(*c.glow);
    // The expected sum grows one float at a time, as the bill does, because adding in another
    // order or precision could differ in the last bits and fail the exact comparison.
    if (i < 5) expected += std::stof(goods[i].price);
    EXPECT_EQ(SV::Totalprice, expected);  // exact: the same float additions in scan order
    EXPECT_EQ(SV::gameplayindicatorscount, int(i) + 1);
    EXPECT_EQ(SV::Pricecheckcount, int(i) + 1);
    c.t.seconds(2.2);  // let the picture go out before the next scan
  }
  EXPECT_EQ(SV::Totalprice, 0.1f + 0.2f + 1.25f + 2.0f + 3.3f);
  EXPECT_EQ(SV::price1, "0.1");
  EXPECT_EQ(SV::price5, "3.3");
  EXPECT_TRUE(c.t.log.contains("statioc total price is 0.3"));
  EXPECT_TRUE(c.t.log.contains("statioc total price is 1.55"));
}

// The total is 2.5 + 0 + 0 + 4 = 6.5: the comma price counts as zero, the third good has no
// picture to read from, and the spaces around the 4 are ignored. All four still count as scans.
TEST(DragObject, UnreadablePriceOrMissingPictureCountsAsZeroAndIsLogged) {
  Checkout c({{"Good A", "2.5"}, {"Good B", "1,5"}, {"Good C", "abc"}, {"Good D", " 4 "}});
  SV::Phaseone = 1;
  c.t->destroy(&c.picture("Good C"));
  c.t.frames(1);
  for (int i = 0; i < 4; ++i) {
    c.good(i).add<DragObject>()->OnTriggerEnter(*c.glow);
    c.t.seconds(2.2);
  }
  EXPECT_FLOAT_EQ(SV::Totalprice, 6.5f);
  EXPECT_EQ(SV::Pricecheckcount, 4);
  EXPECT_TRUE(c.t.log.contains("price \"1,5\" is not a number, counted as 0"));
  EXPECT_TRUE(c.t.log.contains("no scan picture \"Good C Scan Image\""));
}

TEST(DragObject, PriceTextsReadWithAPointWhateverTheLocale) {
  struct Case {
    const char* text;
    float value;
  };
  // The whole text must be a number once outer spaces are dropped: "1.5$" gives 0, not the 1.5
  // that a reader stopping at the first bad character would return.
  const Case cases[] = {{"1.5", 1.5f}, {" 2.25 ", 2.25f}, {"10", 10.0f}, {"0.1", 0.1f},
                        {"1,5", 0.0f}, {"1.5$", 0.0f},    {"", 0.0f},    {"abc", 0.0f}};
  // A locale with a decimal comma, where the machine has one.
  std::string old = std::setlocale(LC_NUMERIC, nullptr);
  // If the machine lacks this locale the call changes nothing, and the cases still run under the
  // locale already set.
  std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
  for (const Case& k : cases) {
    SCOPED_TRACE(k.text);
    EXPECT_EQ(readPrice(k.text), k.value);
  }
  // The locale belongs to the whole process, so it is put back for the tests that follow.
  std::setlocale(LC_NUMERIC, old.c_str());
}

TEST(DragObject, AGoodPressedOutOfTurnShakesWithACueAndEndsWhereItWas) {
  for (float fps : {15.0f, 60.0f, 1000.0f}) {
    SCOPED_TRACE(fps);
    const float dt = 1.0f / fps;
    Checkout c({{"Yellow Lemon", "1"}, {"Red Cherry", "2"}, {"Green Apple", "3"}});
    sm::AudioSource* swipe = c.audio->gameObject().add<sm::AudioSource>();
    swipe->clip = "swipe";
    c.audio->swipe = sm::Ref<sm::AudioSource>(swipe);
    for (int i = 0; i < 3; ++i) c.good(i).add<OutOfTurn>();
    c.startUnloading();  // the last carried good's turn

    // Unloading waits for index 2, so a nudge there must not play the refusal cue.
    c.good(2).get<OutOfTurn>()->nudge();  // its turn: the checkout takes it
    EXPECT_EQ(swipe->playCount, 0);
    const vec3 rest = c.good(0).position();
    auto* refused = c.good(0).get<OutOfTurn>();
    refused->nudge();
    EXPECT_EQ(swipe->playCount, 1);
    EXPECT_TRUE(c.t.log.contains("cue: swipe"));
    float swing = 0;
    // The frame limit ends the loop if the shake never stops; at a thousand frames a second it
    // allows ten seconds.
    for (int f = 0; refused->shaking() && f < 10000; ++f) {
      c.t.world->step(dt);
      // Keeps the greatest distance from rest over all frames, since the last frame alone would
      // show no movement.
      swing = std::max(swing, glm::distance(c.good(0).position(), rest));
    }
    EXPECT_GT(swing, 0.005f);  // seen to move,
    EXPECT_LT(swing, 0.03f);   // not thrown about
    EXPECT_TRUE(sm::samePosition(c.good(0).position(), rest));
    EXPECT_EQ(SV::gameplayindicatorscount, 3);  // refused: nothing unloaded
    EXPECT_FALSE(SV::lerpistrue);
  }
}

TEST(DragObject, OutOfTurnOnlyWhileTheCheckoutWaitsForAnotherGood) {
  Checkout c({{"Yellow Lemon", "1"}, {"Red Cherry", "2"}});
  for (int i = 0; i < 2; ++i) c.good(i).add<OutOfTurn>();
  c.startUnloading();
  // Unloading takes the last good first, so index 0 is refused while index 1 has the turn.
  EXPECT_TRUE(c.good(0).get<OutOfTurn>()->refused());
  EXPECT_FALSE(c.good(1).get<OutOfTurn>()->refused());
  c.drag(1)->OnMouseUp();
  c.t.seconds(1.0);
  c.drag(0)->OnMouseUp();
  c.t.seconds(1.0);
  SV::Phaseone = 1;  // scanning goes up the list: the first carried good first
  // After both landings the count is 0, which in the scanning phase points at index 0, so the
  // refusals swap round.
  EXPECT_FALSE(c.good(0).get<OutOfTurn>()->refused());
  EXPECT_TRUE(c.good(1).get<OutOfTurn>()->refused());
  SV::gameplayindicatorscount = SV::Arraycount;  // all scanned: nothing waits any more
  EXPECT_FALSE(c.good(1).get<OutOfTurn>()->refused());
  SV::Phaseone = 2;
  EXPECT_FALSE(c.good(0).get<OutOfTurn>()->refused());
}

TEST(DragObject, ScanPictureNameDropsTheCopySuffix) {
  struct Case {
    const char* item;
    const char* picture;
  };
  // The suffix must go with or without a space before it, and also when it is repeated, as on a
  // copy of a copy.
  const Case cases[] = {{"Yellow Lemon(Clone)", "Yellow Lemon Scan Image"},
                        {"Yellow Lemon (Clone)", "Yellow Lemon Scan Image"},
                        {"Yellow Lemon", "Yellow Lemon Scan Image"},
                        {"Fish(Clone)(Clone)", "Fish Scan Image"}};
  for (const Case& k : cases) EXPECT_EQ(DragObject::scanPictureName(k.item), k.picture);
}

}  // namespace
