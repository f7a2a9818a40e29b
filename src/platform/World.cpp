#include "platform/World.h"

#include <algorithm>
#include <set>

#include "platform/Navigation.h"
#include "platform/Physics.h"
#include "platform/Pictures.h"
#include "platform/Pointer.h"
#include "platform/SceneLoad.h"
#include "platform/Ui.h"

namespace sm {

// Scheduled times are compared with a little slack so that a delay of 0.3 s stepped in
// frames of 1/60 s runs on frame 18, not 19, whatever the rounding of the sums.
static constexpr double kTimeSlack = 1e-6;

World::World(const WorldSetup& setup)
    : contentDir_(setup.contentDir),
      log_(setup.log),
      save_(setup.save),
      services_(setup.services),
      screenSize_(setup.screenSize),
      physics_(std::make_unique<Physics>(*this)),
      pictures_(std::make_unique<PictureCatalogue>(setup.contentDir)),
      loadingScreenFile_(setup.loadingScreen) {
  if (!services_) {
    ownServices_ = std::make_unique<HeadlessServices>(*log_);
    services_ = ownServices_.get();
  }
  services_->attach(this);
}

World::~World() {
  // First: what goes below may call a service, which must no longer reach into this world.
  services_->attach(nullptr);
  serviceEvents_.clear();
  abandonSceneLoad();
  // Everything goes, persistent objects too, with their OnDestroy hooks.
  for (ObjectId id : std::vector<ObjectId>(roots_))
    if (GameObject* o = get(id)) destroy(o);
  flushRemovals();
}

// ---- Objects --------------------------------------------------------------------------------

GameObject& World::createObject(std::string name, GameObject* parent) {
  uint32_t index;
  if (!freeSlots_.empty()) {
    index = freeSlots_.back();
    freeSlots_.pop_back();
  } else {
    index = static_cast<uint32_t>(slots_.size());
    slots_.emplace_back();
    generations_.push_back(0);
  }
  ObjectId id{index, generations_[index]};
  slots_[index].reset(new GameObject(*this, id, std::move(name)));
  GameObject& o = *slots_[index];
  byName_[o.name_].push_back(id);
  treeChanged();
  if (!staging_) roots_.push_back(id);  // a staged root joins at the switch
  if (parent) o.setParent(parent, false);
  return o;
}

GameObject* World::get(ObjectId id) const {
  if (id.index >= slots_.size() || generations_[id.index] != id.generation) return nullptr;
  return slots_[id.index].get();
}

static void markDestroyed(GameObject& o) {
  for (size_t i = 0; i < o.childCount(); ++i)
    if (GameObject* c = o.child(i)) markDestroyed(*c);
}

void World::destroy(GameObject* object) {
  if (!object || object->destroyed_) return;
  ++componentsVersion_;
  std::vector<GameObject*> stack{object};
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    o->destroyed_ = true;
    for (auto& c : o->components_) {
      c->destroyed_ = true;
      c->refreshRunnable();
    }
    for (size_t i = 0; i < o->childCount(); ++i)
      if (GameObject* c = o->child(i)) stack.push_back(c);
  }
  pendingRemoval_.push_back(object->id());
}

void World::destroy(Component* component) {
  if (!component || component->destroyed_) return;
  ++componentsVersion_;
  component->destroyed_ = true;
  component->refreshRunnable();
  pendingComponentRemoval_.push_back(component);
}

void World::keepAcrossScenes(GameObject* object) {
  if (!object) return;
  if (object->parent()) object->setParent(nullptr, true);
  object->persistent_ = true;
}

void World::forEachObject(const std::function<void(GameObject&)>& fn) const {
  std::vector<ObjectId> stack(roots_.rbegin(), roots_.rend());
  while (!stack.empty()) {
    ObjectId id = stack.back();
    stack.pop_back();
    GameObject* o = get(id);
    if (!o) continue;
    fn(*o);
    for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it) stack.push_back(*it);
  }
}

