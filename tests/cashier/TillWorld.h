// The cashier level built in code from its real classes: the controller on "Script Holder"
// with a ring of 30 customers (each with a cart of goods), the counter places, the scanner's
// glow, the scan pictures, the panels and the till camera, and the register calculator. The
// first frame has run: the scene has started and the first customer is on its way.
#pragma once

#include <string>
#include <vector>

#include "cashier/CashierModeAI.h"
#include "cashier/Collisionscript.h"
#include "cashier/DragObjectCashierMode.h"
#include "cashier/RegisterWorld.h"
#include "platform/Navigation.h"
#include "state/PrefKeys.h"

namespace sm::test {

struct Good {
  const char* name;
  const char* price;
};

class TillWorld : public RegisterWorld {
 public:
  // Every customer brings `cart`; `firstVisit` leaves the instructions to open.
  explicit TillWorld(std::vector<Good> cart = {{"Red Milk", "3"},
                                               {"Fish", "11.5"},
                                               {"Orange", "2"}},
                     bool firstVisit = false)
      : RegisterWorld("Cashier Mode"), goods(std::move(cart)) {
    World& w = *world;
    if (!firstVisit) save->setInt(kIsrunningfirsttime, 1);
    audio = &addSoundController();
    audio->Scanner =
        Ref<AudioSource>(w.createObject("Scanner", &audio->gameObject()).add<AudioSource>());
    GameObject& holder = w.createObject("Script Holder");
    ai = holder.add<CashierModeAI>();
    ai->_audio = audio;
    ai->speed = 3.0f;
    GameObject& camera = w.createObject("Till Camera");
    camera.setTag("MainCamera");
    ai->cam = camera.add<Camera>();
    ai->cam->fieldOfView = 75.0f;
    for (int i = 0; i < 5; ++i) {
      GameObject& place = w.createObject("counterpos" + std::to_string(i + 1));
      place.setPosition({1.5f + 0.3f * float(i), 1.0f, -7.1f});
      ai->counterpos.push_back(&place);
    }
    ai->finalpos = &w.createObject("finalpos");
    ai->finalpos->setPosition({3.5f, 1.0f, -7.4f});
    for (const char* panel : {"pooremoji", "awesomeemoji", "instructionsBG", "Pausescreen",
                              "Settingscreen", "rateusdialogue", "Reputationscreen", "pricetext"})
      w.createObject(panel).setActive(false);
    ai->pooremoji = w.findAny("pooremoji");
    ai->awesomeemoji = w.findAny("awesomeemoji");
    ai->instructionsBG = w.findAny("instructionsBG");
    ai->Pausescreen = w.findAny("Pausescreen");
    ai->Settingscreen = w.findAny("Settingscreen");
    ai->rateusdialogue = w.findAny("rateusdialogue");
    ai->Reputationscreen = w.findAny("Reputationscreen");
    ai->pricetext = w.findAny("pricetext");
    GameObject& frame = w.createObject("Bar Frame");
    frame.add<Animator>()->setEnabled(false);
    bar = w.createObject("Bar", &frame).add<Image>();
    ai->performancebar = bar;
    GameObject& drawer = w.createObject("Drawer");
    drawer.add<Animator>()->setEnabled(false);
    ai->counterdrawer = &drawer;
    GameObject& blast = w.createObject("dollarblast");
    blast.add<ParticleSystem>();
    blast.setActive(false);
    ai->dollarblast = &blast;
    ai->EarningText = w.createObject("EarningText").add<Text>();

    for (int i = 0; i < Collisionscript::kQueueLength; ++i) {
      GameObject& c = w.createObject("Customer " + std::to_string(i + 1));
      c.setTag("Player");
      c.setPosition({6.0f, 0.0f, -9.0f});
      c.add<NavMeshAgent>();
      w.createObject("Body", &c);
      GameObject& cart = w.createObject("Cart", &c);
      for (size_t k = 0; k < goods.size(); ++k)
        w.createObject(goods[k].name, &cart).setLocalPosition({0.1f * float(k), 0.9f, 0.0f});
      c.add<Collisionscript>()->_cashierAI = ai;
      c.setActive(false);
      ai->customers.push_back(&c);
      GameObject& list = w.createObject("Price List " + std::to_string(i + 1));
      list.setActive(false);
      ai->itemspricelist.push_back(&list);
    }
    for (const Good& g : goods) {
      if (w.findAny(std::string(g.name) + " Scan Image")) continue;
      GameObject& picture = w.createObject(std::string(g.name) + " Scan Image");
      picture.add<Image>()->setEnabled(false);
      GameObject& price = w.createObject("Price", &picture);
      price.add<Text>()->text = g.price;
      price.setActive(false);
      w.createObject("Decoration", &picture).setActive(false);
    }
    counterCube = &w.createObject("Counter Cube");
    destroyCube = &w.createObject("Destroy Cube");
    glow = &w.createObject("Scanning Glow");
    glow->add<MeshRenderer>()->setEnabled(false);
    glow->add<Animator>()->setEnabled(false);
    addCalculator();  // the first frame: the scene starts
  }

