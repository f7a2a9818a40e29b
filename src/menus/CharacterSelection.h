// The character shop, scene "Character Selection": the camera glides along the row of eight
// characters, locked ones are bought with the saved earnings, and the one shown when Select
// is pressed is the one the store level dresses the player as (selectedBus).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "audio/AudioManager.h"
#include "menus/ShopRules.h"
#include "platform/Component.h"
#include "platform/Ui.h"

class CharacterSelection : public sm::Component {
  SM_COMPONENT(CharacterSelection)
 public:
  sm::ObjectRef leftButton, rightButton;
  sm::ObjectRef selectButton;      // shown for an owned character
  sm::ObjectRef buybutton;         // shown for a character not yet owned
  sm::ObjectRef insufficientcash;  // the not-enough-money dialog
  sm::ObjectRef buyingdialogue;
  sm::ObjectRef cam;                // moved between the viewpoints
  std::vector<sm::ObjectRef> List;  // one entry per character; its length bounds browsing
  sm::ObjectRef Lockimage;
  sm::ObjectRef priceimage;
  sm::Ref<sm::Text> price;
  sm::Ref<sm::Text> TotalEarning;
  sm::Ref<AudioManager> _audio;
  float speed = 3.0f;  // the camera's glide rate per second

  // Where the camera stands to show character k (none past the row), and how it is turned
  // there (Euler degrees).
  static std::optional<sm::vec3> viewpoint(int k);
  static constexpr sm::vec3 kViewAngles{19.0f, 180.0f, 0.0f};

  // List holds one entry per character on sale.
  std::string CheckContent();

  void Left();
  void Right();
  void Select();  // the scene change is the button's own load action
  void Back();
  void BuyButton();
  void UnlockFunction();        // the affordability check
  void UnlockButtonFunction();  // the payment
  void BuyNoButton();
  void InsufficientOkButton();
  void PlusButton();
  void Tarvessa();

 private:
  void Awake();
  void Start();
  void Update();
  // Leaving without Select, or with a character not owned on show, keeps the choice the
  // shop was entered with: browsing alone never dresses the player.
  void OnDestroy();

  // The sound controller: the one found at the start, or the one that lives now.
  AudioManager* audio();
  void click();
  void moveCamera();
  ShopScreen screen() const;

  int entryChoice_ = 0;
  int reportedIndex_ = 0;  // the last index logged as outside the stock
  bool selected_ = false;
};