uint32_t World::hierarchyOrder(const GameObject& object) const {
  if (orderedVersion_ != treeVersion_) {
    order_.assign(slots_.size(), kNotInScene);
    uint32_t next = 0;
    forEachObject([&](GameObject& o) { order_[o.id().index] = next++; });
    orderedVersion_ = treeVersion_;
  }
  uint32_t i = object.id().index;
  return i < order_.size() ? order_[i] : kNotInScene;
}

template <class Accept>
GameObject* World::firstInOrder(const std::vector<ObjectId>& ids, Accept accept) const {
  GameObject* best = nullptr;
  uint32_t bestOrder = kNotInScene;
  for (ObjectId id : ids) {
    GameObject* o = get(id);
    if (!o || !accept(*o)) continue;
    uint32_t order = hierarchyOrder(*o);
    if (order < bestOrder) {
      best = o;
      bestOrder = order;
    }
  }
  return best;
}

std::vector<GameObject*> World::allInOrder(const std::vector<ObjectId>& ids, bool shownOnly) const {
  std::vector<std::pair<uint32_t, GameObject*>> found;
  for (ObjectId id : ids)
    if (GameObject* o = get(id); o && (!shownOnly || o->activeInHierarchy()))
      if (uint32_t order = hierarchyOrder(*o); order != kNotInScene) found.emplace_back(order, o);
  std::sort(found.begin(), found.end());
  std::vector<GameObject*> out;
  out.reserve(found.size());
  for (auto& f : found) out.push_back(f.second);
  return out;
}

void World::unindex(Index& index, const std::string& key, ObjectId id) {
  auto it = index.find(key);
  if (it == index.end()) return;
  std::erase(it->second, id);
  if (it->second.empty()) index.erase(it);
}

// The untagged are not indexed: a look-up of them walks the tree as lookups used to.
GameObject* World::walkFind(std::string_view key, bool shownOnly, bool byTag) const {
  GameObject* found = nullptr;
  forEachObject([&](GameObject& o) {
    if (!found && (!shownOnly || o.activeInHierarchy()) && (byTag ? o.tag() : o.name()) == key)
      found = &o;
  });
  return found;
}

GameObject* World::findAny(std::string_view nameOrPath) const {
  auto slash = nameOrPath.find('/');
  std::string_view head = nameOrPath.substr(0, slash);
  auto it = byName_.find(head);
  if (it == byName_.end()) return nullptr;
  if (slash == std::string_view::npos)
    return firstInOrder(it->second, [](GameObject&) { return true; });
  std::string_view rest = nameOrPath.substr(slash + 1);
  // A root of that name first; else a path may start below the roots ("Pausescreen/resume"
  // inside a canvas).
  std::vector<GameObject*> heads = allInOrder(it->second, false);
  for (GameObject* h : heads)
    if (!h->parent())
      if (GameObject* found = h->findChild(rest)) return found;
  for (GameObject* h : heads)
    if (GameObject* found = h->findChild(rest)) return found;
  return nullptr;
}

GameObject* World::find(std::string_view nameOrPath) const {
  if (nameOrPath.find('/') != std::string_view::npos) {
    GameObject* o = findAny(nameOrPath);
    return o && o->activeInHierarchy() ? o : nullptr;
  }
  auto it = byName_.find(nameOrPath);
  if (it == byName_.end()) return nullptr;
  return firstInOrder(it->second, [](GameObject& o) { return o.activeInHierarchy(); });
}

GameObject* World::findWithTag(std::string_view tag) const {
  if (tag == kUntagged) return walkFind(tag, true, true);
  auto it = byTag_.find(tag);
  if (it == byTag_.end()) return nullptr;
  return firstInOrder(it->second, [](GameObject& o) { return o.activeInHierarchy(); });
}

std::vector<GameObject*> World::findAllWithTag(std::string_view tag) const {
  if (tag == kUntagged) {
    std::vector<GameObject*> out;
    forEachObject([&](GameObject& o) {
      if (o.activeInHierarchy() && o.tag() == tag) out.push_back(&o);
    });
    return out;
  }
  auto it = byTag_.find(tag);
  if (it == byTag_.end()) return {};
  return allInOrder(it->second, true);
}

// ---- Copies of templates ----------------------------------------------------------------------

