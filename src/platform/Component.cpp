/*
 * Keeps a component's enabled state in step with its hooks and with the world's runnable table,
 * and passes delayed calls and routines to the world with the component as their owner. References
 * store ids and look the target up at each use, so one that is gone reads as null.
 */
#include "platform/Component.h"

#include "platform/GameObject.h"
#include "platform/World.h"
#include "platform/WorldInternal.h"

namespace sm {

World& Component::world() const {
  return object_->world();
}

bool Component::isActiveAndEnabled() const {
  return enabled_ && !destroyed_ && object_ && object_->activeInHierarchy();
}

void Component::refreshRunnable() {
  if (object_) world().engine().setRunnable(runSlot_, enabled_ && !destroyed_ && objectShown_);
}

void Component::setEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  // Refreshed before the early return, so a component disabled on a hidden object is still marked
  // as not runnable.
  refreshRunnable();
  if (!object_ || destroyed_ || !object_->activeInHierarchy() || !awoken_) return;
  const Hooks& h = info().hooks;
  if (on && !enableHookRan_) {
    // Set before the hook runs: if OnEnable calls setEnabled(false), the nested call finds the
    // flag true and runs OnDisable, which it would otherwise skip.
    enableHookRan_ = true;
    if (h.onEnable) h.onEnable(*this);
  } else if (!on && enableHookRan_) {
    enableHookRan_ = false;
    if (h.onDisable) h.onDisable(*this);
  }
}

void Component::Invoke(std::string_view op, float seconds) {
  world().invoke(*this, op, seconds);
}
void Component::CancelInvoke() {
  world().cancelInvokes(*this);
}
bool Component::IsInvoking(std::string_view op) const {
  return world().isInvoking(*this, op);
}
void Component::StartRoutine(Routine routine) {
  world().startRoutine(*this, std::move(routine));
}
void Component::StopAllRoutines() {
  world().stopRoutines(*this);
}

ObjectRef::ObjectRef(const GameObject* object) {
  if (object) {
    world_ = &object->world();
    id_ = object->id();
  }
}

GameObject* ObjectRef::get() const {
  return world_ ? world_->get(id_) : nullptr;
}

// The component must already be on an object, because world() and gameObject() both go through it.
ComponentRefBase::ComponentRefBase(const Component* component) {
  if (component) {
    world_ = &component->world();
    id_ = component->gameObject().id();
    serial_ = component->serial();
  }
}

GameObject* ComponentRefBase::object() const {
  return world_ ? world_->get(id_) : nullptr;
}

Component* ComponentRefBase::getComponent() const {
  GameObject* o = object();
  // The object can outlive the component, so the serial is looked up as a second step.
  return o ? o->findComponent(serial_) : nullptr;
}

}  // namespace sm
