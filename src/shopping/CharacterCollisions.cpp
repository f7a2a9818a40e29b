/*
 * Turns the player's trigger contacts into level steps, chained by delayed calls. The cart marker
 * leads through the objective screen to the cart swap and the hand puppet; goods markers feed a
 * contact list that decides whether the pick-up button shows; the checkout marker stores its pose,
 * and the player is later placed there in front of the counter camera. From level 2 on, the
 * carried goods are then prepared and one of them becomes draggable. The shared
 * gameplayindicatorscount picks the next marker and, less one, the good to unload.
 */
#include "shopping/CharacterCollisions.h"

#include <algorithm>

#include "audio/AudioManager.h"
#include "menus/GameSettings.h"
#include "platform/Camera.h"
#include "platform/Physics.h"
#include "platform/Scenery.h"
#include "platform/Tweens.h"
#include "platform/World.h"
#include "shopping/DragObject.h"
#include "shopping/GoodsCatalogue.h"
#include "shopping/MainScript.h"
#include "shopping/OutOfTurn.h"
#include "state/Counters.h"
#include "state/StaticVariables.h"

using sm::GameObject;

SM_REGISTER(CharacterCollisions) {
  SM_FIELDS(c, _mainscript, Pin, RequiredPin, number1, number2, number3, number4, wrongtextDisplay,
            confirmbutton, _ikpuppet, one, two, PickupButton, colitemname, _arrowscript, temppos,
            temprot, temp1, temp2, temp3, temp4, temp5, counterdrawer, temps);
  SM_OPS(c, ObjectivescreenCall, CallCart, ActiveIKPuppet, Fadout, ActiveATMBG, numberfunc, counter,
         Clear, Confirm, wrondtextdisplayoff, PickuppButton, moneyparticles,
         Callmainscriptsuccessfunc);
}

namespace {

// The checkout marker is recognised by its object name, while the ATM and the cart marker are
// recognised by tag; renaming the object in the scene would break the walk-in.
constexpr const char* kCheckoutMarker = "Cash Counter Indicator";

// The cart of the chosen index, or null with a log line: the index comes from the menus.
GameObject* cartEntry(sm::World& world, const std::vector<sm::ObjectRef>& list, const char* field) {
  const int cart = StaticVariables::selectedCart;
  if (cart >= 0 && cart < static_cast<int>(list.size())) return list[cart].get();
  world.log().line(std::string("CharacterCollisions: ") + field + " has no entry " +
                   std::to_string(cart));
  return nullptr;
}

}  // namespace

bool CharacterCollisions::isContactName(const std::string& name) {
  return findGoods(name) != nullptr;
}

void CharacterCollisions::click() {
  if (MainScript* m = _mainscript.get())
    if (AudioManager* audio = m->_audio.get()) audio->ButtonClick();
}

void CharacterCollisions::Start() {
  // The card's PIN is a setting; the keypad checks against the card the player reads.
  if (sm::Text* card = RequiredPin.get())
    if (std::string pin = readGameSettings(world()).atmPin; !pin.empty()) card->text = pin;
  // Held as a reference and tested at each use, so the contact steps still run without a
  // MainScript, leaving out the screens, carts and cameras it would supply.
  if (MainScript* main = MainScript::inScene(world())) _mainscript = sm::Ref<MainScript>(main);
  // The hand targets are looked up once here and handed to the puppet in ActiveIKPuppet, so they
  // must be found before the cart is taken.
  one = sm::ObjectRef(world().findWithTag("Left Hand"));
  two = sm::ObjectRef(world().findWithTag("Right Hand"));
  // Below level 2 the arrow reference is not filled here, and targetMarker then skips the aiming
  // and only reveals the marker.
  if (StaticVariables::LevelCounter >= 2)
    if (GameObject* arrow = world().find("Ani_Arrow"))
      _arrowscript = sm::Ref<ArrowScript>(arrow->get<ArrowScript>());
}