namespace {
class CloneRemap : public RefRemap {
 public:
  std::vector<std::pair<ObjectId, GameObject*>> objects;    // original -> copy
  std::vector<std::pair<uint64_t, Component*>> components;  // original serial -> copy
  void object(ObjectRef& ref) override {
    for (auto& [from, to] : objects)
      if (ref.id() == from) {
        ref = ObjectRef(to);
        return;
      }
  }
  void component(ComponentRefBase& ref) override {
    for (auto& [from, to] : components)
      if (ref.serial() == from) {
        ref = ComponentRefBase(to);
        return;
      }
  }
};
}  // namespace

GameObject* World::instantiate(const GameObject& original, vec3 position, quat rotation,
                               GameObject* parent) {
  CloneRemap remap;
  bool wasLoading = loadingContent_;
  loadingContent_ = true;  // awake only once the whole copy exists and points into itself
  std::function<GameObject*(const GameObject&, GameObject*)> copy = [&](const GameObject& from,
                                                                        GameObject* under) {
    GameObject& to = createObject(from.name(), nullptr);
    to.setTag(from.tag_);
    to.activeSelf_ = from.activeSelf_;
    to.localPosition_ = from.localPosition_;
    to.localRotation_ = from.localRotation_;
    to.localScale_ = from.localScale_;
    to.moved();
    if (under) to.setParent(under, false);
    remap.objects.emplace_back(from.id(), &to);
    for (const auto& c : from.components_) {
      if (c->destroyed_) continue;
      std::unique_ptr<Component> dup = c->info().clone(*c);
      dup->object_ = &to;
      dup->serial_ = nextSerial();
      dup->objectShown_ = to.activeInHierarchy_;
      remap.components.emplace_back(c->serial(), dup.get());
      to.components_.push_back(std::move(dup));
      componentAdded(*to.components_.back());  // awake waits: content is loading
    }
    for (ObjectId childId : from.children_)
      if (GameObject* child = get(childId); child && !child->destroyed_) copy(*child, &to);
    return &to;
  };
  GameObject* root = copy(original, nullptr);
  root->setName(root->name_ + "(Clone)");
  // The copy is a new root until placed, so its shown state is its own flag.
  root->activeInHierarchy_ = !root->activeSelf_;
  root->refreshActive(true);
  if (parent) root->setParent(parent, false);
  root->setPosition(position);
  root->setRotation(rotation);
  for (auto& [serial, c] : remap.components)
    for (const FieldInfo& f : c->info().fields)
      if (f.type->remap) f.type->remap(f.address(c), remap);
  loadingContent_ = wasLoading;
  if (!loadingContent_) awakeTree(*root);
  return root;
}

// ---- Lifecycle --------------------------------------------------------------------------------

void World::awake(Component& c) {
  if (c.awoken_ || c.destroyed_ || !c.object_->activeInHierarchy()) return;
  c.awoken_ = true;
  const Hooks& h = c.info().hooks;
  if (h.awake) h.awake(c);
  if (c.destroyed_) return;
  if (c.enabled_ && c.object_->activeInHierarchy() && !c.enableHookRan_) {
    c.enableHookRan_ = true;
    if (h.onEnable) h.onEnable(c);
  }
  pendingStart_.push_back(&c);
}

void World::awakeTree(GameObject& o) {
  if (!o.activeInHierarchy()) return;
  // Index loop: an Awake may add components to its own object.
  for (size_t i = 0; i < o.components_.size(); ++i) awake(*o.components_[i]);
  for (size_t i = 0; i < o.childCount(); ++i)
    if (GameObject* c = o.child(i)) awakeTree(*c);
}

void World::componentAdded(Component& c) {
  ++componentsVersion_;
  if (!staging_) byClass_[&c.info()].push_back(&c);
  if (freeRunSlots_.empty()) {
    c.runSlot_ = static_cast<uint32_t>(runnable_.size());
    runnable_.push_back(0);
  } else {
    c.runSlot_ = freeRunSlots_.back();
    freeRunSlots_.pop_back();
  }
  c.refreshRunnable();
  if (!loadingContent_) awake(c);
}