  GameObject& customer(int i) { return *ai->customers[i].get(); }
  Collisionscript* handler(int i) { return customer(i).get<Collisionscript>(); }
  int current() const { return Collisionscript::currentIndex(); }
  // The customer on its way reaches the till.
  void arrive() {
    Collisionscript* h = handler(current());
    ASSERT_NE(h, nullptr) << customer(current()).name() << " has no handler to reach the till";
    h->OnTriggerEnter(*counterCube);
  }
  std::vector<GameObject*> cartGoods() {
    std::vector<GameObject*> out;
    GameObject* cart = customer(current()).child(1);
    for (size_t k = 0; k < cart->childCount(); ++k) out.push_back(cart->child(k));
    return out;
  }
  DragObjectCashierMode* checkout(GameObject* good) { return good->get<DragObjectCashierMode>(); }
  // A press and a release on the good, as a tap gives them.
  void tap(GameObject* good) {
    DragObjectCashierMode* c = checkout(good);
    ASSERT_NE(c, nullptr) << good->name() << " has no checkout behaviour to press";
    c->OnMouseDown();
    c->OnMouseUp();
  }
  // One good tapped off the cart, and the frames until it is on the counter.
  void unloadOne(GameObject* good) {
    const int left = StaticVariables::gameplayindicatorscount;
    tap(good);
    for (int i = 0; i < 120 && StaticVariables::gameplayindicatorscount == left; ++i)
      seconds(frame);
  }
  // Every good off the cart onto the counter, one after another.
  void unload() {
    for (GameObject* good : cartGoods()) unloadOne(good);
  }
  // A press, then the good over the glow.
  void scan(GameObject* good) {
    DragObjectCashierMode* c = checkout(good);
    ASSERT_NE(c, nullptr) << good->name() << " has no checkout behaviour to scan";
    c->OnMouseDown();
    c->OnTriggerEnter(*glow);
  }
  void scanAll() {
    for (GameObject* good : cartGoods()) {
      scan(good);
      seconds(3.2);
    }
  }
  // The customer on its way: at the till, unloaded, scanned and the total typed, right or
  // wrong; then the leaving customer walks through the exit.
  void serve(bool right = true) {
    toTheTotal();
    payAndLeave(right);
  }
  // The first half of `serve`: the customer on its way waits for its total (phase 2).
  void toTheTotal() {
    arrive();
    unload();
    scanAll();
  }
  // The second half: the total typed and the customer through the exit.
  void payAndLeave(bool right = true) {
    const int leaving = current();
    keys(right ? "0+" + total() + "=" : "0+" + total() + "1=");
    seconds(right ? 2.5 : 1.0);
    if (Collisionscript* h = handler(leaving)) h->OnTriggerEnter(*destroyCube);
    seconds(right ? 1.6 : 1.1);
  }
  std::string total() const {
    float sum = 0;
    for (const Good& g : goods) sum += std::stof(g.price);
    std::string s = std::to_string(sum);
    s.erase(s.find_last_not_of('0') + 1);
    if (s.back() == '.') s.pop_back();
    return s;
  }
  bool shown(const char* name) const { return world->findAny(name)->activeInHierarchy(); }
  // Steps of `frame`: a long shift may be played at 1/30 s a frame to keep the test quick.
  void seconds(double s) {
    for (int i = 0, n = int(s / frame + 0.5); i < n; ++i) world->step(frame);
  }
  float frame = kFrame;

  std::vector<Good> goods;
  AudioManager* audio = nullptr;
  CashierModeAI* ai = nullptr;
  Image* bar = nullptr;
  GameObject* counterCube = nullptr;
  GameObject* destroyCube = nullptr;
  GameObject* glow = nullptr;
};

}  // namespace sm::test
