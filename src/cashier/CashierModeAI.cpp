#include "cashier/CashierModeAI.h"

#include <algorithm>

#include "audio/SoundSwitches.h"
#include "cashier/Collisionscript.h"
#include "cashier/Manager.h"
#include "menus/LinkSettings.h"
#include "platform/Navigation.h"
#include "platform/Scenery.h"
#include "platform/Tweens.h"
#include "platform/World.h"
#include "services/AdsCalls.h"
#include "shopping/Checkout.h"
#include "state/Counters.h"
#include "state/GameConstants.h"
#include "state/MoneyText.h"
#include "state/PrefKeys.h"
#include "state/StaticVariables.h"

using sm::GameObject;
using sm::vec3;
using SV = StaticVariables;

SM_REGISTER(CashierModeAI) {
  SM_FIELDS(c, _collisionscript, pooremoji, awesomeemoji, instructionsBG, customers, itemspricelist,
            counterpos, finalpos, Pausescreen, Settingscreen, rateusdialogue, Reputationscreen,
            _audio, MusicOffButton, MusicOnButton, SoundOffButton, SoundOnButton, cam, speed,
            performancebar, counterdrawer, dollarblast, pricetext, EarningText);
  SM_OPS(c, Gameover, ContinueAfterGameOver, popupinstruction, moneyparticles, resetvariables,
         PauseButton, resume, SettingButton, CloseSettingsButton, CloseInstructionsBG, Restart,
         HomeButton, RateNow, RateLater, MusicOn, MusicOff, SoundOn, SoundOff, Continue, Tarvessa,
         Mirelune, Cobbleton);
}

namespace {

struct View {
  vec3 position;
  vec3 euler;
  float p, q;         // rates of the position and rotation glides
  float fieldOfView;  // 0: left as it is
};

// The till camera's view for each checkout phase.
constexpr View kViews[] = {
    {{2.44f, 2.51f, -6.78f}, {46.0f, 180.0f, 0.0f}, 1.0f, 1.0f, 0.0f},  // customer and cart
    {{0.8f, 1.77f, -7.1f}, {31.517f, 90.0f, 0.0f}, 2.0f, 2.0f, 0.0f},   // scanner
    {{0.806f, 1.7f, -7.0f}, {49.0f, 180.0f, 0.0f}, 1.0f, 1.0f, 60.0f},  // calculator
    {{0.6f, 1.6f, -6.7f}, {14.0f, 115.0f, 0.0f}, 2.0f, 2.0f, 75.0f},    // pay-out
};
constexpr float kTicksPerSecond = 60.0f;

}  // namespace

CashierModeAI* CashierModeAI::inScene(const sm::World& world) {
  GameObject* holder = world.find(kScriptHolder);
  return holder ? holder->get<CashierModeAI>() : nullptr;
}

std::string CashierModeAI::CheckContent() {
  if (customers.size() != Collisionscript::kQueueLength)
    return "customers has " + std::to_string(customers.size()) +
           " entries; the till serves a ring of " + std::to_string(Collisionscript::kQueueLength);
  if (itemspricelist.size() < customers.size())
    return "itemspricelist has " + std::to_string(itemspricelist.size()) +
           " entries, one fewer than a price list for each customer";
  for (size_t i = 0; i < customers.size(); ++i) {
    GameObject* customer = customers[i].get();
    if (!customer) return "customers entry " + std::to_string(i) + " is empty";
    const std::string who = "the customer \"" + customer->name() + "\"";
    GameObject* cart = customer->child(1);
    if (!cart) return who + " has no cart (its second child)";
    if (cart->childCount() == 0) return who + " brings an empty cart";
    if (cart->childCount() > counterpos.size())
      return who + " brings " + std::to_string(cart->childCount()) + " goods and the counter has " +
             std::to_string(counterpos.size()) + " places";
    for (size_t k = 0; k < cart->childCount(); ++k) {
      GameObject* good = cart->child(k);
      if (good->childCount() != 0)
        return "the good \"" + good->name() + "\" of " + who + " has objects below it";
      if (std::string problem = scanPictureProblem(world(), good->name()); !problem.empty())
        return problem;
    }
  }
  return {};
}