const std::vector<Component*>& World::componentsOf(const ClassInfo& cls) const {
  static const std::vector<Component*> none;
  auto it = byClass_.find(&cls);
  return it == byClass_.end() ? none : it->second;
}

void World::objectActivated(GameObject& o) {
  if (loadingContent_) return;
  for (size_t i = 0; i < o.components_.size(); ++i) {
    Component& c = *o.components_[i];
    if (!c.awoken_) {
      awake(c);
    } else if (c.enabled_ && !c.destroyed_ && !c.enableHookRan_) {
      c.enableHookRan_ = true;
      if (auto fn = c.info().hooks.onEnable) fn(c);
    }
  }
}

void World::objectDeactivated(GameObject& o) {
  physics_->forget(o.id());
  if (loadingContent_) return;
  for (size_t i = 0; i < o.components_.size(); ++i) {
    Component& c = *o.components_[i];
    if (c.enableHookRan_) {
      c.enableHookRan_ = false;
      if (auto fn = c.info().hooks.onDisable) fn(c);
    }
  }
}

void World::runStarts() {
  if (pendingStart_.empty()) return;
  std::vector<Component*> waiting;
  std::vector<Component*> due;
  due.swap(pendingStart_);
  for (Component* c : due) {
    if (c->destroyed_ || c->started_) continue;
    if (!c->isActiveAndEnabled()) {
      waiting.push_back(c);  // starts when it is first shown and enabled
      continue;
    }
    c->started_ = true;
    const Hooks& h = c->info().hooks;
    if (h.start) h.start(*c);
    if (h.update) update_.push_back({c, h.update, c->runSlot_});
    if (h.lateUpdate) lateUpdate_.push_back({c, h.lateUpdate, c->runSlot_});
    if (h.fixedUpdate) fixedUpdate_.push_back({c, h.fixedUpdate, c->runSlot_});
  }
  // Components awoken during these Starts wait for the next frame, as they would in a
  // frame of their own.
  waiting.insert(waiting.end(), pendingStart_.begin(), pendingStart_.end());
  pendingStart_.swap(waiting);
}

void World::runHook(const HookList& list) const {
  // The list does not grow while it runs: new components join it in runStarts. A hook that
  // removes or hides another component clears its byte, so it is skipped at once.
  // The table is read afresh each time: a hook that adds a component may grow it.
  const size_t n = list.size();
  for (size_t i = 0; i < n; ++i) {
    const HookEntry& e = list[i];
    if (runnable_[e.slot]) e.fn(*e.component);
  }
}

// The frame order. Every frame runs these steps, in this order:
//   D. the delivery point: the outside services' due answers (ads, review), the only place
//      their callbacks run; a screen they open holds the scene from here on;
//   0. a step of the scene load under way, if it was asked for on an earlier frame; its
//      last step swaps the scenes here, so the new scene starts in this same frame;
//   1. start steps: Start of components shown and enabled since the last frame;
//   2. fixed steps (0.02 s each, accumulated from frame time): FixedUpdate, then contacts;
//   3. pointer and button input;
//   4. Update;
//   5. due delayed calls, then routines;
//   6. tweens;
//   7. LateUpdate (cameras follow what moved);
//   8. removals.
// While the scene is held only D, 3 (which reaches only the overlays) and 8 run.
void World::step(float frameSeconds) {
  ++frameCount_;
  const float frame = std::max(0.0f, frameSeconds) * timeScale;
  time_ += frame;
  deltaTime_ = 0.0f;  // the answers come between frames
  serviceEvents_.deliver(time_);
  if (holds_ > 0) {
    keepPointerOnOverlays();
    processPointer();
    input_.backPressed = false;
    input_.pointerDelta = vec2(0.0f);
    flushRemovals();
    return;
  }
  deltaTime_ = frame;
  sceneTime_ += frame;

  if (load_ && frameCount_ > loadAskedFrame_) stepSceneLoad();
  runStarts();

  fixedAccumulator_ += deltaTime_;
  while (fixedAccumulator_ + kTimeSlack >= kFixedStep) {
    fixedAccumulator_ -= kFixedStep;
    runHook(fixedUpdate_);
    physics_->step(kFixedStep);
  }

  processPointer();
  runHook(update_);
  runDelayedCalls();
  runRoutines();
  tweens_.step(*this, deltaTime_);
  runHook(lateUpdate_);
  input_.backPressed = false;
  input_.pointerDelta = vec2(0.0f);

  flushRemovals();
}

