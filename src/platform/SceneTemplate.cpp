/*
 * Captures a finished load as a template that belongs to no world, and makes new objects and
 * components from it. Capturing walks the objects in the order made, then the components in the
 * order added, turning handles and serials into indexes and giving up with null when something
 * can't be expressed that way. Going back, objects come first, then components as clones, and
 * references are pointed into the new copy last, since they may name anything in it. Finished
 * templates sit in one cache shared by every caller in the process.
 */
#include "platform/SceneTemplate.h"

#include <unordered_map>

#include "platform/GameObject.h"
#include "platform/KeptCache.h"
#include "platform/World.h"
#include "platform/WorldInternal.h"

namespace sm {

namespace {
// Templates kept across loads and worlds, like the parsed documents they come from; bounded
// by the objects and components they hold (the store is some 6000).
using Kept = std::shared_ptr<const SceneTemplate>;
// The limit counts objects plus parts, the same size keepTemplate() passes in, so a template of
// 300 objects and 500 parts takes 800 of the 24000.
KeptCache<Kept>& keptTemplates() {
  static KeptCache<Kept> kept(24000);
  return kept;
}

// Index in the high half, generation in the low: index 3, generation 2 gives 0x0000000300000002.
// Two handles that share an index but differ in generation stay different keys.
uint64_t keyOf(ObjectId id) {
  return (uint64_t(id.index) << 32) | id.generation;
}
}  // namespace

std::shared_ptr<const SceneTemplate> keptTemplate(const std::string& key) {
  return keptTemplates().find(key, [](const Kept& kept) { return kept; });
}

void keepTemplate(const std::string& key, std::shared_ptr<const SceneTemplate> made) {
  // Taken before the call below, because `made` is moved from in that call's arguments and their
  // order of evaluation isn't fixed.
  const size_t size = made->objects.size() + made->parts.size();
  keptTemplates().keep(key, std::move(made), size);
}

void forgetTemplates() {
  keptTemplates().clear();
}

// Returns null, leaving the world as it was, if an object is gone, a parent or root isn't among
// `created`, the component counts differ, or a reference leads outside the content.
std::shared_ptr<SceneTemplate> World::Engine::captureTemplate(
    const std::vector<ObjectId>& created, const std::vector<ObjectId>& roots,
    const std::vector<std::pair<Component*, uint32_t>>& added) const {
  auto t = std::make_shared<SceneTemplate>();
  std::unordered_map<uint64_t, uint32_t> objectAt;
  objectAt.reserve(created.size());
  t->objects.reserve(created.size());
  size_t components = 0;
  for (ObjectId id : created) {
    const GameObject* o = world.get(id);
    if (!o) return nullptr;
    SceneTemplate::Object& to = t->objects.emplace_back();
    to.name = o->name_;
    to.tag = o->tag_;
    to.active = o->activeSelf_;
    to.kept = o->persistent_;
    to.position = o->localPosition_;
    to.rotation = o->localRotation_;
    to.scale = o->localScale_;
    if (o->parent_.valid()) {
      auto up = objectAt.find(keyOf(o->parent_));
      // An object is entered in the map only after its own parent was looked up, so a parent found
      // here has a smaller index. Making the objects in index order therefore has each parent
      // ready in time.
      if (up == objectAt.end()) return nullptr;
      to.parent = up->second;
    }
    objectAt.emplace(keyOf(id), uint32_t(t->objects.size() - 1));
    components += o->components_.size();
  }
  // The objects must hold as many components as the loader recorded adding; otherwise the template
  // would lack some or hold extra ones.
  if (components != added.size()) return nullptr;
  for (ObjectId id : roots) {
    auto it = objectAt.find(keyOf(id));
    if (it == objectAt.end()) return nullptr;
    t->roots.push_back(it->second);
  }
  std::unordered_map<uint64_t, uint32_t> partAt;  // by serial
  partAt.reserve(added.size());
  for (size_t i = 0; i < added.size(); ++i) partAt.emplace(added[i].first->serial_, uint32_t(i));

  // A copy's references become indexes: a null world and the object's index, or the part's
  // index plus one as the serial. Anything else it refers to leaves the load uncopied.
  struct ToIndexes : RefRemap {
    const World* world = nullptr;
    const std::unordered_map<uint64_t, uint32_t>* objects = nullptr;
    const std::unordered_map<uint64_t, uint32_t>* parts = nullptr;
    bool refers = false, outside = false;
    void object(ObjectRef& ref) override {
      // A reference with no world is left as it is and doesn't count as referring to anything.
      if (!ref.world_) return;
      auto it = objects->find(keyOf(ref.id_));
      if (ref.world_ != world || it == objects->end()) {
        outside = true;
        return;
      }
      ref.world_ = nullptr;
      ref.id_ = ObjectId{it->second, 0};
      refers = true;
    }
    void component(ComponentRefBase& ref) override {
      if (!ref.world_) return;
      auto it = parts->find(ref.serial_);
      if (ref.world_ != world || it == parts->end()) {
        outside = true;
        return;
      }
      ref.world_ = nullptr;
      ref.id_ = ObjectId{};
      // Plus one keeps serial 0 free to mean no reference: part 4 is stored as 5, and
      // pointIntoCopy() takes the one off again.
      ref.serial_ = uint64_t(it->second) + 1;
      refers = true;
    }
  } toIndexes;
  toIndexes.world = &world;
  toIndexes.objects = &objectAt;
  toIndexes.parts = &partAt;
  t->parts.reserve(added.size());
  for (const auto& [c, madeBefore] : added) {
    SceneTemplate::Part& p = t->parts.emplace_back();
    auto at = objectAt.find(keyOf(c->object_->id_));
    if (at == objectAt.end()) return nullptr;
    p.object = at->second;
    p.madeBefore = madeBefore;
    // The clone is what gets rewritten below; the live component keeps its real references.
    p.copy = c->info().clone(*c);
    toIndexes.refers = false;
    for (const FieldInfo& f : c->info().fields)
      if (f.type->remap) f.type->remap(f.address(p.copy.get()), toIndexes);
    if (toIndexes.outside) return nullptr;
    p.refers = toIndexes.refers;
  }
  return t;
}

GameObject& World::Engine::makeFromTemplate(const SceneTemplate& t, size_t index,
                                            GameObject* parent) {
  const SceneTemplate::Object& from = t.objects[index];
  GameObject& o = world.createObject(from.name, parent);
  if (from.tag != kUntagged) o.setTag(from.tag);
  // As they were read, not set through the setters: a rotation normalised again could move
  // in its last bit.
  o.localPosition_ = from.position;
  o.localRotation_ = from.rotation;
  o.localScale_ = from.scale;
  // The three writes above go past the setters, so the object is told of its new placement here,
  // once for all of them.
  o.moved();
  if (!from.active) o.setActive(false);  // no hooks run while content loads
  if (from.kept) world.keepAcrossScenes(&o);
  return o;
}

// Clones again, so the template's own copy stays untouched for the next load. The new component
// gets its own serial and its owner's current active state before componentAdded() sees it. `made`
// stays good after the move, since only the owning pointer moves into the object's list.
Component& World::Engine::addFromTemplate(GameObject& object, const Component& copy) {
  std::unique_ptr<Component> c = copy.info().clone(copy);
  Component& made = *c;
  made.object_ = &object;
  made.serial_ = nextSerial();
  made.objectShown_ = object.activeInHierarchy_;
  object.components_.push_back(std::move(c));
  componentAdded(made);
  return made;
}

// Call this once all objects and parts of the copy exist: an index past the end of either list
// becomes a null reference, and that can't be mended later because the index is lost.
void pointIntoCopy(Component& copy, const std::vector<GameObject*>& objects,
                   const std::vector<Component*>& parts) {
  struct FromIndexes : RefRemap {
    const std::vector<GameObject*>* objects = nullptr;
    const std::vector<Component*>* parts = nullptr;
    void object(ObjectRef& ref) override {
      if (ref.world() || !ref.id().valid()) return;
      const uint32_t i = ref.id().index;
      ref = ObjectRef(i < objects->size() ? (*objects)[i] : nullptr);
    }
    void component(ComponentRefBase& ref) override {
      // Serial 0 refers to nothing, and a reference that already finds an object isn't an index,
      // so both are left alone.
      if (ref.serial() == 0 || ref.object()) return;
      const uint64_t i = ref.serial() - 1;
      ref = ComponentRefBase(i < parts->size() ? (*parts)[i] : nullptr);
    }
  } fromIndexes;
  fromIndexes.objects = &objects;
  fromIndexes.parts = &parts;
  for (const FieldInfo& f : copy.info().fields)
    if (f.type->remap) f.type->remap(f.address(&copy), fromIndexes);
}

}  // namespace sm
