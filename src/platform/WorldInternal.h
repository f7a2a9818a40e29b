// The engine's side of World: the object slots, the indexes, the hook lists the frame runs,
// the delayed calls and routines, the removal queues and the scene load under way. Only the
// engine's own files (src/platform) and the executable include this; behaviours go through
// World.h.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/Routine.h"
#include "platform/ServiceEvents.h"
#include "platform/World.h"

namespace sm {

class SceneLoad;
struct SceneTemplate;

class World::Engine {
 public:
  explicit Engine(World& world);
  ~Engine();

  // ---- Used by GameObject and Component as objects and components come and go ----
  void componentAdded(Component& c);      // indexes it; awake at once unless content is loading
  void objectActivated(GameObject& o);    // Awake / OnEnable of its components
  void objectDeactivated(GameObject& o);  // OnDisable of its components
  uint64_t nextSerial() { return ++serialCounter; }
  // A component's byte in the runnable table (UINT32_MAX for none) and what it holds: a
  // byte to read instead of the component and its object, for a scan over many of them.
  static uint32_t runSlotOf(const Component& c) { return c.runSlot_; }
  bool runnableAt(uint32_t slot) const { return slot < runnable.size() && runnable[slot]; }
  // Whether the frame runs the hooks of the component in that slot.
  void setRunnable(uint32_t slot, bool on) {
    if (slot < runnable.size()) runnable[slot] = on;
    if (on) ++shownCount;  // a component waiting for its Start may have it now
  }
  void treeChanged() { ++treeVersion; }  // after any change of parents or roots

  // Lookups by name and tag go through indexes of every object, kept as objects are made,
  // renamed, retagged and removed; hierarchy order among the candidates comes from a
  // numbering of the tree, made again only after the tree has changed.
  struct TextHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
  };
  using Index = std::unordered_map<std::string, std::vector<ObjectId>, TextHash, std::equal_to<>>;
  void unindex(Index& index, const std::string& key, ObjectId id);  // drops the key once empty
  Index byName;
  Index byTag;  // not "Untagged": nearly every object is, and nothing looks them up by it
  std::vector<ObjectId> roots;

  // ---- The steps of the frame (World::step runs them in order) ----
  void runStarts();
  struct HookEntry {
    Component* component;
    void (*fn)(Component&);
    uint32_t slot;
  };
  // Entries of removed components are skipped, then compacted at the end of the frame.
  using HookList = std::vector<HookEntry>;
  void runHook(const HookList& list) const;
  void runDelayedCalls();
  void runRoutines();
  void processPointer();         // the pointers' queued events to the components hit
  void keepPointerOnOverlays();  // while held: presses that would land below are dropped
  void stepSceneLoad();
  void flushRemovals();  // what was destroyed this frame goes, with its hooks

  // ---- Scene templates (SceneTemplate.cpp) ----
  // The objects `created` (in the order made; `roots` among them) and the components
  // `added` (in the order added, each with the count of objects made before it) copied out
  // of the world, references as indexes; null if a reference leads outside them.
  std::shared_ptr<SceneTemplate> captureTemplate(
      const std::vector<ObjectId>& created, const std::vector<ObjectId>& roots,
      const std::vector<std::pair<Component*, uint32_t>>& added) const;
  // Object `index` of the template made under `parent`, as the loader left it.
  GameObject& makeFromTemplate(const SceneTemplate& t, size_t index, GameObject* parent);
  // A copy of a part added to `object`, as the loader adds a component.
  Component& addFromTemplate(GameObject& object, const Component& copy);

 private:
  friend class World;
  struct DelayedCall {
    ObjectId object;
    uint64_t serial;
    std::string op;
    const OpInfo* info;  // found when the call was made: the component's class never changes
    double due;
    uint64_t order;
  };
  struct RunningRoutine {
    ObjectId object;
    uint64_t serial;
    Routine routine;
    double wakeAt;
  };

  void awake(Component& c);
  void awakeTree(GameObject& o);
  void letGoOfPointer();             // every pointer's press (the scene is held)
  void letGoOfPointer(int pointer);  // one pointer's press, its good told it was let go
  void pressPointer(int pointer);    // what is under a pointer just down takes it
  // A pointer's lift: a click (unless `click` is false: a cancel), a release, a finger gone.
  void liftPointer(int pointer, bool click);
  void letGoOfPointerBelowPanel();  // a press under way that a holding panel came over
  bool onOverlay(const GameObject& object) const;
  void removeNow(GameObject& o);
  void unlinkComponent(Component& c);
  bool performSceneLoad(const std::string& name, std::string* error);
  void switchScene();
  void abandonSceneLoad();
  void makeLoadingScreen();
  Component* resolve(ObjectId object, uint64_t serial) const;
  // The first in hierarchy order of `ids` that `accept` takes; null if none is in the scene.
  template <class Accept>
  GameObject* firstInOrder(const std::vector<ObjectId>& ids, Accept accept) const;
  std::vector<GameObject*> allInOrder(const std::vector<ObjectId>& ids, bool shownOnly) const;
  GameObject* walkFind(std::string_view name, bool shownOnly, bool tags) const;

  World& world;
  std::vector<std::unique_ptr<GameObject>> slots;
  std::vector<uint32_t> generations;
  std::vector<uint32_t> freeSlots;
  std::vector<ObjectId> pendingRemoval;
  std::vector<Component*> pendingComponentRemoval;
  std::vector<Component*> pendingStart;
  // Components waiting for their Start are looked at again only after one was added or any
  // component was shown or enabled: a store keeps hundreds of hidden ones waiting.
  uint64_t shownCount = 0, startsAdded = 0;
  uint64_t startsCheckedShown = ~uint64_t(0), startsCheckedAdded = ~uint64_t(0);
  std::unordered_map<const ClassInfo*, std::vector<Component*>> byClass;
  // One byte a component: enabled, on a shown object and not removed. The frame loop reads
  // this dense table instead of each component, so idle behaviours cost a byte, not a cache
  // line.
  std::vector<uint8_t> runnable;
  std::vector<uint32_t> freeRunSlots;
  HookList update;
  HookList lateUpdate;
  HookList fixedUpdate;
  std::vector<DelayedCall> delayed;
  std::vector<RunningRoutine> routines;
  std::vector<RunningRoutine> startedRoutines;  // started while routines were stepping
  bool steppingRoutines = false;
  bool loadingContent = false;  // awake waits until every loaded field is set
  // While a background load builds: new roots stay out of roots and new components out of
  // byClass, so the scene that plays on neither finds nor draws them.
  bool staging = false;
  uint64_t delayOrder = 0;
  uint64_t serialCounter = 0;
  uint64_t treeVersion = 1;
  uint64_t componentsVersion = 0;
  mutable uint64_t orderedVersion = 0;
  mutable std::vector<uint32_t> orderBySlot;  // hierarchy order, kNotInScene if none

  std::unique_ptr<NavSurface> nav;
  std::unique_ptr<SceneLoad> load;
  uint64_t loadAskedFrame = 0;
  std::filesystem::path loadingScreenFile;
  ObjectRef loadingScreen;
  ServiceEvents serviceEvents;
  int holds = 0;
  std::vector<ObjectRef> overlays;
  double fixedAccumulator = 0;
};

}  // namespace sm
