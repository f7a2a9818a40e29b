/*
 * Applies the shop rules to whatever stock and screen parts the caller passes in, keeping no state
 * of its own: money and ownership are read from the saved progress on each call. Browsing settles
 * on an index, the lock display turns that item's saved key into shown and hidden parts, and a
 * purchase goes from tryToBuy to payFor, which checks again before it writes and then updates the
 * screen.
 */
#include "menus/ShopRules.h"

#include "audio/AudioManager.h"
#include "platform/Tweens.h"
#include "platform/World.h"
#include "state/Counters.h"
#include "state/LevelProgress.h"
#include "state/MoneyText.h"

namespace {

constexpr int kPriceStep = 1000;

// The price text is switched off as a component, while the other parts are whole objects that
// setShown handles.
void setPriceShown(sm::Text* price, bool on) {
  if (price) price->setEnabled(on);
}

void click(AudioManager* audio) {
  if (audio) audio->ButtonClick();
}

// The purchase is done: the select button replaces the buy button at once, the padlock and
// the badge follow with the next lock display.
void showOwned(const ShopScreen& screen) {
  setShown(screen.selectButton, true);
  setShown(screen.buybutton, false);
  setPriceShown(screen.price, false);
}

void logNoItem(sm::World& world, const ShopStock& stock, int k, const char* what) {
  world.log().line(std::string(stock.shop) + ": no " + stock.item + " " + std::to_string(k) +
                   " to " + what);
}

}  // namespace

int shopPrice(int k) {
  return k * kPriceStep;
}

bool playsUnlockCue(int k) {
  return k != 0 && k != 2;
}

std::string earningsText(const sm::SaveStore& prefs) {
  return moneyText(prefs.getInt(kToatlEarning));
}

void applyBounds(int n, int min, int max, sm::GameObject* left, sm::GameObject* right) {
  // Only equality counts here, so an n beyond either bound shows both buttons too.
  if (n != min && n != max) {
    setShown(left, true);
    setShown(right, true);
  }
  // When min equals max, this test and the next both hold and the later one wins, so swapping them
  // would change which button stays.
  if (n == min) {
    setShown(left, false);
    setShown(right, true);
  }
  if (n == max) {
    setShown(right, false);
    setShown(left, true);
  }
}

int browseStep(sm::World& world, const ShopStock& stock, int index, int step) {
  const int next = saturatingAdd(index, step);
  // In a stock of 5, a step of 1 from index 4 gives 5, which is refused, and 4 comes back.
  if (stock.has(next)) return next;
  logNoItem(world, stock, next, "show");
  return index;
}

void reportOutOfStock(sm::World& world, const ShopStock& stock, int k, int* reported) {
  // Only the last index logged is remembered: 7, 7, 8, 7 gives three lines. Returning to the stock
  // does not clear it.
  if (stock.has(k) || k == *reported) return;
  *reported = k;
  logNoItem(world, stock, k, "show; the shop stands still");
}

Ownership ownership(const sm::SaveStore& prefs, const ShopStock& stock, int k) {
  // The range test comes first, so the key function is never called with an index outside the
  // stock.
  const std::optional<std::string> key = stock.has(k) ? stock.key(k) : std::nullopt;
  if (!key) return Ownership::Unreadable;
  switch (prefs.getInt(*key)) {
    case 1:
      return Ownership::Owned;
    case 0:
      return Ownership::NotOwned;
    default:
      return Ownership::Unreadable;
  }
}

void setLocks(const sm::SaveStore& prefs, const ShopStock& stock, int k, const ShopScreen& screen) {
  const Ownership owned = ownership(prefs, stock, k);
  if (owned == Ownership::Unreadable) return;
  const bool locked = owned == Ownership::NotOwned;
  setShown(screen.selectButton, !locked);
  setShown(screen.buybutton, locked);
  setShown(screen.Lockimage, locked);
  setShown(screen.priceimage, locked);
  setPriceShown(screen.price, locked);
  // The text is rewritten only while the item is locked; an owned item's price is switched off and
  // keeps its old text.
  if (locked && screen.price) screen.price->text = std::to_string(shopPrice(k));
}

void tryToBuy(sm::World& world, const ShopStock& stock, int k, const ShopScreen& screen,
              AudioManager* audio) {
  if (!stock.has(k)) {
    logNoItem(world, stock, k, "buy");
    return;
  }
  // Item 0 passes whatever the earnings are; item 3 passes at 3000 but not at 2999.
  if (k == 0 || world.prefs().getInt(kToatlEarning) >= shopPrice(k)) {
    if (k == 1) world.log().line("unlockbuttonfunc");
    payFor(world, stock, k, screen, audio);
    return;
  }
  sm::popOpen(screen.insufficientcash);
}

void payFor(sm::World& world, const ShopStock& stock, int k, const ShopScreen& screen,
            AudioManager* audio) {
  if (!stock.has(k)) {
    logNoItem(world, stock, k, "pay for");
    return;
  }
  click(audio);
  sm::SaveStore& prefs = world.prefs();
  const std::string key = *stock.key(k);
  // Ownership is tested before the price, so an item already owned never opens the money dialog
  // from here, however little money is left.
  if (ownership(prefs, stock, k) == Ownership::Owned) {
    world.log().line(std::string(stock.shop) + ": " + key + " is owned already; nothing charged");
    showOwned(screen);
    return;
  }
  const int price = shopPrice(k);
  if (price > 0 && prefs.getInt(kToatlEarning) < price) {
    sm::popOpen(screen.insufficientcash);
    return;
  }
  {
    // Money taken without the item would be a purchase lost to a kill between the two.
    sm::SaveStore::Batch purchase(prefs);
    if (price > 0) addMoney(prefs, -price);
    prefs.setInt(key, 1);
  }
  // The batch's scope has closed by now, so the screen and the cue follow the saved record.
  showOwned(screen);
  if (playsUnlockCue(k) && audio) audio->Characterunlockedsound();
}
