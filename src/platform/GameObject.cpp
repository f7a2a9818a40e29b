/*
 * Keeps a scene object's name and tag indexes, its place in the tree, its shown state and its
 * world pose in step as they change. Parents and children are linked by ids looked up in the
 * world. Shown state is pushed down at once through refreshActive, while poses are lazy: moved
 * marks a subtree stale, and the next read goes through pose to refreshPose, which brings the
 * ancestors up to date first. setParent touches all of these, so the order of its steps matters.
 */
#include "platform/GameObject.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/World.h"
#include "platform/WorldInternal.h"

namespace sm {

// Sizes the string first, filled with slashes, then writes the names from the back: for Home under
// Canvas the length is 11, Home goes in at 7 and Canvas at 0, leaving the slash at 6.
std::string GameObject::path() const {
  size_t length = name_.size();
  for (const GameObject* o = parent(); o; o = o->parent()) length += o->name_.size() + 1;
  std::string p(length, '/');
  size_t end = length;
  for (const GameObject* o = this; o; o = o->parent()) {
    end -= o->name_.size();
    p.replace(end, o->name_.size(), o->name_);
    if (end > 0) --end;  // over the slash
  }
  return p;
}

void GameObject::setName(std::string n) {
  if (n == name_) return;
  World::Engine& e = world_->engine();
  // The old entry is removed while name_ still holds its key.
  e.unindex(e.byName, name_, id_);
  name_ = std::move(n);
  e.byName[name_].push_back(id_);
}

void GameObject::setTag(std::string t) {
  if (t == tag_) return;
  World::Engine& e = world_->engine();
  // Untagged objects are kept out of the index, so both the removal and the insertion test for it.
  if (tag_ != kUntagged) e.unindex(e.byTag, tag_, id_);
  tag_ = std::move(t);
  if (tag_ != kUntagged) e.byTag[tag_].push_back(id_);
}

GameObject* GameObject::parent() const {
  return world_->get(parent_);
}

GameObject* GameObject::child(size_t i) const {
  return i < children_.size() ? world_->get(children_[i]) : nullptr;
}

GameObject* GameObject::findChild(std::string_view nameOrPath) const {
  std::string_view head = nameOrPath, rest;
  if (auto slash = nameOrPath.find('/'); slash != std::string_view::npos) {
    head = nameOrPath.substr(0, slash);
    rest = nameOrPath.substr(slash + 1);
  }
  for (ObjectId id : children_) {
    GameObject* c = world_->get(id);
    if (c && c->name_ == head) {
      if (rest.empty()) return c;
      // A failed descent goes on to the next sibling: with two children named A, "A/B" is found
      // even if only the second has a B.
      if (GameObject* deeper = c->findChild(rest)) return deeper;
    }
  }
  return nullptr;
}

bool GameObject::isDescendantOf(const GameObject& ancestor) const {
  for (GameObject* o = parent(); o; o = o->parent())
    if (o == &ancestor) return true;
  return false;
}

void setShown(GameObject* object, bool on) {
  if (object) object->setActive(on);
}

void setShown(const ObjectRef& object, bool on) {
  setShown(object.get(), on);
}

void GameObject::setActive(bool on) {
  if (activeSelf_ == on) return;
  activeSelf_ = on;
  GameObject* p = parent();
  refreshActive(p ? p->activeInHierarchy_ : true);
}

void GameObject::refreshActive(bool parentActive) {
  bool now = activeSelf_ && parentActive;
  // Children depend on this object only through this value, so when it is unchanged nothing below
  // needs a visit.
  if (now == activeInHierarchy_) return;
  activeInHierarchy_ = now;
  for (auto& c : components_) {
    c->objectShown_ = now;
    c->refreshRunnable();
  }
  if (now)
    world_->engine().objectActivated(*this);
  else
    world_->engine().objectDeactivated(*this);
  for (ObjectId id : children_)
    if (GameObject* c = world_->get(id)) c->refreshActive(now);
}

void GameObject::setParent(GameObject* newParent, bool keepWorldPose) {
  if (newParent == parent()) return;
  if (newParent && (newParent == this || newParent->isDescendantOf(*this))) {
    world_->log().line("cannot put \"" + path() + "\" under its own child \"" + newParent->path() +
                       "\"");
    return;
  }
  // Read before relinking, since the world pose comes from the old parent's chain.
  vec3 pos = position();
  quat rot = rotation();
  vec3 scale = lossyScale();
  world_->engine().treeChanged();
  if (GameObject* old = parent()) {
    std::erase(old->children_, id_);
  } else {
    std::erase(world_->engine().roots, id_);
  }
  if (newParent) {
    parent_ = newParent->id_;
    newParent->children_.push_back(id_);
    persistent_ = false;
  } else {
    parent_ = ObjectId{};
    world_->engine().roots.push_back(id_);
  }
  moved();
  if (keepWorldPose) {
    setPosition(pos);
    setRotation(rot);
    vec3 ps = newParent ? newParent->lossyScale() : vec3(1.0f);
    // A world scale of 2 under a parent scale of 4 gives a local 0.5. A zero parent axis cannot be
    // divided by, so there the world value becomes the local one.
    localScale_ = vec3(ps.x != 0 ? scale.x / ps.x : scale.x, ps.y != 0 ? scale.y / ps.y : scale.y,
                       ps.z != 0 ? scale.z / ps.z : scale.z);
    moved();
  }
  refreshActive(newParent ? newParent->activeInHierarchy_ : true);
}

// The same products, in the same order, as working the chain out from the root each time:
// a cached pose equals a fresh one to the last bit.
void GameObject::refreshPose() const {
  // One counter serves all objects and is raised before use, so a worked-out pose does not carry
  // 0, the stamp a new Pose starts with.
  static uint64_t stamps = 0;
  glm::mat4 m = glm::translate(glm::mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                glm::scale(glm::mat4(1.0f), localScale_);
  if (GameObject* p = parent()) {
    // Refreshing upward first means a fresh pose does not sit under a stale one, which is what
    // lets moved stop early.
    const Pose& up = p->pose();
    pose_.matrix = up.matrix * m;
    pose_.position = vec3(up.matrix * vec4(localPosition_, 1.0f));
    pose_.rotation = glm::normalize(up.rotation * localRotation_);
    pose_.scale = up.scale * localScale_;
  } else {
    pose_.matrix = m;
    pose_.position = localPosition_;
    pose_.rotation = localRotation_;
    pose_.scale = localScale_;
  }
  pose_.stamp = ++stamps;
  poseStale_ = false;
  inverseStale_ = true;
}

void GameObject::moved() {
  if (poseStale_) return;
  poseStale_ = true;
  for (ObjectId id : children_)
    if (GameObject* c = world_->get(id)) c->moved();
}

void GameObject::setPosition(vec3 world) {
  if (GameObject* p = parent())
    localPosition_ = p->inverseTransformPoint(world);
  else
    localPosition_ = world;
  moved();
}

void GameObject::setRotation(quat world) {
  if (GameObject* p = parent())
    localRotation_ = glm::normalize(glm::inverse(p->rotation()) * world);
  else
    localRotation_ = glm::normalize(world);
  moved();
}

void GameObject::lookAt(vec3 target, vec3 up) {
  vec3 d = target - position();
  // A target within about 1e-6 units gives no usable direction, so the rotation is left as it was.
  if (glm::dot(d, d) < 1e-12f) return;
  setRotation(lookRotation(d, up));
}

vec3 GameObject::transformPoint(vec3 local) const {
  return vec3(localToWorld() * vec4(local, 1.0f));
}

vec3 GameObject::inverseTransformPoint(vec3 world) const {
  // Must come before the test below: working out a stale pose also marks the inverse stale.
  const Pose& p = pose();
  if (inverseStale_) {
    inverse_ = glm::inverse(p.matrix);
    inverseStale_ = false;
  }
  return vec3(inverse_ * vec4(world, 1.0f));
}

Component* GameObject::addComponent(const ClassInfo& cls) {
  std::unique_ptr<Component> c = cls.create();
  Component* raw = c.get();
  // These are set before componentAdded, since the component's Awake may run there and needs its
  // object.
  raw->object_ = this;
  raw->serial_ = world_->engine().nextSerial();
  raw->objectShown_ = activeInHierarchy_;
  components_.push_back(std::move(c));
  world_->engine().componentAdded(*raw);
  return raw;
}

Component* GameObject::get(std::string_view className) const {
  for (const auto& c : components_)
    if (!c->destroyed_ && c->info().name == className) return c.get();
  return nullptr;
}

Component* GameObject::findComponent(uint64_t serial) const {
  for (const auto& c : components_)
    if (c->serial_ == serial && !c->destroyed_) return c.get();
  return nullptr;
}

}  // namespace sm
