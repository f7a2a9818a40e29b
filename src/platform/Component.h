// The base of every behaviour and built-in component. A component lives on one object;
// the world calls the hooks its class has (see Registry.h) in the frame order of World.h.
#pragma once

#include <cstdint>
#include <string_view>
#include <type_traits>

#include "platform/Registry.h"
#include "platform/Routine.h"

namespace sm {

class Component {
 public:
  virtual ~Component() = default;
  virtual const ClassInfo& info() const = 0;

  GameObject& gameObject() const { return *object_; }
  World& world() const;
  uint64_t serial() const { return serial_; }
  bool isActiveAndEnabled() const;
  bool isDestroyed() const { return destroyed_; }  // removal pending at the end of the frame

  bool enabled() const { return enabled_; }
  void setEnabled(bool on);  // runs OnEnable / OnDisable as the state changes

  // Runs the registered operation `op` of this component after `seconds` of game time.
  // Dropped if the component is removed first. An unknown name is logged and ignored.
  void Invoke(std::string_view op, float seconds);
  // The same for an operation named by its member: Invoke<&MainScript::SuccessScreen>(1).
  template <auto Op>
  void Invoke(float seconds) {
    Invoke(opName(info().findOpByKey(&opKey<checkedOp<Op>()>)), seconds);
  }
  void CancelInvoke();
  bool IsInvoking(std::string_view op) const;
  template <auto Op>
  bool IsInvoking() const {
    return IsInvoking(opName(info().findOpByKey(&opKey<checkedOp<Op>()>)));
  }
  // Runs `routine` from the next routine step of this frame on; owned by this component.
  void StartRoutine(Routine routine);
  void StopAllRoutines();

 protected:
  Component() = default;
  // A copy (a clone of a template) starts life fresh: new owner, new serial, not yet awake.
  Component(const Component& other) : enabled_(other.enabled_) {}
  Component& operator=(const Component&) = delete;

 private:
  friend class World;
  friend class GameObject;
  // A member operation of a component, taking nothing (what a delayed call can run).
  template <auto Op>
  static constexpr auto checkedOp() {
    static_assert(IsComponentOp<decltype(Op)>::value,
                  "a delayed call runs a component's member that takes nothing");
    return Op;
  }
  template <class F>
  struct IsComponentOp : std::false_type {};
  template <class C>
  struct IsComponentOp<void (C::*)()> : std::is_base_of<Component, C> {};
  // The operation's name, or one no class has (logged as unknown) if it is not registered.
  static std::string_view opName(const OpInfo* op) {
    return op ? std::string_view(op->name) : std::string_view("(unregistered)");
  }
  void refreshRunnable();  // mirrors enabled, shown and not removed into the world's table
  GameObject* object_ = nullptr;
  uint64_t serial_ = 0;
  uint32_t runSlot_ = UINT32_MAX;  // this component's byte in the world's runnable table
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool destroyed_ = false;
  bool objectShown_ = true;     // the object's activeInHierarchy, kept here for the frame loop
  bool enableHookRan_ = false;  // OnEnable has run without a matching OnDisable
};

}  // namespace sm
