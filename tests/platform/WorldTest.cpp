#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Tweens.h"
#include "platform/Ui.h"
#include "support/TestWorld.h"

namespace {

// Shared by all probes of a test. It outlives the fixture's world, so hooks that run while the
// world is torn down can still write to it; SetUp then drops such lines before the next test reads
// any.
std::vector<std::string> journal;

// Records every hook it gets, with its object's name.
class Probe : public sm::Component {
  SM_COMPONENT(Probe)
 public:
  int ticks = 0;
  void Awake() { note("Awake"); }
  void OnEnable() { note("OnEnable"); }
  void Start() { note("Start"); }
  void Update() {
    ++ticks;
    note("Update");
  }
  void LateUpdate() { note("LateUpdate"); }
  void FixedUpdate() { note("FixedUpdate"); }
  void OnDisable() { note("OnDisable"); }
  void OnDestroy() { note("OnDestroy"); }
  void Ping() { note("Ping"); }
  // The lines around the two waits show which of them has ended. The part before the first
  // co_await runs inside StartRoutine itself.
  sm::Routine Steps() {
    note("routine begins");
    co_await sm::WaitSeconds{0.5f};
    note("routine after 0.5 s");
    co_await sm::NextFrame{};
    note("routine next frame");
  }
  // An entry is the object's name, a space and the hook, as in "A Update", so tests with two
  // objects can tell their lines apart.
  void note(const char* what) { journal.push_back(gameObject().name() + " " + what); }
};

SM_REGISTER(Probe) {
  SM_FIELDS(c, ticks);
  SM_OPS(c, Ping);
}

class WorldTest : public ::testing::Test {
 protected:
  void SetUp() override { journal.clear(); }
  sm::test::TestWorld w;
};

TEST_F(WorldTest, LifecycleRunsInFrameOrder) {
  sm::GameObject& o = w->createObject("A");
  o.add<Probe>();
  EXPECT_EQ(journal, (std::vector<std::string>{"A Awake", "A OnEnable"}));  // at once
  journal.clear();
  // A frame of 0.02 s is exactly one fixed step long, so one FixedUpdate is due in it.
  w.frames(1, 0.02f);
  EXPECT_EQ(journal,
            (std::vector<std::string>{"A Start", "A FixedUpdate", "A Update", "A LateUpdate"}));
  journal.clear();
  o.setActive(false);
  w.frames(1);
  o.setActive(true);
  // Destroying the object while it is active is what adds the second OnDisable; OnDestroy follows
  // it.
  w->destroy(&o);
  w.frames(1, 0.02f);  // no hook of a removed object runs; it goes at the end of the frame
  EXPECT_EQ(journal,
            (std::vector<std::string>{"A OnDisable", "A OnEnable", "A OnDisable", "A OnDestroy"}));
}

TEST_F(WorldTest, HiddenObjectsWakeWhenFirstShown) {
  sm::GameObject& parent = w->createObject("Parent");
  parent.setActive(false);
  sm::GameObject& child = w->createObject("Child", &parent);
  // The child's own active flag is on, but its parent is hidden, so even Awake is held back.
  child.add<Probe>();
  w.frames(3);
  EXPECT_TRUE(journal.empty());
  parent.setActive(true);
  w.frames(1);
  EXPECT_EQ(journal.front(), "Child Awake");
  // Index 2 leaves one place, for OnEnable, between Awake and Start.
  EXPECT_EQ(journal[2], "Child Start");
}

// Awoken but disabled, or hidden again before its first frame, a behaviour waits for its
// Start through any number of frames, and has it the first frame it is shown and enabled.
TEST_F(WorldTest, StartWaitsForTheFirstFrameShownAndEnabled) {
  sm::GameObject& a = w->createObject("Off");
  a.add<Probe>()->setEnabled(false);
  sm::GameObject& b = w->createObject("Hidden");
  b.add<Probe>();
  b.setActive(false);
  w->createObject("Idle").add<Probe>();  // frames go on with others starting and running
  auto starts = [](const char* name) {
    return std::count(journal.begin(), journal.end(), std::string(name) + " Start");
  };
  w.frames(5);
  EXPECT_EQ(starts("Off") + starts("Hidden"), 0);
  a.get<Probe>()->setEnabled(true);
  w.frames(1);
  EXPECT_EQ(starts("Off"), 1);
  EXPECT_EQ(starts("Hidden"), 0);
  w.frames(3);
  b.setActive(true);
  w.frames(1);
  EXPECT_EQ(starts("Hidden"), 1);
  w.frames(2);
  EXPECT_EQ(starts("Off") + starts("Hidden"), 2);
}

TEST_F(WorldTest, FixedStepsFollowFrameTime) {
  auto* p = w->createObject("A").add<Probe>();
  (void)p;
  w.frames(60);  // one second at 60 frames a second: 50 fixed steps of 0.02 s
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "A FixedUpdate"), 50);
}