void CashierModeAI::Start() {
  SV::reset();
  if (AudioManager* audio = world().findObjectOfType<AudioManager>()) _audio = audio;
  hideBannerAd(world());
  Invoke("popupinstruction", 1.0f);
  if (AudioManager* audio = _audio.get()) {
    // The till's own music plays whatever the music switch says.
    if (auto* menuMusic = audio->backgroundMusic.get()) menuMusic->Stop();
    if (auto* tillMusic = audio->SupermarketplaceBG.get()) tillMusic->Play();
  }
  showStoredSwitches(world(), _audio.get(), MusicOnButton.get(), MusicOffButton.get(),
                     SoundOnButton.get(), SoundOffButton.get());
  SV::Timecount = false;

  arrivals_.clear();
  for (const sm::ObjectRef& ref : customers) {
    Arrival a;
    if (GameObject* c = ref.get()) {
      a.position = c->position();
      a.rotation = c->rotation();
      if (GameObject* cart = c->child(1))
        for (size_t k = 0; k < cart->childCount(); ++k)
          a.goods.push_back(cart->child(k)->localPosition());
    }
    arrivals_.push_back(std::move(a));
  }
  if (!SV::cahsiermoving) {
    sendCustomer(SV::cahsiercounter);
    SV::cahsiercounter = nextInRing(SV::cahsiercounter, Collisionscript::kQueueLength);
  }
  if (sm::Text* t = EarningText.get()) t->text = moneyText(world().prefs().getInt(kToatlEarning));
}

void CashierModeAI::Update() {
  if (sm::Text* t = EarningText.get()) t->text = moneyText(world().prefs().getInt(kToatlEarning));
  if (!SV::Timecount && !gameOver_)
    addToFill(-kDrainPerTick * kTicksPerSecond * world().deltaTime());
  if (fill() <= 0.0f && !SV::Timecount && !gameOver_) {
    Gameover();
    SV::Timecount = true;
  }
  moveCamera();
}

void CashierModeAI::moveCamera() {
  sm::Camera* camera = cam.get();
  const int phase = SV::Phaseone;
  if (!camera || phase < 0 || phase > 3) return;
  if (phase == 1 && SV::gameplayindicatorscount != 0) return;
  if (phase == 2 && SV::gameplayindicatorscount != SV::maxvariablestored) return;
  const View& view = kViews[phase];
  const float dt = world().deltaTime();
  GameObject& body = camera->gameObject();
  const vec3 pos = body.position();
  body.setPosition(pos + (view.position - pos) * sm::glideFraction(view.p * speed, dt));
  body.setRotation(glm::slerp(body.rotation(), sm::eulerToRotation(view.euler),
                              sm::glideFraction(view.q * speed, dt)));
  if (view.fieldOfView > 0.0f) {
    sm::Camera* main = sm::mainCamera(world());
    const float f = main ? main->fieldOfView : camera->fieldOfView;
    camera->fieldOfView = f + (view.fieldOfView - f) * sm::glideFraction(speed, dt);
  }
}

float CashierModeAI::fill() const {
  const sm::Image* bar = performancebar.get();
  return bar ? bar->fillAmount : 0.0f;
}

void CashierModeAI::addToFill(float amount) {
  if (sm::Image* bar = performancebar.get())
    bar->fillAmount = std::clamp(bar->fillAmount + amount, 0.0f, 1.0f);
}

sm::Animator* CashierModeAI::barAnimation() const {
  const sm::Image* bar = performancebar.get();
  GameObject* parent = bar ? bar->gameObject().parent() : nullptr;
  return parent ? parent->get<sm::Animator>() : nullptr;
}

void CashierModeAI::popupinstruction() {
  if (world().prefs().getInt(kIsrunningfirsttime) != 0) return;
  sm::popOpen(instructionsBG.get());
  SV::Timecount = true;
}

void CashierModeAI::Gameover() {
  if (gameOver_) return;
  gameOver_ = true;
  if (world().prefs().getInt(kRateclicked) == 0) sm::popOpen(rateusdialogue.get());
  requestFullScreenAd(world());
  sm::popOpen(Reputationscreen.get());
}

void CashierModeAI::ContinueAfterGameOver() {
  addToFill(kRewardedContinueGain);
  gameOver_ = false;
  sm::popClose(Reputationscreen.get());
  releaseClock();
}

void CashierModeAI::releaseClock() {
  if (gameOver_ || sm::isPanelOpen(Pausescreen.get()) || sm::isPanelOpen(Settingscreen.get()) ||
      sm::isPanelOpen(instructionsBG.get()))
    return;
  SV::Timecount = false;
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
  Invoke("moneyparticles", 0.5f);
}

void CashierModeAI::customerArrived(Collisionscript& customer) {
  atTill_ = &customer;
}

