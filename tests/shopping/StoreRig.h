// A store level built in code with just what the interaction handler touches: the level
// controller, the player with its handler, the ATM screens and keypad, the sound controller,
// cameras, carts, a shopping list, goods templates with spawn points and a row of markers
// (the listed goods in visiting order, then the checkout marker).
#pragma once

#include <fstream>
#include <string>
#include <vector>

#include "audio/AudioManager.h"
#include "platform/Camera.h"
#include "platform/JsonText.h"
#include "platform/Physics.h"
#include "platform/Scenery.h"
#include "platform/Ui.h"
#include "shopping/ArrowScript.h"
#include "shopping/CharacterCollisions.h"
#include "shopping/GoodsCatalogue.h"
#include "shopping/MainScript.h"
#include "shopping/SC_CountdownTimer.h"
#include "state/StaticVariables.h"
#include "support/TestWorld.h"

namespace sm::test {

// The constructor builds the whole level, wakes the controller and runs one frame, so a test
// starts with a level already under way. From there a test either moves the player into triggers
// and lets physics report the contact, or calls the handler directly through touchAndPick. Fields
// are public so that tests can inspect or change the pieces.
class StoreRig {
 public:
  // The store's own level rules, as its content gives them to the level controller.
  static void readLevelRules(MainScript& m) {
    // Static, so a controller can be given its rules without building a rig. The rules are read
    // from the holder's first component, so that component has to stay first in the content. Entry
    // 0 of both lists belongs to level 1.
    std::ifstream in(std::string(SM_TEST_CONTENT_DIR) + "/scenes/store/levels.json");
    Json part = Json::parse(in);
    for (const Json& o : part["objects"])
      if (o["name"] == "Script Holder") {
        const Json& fields = o["components"][0];
        m.levelObjectives = fields["levelObjectives"].get<std::vector<std::string>>();
        m.levelSeconds = fields["levelSeconds"].get<std::vector<float>>();
      }
  }

