// The checkout's guides in the shipped store, played by the autoplay as a player plays: the
// highlight rides on the good whose turn it is, in unloading and in scanning order; the
// ghost hand shows each drag until it first works and never again, whatever the level; and
// no panel covers the good whose turn it is or the register calculator.
#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "app/Autoplay.h"
#include "platform/Camera.h"
#include "platform/Scenery.h"
#include "platform/Ui.h"
#include "shopping/CharacterCollisions.h"
#include "shopping/CheckoutGuide.h"
#include "shopping/MainScript.h"
#include "state/PrefKeys.h"
#include "state/StaticVariables.h"
#include "support/StoreLevel.h"

namespace {

using sm::GameObject;
using sm::test::StoreLevel;
using SV = StaticVariables;

// Shown panels drawn over the 3D view: pictures with some cover, and the texts laid straight
// on the canvas (the clock, the money, the headings). Full-screen fades are not panels.
void panels(const GameObject& o, const GameObject* skip, std::vector<const GameObject*>* out) {
  if (!o.activeInHierarchy() || &o == skip) return;
  if (o.get<sm::RectTransform>()) {
    const sm::UiRect r = sm::screenRect(o);
    const auto* img = o.get<sm::Image>();
    const bool cover = img && img->enabled() && img->color.w > 0.05f && r.size().x < 1280.0f;
    const bool text = o.get<sm::Text>() && o.parent() && o.parent()->get<sm::Canvas>();
    if (cover || text) out->push_back(&o);
  }
  for (size_t i = 0; i < o.childCount(); ++i) panels(*o.child(i), skip, out);
}

bool overlaps(const sm::UiRect& a, const sm::UiRect& b) {
  return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

struct Checkout {
  std::vector<std::string> unloadTurns, scanTurns;  // goods in the order their turn came
  int handFramesUnloading = 0, handFramesScanning = 0;
  int handAfterUnloadDone = 0, handAfterScanDone = 0;
  int highlightOff = 0, highlightElsewhere = 0, highlightWithoutTurn = 0;
  int calculatorFrames = 0;
  std::vector<std::string> covered;  // what covered what, once each
  std::string carried;               // the carried goods, first picked up first
};

void note(std::vector<std::string>& v, const std::string& s) {
  if (std::find(v.begin(), v.end(), s) == v.end()) v.push_back(s);
}

// Plays `level` through, watching the checkout every frame.
Checkout play(int level, bool hintsDone) {
  StoreLevel s(level);
  if (hintsDone) {
    s.world().prefs().setInt(kUnloadHintDone, 1);
    s.world().prefs().setInt(kScanHintDone, 1);
  }
  Checkout c;
  bool unloadDone = false, scanDone = false;
  const float dt = 1.0f / 60.0f;
  auto watch = [&] {
    sm::World& w = s.world();
    GameObject* holder = w.findAny("Checkout Guide");
    CheckoutGuide* guide = holder ? holder->get<CheckoutGuide>() : nullptr;
    if (!guide) return;
    GameObject* good = guide->turn();
    GameObject* light = guide->highlight.get();
    const bool hand = guide->hand.get() && guide->hand->activeInHierarchy();
    // A mark found set on an earlier frame: from then on the hand is not shown again.
    c.handAfterUnloadDone += hand && unloadDone && SV::Phaseone == 0;
    c.handAfterScanDone += hand && scanDone && SV::Phaseone == 1;
    unloadDone = w.prefs().getInt(kUnloadHintDone) == 1;
    scanDone = w.prefs().getInt(kScanHintDone) == 1;
    (SV::Phaseone == 0 ? c.handFramesUnloading : c.handFramesScanning) += hand;
    if (!good) {
      c.highlightWithoutTurn += light && light->activeInHierarchy();
    } else {
      note(SV::Phaseone == 0 ? c.unloadTurns : c.scanTurns, good->name());
      if (!light || !light->activeInHierarchy())
        ++c.highlightOff;
      else if (!sm::samePosition(light->position(), good->position()))
        ++c.highlightElsewhere;
    }
    const GameObject* canvasObj = w.findAny("Canvas");
    const sm::Canvas* canvas = canvasObj ? canvasObj->get<sm::Canvas>() : nullptr;
    const sm::Camera* cam = sm::mainCamera(w);
    if (!canvas || !cam) return;
    GameObject* calc = w.findAny("Register Calculator");
    const bool calcShown = calc && calc->activeInHierarchy();
    std::vector<const GameObject*> over;
    panels(*canvasObj, calcShown ? calc : nullptr, &over);
    if (good) {
      const sm::vec3 p = cam->worldToScreen(good->position() + sm::vec3(0, 0.08f, 0));
      const sm::vec2 at = sm::windowToCanvas(w, *canvas, sm::vec2(p));
      // The good and a finger's width round it, where the player presses and drags from.
      const sm::UiRect reach{at - sm::vec2(40.0f), at + sm::vec2(40.0f)};
      for (const GameObject* o : over)
        if (overlaps(sm::screenRect(*o), reach))
          note(c.covered, o->path() + " over " + good->name());
    }
    if (calcShown && SV::Phaseone == 2) {
      ++c.calculatorFrames;
      for (const GameObject* o : over)
        if (overlaps(sm::screenRect(*o), sm::screenRect(*calc)))
          note(c.covered, o->path() + " over the calculator");
    }
  };
  sm::Autoplay autoplay(s.session, dt, [&] {
    s.world().step(dt);
    watch();
    return true;
  });
  std::ostringstream out;
  EXPECT_EQ(autoplay.run(level, level, out), 0) << out.str();
  if (GameObject* player = s.find("Player"))
    if (auto* cc = player->get<CharacterCollisions>())
      for (const auto& g : cc->temps) c.carried += (c.carried.empty() ? "" : ",") + g->name();
  return c;
}

std::string joined(const std::vector<std::string>& v, bool reversed = false) {
  std::string s;
  for (size_t i = 0; i < v.size(); ++i) s += (i ? "," : "") + v[reversed ? v.size() - 1 - i : i];
  return s;
}

TEST(CheckoutGuide, TheHighlightFollowsTheTurnAndNoPanelCoversItOrTheCalculator) {
  for (int level : {2, 15}) {
    SCOPED_TRACE("level " + std::to_string(level));
    Checkout c = play(level, false);
    // Unloaded last picked first, scanned first picked first: every good has its turn.
    EXPECT_EQ(joined(c.unloadTurns, true), c.carried);
    EXPECT_EQ(joined(c.scanTurns), c.carried);
    EXPECT_EQ(c.highlightOff, 0);
    EXPECT_EQ(c.highlightElsewhere, 0);
    EXPECT_EQ(c.highlightWithoutTurn, 0);
    EXPECT_GT(c.calculatorFrames, 0);
    EXPECT_EQ(joined(c.covered), "");
  }
}

TEST(CheckoutGuide, TheGhostHandShowsEachDragUntilItFirstWorksAndNeverAgain) {
  Checkout first = play(2, false);
  EXPECT_GT(first.handFramesUnloading, 0);
  EXPECT_GT(first.handFramesScanning, 0);
  EXPECT_EQ(first.handAfterUnloadDone, 0);
  EXPECT_EQ(first.handAfterScanDone, 0);

  Checkout later = play(3, true);  // both drags done in an earlier game
  EXPECT_EQ(later.handFramesUnloading, 0);
  EXPECT_EQ(later.handFramesScanning, 0);
}

}  // namespace