bool CharacterCollisions::targetMarker(int index, bool showFirstChild) {
  MainScript* m = _mainscript.get();
  GameObject* marker = nullptr;
  if (m && index >= 0 && index < static_cast<int>(m->Levelsitems.size()))
    marker = m->Levelsitems[index].get();
  // A missing MainScript, an index outside the list and an empty entry all end here, before
  // anything is changed, so the arrow keeps its previous goal.
  if (!marker) {
    world().log().line("CharacterCollisions: no marker " + std::to_string(index) + " in level " +
                       std::to_string(StaticVariables::LevelCounter));
    return false;
  }
  if (ArrowScript* arrow = _arrowscript.get()) {
    arrow->Lookatobject = sm::ObjectRef(marker);
    arrow->targetpos = sm::onFloor(marker->position());
  }
  if (auto* mesh = marker->get<sm::MeshRenderer>()) mesh->setEnabled(true);
  if (auto* box = marker->get<sm::BoxCollider>()) box->setEnabled(true);
  if (showFirstChild)
    if (GameObject* first = marker->child(0)) first->setActive(true);
  return true;
}

void CharacterCollisions::OnTriggerEnter(GameObject& other) {
  // The player hears a marker through its own capsule and through every carried good's
  // collider; once a first contact has hidden the marker, the others of the step are old.
  if (!other.activeInHierarchy()) return;
  MainScript* m = _mainscript.get();
  if (other.tag() == "ATM") Invoke<&CharacterCollisions::ActiveATMBG>(0.5f);
  if (other.tag() == "Cart Indicator") {
    // Hidden before the next step is scheduled, so a second collider touching the same marker
    // stops at the check at the top instead of opening the objective screen twice.
    other.setActive(false);
    targetMarker(StaticVariables::gameplayindicatorscount, false);
    Invoke<&CharacterCollisions::ObjectivescreenCall>(0.3f);
  }
  if (isContactName(other.name())) {
    // Purged before the search, because erasing entries afterwards would invalidate the iterator
    // it returns.
    forgetHiddenMarkers();
    auto at = std::find_if(goodsContacts_.begin(), goodsContacts_.end(),
                           [&](const MarkerContact& c) { return c.marker.get() == &other; });
    // A new entry starts at 0 and is raised just below. If the capsule and two carried goods touch
    // one marker, the count reaches 3, and the marker stays on offer until the third of them has
    // left.
    if (at == goodsContacts_.end()) at = goodsContacts_.insert(at, {sm::ObjectRef(&other), 0});
    ++at->colliders;
    colitemname = other.name();
    setShown(PickupButton, true);
  }
  if (other.name() == kCheckoutMarker) {
    other.setActive(false);
    if (m) {
      setShown(m->joystick, false);
      sm::fade(m->BlackBg.get(), 1.0f, 0.8f, 0.2f);
    }
    // Fadout runs a second later, so the pose stored just below is in place by the time it is
    // read.
    Invoke<&CharacterCollisions::Fadout>(1.0f);
    temppos = other.position();
    temprot = sm::eulerToRotation(other.eulerAngles());
  }
}

void CharacterCollisions::OnTriggerExit(GameObject& other) {
  if (!isContactName(other.name())) return;
  auto at = std::find_if(goodsContacts_.begin(), goodsContacts_.end(),
                         [&](const MarkerContact& c) { return c.marker.get() == &other; });
  if (at != goodsContacts_.end()) {
    // Other colliders are still inside this marker, so neither the offered name nor the button may
    // change yet.
    if (--at->colliders > 0) return;
    goodsContacts_.erase(at);
  }
  // Must come before the list is read: the last entry's marker is dereferenced below without a
  // null check, which relies on vanished markers having been dropped.
  forgetHiddenMarkers();
  if (goodsContacts_.empty()) {
    colitemname.clear();
    setShown(PickupButton, false);
  } else if (colitemname == other.name()) {
    // Still standing in another goods marker: that one is on offer now.
    colitemname = goodsContacts_.back().marker->name();
  }
}

void CharacterCollisions::forgetHiddenMarkers() {
  // A marker hidden at a pick-up ends its contacts without telling us.
  std::erase_if(goodsContacts_, [](const MarkerContact& c) {
    GameObject* marker = c.marker.get();
    return !marker || !marker->activeInHierarchy();
  });
}

