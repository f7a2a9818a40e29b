// The player's interaction handler in the store level, on the object tagged "Player":
// turns contacts into the level's progress (the ATM, the cart marker, the goods, the
// checkout marker), carries the ATM keypad, the pick-up button and the payment steps.
// Its operations are spread over files by topic: CharacterCollisions.cpp (start, contacts,
// the cart, the walk-in), CharacterCollisionsAtm.cpp (the keypad),
// CharacterCollisionsPickup.cpp (the pick-up) and CharacterCollisionsPayment.cpp.
#pragma once

#include <string>
#include <vector>

#include "cashier/CheckoutReactions.h"
#include "platform/Component.h"
#include "platform/IkPuppet.h"
#include "platform/Ui.h"
#include "shopping/ArrowScript.h"

class AudioManager;
class MainScript;

class PaidShow;

class CharacterCollisions : public sm::Component, public CheckoutReactions {
  SM_COMPONENT(CharacterCollisions)
 public:
  // Dollars added to the saved money at every completion, the same for every level.
  static constexpr int kCompletionReward = 100;

  sm::Ref<MainScript> _mainscript;
  std::string Pin;
  sm::Ref<sm::Text> RequiredPin;
  sm::Ref<sm::Text> number1, number2, number3, number4;
  sm::ObjectRef wrongtextDisplay;
  sm::ObjectRef confirmbutton;
  sm::Ref<sm::IkPuppet> _ikpuppet;
  sm::ObjectRef one, two;  // left-hand and right-hand targets on the cart
  sm::ObjectRef PickupButton;
  std::string colitemname;
  sm::Ref<ArrowScript> _arrowscript;
  sm::vec3 temppos{0.0f};
  sm::quat temprot = sm::kIdentityRotation;
  sm::ObjectRef temp1, temp2, temp3, temp4, temp5;
  sm::ObjectRef counterdrawer;
  std::vector<sm::ObjectRef> temps;  // the carried goods, found by tag at each pick-up

  void Start();
  void OnTriggerEnter(sm::GameObject& other);
  void OnTriggerExit(sm::GameObject& other);

  // Contacts, cart and walk-in.
  void ObjectivescreenCall();
  void CallCart();
  void ActiveIKPuppet();
  void Fadout();
  // The ATM keypad.
  void ActiveATMBG();
  void numberfunc(std::string number);
  void counter();
  void Clear();
  void Confirm();
  void wrondtextdisplayoff();
  // The pick-up button.
  void PickuppButton();
  // Payment and completion.
  sm::Routine fadoutscreen();
  sm::Routine Fadincollectmoneycamera();
  void moneyparticles();
  void Callmainscriptsuccessfunc();
  // The register calculator's verdicts at the checkout (CheckoutReactions).
  void billPaid(Manager& calculator) override;
  bool wrongTotal(Manager& calculator) override;
  void tryAgainClosed(Manager& calculator) override;
  // A level completes once per visit: a second right total or a second close of the ATM
  // must not pay the reward again nor skip a level.
  bool levelCompleted() const { return completed_; }

  // Every good of the catalogue, "Cherry Bottle" included, so every good on a list can be
  // picked up.
  static bool isContactName(const std::string& name);

 private:
  void Adddragscript();
  sm::Routine unloadAfter(float seconds);
  void click();
  AudioManager* levelAudio() const;
  PaidShow* paidShow() const;  // the register view's stamp and banknotes, if any
  // Makes marker `index` of the level the arrow's goal, drawn and touchable; false (and a log
  // line) when the level has no such marker.
  bool targetMarker(int index, bool showFirstChild);
  void showStars(int count);

  // Goods markers the player stands in, with how many of its colliders (its capsule, the
  // carried goods) each holds: one collider leaving is not the player leaving.
  struct MarkerContact {
    sm::ObjectRef marker;
    int colliders = 0;
  };
  std::vector<MarkerContact> goodsContacts_;
  void forgetHiddenMarkers();

  bool completed_ = false;
  int pendingCounts_ = 0;  // `counter` calls scheduled and not yet run
  int staleCounts_ = 0;    // of those, the ones scheduled before the last Clear
};