  // `goods`: the level's list, one marker each, in visiting order.
  explicit StoreRig(int level, std::vector<std::string> goods = {}) {
    restoreInitialValues();
    // Set after the reset, so that the reset cannot undo the chosen level.
    StaticVariables::LevelCounter = level;
    World& w = *world;
    buildAudio(w);

    player = &w.createObject("Player");
    player->setTag("Player");
    // The rig has no floor, so with gravity on the player would have nothing to stand on.
    player->add<CharacterController>()->useGravity = false;
    player->add<Animator>();
    // Clear of the markers at z = 10 and the cart marker at x = -10, so no trigger is touched
    // before a test moves the player. walkAway returns to this spot.
    player->setPosition(vec3(0, 0, -20));
    cc = player->add<CharacterCollisions>();
    for (const char* hand : {"Left Hand", "Right Hand"}) {
      GameObject& h = w.createObject(hand);
      h.setTag(hand);
    }
    w.createObject("Body").setTag("Body");
    w.createObject("Look").setTag("Look");

    GameObject& canvas = w.createObject("Canvas");
    canvas.add<Canvas>();
    // Makes a canvas child, hidden when `shown` is false. It returns a pointer so that the result
    // can be assigned straight to a controller or handler field.
    auto ui = [&](const char* name, bool shown = true) {
      GameObject& o = w.createObject(name, &canvas);
      o.setActive(shown);
      return &o;
    };
    auto text = [&](const char* name) { return Ref<Text>(ui(name)->add<Text>()); };

    cc->PickupButton = ui("PickupButton", false);
    cc->number1 = text("number1");
    cc->number2 = text("number2");
    cc->number3 = text("number3");
    cc->number4 = text("number4");
    cc->RequiredPin = text("RequiredPin");
    cc->RequiredPin->text = "4321";
    cc->wrongtextDisplay = ui("wrongtextDisplay", false);
    GameObject* confirm = ui("confirmbutton");
    confirm->add<Button>()->interactable = false;
    confirm->add<Animator>()->setEnabled(false);
    cc->confirmbutton = confirm;

    GameObject& holder = w.createObject("Script Holder");
    holder.setActive(false);  // the controller wakes once its fields are set
    main = holder.add<MainScript>();
    MainScript& m = *main;
    readLevelRules(m);
    m.joystick = ui("joystick", false);
    GameObject* black = ui("BlackBg");
    black->add<Image>()->color = vec4(0, 0, 0, 1);
    m.BlackBg = black;
    m.Objectivescreen = ui("Objectivescreen");
    m.ObjText = text("ObjText");
    m.ATMBG = ui("ATMBG", false);
    m.ATMScreen = ui("ATMScreen", false);
    m.ATMScreen2 = ui("ATMScreen2", false);
    m.ATMScreen2notenoughcashtext = ui("ATMScreen2notenoughcashtext", false);
    m.BalanceText = text("BalanceText");
    for (const char* name : {"TwoFifty", "FiveHundred", "OneThousand"})
      m.MoneyButtons.push_back(Ref<Button>(ui(name)->add<Button>()));
    m._timer = Ref<SC_CountdownTimer>(ui("ATM countdown")->add<SC_CountdownTimer>());
    m.gameplaybuttons = {ui("PauseButton", false), ui("SettingButton", false)};
    m.successcreen = ui("successcreen", false);
    m.successscreenearningtext = text("successscreenearningtext");
    m.star1 = ui("star1", false);
    m.star2 = ui("star2", false);
    m.star3 = ui("star3", false);
    m.rateusdialogue = ui("rateusdialogue", false);
    m.itemstext = ui("itemstext", false);
    m.pricestext = ui("pricestext", false);
    m.listitems = {ui("list level 2", false)};
    m.priceitemslist = {ui("price list level 2", false)};

    // Only the main camera starts enabled, so a test can see a switch to one of the others.
    m.Maincam = camera("Main Camera", true, false);
    m.cashcountercamera = camera("cashcountercamera", false, true);
    m.scanningmachinecamera = camera("scanningmachinecamera", false, true);
    m.cashmachinecaemera = camera("cashmachinecaemera", false, false);
    m.collectmoneycam = camera("collectmoneycam", false, true);
    // Child 0 is the hidden "view" object that camera() adds when its last argument is true, so
    // that argument has to stay true here.
    m.collectmoneycam->gameObject().child(0)->add<ParticleSystem>();

    standingCart = &w.createObject("standing cart");
    standingCart->setActive(false);
    // A child of the player, so it moves along once shown, while the standing cart stays where it
    // is.
    pushedCart = &w.createObject("pushed cart", player);
    pushedCart->setActive(false);
    cartMarker = &w.createObject("cart marker");
    cartMarker->setTag("Cart Indicator");
    cartMarker->setActive(false);
    cartMarker->setPosition(vec3(-10, 0, 0));
    cartMarker->add<BoxCollider>()->isTrigger = true;
    // The three lists hold one cart each, and the same index in them stands for the same cart.
    m.Cartoriginal = {standingCart};
    m.CartDummy = {pushedCart};
    m.CartIndicators = {cartMarker};
    // Looping over the addresses of the four fields gives each its own object.
    for (sm::ObjectRef* walker : {&m.Walker1, &m.walker2, &m.walker3, &m.walker4})
      *walker = &w.createObject("walker");

    GameObject& arrowObject = w.createObject("Ani_Arrow");
    arrowObject.setActive(false);
    arrow = arrowObject.add<ArrowScript>();
    m.arrow = &arrowObject;

    // Every good gets a template (hidden, as the content keeps them) and the spawn points
    // sit at distinct places so a test can tell them apart.
    GameObject& templates = w.createObject("Templates");
    // row.prefab is a pointer to a controller field, so `m.*row.prefab` picks the field that
    // belongs to this good. A row added to the catalogue gets its template here with no change to
    // the rig.
    for (const GoodsRow& row : goodsCatalogue()) {
      GameObject& t = w.createObject(std::string(row.name), &templates);
      t.setTag("Spawn item prefab");
      t.add<BoxCollider>();
      t.setActive(false);
      m.*row.prefab = &t;
    }
    ObjectRef* spawns[] = {&m.spawnpos1, &m.spawnpos2, &m.spawnpos3,
                           &m.spawnpos4, &m.spawnpos5, &m.spawnpos6};
    for (int i = 0; i < 6; ++i) {
      GameObject& s = w.createObject("spawnpos" + std::to_string(i + 1), player);
      // Local x runs from 0.1 to 0.6, so spawnpos3 sits at 0.3. The points are children of the
      // player and travel with it.
      s.setLocalPosition(vec3(0.1f * (i + 1), 1.0f, 0.5f));
      *spawns[i] = &s;
    }

    // Markers stand 5 m apart: with three goods they are at x = 0, 5 and 10 and the checkout is at
    // 15. With no goods the checkout is the only marker, at 0.
    float x = 0;
    for (const std::string& good : goods) {
      markers.push_back(marker(good, x));
      GameObject* picture = ui((good + " Image").c_str());
      // The label is created first and the hidden tick second, which fixes their child indexes as
      // 0 and 1.
      w.createObject("label", picture);
      w.createObject("tick", picture).setActive(false);
      x += 5;
    }
    markers.push_back(marker("Cash Counter Indicator", x));
    markers.back()->setEulerAngles(vec3(0, 90, 0));

    // Last, because the controller wakes here and needs its fields, carts, templates and markers
    // in place. The frame after it lets the woken components run once before the test begins.
    holder.setActive(true);
    frames(1);
  }

