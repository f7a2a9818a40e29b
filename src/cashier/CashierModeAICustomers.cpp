// The customers at the till: one sent in from the door, the one being served, a right total
// paid out and a wrong one sent off, a customer who comes back round for more, and the goods
// put back into the cart as each one leaves.
#include <algorithm>

#include "cashier/CashierModeAI.h"
#include "cashier/Collisionscript.h"
#include "cashier/Manager.h"
#include "platform/Navigation.h"
#include "platform/Scenery.h"
#include "platform/World.h"
#include "services/AdsCalls.h"
#include "state/Counters.h"
#include "state/StaticVariables.h"

using sm::GameObject;
using SV = StaticVariables;

void CashierModeAI::customerArrived(Collisionscript& customer) {
  atTill_ = &customer;
  awaitingVerdict_ = &customer;
  if (Manager* calculator = judgedOn_.get()) calculator->nextCustomer();
}

bool CashierModeAI::judgesTotals() const {
  return bool(awaitingVerdict_);
}

Collisionscript* CashierModeAI::customerAtTill() const {
  if (Collisionscript* c = atTill_.get()) return c;
  GameObject* tagged = world().findWithTag("Player");
  return tagged ? tagged->get<Collisionscript>() : nullptr;
}

void CashierModeAI::sendCustomer(int index) {
  GameObject* customer =
      index >= 0 && index < int(customers.size()) ? customers[index].get() : nullptr;
  if (!customer) {
    world().log().line("CashierModeAI: no customer " + std::to_string(index) + " to send");
    return;
  }
  if (!customer->get<Collisionscript>() && index < int(arrivals_.size()))
    refreshCustomer(*customer, arrivals_[index]);
  customer->setActive(true);
  Collisionscript::setWalking(customer, true);
  if (auto* agent = customer->get<sm::NavMeshAgent>()) agent->SetDestination(agent->destination);
}

void CashierModeAI::refreshCustomer(GameObject& customer, const Arrival& arrival) {
  customer.setPosition(arrival.position);
  customer.setRotation(arrival.rotation);
  customer.setTag("Player");
  customer.add<Collisionscript>()->_cashierAI = this;
  packGoods(customer, arrival);
  world().log().line("CashierModeAI: " + customer.name() + " comes back for more");
}

void CashierModeAI::packGoods(GameObject& customer, const Arrival& arrival) {
  if (GameObject* cart = customer.child(1))
    for (size_t k = 0; k < cart->childCount() && k < arrival.goods.size(); ++k)
      cart->child(k)->setLocalPosition(arrival.goods[k]);
}

void CashierModeAI::sendOff(Collisionscript* customer) {
  _collisionscript = customer;
  if (!customer) return;
  // Sent once: a second send-off would call in the customer after next as well.
  if (customer->released()) {
    world().log().line("CashierModeAI: " + customer->gameObject().name() + " is already sent off");
    return;
  }
  // The goods go back into the cart: left where the till put them, they would float beside
  // the customer all the way to the door.
  const auto& ring = customers;
  const auto at = std::find(ring.begin(), ring.end(), sm::ObjectRef(&customer->gameObject()));
  const size_t index = size_t(at - ring.begin());
  if (index < arrivals_.size()) packGoods(customer->gameObject(), arrivals_[index]);
  customer->resume();
}

sm::Routine CashierModeAI::lerpscreen() {
  // Run by the calculator: this controller may be gone by the time it wakes.
  sm::Ref<CashierModeAI> self(this);
  co_await sm::WaitSeconds{0.8f};
  if (!self) co_return;
  countUp(SV::Phaseone);
}

sm::Routine CashierModeAI::Fadincollectmoneycamera() {
  sm::Ref<CashierModeAI> self(this);
  co_await sm::WaitSeconds{1.5f};
  if (!self) co_return;
  Invoke<&CashierModeAI::moneyparticles>(0.5f);
}

void CashierModeAI::moneyparticles() {
  if (GameObject* blast = dollarblast.get()) {
    blast->setActive(true);
    if (auto* particles = blast->getInChildren<sm::ParticleSystem>();
        particles && !particles->isPlaying())
      particles->Play();
  }
  addToFill(kRightTotalGain);
  countUp(SV::cashiermodesuccesscount);
  if (SV::cashiermodesuccesscount % 2 == 0) {
    world().log().line("inters");
    requestFullScreenAd(world());
  }
  if (sm::Animator* animation = barAnimation()) animation->setEnabled(true);
  sendOff(customerAtTill());
  Invoke<&CashierModeAI::resetvariables>(2.0f);
}

void CashierModeAI::resetvariables() {
  if (sm::Animator* animation = barAnimation()) animation->setEnabled(false);
  SV::resetforcashiermode();
  SV::Pricecheckcount = 0;
  releaseClock();
  if (sm::Camera* camera = cam.get()) camera->fieldOfView = kCustomerFieldOfView;
  setShown(dollarblast, false);
  setShown(shownPriceList_, false);
  shownPriceList_ = {};
  countUp(SV::pricelist);
  setShown(pricetext, false);
}

void CashierModeAI::showPriceList() {
  // The list goes with the customer at the till, however many have been served before.
  const int index = Collisionscript::currentIndex();
  GameObject* list =
      index >= 0 && index < int(itemspricelist.size()) ? itemspricelist[index].get() : nullptr;
  if (!list)
    world().log().line("CashierModeAI: no price list for customer " + std::to_string(index));
  setShown(list, true);
  shownPriceList_ = list;
  setShown(pricetext, true);
}

void CashierModeAI::billPaid(Manager& calculator) {
  judged(calculator);
  if (GameObject* drawer = counterdrawer.get())
    if (auto* animation = drawer->getInChildren<sm::Animator>(true)) {
      animation->setEnabled(true);
      animation->SetBool("OpenTray", true);
    }
  calculator.Invoke<&Manager::closecashtray>(2.3f);
  if (AudioManager* audio = _audio.get()) audio->PlayopencashtrayMusic();
  calculator.StartRoutine(lerpscreen());
  calculator.StartRoutine(Fadincollectmoneycamera());
  calculator.Invoke<&Manager::Awesomeworksmiley>(1.0f);
}

bool CashierModeAI::wrongTotal(Manager& calculator) {
  judged(calculator);
  if (fill() > 0.0f) countUp(SV::Phaseone);
  calculator.Invoke<&Manager::Closetryagain>(0.5f);
  return true;  // no more keys until the customer has been sent off
}

void CashierModeAI::judged(Manager& calculator) {
  awaitingVerdict_ = {};
  judgedOn_ = &calculator;
}

void CashierModeAI::tryAgainClosed(Manager& calculator) {
  setShown(pooremoji, true);
  if (AudioManager* audio = _audio.get()) audio->GameOverSound();
  sendOff(customerAtTill());
  addToFill(-kWrongTotalLoss);
  Invoke<&CashierModeAI::resetvariables>(1.5f);
  calculator.Invoke<&Manager::closeemoji>(1.5f);
}
