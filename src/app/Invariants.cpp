/*
 * Compares each frame's saved values, shared state and log lines with those of the frame before,
 * and names the first change that no event of the game accounts for. The check after a frame first
 * refills the visit's allowances if a scene came in, then turns new log lines into event counts,
 * and the later checks spend both as they explain what changed. The saves are compared first, then
 * the bills, the till, the lasting objects and scene loads. Because the comparison is between
 * neighbouring frames, the check has to run after every frame, and values written from outside
 * need a resync first.
 */
#include "app/Invariants.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "app/GameSession.h"
#include "audio/AudioManager.h"
#include "cashier/CashierModeAI.h"
#include "cashier/Collisionscript.h"
#include "menus/ShopRules.h"
#include "services/RewardedAdsButton.h"
#include "shopping/CharacterCollisions.h"
#include "state/GameConstants.h"
#include "state/PrefKeys.h"
#include "state/StaticVariables.h"

namespace sm {

namespace {

using SV = StaticVariables;

// The ATM's three amounts (its buttons' names promise more).
constexpr std::array kAtmAmounts{100, 200, 400};
// The scenes whose rewarded ad pays money (besides what else it grants there).
constexpr std::array kMoneyScenes{std::string_view(kMainMenuScene),
                                  std::string_view(kCartSelectionScene),
                                  std::string_view(kCharacterSelectionScene),
                                  std::string_view(kStoreScene), std::string_view(kCashierScene)};

// A text shorter than the head gives a shorter substr, so it compares unequal and needs no length
// check.
bool startsWith(std::string_view text, std::string_view head) {
  return text.substr(0, head.size()) == head;
}

// "Player3" -> 3 for the head "Player"; -1 for any other key.
int itemNumber(const std::string& key, std::string_view head) {
  // The bare head, such as "Player" alone, has no number and is refused here, or the loop below
  // would give it 0.
  if (!startsWith(key, head) || key.size() == head.size()) return -1;
  int n = 0;
  for (char c : key.substr(head.size())) {
    if (c < '0' || c > '9') return -1;
    // For "Cart12" n goes 0, 1, 12; "Cart1x" leaves with -1 at the x.
    n = n * 10 + (c - '0');
  }
  return n;
}

bool isStarKey(const std::string& key) {
  return startsWith(key, "Level") && key.find("Star") != std::string::npos;
}

}  // namespace

Invariants::Invariants(GameSession& session)
    : session_(session), world_(session.world()), log_(session.log()) {
  // Lines logged before the watch began are not events of its first frame, so reading starts after
  // them.
  if (!log_.lines().empty()) lastLine_ = &log_.lines().back();
  resync();
  startVisit();
}

// Clearing first drops keys that are no longer in the store. The visit's allowances and the place
// in the log stay as they were, so lines logged before the next check still count as events.
void Invariants::resync() {
  saved_.clear();
  for (const auto& [k, v] : session_.save().all()) saved_[k] = v;
  successCount_ = SV::cashiermodesuccesscount;
}

void Invariants::startVisit() {
  scene_ = world_.sceneName();
  completionsLeft_ = scene_ == kStoreScene ? 1 : 0;
  withdrawalsLeft_ = scene_ == kStoreScene ? 1 : 0;
  paymentsLeft_ = scene_ == kStoreScene ? 1 : 0;
}

// The last line read is known by its address, not its text, since the same text may be logged many
// times. If that line has already left the log, the walk back ends at the front and all lines
// still held are read.
Invariants::Events Invariants::newEvents() {
  Events e;
  const auto& lines = log_.lines();
  // The lines after the last one read; a line keeps its place in the log's deque while
  // older ones are let go at the front.
  auto from = lines.end();
  while (from != lines.begin() && &*std::prev(from) != lastLine_) --from;
  if (from == lines.begin() && !lines.empty() && &lines.front() != lastLine_ && lastLine_)
    from = lines.begin();
  for (auto it = from; it != lines.end(); ++it) {
    if (*it == "insidecallmainscript") ++e.completions;
    if (startsWith(*it, "Rewarded ad completed: ")) ++e.rewardedAds;
    if (*it == "congrats bill paid") ++e.billsPaid;
  }
  lastLine_ = lines.empty() ? nullptr : &lines.back();
  return e;
}

std::string Invariants::broke(const std::string& name, const std::string& values) const {
  return "invariant " + name + ": broken at frame " + std::to_string(world_.frameCount()) + " (" +
         std::to_string(world_.time()) + " s, scene \"" + world_.sceneName() + "\"): " + values;
}

std::optional<std::string> Invariants::check() {
  // A scene swapped in (a restart loads the same one): a new visit.
  const bool loading = world_.isLoading();
  if ((wasLoading_ && !loading) || world_.sceneName() != scene_) startVisit();
  const Events events = newEvents();
  // Runs whatever the other checks would find, because it also moves saved_ on to this frame. The
  // later checks are skipped once something broke.
  std::optional<std::string> found = checkSaves(events);
  if (!found && scene_ == kStoreScene && events.billsPaid > 0) {
    paymentsLeft_ -= events.billsPaid;
    // The allowance starts at 1, so two bills in one visit bring it to -1 and the message says 1 -
    // (-1) = 2 times.
    if (paymentsLeft_ < 0)
      found = broke("one-payment-per-visit",
                    "the bill paid " + std::to_string(1 - paymentsLeft_) + " times this visit");
  }
  if (!found) found = checkTill();
  if (!found) found = checkSurvivors();
  if (!found) found = checkLoads();
  // Set only after checkLoads, which needs the values of the frame before.
  wasLoading_ = loading;
  wasHeld_ = world_.sceneHeld();
  return found;
}

std::optional<std::string> Invariants::checkSaves(const Events& events) {
  std::map<std::string, int> now;
  for (const auto& [k, v] : session_.save().all()) now[k] = v;
  // A key that is not there reads as 0, so a key first saved with 0 is no change.
  auto was = [&](const std::string& key) {
    auto it = saved_.find(key);
    return it == saved_.end() ? 0 : it->second;
  };
  auto is = [&](const std::string& key) {
    auto it = now.find(key);
    return it == now.end() ? 0 : it->second;
  };
  std::optional<std::string> found;
  // Keeps the first failure only; the rest of the function still runs, so that saved_ is brought
  // up to date.
  auto fail = [&](const std::string& name, const std::string& values) {
    if (!found) found = broke(name, values);
  };
  const bool shop = scene_ == kCharacterSelectionScene || scene_ == kCartSelectionScene;
  const bool store = scene_ == kStoreScene;
  int completions = events.completions;
  int ads = events.rewardedAds;

  // Owned items: each one bought at its price in the frame it was bought, the first one free.
  const std::string money(kToatlEarning);
  int charged = 0;
  // Keys of both frames, so that a key removed from the save shows up as a change to 0.
  std::set<std::string> keys;
  for (const auto& [k, v] : now) keys.insert(k);
  for (const auto& [k, v] : saved_) keys.insert(k);
  for (const std::string& key : keys) {
    const int before = was(key), after = is(key);
    if (before == after) continue;
    const std::string change = key + " " + std::to_string(before) + " -> " + std::to_string(after);
    const int player = itemNumber(key, "Player"), cart = itemNumber(key, "Cart");
    if (player >= 0 || cart >= 0) {
      // The head that did not match gave -1, so the larger is the item's number: "Player3" gives
      // max(3, -1) = 3.
      const int k = std::max(player, cart);
      const bool rightShop =
          player >= 0 ? scene_ == kCharacterSelectionScene : scene_ == kCartSelectionScene;
      if (!shop || !rightShop || before != 0 || after != 1)
        fail("owned-item-once", change + " outside its shop's purchase");
      else
        charged += k == 0 ? 0 : shopPrice(k);
    } else if (key == kUnlockedLevels) {
      // The store's completion opens the next level; the level selection's first visit
      // opens level 1 and its rewarded ad one more.
      const bool byCompletion = store && completions > 0 && after == before + 1;
      const bool firstVisit = scene_ == kLevelSelectionScene && before == 0 && after == 1;
      const bool byAd = scene_ == kLevelSelectionScene && ads > 0 && after == before + 1;
      if (!byCompletion && !firstVisit && !byAd)
        fail("unlock-once", change + " with no completion or ad that opens it");
      // The ad is used up by the unlock and cannot explain a money change below as well.
      if (byAd && !firstVisit) --ads;
    } else if (isStarKey(key)) {
      // Completions are not counted down here, as one completion may change several star keys.
      if (!store || completions == 0) fail("stars-once", change + " outside a completion");
    }
  }

  const int before = was(money), after = is(money);
  // The whole change of the frame has to equal the amount of one event. The branch that matches
  // spends that event, so it cannot account for another change.
  const int delta = after - before;
  if (delta != 0) {
    const std::string change = money + " " + std::to_string(before) + " -> " +
                               std::to_string(after) + " in \"" + scene_ + "\"";
    bool explained = false;
    if (store && delta == CharacterCollisions::kCompletionReward && completions > 0 &&
        completionsLeft_ > 0) {
      --completionsLeft_;
      --completions;
      explained = true;
    } else if (store && withdrawalsLeft_ > 0 && StaticVariables::LevelCounter == 1 &&
               std::find(kAtmAmounts.begin(), kAtmAmounts.end(), delta) != kAtmAmounts.end()) {
      --withdrawalsLeft_;
      explained = true;
    } else if (ads > 0 && delta == RewardedAdsButton::kMoneyReward &&
               std::find(kMoneyScenes.begin(), kMoneyScenes.end(), scene_) != kMoneyScenes.end()) {
      --ads;
      explained = true;
    } else if (shop && charged > 0 && delta == -charged) {
      // Cleared to mark the purchase as paid; what is left in charged after this block is an item
      // that came without its price being taken.
      charged = 0;
      explained = true;
    }
    if (!explained) fail("money-once", change + " with no single event of the game that pays it");
  }
  if (charged > 0 && !found)
    fail("purchase-paid", "an item of $" + std::to_string(charged) + " owned with " + money +
                              " unchanged at " + std::to_string(after));
  // Only a fall is reported, so a save that already stood below zero does not fail while its money
  // stays or rises.
  if (after < 0 && delta < 0)
    fail("money-not-below-zero",
         money + " " + std::to_string(before) + " -> " + std::to_string(after));
  // Catches a repeat that pays nothing, which the money check above cannot see because the total
  // did not move.
  if (store && completions > 0 && completionsLeft_ == 0 && delta == 0)
    fail("completion-once", "a second completion of this store visit");
  // Has to come last, since the lookups above read both maps. It happens after a failure too, so
  // the same change is not reported again next frame.
  saved_ = std::move(now);
  return found;
}

std::optional<std::string> Invariants::checkTill() {
  if (world_.sceneName() != kCashierScene) {
    // Follows the count while away from the till, so a change made elsewhere is not taken for a
    // paid bill on return.
    successCount_ = SV::cashiermodesuccesscount;
    return std::nullopt;
  }
  CashierModeAI* till = CashierModeAI::inScene(world_);
  const int ring = till ? int(till->customers.size()) : Collisionscript::kQueueLength;
  if (SV::cahsiercounter < 0 || SV::cahsiercounter > ring)
    return broke("till-counter-in-ring", "cahsiercounter " + std::to_string(SV::cahsiercounter) +
                                             " outside 0.." + std::to_string(ring));
  // A customer reached the till: its handler took its cart. Each may pay one bill.
  for (Collisionscript* c : world_.all<Collisionscript>())
    if (c->cart && arrived_.insert(Ref<Collisionscript>(c).serial()).second) paidOwed_ = 1;
  // Each step of the count uses up one owed bill. With one owed, a jump from 2 to 4 passes 2 to 3
  // and breaks at 3 to 4. paidOwed_ is set to 1 rather than added to, so customers who left
  // without paying do not pile up credit for later.
  const int count = SV::cashiermodesuccesscount;
  if (count < successCount_) {
    successCount_ = count;  // a new shift starts the count again
    return std::nullopt;
  }
  for (; successCount_ < count; ++successCount_) {
    if (paidOwed_ == 0)
      return broke("one-bill-per-customer",
                   "cashiermodesuccesscount " + std::to_string(successCount_) + " -> " +
                       std::to_string(count) + " with no new customer at the till (" +
                       std::to_string(arrived_.size()) + " reached it)");
    --paidOwed_;
  }
  return std::nullopt;
}

// Sound controllers are counted by component and ads objects by name; having none of either is
// accepted.
std::optional<std::string> Invariants::checkSurvivors() {
  const size_t sound = world_.all<AudioManager>().size();
  int ads = 0;
  world_.forEachObject([&](GameObject& o) {
    if (o.name() == "AdsManager") ++ads;
  });
  if (sound > 1) return broke("one-sound-controller", std::to_string(sound) + " sound controllers");
  if (ads > 1) return broke("one-ads-object", std::to_string(ads) + " \"AdsManager\" objects");
  return std::nullopt;
}

// Looks only at the frame in which a load begins, and only if the scene was held both before and
// after it. A load that begins in the frame where the hold starts or ends is therefore not
// reported.
std::optional<std::string> Invariants::checkLoads() {
  if (world_.isLoading() && !wasLoading_ && wasHeld_ && world_.sceneHeld())
    return broke("no-load-while-held",
                 "\"" + world_.loadingScene() + "\" asked for while a screen holds the scene");
  return std::nullopt;
}

}  // namespace sm