TEST_F(WorldTest, DelayedCallsRunOnTimeAndDieWithTheirBehaviour) {
  sm::GameObject& a = w->createObject("A");
  sm::GameObject& b = w->createObject("B");
  auto* pa = a.add<Probe>();
  auto* pb = b.add<Probe>();
  sm::GameObject& c = w->createObject("C");
  auto* pc = c.add<Probe>();
  w.frames(1);
  journal.clear();
  pa->Invoke<&Probe::Ping>(0.3f);  // named by its member, as game code does
  pb->Invoke("Ping", 0.3f);        // by its registered name
  pc->Invoke("Ping", 0.3f);
  EXPECT_TRUE(pa->IsInvoking<&Probe::Ping>());
  EXPECT_TRUE(pa->IsInvoking("Ping"));
  w->destroy(pb);  // the behaviour goes, the object stays
  w.frames(1);
  b.add<Probe>();  // a new one of the same class in its place is not the one called
  w->destroy(&c);  // the whole object goes
  w.frames(16);
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "A Ping"), 0);
  w.frames(1);  // 18 frames of 1/60 s are 0.3 s
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "A Ping"), 1);
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "B Ping"), 0);
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "C Ping"), 0);

  pa->Invoke("NoSuchOperation", 0.1f);
  EXPECT_TRUE(w.log.contains("no operation \"NoSuchOperation\""));
}

TEST_F(WorldTest, RoutinesWaitInGameSecondsAndStopWithTheirOwner) {
  auto* p = w->createObject("A").add<Probe>();
  w.frames(1);
  journal.clear();
  p->StartRoutine(p->Steps());
  EXPECT_EQ(journal, (std::vector<std::string>{"A routine begins"}));  // up to the first wait
  auto count = [](const char* what) {
    return std::count(journal.begin(), journal.end(), std::string("A ") + what);
  };
  // 29 frames are about 0.483 s; the thirtieth reaches 0.5 s.
  w.frames(29);
  EXPECT_EQ(count("routine after 0.5 s"), 0);
  w.frames(1);
  EXPECT_EQ(count("routine after 0.5 s"), 1);
  // The second wait begins in this frame, so it can't end before the following one.
  EXPECT_EQ(count("routine next frame"), 0);
  w.frames(1);
  EXPECT_EQ(count("routine next frame"), 1);

  journal.clear();
  sm::GameObject& owner = w->createObject("B");
  auto* q = owner.add<Probe>();
  q->StartRoutine(q->Steps());
  // The routine has begun and is in its first wait. The 60 frames below are twice as long as that
  // wait.
  w->destroy(&owner);
  w.frames(60);
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "B routine after 0.5 s"), 0);
}

TEST_F(WorldTest, RemovalWaitsForTheEndOfTheFrameAndHandlesGoStale) {
  sm::GameObject& o = w->createObject("A");
  sm::GameObject& child = w->createObject("Kid", &o);
  sm::ObjectRef ref(&o), childRef(&child);
  auto* p = child.add<Probe>();
  sm::Ref<Probe> probeRef(p);
  w.frames(1);
  EXPECT_TRUE(probeRef);
  // Only the parent is destroyed; the child and its probe must go along with it.
  w->destroy(&o);
  EXPECT_TRUE(ref);  // still there until the frame ends ...
  w.frames(1);
  EXPECT_FALSE(ref);  // ... then gone, children and components with it
  EXPECT_FALSE(childRef);
  EXPECT_FALSE(probeRef);
  // A new object in the freed slot is not mistaken for the old one.
  sm::GameObject& fresh = w->createObject("Fresh");
  EXPECT_FALSE(ref);
  // The handle compares by id, so a new object needs a new id even if it takes over the old one's
  // place.
  EXPECT_NE(ref.id(), fresh.id());
}

