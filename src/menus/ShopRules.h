// What the character shop and the cart shop have in common: the price list, the browse
// bounds, the lock display and the purchase. Each shop hands its screen parts in as a
// ShopScreen and names its stock; the rules read and write the saved progress.
#pragma once

#include <optional>
#include <string>

#include "platform/SaveStore.h"
#include "platform/Ui.h"
#include "state/PrefKeys.h"

class AudioManager;

// The things one shop sells, index 0..count-1, and the saved key of each one's ownership.
struct ShopStock {
  const char* shop;  // the controller's class, for log lines
  const char* item;  // "character", "cart"
  int count;
  std::optional<std::string> (*key)(int);
  bool has(int k) const { return k >= 0 && k < count; }
};

inline constexpr ShopStock kCharacterStock{"CharacterSelection", "character", kPlayerCount,
                                           &playerKey};
inline constexpr ShopStock kCartStock{"CartSelection", "cart", kCartCount, &cartKey};

// Item 0 is free, item k costs k thousand dollars.
int shopPrice(int k);
// Every paid purchase sounds the unlock cue except that of item 2.
bool playsUnlockCue(int k);

// The parts of a shop's screen the rules show and hide; any of them may be missing.
struct ShopScreen {
  sm::GameObject* leftButton = nullptr;
  sm::GameObject* rightButton = nullptr;
  sm::GameObject* selectButton = nullptr;
  sm::GameObject* buybutton = nullptr;
  sm::GameObject* insufficientcash = nullptr;
  sm::GameObject* Lockimage = nullptr;
  sm::GameObject* priceimage = nullptr;
  sm::Text* price = nullptr;
};

// The money as the shops show it: "$" and the saved earnings.
std::string earningsText(const sm::SaveStore& prefs);

// At the first item the left button goes, at the last the right one; with a single item
// the left one stays and the right one goes.
void applyBounds(int n, int min, int max, sm::GameObject* left, sm::GameObject* right);

// The index one browse step away, or `index` itself (logged) when that step would leave
// the stock: a press that slips past a hidden button cannot leave the shelf.
int browseStep(sm::World& world, const ShopStock& stock, int index, int step);

// Logs an index outside the stock once, however many frames it stays there; `reported`
// remembers the last one logged.
void reportOutOfStock(sm::World& world, const ShopStock& stock, int k, int* reported);

enum class Ownership { Owned, NotOwned, Unreadable };
// Owned when the key reads 1, not owned when 0 or never written; anything else is neither.
Ownership ownership(const sm::SaveStore& prefs, const ShopStock& stock, int k);

// The lock display for item k: an owned item shows its select button, one not owned the
// buy button, the padlock and the price badge. Outside the stock, or with an unreadable
// key, nothing changes.
void setLocks(const sm::SaveStore& prefs, const ShopStock& stock, int k, const ShopScreen& screen);

// The affordability check (the shops' UnlockFunction): pays for item k when the saved
// earnings reach its price, else opens the not-enough-money dialog.
void tryToBuy(sm::World& world, const ShopStock& stock, int k, const ShopScreen& screen,
              AudioManager* audio);

// The payment (the shops' UnlockButtonFunction): takes the price and records the item as
// owned in one saved transaction, and shows its select button. It checks again on its own,
// since content may bind it straight to a button: an owned item is never charged twice, and
// an item the money does not reach opens the not-enough-money dialog and charges nothing.
void payFor(sm::World& world, const ShopStock& stock, int k, const ShopScreen& screen,
            AudioManager* audio);