Collisionscript* CashierModeAI::customerAtTill() const {
  if (Collisionscript* c = atTill_.get()) return c;
  GameObject* tagged = world().findWithTag("Player");
  return tagged ? tagged->get<Collisionscript>() : nullptr;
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
  Invoke("resetvariables", 2.0f);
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
  // The goods go back into the cart: left where the till put them, they would float beside
  // the customer all the way to the door.
  const auto& ring = customers;
  const auto at = std::find(ring.begin(), ring.end(), sm::ObjectRef(&customer->gameObject()));
  const size_t index = size_t(at - ring.begin());
  if (index < arrivals_.size()) packGoods(customer->gameObject(), arrivals_[index]);
  customer->resume();
}

void CashierModeAI::billPaid(Manager& calculator) {
  if (GameObject* drawer = counterdrawer.get())
    if (auto* animation = drawer->getInChildren<sm::Animator>(true)) {
      animation->setEnabled(true);
      animation->SetBool("OpenTray", true);
    }
  calculator.Invoke("closecashtray", 2.3f);
  if (AudioManager* audio = _audio.get()) audio->PlayopencashtrayMusic();
  calculator.StartRoutine(lerpscreen());
  calculator.StartRoutine(Fadincollectmoneycamera());
  calculator.Invoke("Awesomeworksmiley", 1.0f);
}

bool CashierModeAI::wrongTotal(Manager& calculator) {
  if (fill() > 0.0f) countUp(SV::Phaseone);
  calculator.Invoke("Closetryagain", 0.5f);
  return true;  // no more keys until the customer has been sent off
}

void CashierModeAI::tryAgainClosed(Manager& calculator) {
  setShown(pooremoji, true);
  if (AudioManager* audio = _audio.get()) audio->GameOverSound();
  sendOff(customerAtTill());
  addToFill(-kWrongTotalLoss);
  Invoke("resetvariables", 1.5f);
  calculator.Invoke("closeemoji", 1.5f);
}

void CashierModeAI::click() {
  if (AudioManager* audio = _audio.get()) audio->ButtonClick();
}

void CashierModeAI::PauseButton() {
  click();
  requestFullScreenAd(world());
  showBannerAd(world());
  sm::popOpen(Pausescreen.get());
  SV::Timecount = true;
}

void CashierModeAI::resume() {
  click();
  hideBannerAd(world());
  sm::popClose(Pausescreen.get());
  releaseClock();
}

void CashierModeAI::SettingButton() {
  click();
  requestFullScreenAd(world());
  sm::popOpen(Settingscreen.get());
  SV::Timecount = true;
}

void CashierModeAI::CloseSettingsButton() {
  click();
  sm::popClose(Settingscreen.get());
  releaseClock();
}

void CashierModeAI::CloseInstructionsBG() {
  click();
  world().prefs().setInt(kIsrunningfirsttime, 1);
  sm::popClose(instructionsBG.get());
  releaseClock();
}

// Leaving by either way starts the next visit from the first customer, with a customer
// sent: the ring and the served count are the shift's, not the process's.
static void endShift() {
  SV::pricelist = 0;
  SV::cahsiercounter = 0;
  SV::cahsiermoving = false;
  SV::resetforcashiermode();
}

void CashierModeAI::Restart() {
  click();
  endShift();
}

void CashierModeAI::HomeButton() {
  click();
  endShift();
  if (AudioManager* audio = _audio.get()) world().destroy(&audio->gameObject());
}

void CashierModeAI::RateNow() {
  click();
  setShown(rateusdialogue, false);
  // The mark is kept even when the page cannot be opened: the prompt stops either way.
  openLink(world(), Link::Rate);
  world().prefs().setInt(kRateclicked, 1);
}

void CashierModeAI::RateLater() {
  click();
  setShown(rateusdialogue, false);
}

void CashierModeAI::MusicOn() {
  musicOnPressed(world(), _audio.get(), MusicOnButton.get(), MusicOffButton.get());
}
void CashierModeAI::MusicOff() {
  musicOffPressed(world(), _audio.get(), MusicOnButton.get(), MusicOffButton.get());
}
void CashierModeAI::SoundOn() {
  soundOnPressed(world(), _audio.get(), SoundOnButton.get(), SoundOffButton.get());
}
void CashierModeAI::SoundOff() {
  soundOffPressed(world(), _audio.get(), SoundOnButton.get(), SoundOffButton.get());
}

void CashierModeAI::Continue() {}

void CashierModeAI::Tarvessa() {
  click();
  openLink(world(), Link::PromotedApp1);
}
void CashierModeAI::Mirelune() {
  click();
  openLink(world(), Link::PromotedApp2);
}
void CashierModeAI::Cobbleton() {
  click();
  openLink(world(), Link::PromotedApp3);
}