// ---- Delayed calls and routines ---------------------------------------------------------------

Component* World::resolve(ObjectId object, uint64_t serial) const {
  GameObject* o = get(object);
  return o ? o->findComponent(serial) : nullptr;
}

void World::invoke(Component& owner, std::string_view op, float seconds) {
  const OpInfo* info = owner.info().findOp(op);
  if (!info || info->argument != OpArgument::None) {
    log_->line("no operation \"" + std::string(op) + "\" on " + owner.info().name + " of \"" +
               owner.gameObject().path() + "\" to run later");
    return;
  }
  delayed_.push_back({owner.gameObject().id(), owner.serial(), std::string(op),
                      sceneTime_ + std::max(0.0f, seconds), delayOrder_++});
}

void World::cancelInvokes(const Component& owner) {
  std::erase_if(delayed_, [&](const DelayedCall& d) { return d.serial == owner.serial(); });
}

bool World::isInvoking(const Component& owner, std::string_view op) const {
  return std::any_of(delayed_.begin(), delayed_.end(), [&](const DelayedCall& d) {
    return d.serial == owner.serial() && d.op == op;
  });
}

bool World::call(Component& target, std::string_view op, const Json& argument) {
  const OpInfo* info = target.info().findOp(op);
  std::string why;
  if (isHeld(target.gameObject())) {
    // A press that reached past the screen over the game, or a tool: the game stands still.
    info = nullptr;
    why = "\"" + std::string(op) + "\" not run while the scene is held";
  } else if (!info) {
    why = "no operation \"" + std::string(op) + "\"";
  } else if (!argumentFits(*info, argument, &why)) {
    info = nullptr;
  }
  if (!info) {
    log_->line(why + " on " + target.info().name + " of \"" + target.gameObject().path() + "\"");
    return false;
  }
  info->call(target, argument);
  return true;
}

void World::runDelayedCalls() {
  std::vector<DelayedCall> due;
  for (auto it = delayed_.begin(); it != delayed_.end();) {
    if (it->due <= sceneTime_ + kTimeSlack) {
      due.push_back(std::move(*it));
      it = delayed_.erase(it);
    } else {
      ++it;
    }
  }
  std::sort(due.begin(), due.end(), [](const DelayedCall& a, const DelayedCall& b) {
    return a.due != b.due ? a.due < b.due : a.order < b.order;
  });
  for (DelayedCall& d : due)
    if (Component* c = resolve(d.object, d.serial)) call(*c, d.op);
}

void World::startRoutine(Component& owner, Routine routine) {
  if (routine.done()) return;
  Routine::Handle h = routine.handle();
  h.resume();  // runs up to its first wait at once
  if (h.done()) return;
  RunningRoutine r{owner.gameObject().id(), owner.serial(), std::move(routine),
                   sceneTime_ + h.promise().wait};
  (steppingRoutines_ ? startedRoutines_ : routines_).push_back(std::move(r));
}

void World::stopRoutines(const Component& owner) {
  std::erase_if(routines_, [&](const RunningRoutine& r) { return r.serial == owner.serial(); });
  std::erase_if(startedRoutines_,
                [&](const RunningRoutine& r) { return r.serial == owner.serial(); });
}

void World::runRoutines() {
  steppingRoutines_ = true;
  for (size_t i = 0; i < routines_.size(); ++i) {
    RunningRoutine& r = routines_[i];
    if (r.routine.done() || !resolve(r.object, r.serial)) {
      r.routine.reset();
      continue;
    }
    auto& promise = r.routine.handle().promise();
    if (promise.until) {
      if (!promise.until()) continue;
      promise.until = nullptr;
    } else if (r.wakeAt > sceneTime_ + kTimeSlack) {
      continue;
    }
    r.routine.handle().resume();
    if (!r.routine.done())
      routines_[i].wakeAt = sceneTime_ + routines_[i].routine.handle().promise().wait;
  }
  steppingRoutines_ = false;
  std::erase_if(routines_, [](const RunningRoutine& r) { return r.routine.done(); });
  for (auto& r : startedRoutines_) routines_.push_back(std::move(r));
  startedRoutines_.clear();
}

