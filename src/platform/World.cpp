#include "platform/World.h"

#include "platform/WorldInternal.h"

#include <algorithm>
#include <set>

#include "platform/JsonText.h"
#include "platform/Navigation.h"
#include "platform/Physics.h"
#include "platform/Pictures.h"
#include "platform/Pointer.h"
#include "platform/Random.h"
#include "platform/SceneLoad.h"
#include "platform/Ui.h"

namespace sm {

// Scheduled times are compared with a little slack so that a delay of 0.3 s stepped in
// frames of 1/60 s runs on frame 18, not 19, whatever the rounding of the sums.
static constexpr double kTimeSlack = 1e-6;

World::Engine::Engine(World& world) : world(world) {}
World::Engine::~Engine() = default;

World::World(const WorldSetup& setup)
    : engine_(std::make_unique<Engine>(*this)),
      contentDir_(setup.contentDir),
      log_(setup.log),
      save_(setup.save),
      services_(setup.services),
      screenSize_(setup.screenSize),
      physics_(std::make_unique<Physics>(*this)),
      random_(std::make_unique<Random>()),
      pictures_(std::make_unique<PictureCatalogue>(setup.contentDir)) {
  engine_->loadingScreenFile = setup.loadingScreen;
  if (!services_) {
    ownServices_ = std::make_unique<HeadlessServices>(*log_);
    services_ = ownServices_.get();
  }
  services_->attach(this);
}

World::~World() {
  // First: what goes below may call a service, which must no longer reach into this world.
  services_->attach(nullptr);
  Engine& e = *engine_;
  e.serviceEvents.clear();
  e.abandonSceneLoad();
  // Everything goes, persistent objects too, with their OnDestroy hooks.
  for (ObjectId id : std::vector<ObjectId>(e.roots))
    if (GameObject* o = get(id)) destroy(o);
  e.flushRemovals();
}

// ---- Objects --------------------------------------------------------------------------------

GameObject& World::createObject(std::string name, GameObject* parent) {
  Engine& e = *engine_;
  uint32_t index;
  if (!e.freeSlots.empty()) {
    index = e.freeSlots.back();
    e.freeSlots.pop_back();
  } else {
    index = static_cast<uint32_t>(e.slots.size());
    e.slots.emplace_back();
    e.generations.push_back(0);
  }
  ObjectId id{index, e.generations[index]};
  e.slots[index].reset(new GameObject(*this, id, std::move(name)));
  GameObject& o = *e.slots[index];
  e.byName[o.name_].push_back(id);
  e.treeChanged();
  if (!e.staging) e.roots.push_back(id);  // a staged root joins at the switch
  if (parent) o.setParent(parent, false);
  return o;
}

const std::vector<ObjectId>& World::roots() const {
  return engine_->roots;
}

GameObject* World::get(ObjectId id) const {
  Engine& e = *engine_;
  if (id.index >= e.slots.size() || e.generations[id.index] != id.generation) return nullptr;
  return e.slots[id.index].get();
}

void World::destroy(GameObject* object) {
  Engine& e = *engine_;
  if (!object || object->destroyed_) return;
  ++e.componentsVersion;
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
  e.pendingRemoval.push_back(object->id());
}

void World::destroy(Component* component) {
  Engine& e = *engine_;
  if (!component || component->destroyed_) return;
  ++e.componentsVersion;
  component->destroyed_ = true;
  component->refreshRunnable();
  e.pendingComponentRemoval.push_back(component);
}

void World::keepAcrossScenes(GameObject* object) {
  if (!object) return;
  if (object->parent()) object->setParent(nullptr, true);
  object->persistent_ = true;
}

void World::forEachObject(const std::function<void(GameObject&)>& fn) const {
  Engine& e = *engine_;
  std::vector<ObjectId> stack(e.roots.rbegin(), e.roots.rend());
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
  Engine& e = *engine_;
  if (e.orderedVersion != e.treeVersion) {
    e.orderBySlot.assign(e.slots.size(), kNotInScene);
    uint32_t next = 0;
    forEachObject([&](GameObject& o) { e.orderBySlot[o.id().index] = next++; });
    e.orderedVersion = e.treeVersion;
  }
  uint32_t i = object.id().index;
  return i < e.orderBySlot.size() ? e.orderBySlot[i] : kNotInScene;
}

uint64_t World::layoutVersion() const {
  return engine_->treeVersion + engine_->componentsVersion;
}

template <class Accept>
GameObject* World::Engine::firstInOrder(const std::vector<ObjectId>& ids, Accept accept) const {
  GameObject* best = nullptr;
  uint32_t bestOrder = kNotInScene;
  for (ObjectId id : ids) {
    GameObject* o = world.get(id);
    if (!o || !accept(*o)) continue;
    uint32_t order = world.hierarchyOrder(*o);
    if (order < bestOrder) {
      best = o;
      bestOrder = order;
    }
  }
  return best;
}

std::vector<GameObject*> World::Engine::allInOrder(const std::vector<ObjectId>& ids,
                                                   bool shownOnly) const {
  std::vector<std::pair<uint32_t, GameObject*>> found;
  for (ObjectId id : ids)
    if (GameObject* o = world.get(id); o && (!shownOnly || o->activeInHierarchy()))
      if (uint32_t order = world.hierarchyOrder(*o); order != kNotInScene)
        found.emplace_back(order, o);
  std::sort(found.begin(), found.end());
  std::vector<GameObject*> out;
  out.reserve(found.size());
  for (auto& f : found) out.push_back(f.second);
  return out;
}

void World::Engine::unindex(Index& index, const std::string& key, ObjectId id) {
  auto it = index.find(key);
  if (it == index.end()) return;
  std::erase(it->second, id);
  if (it->second.empty()) index.erase(it);
}

// The untagged are not indexed: a look-up of them walks the tree as lookups used to.
GameObject* World::Engine::walkFind(std::string_view key, bool shownOnly, bool tags) const {
  GameObject* found = nullptr;
  world.forEachObject([&](GameObject& o) {
    if (!found && (!shownOnly || o.activeInHierarchy()) && (tags ? o.tag() : o.name()) == key)
      found = &o;
  });
  return found;
}

GameObject* World::findAny(std::string_view nameOrPath) const {
  Engine& e = *engine_;
  auto slash = nameOrPath.find('/');
  std::string_view head = nameOrPath.substr(0, slash);
  auto it = e.byName.find(head);
  if (it == e.byName.end()) return nullptr;
  if (slash == std::string_view::npos)
    return e.firstInOrder(it->second, [](GameObject&) { return true; });
  std::string_view rest = nameOrPath.substr(slash + 1);
  // A root of that name first; else a path may start below the roots ("Pausescreen/resume"
  // inside a canvas).
  std::vector<GameObject*> heads = e.allInOrder(it->second, false);
  for (GameObject* h : heads)
    if (!h->parent())
      if (GameObject* found = h->findChild(rest)) return found;
  for (GameObject* h : heads)
    if (GameObject* found = h->findChild(rest)) return found;
  return nullptr;
}

GameObject* World::find(std::string_view nameOrPath) const {
  Engine& e = *engine_;
  if (nameOrPath.find('/') != std::string_view::npos) {
    GameObject* o = findAny(nameOrPath);
    return o && o->activeInHierarchy() ? o : nullptr;
  }
  auto it = e.byName.find(nameOrPath);
  if (it == e.byName.end()) return nullptr;
  return e.firstInOrder(it->second, [](GameObject& o) { return o.activeInHierarchy(); });
}

GameObject* World::findWithTag(std::string_view tag) const {
  Engine& e = *engine_;
  if (tag == kUntagged) return e.walkFind(tag, true, true);
  auto it = e.byTag.find(tag);
  if (it == e.byTag.end()) return nullptr;
  return e.firstInOrder(it->second, [](GameObject& o) { return o.activeInHierarchy(); });
}

std::vector<GameObject*> World::findAllWithTag(std::string_view tag) const {
  Engine& e = *engine_;
  if (tag == kUntagged) {
    std::vector<GameObject*> out;
    forEachObject([&](GameObject& o) {
      if (o.activeInHierarchy() && o.tag() == tag) out.push_back(&o);
    });
    return out;
  }
  auto it = e.byTag.find(tag);
  if (it == e.byTag.end()) return {};
  return e.allInOrder(it->second, true);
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
  Engine& e = *engine_;
  CloneRemap remap;
  bool wasLoading = e.loadingContent;
  e.loadingContent = true;  // awake only once the whole copy exists and points into itself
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
      dup->serial_ = e.nextSerial();
      dup->objectShown_ = to.activeInHierarchy_;
      remap.components.emplace_back(c->serial(), dup.get());
      to.components_.push_back(std::move(dup));
      e.componentAdded(*to.components_.back());  // awake waits: content is loading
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
  e.loadingContent = wasLoading;
  if (!e.loadingContent) e.awakeTree(*root);
  return root;
}

// ---- Lifecycle --------------------------------------------------------------------------------

void World::Engine::awake(Component& c) {
  if (c.awoken_ || c.destroyed_ || !c.object_->activeInHierarchy()) return;
  c.awoken_ = true;
  const Hooks& h = c.info().hooks;
  if (h.awake) h.awake(c);
  if (c.destroyed_) return;
  if (c.enabled_ && c.object_->activeInHierarchy() && !c.enableHookRan_) {
    c.enableHookRan_ = true;
    if (h.onEnable) h.onEnable(c);
  }
  pendingStart.push_back(&c);
  ++startsAdded;
}

void World::Engine::awakeTree(GameObject& o) {
  if (!o.activeInHierarchy()) return;
  // Index loop: an Awake may add components to its own object.
  for (size_t i = 0; i < o.components_.size(); ++i) awake(*o.components_[i]);
  for (size_t i = 0; i < o.childCount(); ++i)
    if (GameObject* c = o.child(i)) awakeTree(*c);
}

void World::Engine::componentAdded(Component& c) {
  ++componentsVersion;
  if (!staging) byClass[&c.info()].push_back(&c);
  if (freeRunSlots.empty()) {
    c.runSlot_ = static_cast<uint32_t>(runnable.size());
    runnable.push_back(0);
  } else {
    c.runSlot_ = freeRunSlots.back();
    freeRunSlots.pop_back();
  }
  c.refreshRunnable();
  if (!loadingContent) awake(c);
}

const std::vector<Component*>& World::componentsOf(const ClassInfo& cls) const {
  Engine& e = *engine_;
  static const std::vector<Component*> none;
  auto it = e.byClass.find(&cls);
  return it == e.byClass.end() ? none : it->second;
}

void World::Engine::objectActivated(GameObject& o) {
  if (loadingContent) return;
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

void World::Engine::objectDeactivated(GameObject& o) {
  world.physics().forget(o.id());
  if (loadingContent) return;
  for (size_t i = 0; i < o.components_.size(); ++i) {
    Component& c = *o.components_[i];
    if (c.enableHookRan_) {
      c.enableHookRan_ = false;
      if (auto fn = c.info().hooks.onDisable) fn(c);
    }
  }
}

void World::Engine::runStarts() {
  if (pendingStart.empty()) return;
  if (shownCount == startsCheckedShown && startsAdded == startsCheckedAdded) return;
  // Taken before the Starts run: what they show or add is looked at next frame.
  startsCheckedShown = shownCount;
  startsCheckedAdded = startsAdded;
  std::vector<Component*> waiting;
  std::vector<Component*> due;
  due.swap(pendingStart);
  for (Component* c : due) {
    if (c->destroyed_ || c->started_) continue;
    if (!c->isActiveAndEnabled()) {
      waiting.push_back(c);  // starts when it is first shown and enabled
      continue;
    }
    c->started_ = true;
    const Hooks& h = c->info().hooks;
    if (h.start) h.start(*c);
    if (h.update) update.push_back({c, h.update, c->runSlot_});
    if (h.lateUpdate) lateUpdate.push_back({c, h.lateUpdate, c->runSlot_});
    if (h.fixedUpdate) fixedUpdate.push_back({c, h.fixedUpdate, c->runSlot_});
  }
  // Components awoken during these Starts wait for the next frame, as they would in a
  // frame of their own.
  waiting.insert(waiting.end(), pendingStart.begin(), pendingStart.end());
  pendingStart.swap(waiting);
}

void World::Engine::runHook(const HookList& list) const {
  // The list does not grow while it runs: new components join it in runStarts. A hook that
  // removes or hides another component clears its byte, so it is skipped at once.
  // The table is read afresh each time: a hook that adds a component may grow it.
  const size_t n = list.size();
  for (size_t i = 0; i < n; ++i) {
    const HookEntry& e = list[i];
    if (runnable[e.slot]) e.fn(*e.component);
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
  Engine& e = *engine_;
  ++frameCount_;
  const float frame = std::max(0.0f, frameSeconds) * timeScale;
  time_ += frame;
  deltaTime_ = 0.0f;  // the answers come between frames
  e.serviceEvents.deliver(time_);
  if (e.holds > 0) {
    e.keepPointerOnOverlays();
    e.processPointer();
    input_.backPressed = false;
    input_.pointerDelta = vec2(0.0f);
    input_.lookDelta = vec2(0.0f);
    e.flushRemovals();
    return;
  }
  deltaTime_ = frame;
  sceneTime_ += frame;

  if (e.load && frameCount_ > e.loadAskedFrame) e.stepSceneLoad();
  e.runStarts();

  e.fixedAccumulator += deltaTime_;
  while (e.fixedAccumulator + kTimeSlack >= kFixedStep) {
    e.fixedAccumulator -= kFixedStep;
    e.runHook(e.fixedUpdate);
    physics_->step(kFixedStep);
  }

  e.processPointer();
  playing = false;
  e.runHook(e.update);
  putAway = false;
  e.runDelayedCalls();
  e.runRoutines();
  tweens_.step(*this, deltaTime_);
  e.runHook(e.lateUpdate);
  input_.backPressed = false;
  input_.pointerDelta = vec2(0.0f);
  input_.lookDelta = vec2(0.0f);

  e.flushRemovals();
}

// ---- Delayed calls and routines ---------------------------------------------------------------

Component* World::Engine::resolve(ObjectId object, uint64_t serial) const {
  GameObject* o = world.get(object);
  return o ? o->findComponent(serial) : nullptr;
}

void World::invoke(Component& owner, std::string_view op, float seconds) {
  Engine& e = *engine_;
  const OpInfo* info = owner.info().findOp(op);
  if (!info || info->argument != OpArgument::None) {
    log_->line("no operation \"" + std::string(op) + "\" on " + owner.info().name + " of \"" +
               owner.gameObject().path() + "\" to run later");
    return;
  }
  e.delayed.push_back({owner.gameObject().id(), owner.serial(), std::string(op), info,
                       sceneTime_ + std::max(0.0f, seconds), e.delayOrder++});
}

void World::cancelInvokes(const Component& owner) {
  Engine& e = *engine_;
  std::erase_if(e.delayed,
                [&](const Engine::DelayedCall& d) { return d.serial == owner.serial(); });
}

bool World::isInvoking(const Component& owner, std::string_view op) const {
  Engine& e = *engine_;
  return std::any_of(e.delayed.begin(), e.delayed.end(), [&](const Engine::DelayedCall& d) {
    return d.serial == owner.serial() && d.op == op;
  });
}

bool World::call(Component& target, std::string_view op) {
  return call(target, op, Json());
}

bool World::call(Component& target, std::string_view op, const Json& argument) {
  return callFound(target, target.info().findOp(op), op, argument);
}

bool World::callFound(Component& target, const OpInfo* info, std::string_view op,
                      const Json& argument) {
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

void World::Engine::runDelayedCalls() {
  // The calls not due stay in their order; one pass, not an erase for each call taken.
  std::vector<DelayedCall> due;
  size_t kept = 0;
  for (size_t i = 0; i < delayed.size(); ++i) {
    if (delayed[i].due <= world.sceneTime_ + kTimeSlack)
      due.push_back(std::move(delayed[i]));
    else if (kept++ != i)
      delayed[kept - 1] = std::move(delayed[i]);
  }
  delayed.erase(delayed.begin() + std::ptrdiff_t(kept), delayed.end());
  std::sort(due.begin(), due.end(), [](const DelayedCall& a, const DelayedCall& b) {
    return a.due != b.due ? a.due < b.due : a.order < b.order;
  });
  for (DelayedCall& d : due)
    if (Component* c = resolve(d.object, d.serial)) world.callFound(*c, d.info, d.op, Json());
}

void World::startRoutine(Component& owner, Routine routine) {
  Engine& e = *engine_;
  if (routine.done()) return;
  Routine::Handle h = routine.handle();
  h.resume();  // runs up to its first wait at once
  if (h.done()) return;
  Engine::RunningRoutine r{owner.gameObject().id(), owner.serial(), std::move(routine),
                           sceneTime_ + h.promise().wait};
  (e.steppingRoutines ? e.startedRoutines : e.routines).push_back(std::move(r));
}

void World::stopRoutines(const Component& owner) {
  Engine& e = *engine_;
  std::erase_if(e.routines,
                [&](const Engine::RunningRoutine& r) { return r.serial == owner.serial(); });
  std::erase_if(e.startedRoutines,
                [&](const Engine::RunningRoutine& r) { return r.serial == owner.serial(); });
}

void World::Engine::runRoutines() {
  steppingRoutines = true;
  for (size_t i = 0; i < routines.size(); ++i) {
    RunningRoutine& r = routines[i];
    if (r.routine.done() || !resolve(r.object, r.serial)) {
      r.routine.reset();
      continue;
    }
    auto& promise = r.routine.handle().promise();
    if (promise.until) {
      if (!promise.until()) continue;
      promise.until = nullptr;
    } else if (r.wakeAt > world.sceneTime_ + kTimeSlack) {
      continue;
    }
    r.routine.handle().resume();
    if (!r.routine.done())
      routines[i].wakeAt = world.sceneTime_ + routines[i].routine.handle().promise().wait;
  }
  steppingRoutines = false;
  std::erase_if(routines, [](const RunningRoutine& r) { return r.routine.done(); });
  for (auto& r : startedRoutines) routines.push_back(std::move(r));
  startedRoutines.clear();
}

// ---- Holding the scene and the services' answers ------------------------------------------

void World::holdScene(bool on) {
  Engine& e = *engine_;
  if (on) {
    if (e.holds++ > 0) return;
    e.letGoOfPointer();
    services_->audio().pause(true);
  } else if (e.holds > 0 && --e.holds == 0) {
    services_->audio().pause(false);
  }
}

bool World::Engine::onOverlay(const GameObject& object) const {
  for (const ObjectRef& ref : overlays)
    if (GameObject* root = ref.get(); root && (root == &object || object.isDescendantOf(*root)))
      return true;
  return false;
}

bool World::sceneHeld() const {
  return engine_->holds > 0;
}

bool World::isHeld(const GameObject& object) const {
  Engine& e = *engine_;
  return e.holds > 0 && !e.onOverlay(object);
}

void World::Engine::keepPointerOnOverlays() {
  std::erase_if(world.input_.queue_, [&](const PointerEvent& e) {
    if (e.kind != PointerEvent::Kind::Down) return false;
    GameObject* ui = uiElementAt(world, e.position);
    return !ui || !onOverlay(*ui);
  });
}

GameObject* World::makeOverlay(const std::filesystem::path& relativeFile, std::string* error) {
  Engine& e = *engine_;
  std::vector<GameObject*> made;
  if (!instantiateContent(relativeFile, &made, error)) return nullptr;
  if (made.empty()) {
    *error = relativeFile.string() + ": no objects";
    return nullptr;
  }
  std::erase_if(e.overlays, [](const ObjectRef& r) { return !r; });
  for (GameObject* o : made) {
    keepAcrossScenes(o);
    e.overlays.push_back(ObjectRef(o));
  }
  for (GameObject* o : made) e.awakeTree(*o);
  return made.front();
}

void World::deliverLater(float seconds, std::function<void()> callback) {
  Engine& e = *engine_;
  e.serviceEvents.post(seconds > 0 ? time_ + seconds : 0.0, std::move(callback));
}

// ---- Removal ----------------------------------------------------------------------------------

void World::Engine::unlinkComponent(Component& c) {
  const Hooks& h = c.info().hooks;
  if (c.enableHookRan_) {
    c.enableHookRan_ = false;
    if (h.onDisable) h.onDisable(c);
  }
  if (c.awoken_ && h.onDestroy) h.onDestroy(c);
  world.cancelInvokes(c);
  world.stopRoutines(c);
}

void World::Engine::removeNow(GameObject& o) {
  for (size_t i = 0; i < o.children_.size(); ++i)
    if (GameObject* c = world.get(o.children_[i])) removeNow(*c);
  world.physics().forget(o.id());
  world.tweens().cancel(o);
  for (auto& c : o.components_) unlinkComponent(*c);
}

void World::Engine::flushRemovals() {
  while (!pendingRemoval.empty() || !pendingComponentRemoval.empty()) {
    std::vector<Component*> comps;
    comps.swap(pendingComponentRemoval);
    for (Component* c : comps) unlinkComponent(*c);
    std::vector<ObjectId> objs;
    objs.swap(pendingRemoval);
    for (ObjectId id : objs)
      if (GameObject* o = world.get(id)) removeNow(*o);

    auto gone = [](const HookEntry& e) { return e.component->destroyed_; };
    std::erase_if(update, gone);
    std::erase_if(lateUpdate, gone);
    std::erase_if(fixedUpdate, gone);
    std::erase_if(pendingStart, [](Component* c) { return c->destroyed_; });
    for (auto& [cls, list] : byClass)
      std::erase_if(list, [](Component* c) { return c->destroyed_; });

    auto release = [&](Component& c) {
      if (c.runSlot_ < runnable.size()) {
        runnable[c.runSlot_] = 0;
        freeRunSlots.push_back(c.runSlot_);
        c.runSlot_ = UINT32_MAX;
      }
    };
    for (Component* c : comps) release(*c);
    for (ObjectId id : objs) {
      std::vector<ObjectId> stack{id};
      while (!stack.empty()) {
        GameObject* g = world.get(stack.back());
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
    ++componentsVersion;
    for (ObjectId id : objs) {
      GameObject* o = world.get(id);
      if (!o) continue;
      if (GameObject* p = o->parent())
        std::erase(p->children_, id);
      else
        rootsGone = true;
      std::vector<ObjectId> stack{id};
      while (!stack.empty()) {
        ObjectId cur = stack.back();
        stack.pop_back();
        GameObject* g = world.get(cur);
        if (!g) continue;
        for (ObjectId c : g->children_) stack.push_back(c);
        goneNames.insert(g->name_);
        if (g->tag_ != kUntagged) goneTags.insert(g->tag_);
        slots[cur.index].reset();
        ++generations[cur.index];
        freeSlots.push_back(cur.index);
      }
    }
    if (rootsGone) std::erase_if(roots, [&](ObjectId id) { return world.get(id) == nullptr; });
    auto dead = [&](ObjectId id) { return world.get(id) == nullptr; };
    for (Index* index : {&byName, &byTag})
      for (const std::string& key : index == &byName ? goneNames : goneTags)
        if (auto it = index->find(key); it != index->end()) {
          std::erase_if(it->second, dead);
          if (it->second.empty()) index->erase(it);
        }
  }
}

// ---- Scenes -----------------------------------------------------------------------------------

void World::loadScene(std::string_view name) {
  Engine& e = *engine_;
  if (e.holds > 0) {
    // Whatever asks, the player is looking at an ad or the review sheet: a load asked now
    // would take them elsewhere the moment it closes.
    log_->line("scene \"" + std::string(name) + "\" not loaded: the scene is held");
    return;
  }
  if (e.load) {
    // Restarting would send the bar back to empty, and a second press of the same button
    // must not load twice.
    log_->line("scene \"" + std::string(name) + "\" not loaded: \"" + e.load->scene() +
               "\" is loading");
    return;
  }
  e.load = std::make_unique<SceneLoad>(*this, std::string(name));
  e.loadAskedFrame = frameCount_;
  log_->line("loading scene \"" + e.load->scene() + "\"");
  e.makeLoadingScreen();
}

bool World::isLoading() const {
  return engine_->load != nullptr;
}

const std::string& World::loadingScene() const {
  Engine& e = *engine_;
  static const std::string none;
  return e.load ? e.load->scene() : none;
}

float World::loadProgress() const {
  Engine& e = *engine_;
  return e.load ? e.load->progress() : 0.0f;
}

bool World::loadSceneNow(std::string_view name, std::string* error) {
  Engine& e = *engine_;
  if (e.load) {
    log_->line("loading scene \"" + e.load->scene() + "\" given up for \"" + std::string(name) +
               "\"");
    e.abandonSceneLoad();
  }
  return e.performSceneLoad(std::string(name), error);
}

void World::Engine::stepSceneLoad() {
  if (load->next() == SceneLoad::Step::Switch) {
    switchScene();
    return;
  }
  const bool checking = load->next() == SceneLoad::Step::Check;
  std::vector<ObjectId> playing;
  // Content checks look objects up by name, and must find the scene being loaded.
  if (checking) {
    playing = std::exchange(roots, load->content()->roots());
    treeChanged();
  }
  const bool wasLoading = loadingContent;
  loadingContent = true;
  staging = true;
  std::string error;
  bool ok = load->runStep(&error);
  staging = false;
  loadingContent = wasLoading;
  if (checking) {
    roots = std::move(playing);
    treeChanged();
  }
  if (!ok) {
    world.log().line(error);
    abandonSceneLoad();
  }
}

void World::Engine::switchScene() {
  // Between scenes a short wait is no stall: progress a held lock kept pending goes now.
  if (world.prefs().unsaved() > 0) world.prefs().flush(kSceneChangeSaveWaitMs);
  // The load is over before anything of the new scene wakes, so its Awake may load another.
  std::unique_ptr<SceneLoad> loaded = std::move(load);
  const ContentLoader& content = *loaded->content();
  std::vector<ObjectId> old;
  for (ObjectId id : roots)
    if (GameObject* o = world.get(id); o && !o->persistent_) old.push_back(id);
  // The old scene goes before the new one wakes, so lookups in Awake see only the new one.
  for (ObjectId id : old) world.destroy(world.get(id));
  flushRemovals();
  std::erase_if(delayed, [&](const DelayedCall& d) { return !resolve(d.object, d.serial); });
  roots.insert(roots.end(), content.roots().begin(), content.roots().end());
  treeChanged();
  ++componentsVersion;
  for (ObjectId id : content.created())
    if (GameObject* o = world.get(id))
      for (const auto& c : o->components_) byClass[&c->info()].push_back(c.get());
  world.sceneName_ = loaded->scene();
  nav.reset();
  world.log().line("scene \"" + world.sceneName_ + "\" loaded");
  for (ObjectId id : content.roots())
    if (GameObject* o = world.get(id)) awakeTree(*o);
}

void World::Engine::abandonSceneLoad() {
  if (!load) return;
  if (ContentLoader* content = load->content()) content->discard();
  load.reset();
  flushRemovals();
}

void World::Engine::makeLoadingScreen() {
  if (loadingScreen || loadingScreenFile.empty()) return;
  std::vector<GameObject*> made;
  std::string error;
  if (!world.instantiateContent(loadingScreenFile, &made, &error) || made.empty()) {
    world.log().line("no loading screen: " + (error.empty() ? "the file is empty" : error));
    loadingScreenFile.clear();  // said once; the loads go on unseen
    return;
  }
  for (GameObject* o : made) world.keepAcrossScenes(o);
  loadingScreen = ObjectRef(made.front());
  for (GameObject* o : made) awakeTree(*o);
}

bool World::Engine::performSceneLoad(const std::string& name, std::string* error) {
  std::filesystem::path file;
  if (!world.sceneFile(name, &file, error)) return false;
  std::vector<ObjectId> old;
  for (ObjectId id : roots)
    if (GameObject* o = world.get(id); o && !o->persistent_) old.push_back(id);
  std::vector<GameObject*> fresh;
  if (!world.instantiateContent(file, &fresh, error)) return false;
  // The old scene goes before the new one wakes, so lookups in Awake see only the new one.
  for (ObjectId id : old) world.destroy(world.get(id));
  flushRemovals();
  delayed.erase(std::remove_if(delayed.begin(), delayed.end(),
                               [&](const DelayedCall& d) { return !resolve(d.object, d.serial); }),
                delayed.end());
  world.sceneName_ = name;
  nav.reset();
  world.log().line("scene \"" + name + "\" loaded");
  for (GameObject* o : fresh) awakeTree(*o);
  return true;
}

bool World::addContent(const std::filesystem::path& relativeFile, std::string* error) {
  Engine& e = *engine_;
  std::vector<GameObject*> fresh;
  if (!instantiateContent(relativeFile, &fresh, error)) return false;
  if (e.nav) e.nav->invalidate();  // the new objects may be floor or shelves
  for (GameObject* o : fresh) e.awakeTree(*o);
  return true;
}

NavSurface& World::navigation() {
  Engine& e = *engine_;
  if (!e.nav) {
    std::string error;
    e.nav = makeRecastSurface(*this, &error);
    if (!e.nav) {
      // A scene without a floor mesh still answers queries on its walkable boxes.
      log_->line(error + "; using the walkable boxes as they are");
      e.nav = makeWalkableBoxSurface(*this);
    }
  }
  return *e.nav;
}

void World::setNavigation(std::unique_ptr<NavSurface> surface) {
  Engine& e = *engine_;
  e.nav = std::move(surface);
}

}  // namespace sm
