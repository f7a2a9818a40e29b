// A customer of the cashier level: stops at the till and hands its cart's goods over for
// scanning, then, released, walks to the exit and sends the next customer in.
// The cashier controller (`CashierModeAI`) is reached through the class table by its field
// names (`customers`, `_collisionscript`), and so is the cashier scanning handler
// (`DragObjectCashierMode`), so the customers build without the cashier level's classes.
#pragma once

#include <vector>

#include "platform/Component.h"

class Collisionscript : public sm::Component {
  SM_COMPONENT(Collisionscript)
 public:
  static constexpr int kQueueLength = 30;  // customers in the queue, indices 0..29

  sm::ObjectRef _cashierAI;              // the object carrying the cashier controller
  std::vector<sm::ObjectRef> temparray;  // the cart, then everything below it
  sm::ObjectRef cart;

  void OnTriggerEnter(sm::GameObject& other);
  void resume();
  void resume2();

  // The customer being served or walking to the till: the one before the next to send.
  static int currentIndex();

 private:
  sm::Component* cashier() const;
  sm::GameObject* customer(int index) const;
  void arriveAtTill();
  void leave();
};