// ---- Holding the scene and the services' answers ------------------------------------------

void World::holdScene(bool on) {
  if (on) {
    if (holds_++ > 0) return;
    letGoOfPointer();
    services_->audio().pause(true);
  } else if (holds_ > 0 && --holds_ == 0) {
    services_->audio().pause(false);
  }
}

bool World::onOverlay(const GameObject& object) const {
  for (const ObjectRef& ref : overlays_)
    if (GameObject* root = ref.get(); root && (root == &object || object.isDescendantOf(*root)))
      return true;
  return false;
}

bool World::isHeld(const GameObject& object) const {
  return holds_ > 0 && !onOverlay(object);
}

void World::letGoOfPointer() {
  if (GameObject* j = get(input_.draggedJoystick_))
    if (Joystick* stick = j->get<Joystick>()) stick->drag = vec2(0.0f);
  GameObject* pressed = get(input_.pressedObject_);
  input_.pressedObject_ = {};
  input_.pressedButton_ = {};
  input_.draggedJoystick_ = {};
  // As a finger the phone took away: a drag under way must not stay half done.
  if (!pressed) return;
  for (size_t i = 0; i < pressed->components().size(); ++i) {
    Component* c = pressed->components()[i].get();
    if (auto fn = c->info().hooks.mouseUp; fn && c->isActiveAndEnabled()) fn(*c);
  }
}

void World::keepPointerOnOverlays() {
  std::erase_if(input_.queue_, [&](const PointerEvent& e) {
    if (e.kind != PointerEvent::Kind::Down) return false;
    GameObject* ui = uiElementAt(*this, e.position);
    return !ui || !onOverlay(*ui);
  });
}

GameObject* World::makeOverlay(const std::filesystem::path& relativeFile, std::string* error) {
  std::vector<GameObject*> made;
  if (!instantiateContent(relativeFile, &made, error)) return nullptr;
  if (made.empty()) {
    *error = relativeFile.string() + ": no objects";
    return nullptr;
  }
  std::erase_if(overlays_, [](const ObjectRef& r) { return !r; });
  for (GameObject* o : made) {
    keepAcrossScenes(o);
    overlays_.push_back(ObjectRef(o));
  }
  for (GameObject* o : made) awakeTree(*o);
  return made.front();
}

void World::deliverLater(float seconds, std::function<void()> callback) {
  serviceEvents_.post(seconds > 0 ? time_ + seconds : 0.0, std::move(callback));
}

// ---- Removal ----------------------------------------------------------------------------------

void World::unlinkComponent(Component& c) {
  const Hooks& h = c.info().hooks;
  if (c.enableHookRan_) {
    c.enableHookRan_ = false;
    if (h.onDisable) h.onDisable(c);
  }
  if (c.awoken_ && h.onDestroy) h.onDestroy(c);
  cancelInvokes(c);
  stopRoutines(c);
}

void World::removeNow(GameObject& o) {
  for (size_t i = 0; i < o.children_.size(); ++i)
    if (GameObject* c = get(o.children_[i])) removeNow(*c);
  physics_->forget(o.id());
  tweens_.cancel(o);
  for (auto& c : o.components_) unlinkComponent(*c);
}

