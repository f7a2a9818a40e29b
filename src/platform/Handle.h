// Handles that outlive what they name: a handle to a removed object resolves to nothing,
// never to freed memory, so delayed calls, routines, tweens and fields can keep them.
#pragma once

#include <cstdint>

namespace sm {

class World;
class GameObject;
class Component;

struct ObjectId {
  uint32_t index = UINT32_MAX;
  uint32_t generation = 0;
  bool valid() const { return index != UINT32_MAX; }
  friend bool operator==(ObjectId, ObjectId) = default;
};

// A reference to a scene object. Content sets it by path; it reads as null once the object
// is removed.
class ObjectRef {
 public:
  ObjectRef() = default;
  ObjectRef(const GameObject* object);  // null gives an empty reference
  GameObject* get() const;
  GameObject* operator->() const { return get(); }
  explicit operator bool() const { return get() != nullptr; }
  ObjectId id() const { return id_; }
  World* world() const { return world_; }
  friend bool operator==(const ObjectRef& a, const ObjectRef& b) { return a.id_ == b.id_; }

 private:
  friend class World;
  World* world_ = nullptr;
  ObjectId id_;
};

// A reference to one component: the object's handle plus the component's serial number.
class ComponentRefBase {
 public:
  ComponentRefBase() = default;
  explicit ComponentRefBase(const Component* component);
  Component* getComponent() const;
  GameObject* object() const;
  uint64_t serial() const { return serial_; }

 private:
  friend class World;
  World* world_ = nullptr;
  ObjectId id_;
  uint64_t serial_ = 0;
};

template <class T>
class Ref : public ComponentRefBase {
 public:
  Ref() = default;
  Ref(const T* component) : ComponentRefBase(component) {}
  // Built only from a T (or checked content), so the cast is safe.
  T* get() const { return static_cast<T*>(getComponent()); }
  T* operator->() const { return get(); }
  explicit operator bool() const { return get() != nullptr; }
};

}  // namespace sm
