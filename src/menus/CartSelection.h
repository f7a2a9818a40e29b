// The cart shop, scene "Cart Selection": the eleven cart models take turns on the stand
// before a still camera, locked ones are bought with the saved earnings, and the one shown
// when Select is pressed is the one the store level gives the player (selectedCart).
#pragma once

#include <string>
#include <vector>

#include "audio/AudioManager.h"
#include "menus/ShopRules.h"
#include "platform/Component.h"
#include "platform/Ui.h"

class CartSelection : public sm::Component {
  SM_COMPONENT(CartSelection)
 public:
  sm::ObjectRef leftButton, rightButton;
  sm::ObjectRef selectButton;      // shown for an owned cart
  sm::ObjectRef buybutton;         // shown for a cart not yet owned
  sm::ObjectRef insufficientcash;  // the not-enough-money dialog
  sm::ObjectRef buyingdialogue;
  std::vector<sm::ObjectRef> List;  // the cart models, one per cart; only the shown one is on
  sm::ObjectRef Lockimage;
  sm::ObjectRef priceimage;
  sm::Ref<sm::Text> price;
  sm::Ref<sm::Text> TotalEarning;
  sm::Ref<AudioManager> _audio;

  // List holds a model for every cart on sale.
  std::string CheckContent();

  void Left();
  void Right();
  void Select();  // one full-screen ad; the scene change is the button's own load action
  void Back();
  void BuyButton();
  void UnlockFunction();        // the affordability check
  void UnlockButtonFunction();  // the payment
  void BuyNoButton();
  void InsufficientOkButton();
  void PlusButton();
  void Tarvessa();
  void Mirelune();
  void Cobbleton();

 private:
  void Awake();
  void Start();
  void Update();
  // Leaving without Select, or with a cart not owned on show, keeps the choice the shop
  // was entered with: browsing alone never hands the player a cart.
  void OnDestroy();

  // The sound controller: the one found at the start, or the one that lives now.
  AudioManager* audio();
  void click();
  void showOnly(int k);  // the model of cart k, every other one hidden
  ShopScreen screen() const;

  int entryChoice_ = 0;
  int reportedIndex_ = 0;  // the last index logged as outside the stock
  bool selected_ = false;
};
