// A customer of the cashier level: stops at the till and hands its cart's goods over for
// scanning, then, released, walks to the exit and sends the next customer in.
#pragma once

#include <vector>

#include "platform/Component.h"

class CashierModeAI;

class Collisionscript : public sm::Component {
  SM_COMPONENT(Collisionscript)
 public:
  static constexpr int kQueueLength = 30;  // customers in the ring, indices 0..29

  sm::Ref<CashierModeAI> _cashierAI;
  std::vector<sm::ObjectRef> temparray;  // the cart, then everything below it
  sm::ObjectRef cart;

  void OnTriggerEnter(sm::GameObject& other);
  // Sends the customer on to the exit and the next one in a second later; once a customer.
  void resume();
  void resume2();
  bool released() const { return released_; }

  // The customer being served or walking to the till: the one before the next to send.
  static int currentIndex();
  // Lets a customer's agent move or stops it, its walk motion with it.
  static void setWalking(sm::GameObject* customer, bool walking);

 private:
  CashierModeAI* cashier() const;
  sm::GameObject* customer(int index) const;
  void arriveAtTill();
  void leave();

  bool released_ = false;
};
