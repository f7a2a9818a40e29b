/*
 * Runs a customer's visit to the till. Touching the "Counter Cube" stops the queue's current
 * customer, lists what is in this object's cart and puts a scanning handler on each thing below
 * it. Touching the "Destroy Cube" retires this customer and points the cashier controller at the
 * next one. resume releases the current customer and, a second later, resume2 sends in the next.
 * The place in the queue is StaticVariables::cahsiercounter, the index of the next customer to
 * send, which the instances share.
 */
#include "shopping/Collisionscript.h"

#include <string>

#include "platform/Navigation.h"
#include "platform/World.h"
#include "state/StaticVariables.h"

using sm::GameObject;
using SV = StaticVariables;

SM_REGISTER(Collisionscript) {
  c.field("_cashierAI", &Collisionscript::_cashierAI)
      .field("temparray", &Collisionscript::temparray)
      .field("cart", &Collisionscript::cart)
      .op("resume", &Collisionscript::resume)
      .op("resume2", &Collisionscript::resume2);
}

namespace {

// Both names are looked up as text at run time, so a misspelling gives a null component or class
// and not a build error.
constexpr const char* kCashierClass = "CashierModeAI";
constexpr const char* kScanningClass = "DragObjectCashierMode";

// Hands one given object or component to a field's own reader, so the field's type check
// (the component must be of the field's class) is the one content gets.
class GivenRef : public sm::RefResolver {
 public:
  GivenRef(sm::World& w, GameObject* object, sm::Component* component)
      : world_(w), object_(object), component_(component) {}
  sm::World* world() override { return &world_; }
  GameObject* object(const sm::Json&) override { return object_; }
  sm::Component* component(const sm::Json&, bool (*fits)(const sm::Component*),
                           std::string_view) override {
    // The field's own test decides here: a component of another class reaches the reader as null.
    return component_ && fits(component_) ? component_ : nullptr;
  }

 private:
  sm::World& world_;
  GameObject* object_;
  sm::Component* component_;
};

// Points the reference field `name` of `owner` at `target` (its object for an object field).
bool setRefField(sm::Component* owner, const char* name, sm::Component* target) {
  if (!owner) return false;
  const sm::FieldInfo* field = owner->info().findField(name);
  if (!field || !field->type->remap) return false;  // only reference fields have a remap
  GivenRef refs(owner->world(), target ? &target->gameObject() : nullptr, target);
  try {
    // GivenRef ignores the value it is asked to resolve, so the JSON made from the name does not
    // choose the target.
    field->type->read(field->address(owner), sm::Json(name), refs);
  } catch (const sm::FieldError&) {
    return false;
  }
  return true;
}

// Gives a pointer into the owner's own list, not a copy, so it must not outlive the owner. The
// type comparison has to come before the cast, which is valid for that one field type only.
const std::vector<sm::ObjectRef>* objectListField(sm::Component* owner, const char* name) {
  if (!owner) return nullptr;
  const sm::FieldInfo* field = owner->info().findField(name);
  if (!field || field->type != &sm::fieldTypeOf<std::vector<sm::ObjectRef>>()) return nullptr;
  return static_cast<const std::vector<sm::ObjectRef>*>(field->address(owner));
}

// Depth first, parent before children, so the object passed in is the first entry.
void collect(GameObject& o, std::vector<sm::ObjectRef>& out) {
  out.push_back(sm::ObjectRef(&o));
  for (size_t i = 0; i < o.childCount(); ++i)
    if (GameObject* c = o.child(i)) collect(*c, out);
}

void setStopped(GameObject* who, bool stopped) {
  if (!who) return;
  if (auto* agent = who->get<sm::NavMeshAgent>()) agent->isStopped = stopped;
}

}  // namespace

// With the counter at 5, customer 4 is current; at 0 the answer wraps round to 29.
int Collisionscript::currentIndex() {
  return SV::cahsiercounter == 0 ? kQueueLength - 1 : SV::cahsiercounter - 1;
}

sm::Component* Collisionscript::cashier() const {
  GameObject* holder = _cashierAI.get();
  if (!holder) holder = world().find("Script Holder");
  return holder ? holder->get(kCashierClass) : nullptr;
}

// A missing controller, an index outside the list and an empty entry all end the same way: a log
// line and null, which callers must check.
GameObject* Collisionscript::customer(int index) const {
  const std::vector<sm::ObjectRef>* list = objectListField(cashier(), "customers");
  GameObject* who = nullptr;
  if (list && index >= 0 && index < int(list->size())) who = (*list)[index].get();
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
  setStopped(customer(currentIndex()), true);
  SV::cahsiermoving = true;
  GameObject* c = gameObject().child(1);
  cart = sm::ObjectRef(c);
  if (!c) {
    world().log().line("Collisionscript: " + gameObject().name() + " has no cart (child 1)");
    return;
  }
  // Counts the cart's direct children only, whereas temparray also takes in everything deeper.
  SV::gameplayindicatorscount = SV::maxvariablestored = int(c->childCount());
  world().log().line(std::to_string(c->childCount()));
  temparray.clear();
  collect(*c, temparray);

  const sm::ClassInfo* scanning = sm::findClass(kScanningClass);
  if (!scanning) {
    world().log().line(std::string("Collisionscript: no class ") + kScanningClass);
    return;
  }
  GameObject* holder = world().find("Script Holder");
  sm::Component* controller = holder ? holder->get(kCashierClass) : nullptr;
  // Starts at 1 because entry 0 is the cart itself.
  for (size_t i = 1; i < temparray.size(); ++i)
    if (GameObject* item = temparray[i].get())
      setRefField(item->addComponent(*scanning), "_cashierAI", controller);
}

void Collisionscript::leave() {
  // A send-off still pending would be dropped with this handler and stall the queue.
  if (IsInvoking("resume2")) {
    CancelInvoke();
    resume2();
  }
  setStopped(&gameObject(), true);
  gameObject().setActive(false);
  // Has to come before the search for "Player" below, which could otherwise return the customer
  // who is leaving.
  gameObject().setTag("Untagged");
  sm::Component* next = nullptr;
  if (GameObject* p = world().findWithTag("Player")) next = p->get<Collisionscript>();
  if (!setRefField(cashier(), "_collisionscript", next))
    world().log().line("Collisionscript: the cashier controller takes no _collisionscript");
  world().destroy(this);
  if (GameObject* current = customer(currentIndex())) world().log().line(current->name());
}

void Collisionscript::resume() {
  setStopped(customer(currentIndex()), false);
  Invoke("resume2", 1.0f);
}

void Collisionscript::resume2() {
  if (GameObject* next = customer(SV::cahsiercounter)) {
    next->setActive(true);
    setStopped(next, false);
  }
  // Moves on even when no customer was found, so a gap in the list does not hold up the queue.
  // After customer 29 it reaches 30 and returns to 0.
  SV::cahsiercounter += 1;
  if (SV::cahsiercounter >= kQueueLength) SV::cahsiercounter = 0;
}
