// The autoplayer's road from launch: splash, menus, two store levels and the cart shop,
// all through the buttons a player presses.
#include <cstdlib>
#include <ostream>

#include "app/Autoplay.h"
#include "app/GameSession.h"
#include "menus/CartSelection.h"
#include "state/GameConstants.h"
#include "state/PrefKeys.h"
#include "state/StaticVariables.h"

namespace sm {

namespace {
// The splash's three seconds and a load behind the loading screen, with room to spare.
constexpr double kSceneTimeout = 15.0;

}  // namespace

void Autoplay::waitScene(const std::string& scene) {
  waitFor([&] { return world_.sceneName() == scene && !world_.isLoading(); }, kSceneTimeout,
          "the scene \"" + scene + "\"");
  wait(0.5);  // panels pop in
}

void Autoplay::go(const std::string& button, const std::string& scene) {
  step_ = "\"" + button + "\" to \"" + scene + "\"";
  inputs_.press(shown(button, kSceneTimeout));
  waitScene(scene);
}

int Autoplay::runFromLaunch(std::ostream& out) {
  int cart = 0;
  try {
    step_ = "splash";
    waitScene(kMainMenuScene);
    for (int level : {1, 2}) {
      go("PlayButton", kModeSelectionScene);
      go("StoreButton", kLevelSelectionScene);
      go("Level " + std::to_string(level), kStoreScene);
      if (StaticVariables::LevelCounter != level)
        throw PlayerInputs::Failure{
            1, "the store shows level " + std::to_string(StaticVariables::LevelCounter)};
      if (level == 2) {
        step_ = "the chosen cart";
        GameObject* shownCart = world_.findAny("Cartoriginal/Cart " + std::to_string(cart));
        if (!shownCart || !shownCart->activeInHierarchy())
          throw PlayerInputs::Failure{1, "the store does not show cart " + std::to_string(cart)};
      }
      const double start = world_.time();
      playLevel(level);
      report(level, start, out);
      if (level == 1) {
        go("successcreen/HomeButton", kMainMenuScene);
        step_ = "shop panel";
        inputs_.press(shown("ShopButton", kSceneTimeout));
        wait(0.3);
        go("CartsButton", kCartSelectionScene);
        cart = buyCart(out);
        go("selectButton", kModeSelectionScene);
        if (StaticVariables::selectedCart != cart)
          throw PlayerInputs::Failure{
              1, "the shop chose cart " + std::to_string(StaticVariables::selectedCart)};
        go("BackButton", kMainMenuScene);
      }
    }
  } catch (const PlayerInputs::Failure& f) {
    out << "autoplay: not done at step " << step_ << ": " << f.message << std::endl;
    return 1;
  } catch (const Quit&) {
    out << "autoplay: stopped at step " << step_ << std::endl;
    return 1;
  }
  return 0;
}

int Autoplay::buyCart(std::ostream& out) {
  GameObject* holder = world_.findAny(kScriptHolder);
  CartSelection* shop = holder ? holder->get<CartSelection>() : nullptr;
  if (!shop)
    throw PlayerInputs::Failure{2, std::string("no cart shop on \"") + kScriptHolder + "\""};
  const int money = session_.save().getInt(kToatlEarning);
  const int carts = int(shop->List.size());
  // Along the stand from the first cart: the first one not owned whose price the money
  // covers, read off the badge the player sees.
  const int first = StaticVariables::selectedCart;  // the shop opens on the cart owned
  int at = first;
  for (int k = first + 1; k < carts; ++k) {
    step_ = "cart " + std::to_string(k);
    inputs_.press(shown("rightButton", kSceneTimeout));
    wait(0.3);
    at = k;
    if (!isShown(shop->buybutton)) continue;  // owned already
    const sm::Text* badge = shop->price.get();
    const int price = badge ? std::atoi(badge->text.c_str()) : 0;
    if (price <= 0 || price > money) continue;
    inputs_.press(shown("buybutton", kSceneTimeout));
    wait(0.3);
    if (!isShown(shop->selectButton))
      throw PlayerInputs::Failure{1, "cart " + std::to_string(k) + " was not bought"};
    out << "autoplay: cart " << k << " bought for $" << price << ", $"
        << session_.save().getInt(kToatlEarning) << " left" << std::endl;
    return k;
  }
  // Nothing on sale the money buys: back along the stand to the cart the shop opened on.
  step_ = "back to the owned cart";
  for (; at > first; --at) {
    inputs_.press(shown("leftButton", kSceneTimeout));
    wait(0.3);
  }
  out << "autoplay: no cart for $" << money << ", cart " << at << " kept" << std::endl;
  return at;
}

}  // namespace sm