TEST_F(WorldTest, LookupsSkipHiddenObjects) {
  sm::GameObject& shown = w->createObject("Marker");
  shown.setTag("Gameplay Indicators");
  sm::GameObject& parent = w->createObject("Hidden parent");
  // Same name and tag as the first object, so a lookup that ignored visibility would find two.
  sm::GameObject& hidden = w->createObject("Marker", &parent);
  hidden.setTag("Gameplay Indicators");
  parent.setActive(false);
  EXPECT_EQ(w->find("Marker"), &shown);
  EXPECT_EQ(w->findAllWithTag("Gameplay Indicators").size(), 1u);
  EXPECT_EQ(w->find("Hidden parent/Marker"), nullptr);
  // findAny takes the same path as find but also returns hidden objects.
  EXPECT_EQ(w->findAny("Hidden parent/Marker"), &hidden);
  shown.setActive(false);
  EXPECT_EQ(w->find("Marker"), nullptr);
  EXPECT_EQ(w->findWithTag("Gameplay Indicators"), nullptr);
  hidden.add<Probe>();
  EXPECT_EQ(w->findObjectOfType<Probe>(), nullptr);
  // Showing the parent is enough, as the child's own flag was never turned off.
  parent.setActive(true);
  EXPECT_NE(w->findObjectOfType<Probe>(), nullptr);
}

TEST_F(WorldTest, CopiesPointIntoThemselves) {
  sm::GameObject& original = w->createObject("Yellow Lemon");
  original.setTag("Spawn item prefab");
  sm::GameObject& label = w->createObject("Label", &original);
  auto* button = original.add<sm::Button>();
  // The target lies inside the original. In the copy it must become the copy's own label, or
  // pressing the copied button would act on the original.
  button->onClick.push_back({sm::ObjectRef(&label), "Probe", "Ping"});
  sm::GameObject* copy = w->instantiate(original, sm::vec3(1, 2, 3), sm::kIdentityRotation);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->name(), "Yellow Lemon(Clone)");
  EXPECT_EQ(copy->tag(), "Spawn item prefab");
  EXPECT_TRUE(sm::samePosition(copy->position(), sm::vec3(1, 2, 3)));
  ASSERT_EQ(copy->childCount(), 1u);
  EXPECT_EQ(copy->get<sm::Button>()->onClick[0].object.get(), copy->child(0));
}

TEST_F(WorldTest, ANewTweenOfTheSamePropertyReplacesTheRunningOne) {
  sm::GameObject& panel = w->createObject("Panel");
  panel.setLocalScale(sm::vec3(0.0f));
  w->tweens().scale(panel, sm::vec3(1.0f), 1.0f);
  w.seconds(0.5);
  w->tweens().scale(panel, sm::vec3(0.0f), 0.2f);
  EXPECT_EQ(w->tweens().count(), 1u);
  w.seconds(0.2);
  EXPECT_NEAR(panel.localScale().x, 0.0f, 1e-4);
  // Runs past the moment at which the first tween, from 0 to 1 in one second, would have ended.
  w.seconds(1.0);
  EXPECT_NEAR(panel.localScale().x, 0.0f, 1e-4);  // the first tween is gone, not resumed
}

TEST_F(WorldTest, PanelPopOpensAndClosesOnce) {
  sm::GameObject& panel = w->createObject("Panel");
  panel.setActive(false);
  sm::popOpen(&panel);
  EXPECT_TRUE(panel.activeSelf());
  EXPECT_EQ(panel.localScale(), sm::vec3(0.0f));
  w.seconds(0.1);
  sm::popOpen(&panel);  // opening an opening panel changes nothing
  // Full size is due 0.2 s after the first call, with the second call falling halfway.
  w.seconds(0.1);
  EXPECT_NEAR(panel.localScale().x, 1.0f, 1e-4);
  sm::popClose(&panel);
  w.seconds(0.25);
  EXPECT_FALSE(panel.activeSelf());
}

TEST_F(WorldTest, FadeWaitsForItsDelay) {
  sm::GameObject& bg = w->createObject("BlackBg");
  auto* img = bg.add<sm::Image>();
  // Fades to 0 over 2 s after a delay of 1 s: alpha is 1 at 1 s, 0.5 at 2 s and 0 at 3 s.
  sm::fade(&bg, 0.0f, 2.0f, 1.0f);
  w.seconds(1.0);
  EXPECT_NEAR(img->alpha(), 1.0f, 1e-4);
  w.seconds(1.0);
  // The tolerance is wider here because alpha is still moving, by about 0.008 in a frame of 1/60
  // s.
  EXPECT_NEAR(img->alpha(), 0.5f, 0.02);
  w.seconds(1.0);
  EXPECT_NEAR(img->alpha(), 0.0f, 1e-4);
}

}  // namespace