void CharacterCollisions::ObjectivescreenCall() {
  if (MainScript* m = _mainscript.get()) {
    if (sm::Text* t = m->ObjText.get()) t->text = "Pickup the grocery items in the list";
    setShown(m->joystick, false);
    sm::popOpen(m->Objectivescreen.get());
    if (AudioManager* audio = levelAudio()) audio->Dialoguepopupmusic();
  }
  // Scheduled even without a MainScript. On the cart path the swap comes 0.3 seconds after this
  // call, about 0.6 seconds after the contact.
  Invoke<&CharacterCollisions::CallCart>(0.3f);
}

void CharacterCollisions::CallCart() {
  // The hands are set up before the MainScript check, so the puppet exists even when there are no
  // carts to swap.
  ActiveIKPuppet();
  MainScript* m = _mainscript.get();
  if (!m) return;
  if (GameObject* standing = cartEntry(world(), m->Cartoriginal, "Cartoriginal"))
    standing->setActive(false);
  if (GameObject* pushed = cartEntry(world(), m->CartDummy, "CartDummy")) pushed->setActive(true);
}

void CharacterCollisions::ActiveIKPuppet() {
  // One puppet a player: a second one would fight the first over the same hands.
  sm::IkPuppet* puppet = _ikpuppet.get();
  // An existing puppet is reused and its targets are filled in again, so calling this a second
  // time is harmless to the count of puppets.
  if (!puppet) puppet = gameObject().add<sm::IkPuppet>();
  _ikpuppet = sm::Ref<sm::IkPuppet>(puppet);
  auto* animator = gameObject().get<sm::Animator>();
  if (!animator) animator = gameObject().getInChildren<sm::Animator>(true);
  puppet->animator = sm::Ref<sm::Animator>(animator);
  puppet->body = sm::ObjectRef(world().findWithTag("Body"));
  puppet->look = sm::ObjectRef(world().findWithTag("Look"));
  puppet->hands = {one, two};
}

// Puts the player at the stored checkout pose and changes from the main camera to the counter
// camera. Level 1 stops after that; later levels also prepare the carried goods and start the
// unloading a second later.
void CharacterCollisions::Fadout() {
  gameObject().setPosition(temppos);
  gameObject().setRotation(temprot);
  MainScript* m = _mainscript.get();
  if (m) {
    sm::enableCamera(m->Maincam, false);
    if (sm::Camera* counter = m->cashcountercamera.get()) {
      counter->setEnabled(true);
      if (GameObject* first = counter->gameObject().child(0)) first->setActive(true);
    }
    sm::fade(m->BlackBg.get(), 0.0f, 2.0f, 0.2f);
    for (const sm::ObjectRef* walker : {&m->Walker1, &m->walker2, &m->walker3, &m->walker4})
      setShown(*walker, false);
  }
  if (StaticVariables::LevelCounter < 2) return;
  // Triggers pass through the counter and the scanner and still report touching them.
  for (const sm::ObjectRef& carried : temps)
    if (GameObject* good = carried.get()) {
      if (auto* box = good->get<sm::BoxCollider>()) box->isTrigger = true;
      // The check keeps a repeated walk-in from adding a second OutOfTurn to the same good.
      if (!good->get<OutOfTurn>()) good->add<OutOfTurn>();
    }
  StartRoutine(unloadAfter(1.0f));
}

sm::Routine CharacterCollisions::unloadAfter(float seconds) {
  // A routine rather than a delayed call by name: the step stays out of the content's reach.
  co_await sm::WaitSeconds{seconds};
  Adddragscript();
}

void CharacterCollisions::Adddragscript() {
  // The count is one past the good wanted: with 3 the good is temps[2]. A count of 0 gives -1,
  // which fails the range check and ends in the log line.
  const int last = saturatingAdd(StaticVariables::gameplayindicatorscount, -1);
  GameObject* good =
      last >= 0 && last < static_cast<int>(temps.size()) ? temps[last].get() : nullptr;
  if (!good) {
    world().log().line("CharacterCollisions: no carried good " + std::to_string(last) +
                       " to unload");
    return;
  }
  // Only this one good becomes draggable here; the other carried goods keep just the OutOfTurn
  // added in Fadout.
  good->add<DragObject>();
}
