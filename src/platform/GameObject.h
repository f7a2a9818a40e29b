// A scene object: name, tag, shown flag, place in the hierarchy, transform, components.
// Objects are owned by the World; hold an ObjectRef, not a pointer, across frames.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/Math.h"

namespace sm {

inline constexpr std::string_view kUntagged = "Untagged";  // the tag of an object given none

class GameObject {
 public:
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  World& world() const { return *world_; }
  ObjectId id() const { return id_; }
  const std::string& name() const { return name_; }
  void setName(std::string n);
  const std::string& tag() const { return tag_; }
  void setTag(std::string t);
  std::string path() const;  // "Canvas/Pausescreen/HomeButton"
  bool isDestroyed() const { return destroyed_; }

  // Shown: own flag, and shown in the hierarchy (own flag and every parent's).
  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void setActive(bool on);

  GameObject* parent() const;
  // Keeps the world pose by default, as moving an object in a hierarchy editor does.
  void setParent(GameObject* parent, bool keepWorldPose = true);
  size_t childCount() const { return children_.size(); }
  GameObject* child(size_t i) const;                         // null when out of range
  GameObject* findChild(std::string_view nameOrPath) const;  // hidden ones too
  bool isDescendantOf(const GameObject& ancestor) const;

  // Transform. Local values are relative to the parent.
  vec3 localPosition() const { return localPosition_; }
  quat localRotation() const { return localRotation_; }
  vec3 localScale() const { return localScale_; }
  void setLocalPosition(vec3 p) {
    localPosition_ = p;
    moved();
  }
  void setLocalRotation(quat q) {
    localRotation_ = glm::normalize(q);
    moved();
  }
  void setLocalScale(vec3 s) {
    localScale_ = s;
    moved();
  }
  vec3 localEulerAngles() const { return rotationToEuler(localRotation_); }
  void setLocalEulerAngles(vec3 e) {
    localRotation_ = eulerToRotation(e);
    moved();
  }

  // World pose: worked out from the parent chain when first asked after a change and kept
  // until this object or one above it moves, so reading it again costs nothing.
  vec3 position() const { return pose().position; }
  void setPosition(vec3 world);
  quat rotation() const { return pose().rotation; }
  void setRotation(quat world);
  vec3 eulerAngles() const { return rotationToEuler(rotation()); }
  void setEulerAngles(vec3 e) { setRotation(eulerToRotation(e)); }
  vec3 lossyScale() const { return pose().scale; }
  vec3 forward() const { return forwardOf(rotation()); }
  vec3 right() const { return rightOf(rotation()); }
  vec3 up() const { return upOf(rotation()); }
  void lookAt(vec3 target, vec3 up = vec3(0, 1, 0));
  const glm::mat4& localToWorld() const { return pose().matrix; }
  vec3 transformPoint(vec3 local) const;
  vec3 inverseTransformPoint(vec3 world) const;
  // Changes whenever the world pose is worked out afresh, and never comes back to an old
  // value: what is cached from the pose (a collider's world shape) compares it.
  uint64_t poseStamp() const { return pose().stamp; }

  // Components.
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  Component* addComponent(const ClassInfo& cls);  // its Awake runs at once if shown
  template <class T>
  T* add() {
    return static_cast<T*>(addComponent(T::staticInfo()));
  }
  template <class T>
  T* get() const {
    for (const auto& c : components_)
      if (!c->destroyed_)
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> getAll() const {
    std::vector<T*> out;
    for (const auto& c : components_)
      if (!c->destroyed_)
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
  }
  template <class T>
  T* getInChildren(bool includeHidden = false) const;
  Component* get(std::string_view className) const;
  Component* findComponent(uint64_t serial) const;

 private:
  friend class World;
  GameObject(World& w, ObjectId id, std::string name)
      : world_(&w), id_(id), name_(std::move(name)) {}
  void refreshActive(bool parentActive);
  struct Pose {
    glm::mat4 matrix{1.0f};
    quat rotation = kIdentityRotation;
    vec3 position{0.0f};
    vec3 scale{1.0f};
    uint64_t stamp = 0;
  };
  const Pose& pose() const {
    if (poseStale_) refreshPose();
    return pose_;
  }
  void refreshPose() const;
  // This object's pose and the poses under it are to be worked out again. A stale pose has
  // only stale poses under it, so the walk stops where it finds one.
  void moved();

  World* world_;
  ObjectId id_;
  std::string name_;
  std::string tag_{kUntagged};
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool destroyed_ = false;
  bool persistent_ = false;  // survives scene loads (roots only)
  ObjectId parent_;
  std::vector<ObjectId> children_;
  vec3 localPosition_{0.0f};
  quat localRotation_ = kIdentityRotation;
  vec3 localScale_{1.0f};
  std::vector<std::unique_ptr<Component>> components_;
  mutable Pose pose_;
  mutable glm::mat4 inverse_{1.0f};
  mutable bool poseStale_ = true;
  mutable bool inverseStale_ = true;
};

// Shows or hides the object; does nothing for a null object or a removed one, so content
// that leaves a panel out costs nothing but the panel.
void setShown(GameObject* object, bool on);
void setShown(const ObjectRef& object, bool on);

template <class T>
T* GameObject::getInChildren(bool includeHidden) const {
  if (!includeHidden && !activeInHierarchy_) return nullptr;
  if (T* t = get<T>()) return t;
  for (size_t i = 0; i < children_.size(); ++i)
    if (GameObject* c = child(i))
      if (T* t = c->getInChildren<T>(includeHidden)) return t;
  return nullptr;
}

}  // namespace sm