void World::flushRemovals() {
  while (!pendingRemoval_.empty() || !pendingComponentRemoval_.empty()) {
    std::vector<Component*> comps;
    comps.swap(pendingComponentRemoval_);
    for (Component* c : comps) unlinkComponent(*c);
    std::vector<ObjectId> objs;
    objs.swap(pendingRemoval_);
    for (ObjectId id : objs)
      if (GameObject* o = get(id)) removeNow(*o);

    auto gone = [](const HookEntry& e) { return e.component->destroyed_; };
    std::erase_if(update_, gone);
    std::erase_if(lateUpdate_, gone);
    std::erase_if(fixedUpdate_, gone);
    std::erase_if(pendingStart_, [](Component* c) { return c->destroyed_; });
    for (auto& [cls, list] : byClass_)
      std::erase_if(list, [](Component* c) { return c->destroyed_; });

    auto release = [&](Component& c) {
      if (c.runSlot_ < runnable_.size()) {
        runnable_[c.runSlot_] = 0;
        freeRunSlots_.push_back(c.runSlot_);
        c.runSlot_ = UINT32_MAX;
      }
    };
    for (Component* c : comps) release(*c);
    for (ObjectId id : objs) {
      std::vector<ObjectId> stack{id};
      while (!stack.empty()) {
        GameObject* g = get(stack.back());
        stack.pop_back();
        if (!g) continue;
        for (auto& c : g->components_) release(*c);
        for (ObjectId k : g->children_) stack.push_back(k);
      }
    }
    for (Component* c : comps) {
      auto& list = c->object_->components_;
      std::erase_if(list, [&](const std::unique_ptr<Component>& p) { return p.get() == c; });
    }
    // Roots go in one pass: a scene of thousands of roots must not cost a scan for each;
    // the indexes too, a list at a time.
    bool rootsGone = false;
    std::set<std::string> goneNames, goneTags;
    if (!objs.empty()) treeChanged();
    ++componentsVersion_;
    for (ObjectId id : objs) {
      GameObject* o = get(id);
      if (!o) continue;
      if (GameObject* p = o->parent())
        std::erase(p->children_, id);
      else
        rootsGone = true;
      std::vector<ObjectId> stack{id};
      while (!stack.empty()) {
        ObjectId cur = stack.back();
        stack.pop_back();
        GameObject* g = get(cur);
        if (!g) continue;
        for (ObjectId c : g->children_) stack.push_back(c);
        goneNames.insert(g->name_);
        if (g->tag_ != kUntagged) goneTags.insert(g->tag_);
        slots_[cur.index].reset();
        ++generations_[cur.index];
        freeSlots_.push_back(cur.index);
      }
    }
    if (rootsGone) std::erase_if(roots_, [&](ObjectId id) { return get(id) == nullptr; });
    auto dead = [&](ObjectId id) { return get(id) == nullptr; };
    for (Index* index : {&byName_, &byTag_})
      for (const std::string& key : index == &byName_ ? goneNames : goneTags)
        if (auto it = index->find(key); it != index->end()) {
          std::erase_if(it->second, dead);
          if (it->second.empty()) index->erase(it);
        }
  }
}

// ---- Scenes -----------------------------------------------------------------------------------

void World::loadScene(std::string_view name) {
  if (load_) {
    // Restarting would send the bar back to empty, and a second press of the same button
    // must not load twice.
    log_->line("scene \"" + std::string(name) + "\" not loaded: \"" + load_->scene() +
               "\" is loading");
    return;
  }
  load_ = std::make_unique<SceneLoad>(*this, std::string(name));
  loadAskedFrame_ = frameCount_;
  log_->line("loading scene \"" + load_->scene() + "\"");
  makeLoadingScreen();
}

const std::string& World::loadingScene() const {
  static const std::string none;
  return load_ ? load_->scene() : none;
}

float World::loadProgress() const {
  return load_ ? load_->progress() : 0.0f;
}

bool World::loadSceneNow(std::string_view name, std::string* error) {
  if (load_) {
    log_->line("loading scene \"" + load_->scene() + "\" given up for \"" + std::string(name) +
               "\"");
    abandonSceneLoad();
  }
  return performSceneLoad(std::string(name), error);
}

void World::stepSceneLoad() {
  if (load_->next() == SceneLoad::Step::Switch) {
    switchScene();
    return;
  }
  const bool checking = load_->next() == SceneLoad::Step::Check;
  std::vector<ObjectId> playing;
  // Content checks look objects up by name, and must find the scene being loaded.
  if (checking) {
    playing = std::exchange(roots_, load_->content()->roots());
    treeChanged();
  }
  const bool wasLoading = loadingContent_;
  loadingContent_ = true;
  staging_ = true;
  std::string error;
  bool ok = load_->runStep(&error);
  staging_ = false;
  loadingContent_ = wasLoading;
  if (checking) {
    roots_ = std::move(playing);
    treeChanged();
  }
  if (!ok) {
    log_->line(error);
    abandonSceneLoad();
  }
}

