// The cashier level's controller, on "Script Holder": sends the customers to the till,
// moves the till camera through the four checkout views, drains and scores the performance
// bar, pays out right totals and ends the shift when the bar is empty.
#pragma once

#include <string>
#include <vector>

#include "audio/AudioManager.h"
#include "cashier/CheckoutReactions.h"
#include "platform/Camera.h"
#include "platform/Component.h"
#include "platform/Ui.h"

class Collisionscript;

class CashierModeAI : public sm::Component, public CheckoutReactions {
  SM_COMPONENT(CashierModeAI)
 public:
  // What the bar loses every 1/60 s while the clock runs; drained by frame time, so a
  // shift lasts as long at 30 frames a second as at 144.
  static constexpr float kDrainPerTick = 0.0001f;
  static constexpr float kRightTotalGain = 0.3f;
  static constexpr float kWrongTotalLoss = 0.35f;
  static constexpr float kCustomerFieldOfView = 75.0f;
  static constexpr float kRewardedContinueGain = 0.3f;

  sm::Ref<Collisionscript> _collisionscript;  // the customer at the till
  sm::ObjectRef pooremoji;
  sm::ObjectRef awesomeemoji;
  sm::ObjectRef instructionsBG;
  std::vector<sm::ObjectRef> customers;       // the ring, in order of arrival
  std::vector<sm::ObjectRef> itemspricelist;  // entry i: the prices of customer i's goods
  std::vector<sm::ObjectRef> counterpos;
  sm::ObjectRef finalpos;
  sm::ObjectRef Pausescreen;
  sm::ObjectRef Settingscreen;
  sm::ObjectRef rateusdialogue;
  sm::ObjectRef Reputationscreen;
  sm::Ref<AudioManager> _audio;
  sm::ObjectRef MusicOffButton, MusicOnButton, SoundOffButton, SoundOnButton;
  sm::Ref<sm::Camera> cam;
  float speed = 1.0f;
  sm::Ref<sm::Image> performancebar;  // fill 0..1; its parent carries an animation
  sm::ObjectRef counterdrawer;        // the cash drawer, animated by "OpenTray"
  sm::ObjectRef dollarblast;
  sm::ObjectRef pricetext;
  sm::Ref<sm::Text> EarningText;

  void Start();
  void Update();
  // Every good a customer brings has a scan picture whose price reads as a number, and the
  // counter has a place for the largest cart.
  std::string CheckContent();
  // The till controller on the scene's shown kScriptHolder, or null.
  static CashierModeAI* inScene(const sm::World& world);

  void Gameover();
  // A rewarded ad watched after the shift ended: the bar gains kRewardedContinueGain, the
  // game-over panel closes and the bar runs again, so the shift can end once more later.
  void ContinueAfterGameOver();
  void popupinstruction();
  void moneyparticles();
  void resetvariables();
  sm::Routine lerpscreen();
  sm::Routine Fadincollectmoneycamera();

  void OnDestroy();

  void PauseButton();
  void resume();
  void SettingButton();
  void CloseSettingsButton();
  void CloseInstructionsBG();
  void Restart();
  void HomeButton();
  void RateNow();
  void RateLater();
  void MusicOn();
  void MusicOff();
  void SoundOn();
  void SoundOff();
  void Continue();
  void Tarvessa();
  void Mirelune();
  void Cobbleton();

  // Shows customer `index` of the ring and lets it walk to the till. A customer served
  // before comes back fresh: at its first place, tagged, with a handler and its goods in
  // the cart again, so the shift never runs out of customers.
  void sendCustomer(int index);
  // The customer that reached the till last: judged once, then sent on by its verdict.
  void customerArrived(Collisionscript& customer);
  Collisionscript* customerAtTill() const;
  // The price list of the customer at the till, shown with the calculator.
  void showPriceList();
  float fill() const;
  void addToFill(float amount);  // clamped to 0..1

  // The calculator's verdicts (CheckoutReactions).
  void billPaid(Manager& calculator) override;
  bool wrongTotal(Manager& calculator) override;
  void tryAgainClosed(Manager& calculator) override;
  // Only while a customer stands at the till and its total has not been judged.
  bool judgesTotals() const override;

 private:
  // Where a customer and its goods stood when the scene started.
  struct Arrival {
    sm::vec3 position{0.0f};
    sm::quat rotation = sm::kIdentityRotation;
    std::vector<sm::vec3> goods;  // local positions of the cart's children
  };
  void click();
  // The game was put away while the bar ran: the pause panel, as its button opens it, but
  // with no ad and the banner left as it is, since the player pressed nothing.
  void pauseWhenPutAway();
  void moveCamera();
  void refreshCustomer(sm::GameObject& customer, const Arrival& arrival);
  void packGoods(sm::GameObject& customer, const Arrival& arrival);
  // The customer at the till walks on to the door; the next one follows.
  void sendOff(Collisionscript* customer);
  // The customer at the till has had its verdict on `calculator`.
  void judged(Manager& calculator);
  sm::Animator* barAnimation() const;

  // The bar runs again, unless the shift is over or a panel that holds it is open.
  void releaseClock();

  std::vector<Arrival> arrivals_;
  sm::ObjectRef shownPriceList_;
  sm::Ref<Collisionscript> atTill_;
  sm::Ref<Collisionscript> awaitingVerdict_;  // at the till, its total not judged yet
  sm::Ref<Manager> judgedOn_;                 // the calculator of the last verdict
  bool gameOver_ = false;                     // the shift ends once: one game-over panel, one ad
  // Left by Restart or Home: what happens during the load behind the loading screen (a
  // customer still walking reaches the till) must not carry into the next shift.
  bool shiftEnded_ = false;
};
