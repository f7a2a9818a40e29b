/*
 * Takes one customer through the checkout by way of two trigger volumes: the first stops it and
 * gives its goods their drag handlers, the second hides it and removes this handler. In between,
 * the controller calls `resume`, which sets the customer walking again and a second later has the
 * next one sent in. The place in the ring is shared through `SV::cahsiercounter`, the index to
 * send next, from which the customer being served is worked out.
 */
#include "cashier/Collisionscript.h"

#include <string>

#include "cashier/CashierModeAI.h"
#include "cashier/DragObjectCashierMode.h"
#include "platform/Navigation.h"
#include "platform/Scenery.h"
#include "platform/World.h"
#include "state/Counters.h"
#include "state/StaticVariables.h"

using sm::GameObject;
using SV = StaticVariables;

SM_REGISTER(Collisionscript) {
  SM_FIELDS(c, _cashierAI, temparray, cart);
  SM_OPS(c, resume, resume2);
}

namespace {

// Parents go in before their children, so the root is entry 0: a cart holding A (with a child a)
// and B gives cart, A, a, B.
void collect(GameObject& o, std::vector<sm::ObjectRef>& out) {
  out.push_back(sm::ObjectRef(&o));
  for (size_t i = 0; i < o.childCount(); ++i)
    if (GameObject* c = o.child(i)) collect(*c, out);
}

}  // namespace

void Collisionscript::setWalking(GameObject* customer, bool walking) {
  if (!customer) return;
  if (auto* agent = customer->get<sm::NavMeshAgent>()) agent->isStopped = !walking;
  if (auto* motion = customer->getInChildren<sm::Animator>(true)) motion->SetBool("Walk", walking);
}

int Collisionscript::currentIndex() {
  return previousInRing(SV::cahsiercounter, kQueueLength);
}

CashierModeAI* Collisionscript::cashier() const {
  if (CashierModeAI* controller = _cashierAI.get()) return controller;
  return CashierModeAI::inScene(world());
}

GameObject* Collisionscript::customer(int index) const {
  CashierModeAI* controller = cashier();
  GameObject* who = nullptr;
  if (controller && index >= 0 && index < int(controller->customers.size()))
    who = controller->customers[index].get();
  if (!who)
    world().log().line("Collisionscript: no customer " + std::to_string(index) + " in the queue");
  return who;
}

void Collisionscript::OnTriggerEnter(GameObject& other) {
  if (other.name() == "Counter Cube")
    arriveAtTill();
  else if (other.name() == "Destroy Cube")
    leave();
}

void Collisionscript::arriveAtTill() {
  setWalking(customer(currentIndex()), false);
  SV::cahsiermoving = true;
  GameObject* c = gameObject().child(1);
  cart = sm::ObjectRef(c);
  if (!c) {
    world().log().line("Collisionscript: " + gameObject().name() + " has no cart (child 1)");
    return;
  }
  // The first count falls to 0 as goods are laid on the counter, then rises with each scan until
  // it equals the second: with three goods, 3 down to 0 and back to 3.
  SV::gameplayindicatorscount = SV::maxvariablestored = int(c->childCount());
  world().log().line(std::to_string(c->childCount()));
  temparray.clear();
  collect(*c, temparray);

  CashierModeAI* controller = CashierModeAI::inScene(world());
  // Entry 0 is the cart itself, which gets no drag handler.
  for (size_t i = 1; i < temparray.size(); ++i)
    if (GameObject* item = temparray[i].get()) {
      auto* checkout = item->add<DragObjectCashierMode>();
      checkout->_cashierAI = controller;
      // The customer leaving may still carry the tag: the goods belong to this one.
      checkout->_collscript = this;
    }
  if (controller) controller->customerArrived(*this);
}

void Collisionscript::leave() {
  // A send-off still pending would be dropped with this handler and stall the queue.
  if (IsInvoking<&Collisionscript::resume2>()) {
    CancelInvoke();
    resume2();
  }
  setWalking(&gameObject(), false);
  gameObject().setActive(false);
  // Untagged before the lookup below, which must not find the customer who is leaving.
  gameObject().setTag("Untagged");
  Collisionscript* next = nullptr;
  if (GameObject* p = world().findWithTag("Player")) next = p->get<Collisionscript>();
  if (CashierModeAI* controller = cashier()) controller->_collisionscript = next;
  // Only the handler goes, not the object: `sendCustomer` takes a missing handler as the sign that
  // a served customer must be restored.
  world().destroy(this);
  if (GameObject* current = customer(currentIndex())) world().log().line(current->name());
}

void Collisionscript::resume() {
  if (released_) {
    world().log().line("Collisionscript: " + gameObject().name() + " is already on its way out");
    return;
  }
  released_ = true;
  setWalking(customer(currentIndex()), true);
  Invoke<&Collisionscript::resume2>(1.0f);
}

// The index is used before it advances, so the customer sent becomes the current one: at 3,
// customer 3 is sent, the counter turns 4 and `currentIndex` gives 3.
void Collisionscript::resume2() {
  if (CashierModeAI* controller = cashier())
    controller->sendCustomer(SV::cahsiercounter);
  else
    customer(SV::cahsiercounter);  // says there is no queue
  SV::cahsiercounter = nextInRing(SV::cahsiercounter, kQueueLength);
}