void World::switchScene() {
  // Between scenes a short wait is no stall: progress a held lock kept pending goes now.
  if (save_->unsaved() > 0) save_->flush(kSceneChangeSaveWaitMs);
  // The load is over before anything of the new scene wakes, so its Awake may load another.
  std::unique_ptr<SceneLoad> load = std::move(load_);
  const ContentLoader& content = *load->content();
  std::vector<ObjectId> old;
  for (ObjectId id : roots_)
    if (GameObject* o = get(id); o && !o->persistent_) old.push_back(id);
  // The old scene goes before the new one wakes, so lookups in Awake see only the new one.
  for (ObjectId id : old) destroy(get(id));
  flushRemovals();
  std::erase_if(delayed_, [&](const DelayedCall& d) { return !resolve(d.object, d.serial); });
  roots_.insert(roots_.end(), content.roots().begin(), content.roots().end());
  treeChanged();
  ++componentsVersion_;
  for (ObjectId id : content.created())
    if (GameObject* o = get(id))
      for (const auto& c : o->components_) byClass_[&c->info()].push_back(c.get());
  sceneName_ = load->scene();
  nav_.reset();
  log_->line("scene \"" + sceneName_ + "\" loaded");
  for (ObjectId id : content.roots())
    if (GameObject* o = get(id)) awakeTree(*o);
}

void World::abandonSceneLoad() {
  if (!load_) return;
  if (ContentLoader* content = load_->content()) content->discard();
  load_.reset();
  flushRemovals();
}

void World::makeLoadingScreen() {
  if (loadingScreen_ || loadingScreenFile_.empty()) return;
  std::vector<GameObject*> made;
  std::string error;
  if (!instantiateContent(loadingScreenFile_, &made, &error) || made.empty()) {
    log_->line("no loading screen: " + (error.empty() ? "the file is empty" : error));
    loadingScreenFile_.clear();  // said once; the loads go on unseen
    return;
  }
  for (GameObject* o : made) keepAcrossScenes(o);
  loadingScreen_ = ObjectRef(made.front());
  for (GameObject* o : made) awakeTree(*o);
}

bool World::performSceneLoad(const std::string& name, std::string* error) {
  std::filesystem::path file;
  if (!sceneFile(name, &file, error)) return false;
  std::vector<ObjectId> old;
  for (ObjectId id : roots_)
    if (GameObject* o = get(id); o && !o->persistent_) old.push_back(id);
  std::vector<GameObject*> fresh;
  if (!instantiateContent(file, &fresh, error)) return false;
  // The old scene goes before the new one wakes, so lookups in Awake see only the new one.
  for (ObjectId id : old) destroy(get(id));
  flushRemovals();
  delayed_.erase(std::remove_if(delayed_.begin(), delayed_.end(),
                                [&](const DelayedCall& d) { return !resolve(d.object, d.serial); }),
                 delayed_.end());
  sceneName_ = name;
  nav_.reset();
  log_->line("scene \"" + name + "\" loaded");
  for (GameObject* o : fresh) awakeTree(*o);
  return true;
}

bool World::addContent(const std::filesystem::path& relativeFile, std::string* error) {
  std::vector<GameObject*> fresh;
  if (!instantiateContent(relativeFile, &fresh, error)) return false;
  if (nav_) nav_->invalidate();  // the new objects may be floor or shelves
  for (GameObject* o : fresh) awakeTree(*o);
  return true;
}

NavSurface& World::navigation() {
  if (!nav_) {
    std::string error;
    nav_ = makeRecastSurface(*this, &error);
    if (!nav_) {
      // A scene without a floor mesh still answers queries on its walkable boxes.
      log_->line(error + "; using the walkable boxes as they are");
      nav_ = makeWalkableBoxSurface(*this);
    }
  }
  return *nav_;
}

void World::setNavigation(std::unique_ptr<NavSurface> surface) {
  nav_ = std::move(surface);
}

}  // namespace sm
