/*
 * Runs the cart shop on one shared index, StaticVariables::selectedCart, which browsing changes
 * directly. Awake settles which cart the shop opens on, and Start puts its model on the stand.
 * Left and Right step the index and swap the model, while Update redraws the earnings, arrows and
 * lock state from the index and the saved prefs each frame. Buying goes through the shared shop
 * rules with the same index. OnDestroy decides whether the browsed index survives the scene.
 */
#include "menus/CartSelection.h"

#include "menus/LinkSettings.h"
#include "platform/Tweens.h"
#include "platform/World.h"
#include "services/AdsCalls.h"
#include "state/StaticVariables.h"

using SV = StaticVariables;

SM_REGISTER(CartSelection) {
  SM_FIELDS(c, leftButton, rightButton, selectButton, buybutton, insufficientcash, buyingdialogue,
            List, Lockimage, priceimage, price, TotalEarning, _audio);
  SM_OPS(c, Left, Right, Select, Back, BuyButton, UnlockFunction, UnlockButtonFunction, BuyNoButton,
         InsufficientOkButton, PlusButton, Tarvessa, Mirelune, Cobbleton);
}

// Empty text means the list is usable. The stock's indices address List directly, so a wrong count
// or an empty slot would leave some cart with nothing to show.
std::string CartSelection::CheckContent() {
  if (List.size() != static_cast<size_t>(kCartStock.count))
    return "List has " + std::to_string(List.size()) + " entries; the shop sells " +
           std::to_string(kCartStock.count) + " carts, one model each";
  for (size_t k = 0; k < List.size(); ++k)
    if (!List[k]) return "List entry " + std::to_string(k) + " names no cart model";
  return {};
}

void CartSelection::Awake() {
  if (AudioManager* a = world().findObjectOfType<AudioManager>()) _audio = a;
  // Enter on the cart in play when it is one the player owns.
  const int held = SV::selectedCart;
  // With cart 4 held but not owned, the shop opens on cart 0 and 0 also becomes the choice that
  // OnDestroy restores.
  entryChoice_ = ownership(world().prefs(), kCartStock, held) == Ownership::Owned ? held : 0;
  SV::selectedCart = entryChoice_;
}

void CartSelection::Start() {
  if (AudioManager* a = world().findObjectOfType<AudioManager>()) _audio = a;
  // Cart 0 is Awake's fallback, so its key is set before setLocks below reads the prefs.
  world().prefs().setInt(*cartKey(0), 1);
  // The stand shows the cart the shop opens on, whichever model the content left shown.
  showOnly(SV::selectedCart);
  setLocks(world().prefs(), kCartStock, SV::selectedCart, screen());
}

void CartSelection::Update() {
  reportOutOfStock(world(), kCartStock, SV::selectedCart, &reportedIndex_);
  if (sm::Text* t = TotalEarning.get()) t->text = earningsText(world().prefs());
  // The range follows the models present: eleven entries allow indices 0 to 10.
  applyBounds(SV::selectedCart, 0, static_cast<int>(List.size()) - 1, leftButton.get(),
              rightButton.get());
  setLocks(world().prefs(), kCartStock, SV::selectedCart, screen());
}

void CartSelection::OnDestroy() {
  // Entering on 2, browsing to 5 and leaving without Select puts 2 back. Ownership is tested again
  // because selected_ stays set if the player browses on after Select.
  if (!selected_ || ownership(world().prefs(), kCartStock, SV::selectedCart) != Ownership::Owned)
    SV::selectedCart = entryChoice_;
}

void CartSelection::showOnly(int k) {
  // Checked before anything is hidden, so a bad index leaves the current model standing and
  // List[k] stays in range.
  if (k < 0 || k >= static_cast<int>(List.size())) {
    world().log().line("CartSelection: List has no cart model " + std::to_string(k));
    return;
  }
  for (const sm::ObjectRef& model : List)
    if (sm::GameObject* o = model.get()) o->setActive(false);
  if (sm::GameObject* o = List[k].get()) o->setActive(true);
}

ShopScreen CartSelection::screen() const {
  // Filled by position, so this order must match the members of ShopScreen.
  return {leftButton.get(),       rightButton.get(), selectButton.get(), buybutton.get(),
          insufficientcash.get(), Lockimage.get(),   priceimage.get(),   price.get()};
}

AudioManager* CartSelection::audio() {
  if (!_audio) _audio = world().findObjectOfType<AudioManager>();
  return _audio.get();
}

void CartSelection::click() {
  if (AudioManager* a = audio()) a->ButtonClick();
}

void CartSelection::Left() {
  world().log().line("left");
  click();
  // The index is stepped first because showOnly needs the new one; buttons and price follow in the
  // next Update.
  SV::selectedCart = browseStep(world(), kCartStock, SV::selectedCart, -1);
  showOnly(SV::selectedCart);
}

void CartSelection::Right() {
  world().log().line("right");
  click();
  SV::selectedCart = browseStep(world(), kCartStock, SV::selectedCart, +1);
  showOnly(SV::selectedCart);
}

void CartSelection::Select() {
  click();
  world().log().line("select");
  selected_ = true;
  requestFullScreenAd(world());
  click();
}

void CartSelection::Back() {
  world().log().line("Back");
  click();
}

void CartSelection::BuyButton() {
  click();
  UnlockFunction();
}

void CartSelection::UnlockFunction() {
  tryToBuy(world(), kCartStock, SV::selectedCart, screen(), audio());
}

void CartSelection::UnlockButtonFunction() {
  payFor(world(), kCartStock, SV::selectedCart, screen(), audio());
}

void CartSelection::BuyNoButton() {
  click();
  sm::popClose(buyingdialogue.get());
}

void CartSelection::InsufficientOkButton() {
  click();
  sm::popClose(insufficientcash.get());
}

void CartSelection::PlusButton() {
  click();
}

void CartSelection::Tarvessa() {
  click();
  openLink(world(), Link::PromotedApp1);
}

void CartSelection::Mirelune() {
  click();
  openLink(world(), Link::PromotedApp2);
}

void CartSelection::Cobbleton() {
  click();
  openLink(world(), Link::PromotedApp3);
}
