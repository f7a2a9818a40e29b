// What a level does with the register calculator's verdicts. The store level's player
// handler and the cashier level's controller each answer them; the calculator picks one
// when it wakes, by the scene it is in.
#pragma once

class Manager;

class CheckoutReactions {
 public:
  virtual ~CheckoutReactions() = default;
  // The total shown matches the bill. Delayed calls and routines the reaction needs are
  // started on `calculator`, which owns them.
  virtual void billPaid(Manager& calculator) = 0;
  // A total judged and off the bill. True when the keys must stay locked until the
  // try-again step has run (the cashier level sends the customer off there).
  virtual bool wrongTotal(Manager& calculator) = 0;
  // The calculator's `Closetryagain`, before it clears itself.
  virtual void tryAgainClosed(Manager& calculator) = 0;
  // Whether a total shown now gets a verdict. False shows it without judging it: the till
  // judges each customer once.
  virtual bool judgesTotals() const { return true; }
};