  CharacterCollisions& handler() { return *cc; }
  MainScript& controller() { return *main; }
  void frames(int n) { world.frames(n); }
  void seconds(double s) { world.seconds(s); }
  // False for an empty reference, and also for an object that is active itself but sits under a
  // hidden parent.
  bool shown(const ObjectRef& o) { return o && o->activeInHierarchy(); }
  // Matches a whole line exactly, anywhere in the log since the rig was built, so it cannot tell
  // how often or when the line was written.
  bool logged(const std::string& line) const {
    for (const std::string& l : world.log.lines())
      if (l == line) return true;
    return false;
  }
  // Steps the player into an object's trigger volume (and out again) by real contacts.
  void walkInto(const GameObject& target) {
    // The move is a jump, so nothing between the two places is touched. Two frames, not one,
    // because a physics step is longer than a single default frame and contacts are found in
    // physics steps. Markers start with their collider off and give no contact until it is turned
    // on.
    player->setPosition(target.position());
    frames(2);
  }
  void walkAway() {
    player->setPosition(vec3(0, 0, -20));
    frames(2);
  }
  // Skips physics and calls the handler as a contact and a button press would, in that order, so
  // it works even while the marker's collider is off. An object with this name has to exist, since
  // the result of the search is used unchecked.
  void touchAndPick(const std::string& good) {
    GameObject* m = world->find(good);
    cc->OnTriggerEnter(*m);
    cc->PickuppButton();
  }
  // A running total, so compare it before and after an action.
  int clicks() const { return audio->buttonclick->playCount; }

  // Owns the objects that the pointers below refer to; a pointer is good only while its object has
  // not been destroyed.
  TestWorld world;
  AudioManager* audio = nullptr;
  GameObject* player = nullptr;
  CharacterCollisions* cc = nullptr;
  MainScript* main = nullptr;
  ArrowScript* arrow = nullptr;
  GameObject* standingCart = nullptr;
  GameObject* pushedCart = nullptr;
  GameObject* cartMarker = nullptr;
  // In visiting order, so back() is the checkout marker.
  std::vector<GameObject*> markers;

 private:
  void buildAudio(World& w) {
    GameObject& o = w.createObject("AudioManager");
    // Kept inactive until its four sources are assigned, so it wakes with them in place.
    o.setActive(false);
    audio = o.add<AudioManager>();
    // Each entry pairs a clip name with the field that receives the source. The first spells out
    // std::pair so that the bare braces after it take the same type.
    for (auto [name, field] : {std::pair{"click", &AudioManager::buttonclick},
                               {"key", &AudioManager::ATMkeypress},
                               {"fail", &AudioManager::Gameover},
                               {"win", &AudioManager::winsound}}) {
      GameObject& s = w.createObject(name, &o);
      auto* source = s.add<AudioSource>();
      source->clip = name;
      audio->*field = Ref<AudioSource>(source);
    }
    o.setActive(true);
  }
  Ref<Camera> camera(const char* name, bool on, bool withChild) {
    GameObject& o = world->createObject(name);
    auto* c = o.add<Camera>();
    // Switches the camera component, not its object, which stays active either way.
    c->setEnabled(on);
    if (withChild) world->createObject("view", &o).setActive(false);
    return Ref<Camera>(c);
  }
  GameObject* marker(const std::string& name, float x) {
    GameObject& o = world->createObject(name);
    o.setTag("Gameplay Indicators");
    o.setPosition(vec3(x, 0.5f, 10));
    // The renderer, the collider and the glow all start off, so a new marker can be neither seen
    // nor touched until something turns it on.
    o.add<MeshRenderer>()->setEnabled(false);
    auto* box = o.add<BoxCollider>();
    box->isTrigger = true;
    box->setEnabled(false);
    world->createObject("glow", &o).setActive(false);
    return &o;
  }
};

}  // namespace sm::test
