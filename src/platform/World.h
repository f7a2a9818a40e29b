// The engine: one scene of objects at a time (plus the objects kept across scenes), the
// frame loop, delayed calls, routines, tweens, contacts, input and the engine's services.
// It runs headless and deterministic: stepped with a fixed frame duration, the same inputs
// give the same log. Drawing, windows, input devices and sound output are a backend that
// reads this state and feeds input into it; the game never sees the backend.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/SaveStore.h"
#include "platform/Services.h"
#include "platform/Tweens.h"

namespace sm {

class Physics;
class NavSurface;
class PictureCatalogue;
class Random;

struct WorldSetup {
  std::filesystem::path contentDir;  // holds scenes/ and the other content files
  SaveStore* save = nullptr;         // required; owned by the caller
  Log* log = nullptr;                // required; owned by the caller
  Services* services = nullptr;      // null: headless services that log what they would do
  vec2 screenSize{1280.0f, 720.0f};  // pixels
  // The overlay shown while a scene loads, made when the first load starts and kept across
  // scenes; empty: loads go unseen.
  std::filesystem::path loadingScreen = "prefabs/loading_screen.json";
};

class World {
 public:
  static constexpr float kFixedStep = 0.02f;         // seconds per physics step
  static constexpr int kSceneChangeSaveWaitMs = 50;  // for pending progress at a scene change

  explicit World(const WorldSetup& setup);
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // ---- Objects ----
  // A new empty object, shown: under `parent`, or a new root.
  GameObject& createObject(std::string name, GameObject* parent = nullptr);
  GameObject* get(ObjectId id) const;  // null once removed
  // Removal happens at the end of the frame (children and components with it); until then
  // the object is still there but no hook of it runs any more.
  void destroy(GameObject* object);
  void destroy(Component* component);
  // A copy of `original` and everything under it, named "<name>(Clone)", at a world pose.
  // References inside the copied tree point into the copy.
  GameObject* instantiate(const GameObject& original, vec3 position, quat rotation,
                          GameObject* parent = nullptr);
  void keepAcrossScenes(GameObject* object);  // moves it to the root if needed
  // The roots of the scene and of the objects kept across scenes, in hierarchy order.
  const std::vector<ObjectId>& roots() const;

  // ---- Lookups: among shown objects only, in hierarchy order ----
  GameObject* find(std::string_view nameOrPath) const;  // "Name" or "Root/Child/Name"
  GameObject* findWithTag(std::string_view tag) const;  // the first; null if none
  std::vector<GameObject*> findAllWithTag(std::string_view tag) const;
  // The first component of class T (or derived) on a shown object; all of them. They walk
  // the whole tree: for systems that run every frame, all<T>() below.
  template <class T>
  T* findObjectOfType() const;
  template <class T>
  std::vector<T*> findObjectsOfType() const;
  // Tooling and content: hidden objects too. A path names each step from a root or from
  // any object down ("Pausescreen/resume"); a bare name matches the first of that name.
  GameObject* findAny(std::string_view nameOrPath) const;
  void forEachObject(const std::function<void(GameObject&)>& fn) const;  // hierarchy order
  // Where an object comes in hierarchy order among the objects of the scene (and those kept
  // across scenes); kNotInScene for one being loaded unseen or removed.
  static constexpr uint32_t kNotInScene = UINT32_MAX;
  uint32_t hierarchyOrder(const GameObject& object) const;
  // Changes whenever an object is made, moved in the tree or removed, or a component is
  // added or removed: what is cached from the shape of the scene compares it.
  uint64_t layoutVersion() const;
  // Every live component of exactly that class, in the order they were added, shown or not.
  // Systems walk these instead of the hierarchy, so idle objects cost them nothing.
  const std::vector<Component*>& componentsOf(const ClassInfo& cls) const;
  template <class T>
  std::vector<T*> all() const {  // componentsOf(T) less those removed this frame
    std::vector<T*> out;
    for (Component* c : componentsOf(T::staticInfo()))
      if (!c->isDestroyed()) out.push_back(static_cast<T*>(c));
    return out;
  }

  // ---- Time ----
  void step(float frameSeconds);                  // one frame; see the frame order in World.cpp
  float deltaTime() const { return deltaTime_; }  // 0 while the scene is held
  float fixedDeltaTime() const { return kFixedStep; }
  // Seconds stepped since the world started, held frames too: the clock of tools, timeouts
  // and the outside services.
  double time() const { return time_; }
  // Seconds the scene has run, held frames left out: delayed calls and routines wait in these.
  double sceneTime() const { return sceneTime_; }
  uint64_t frameCount() const { return frameCount_; }  // frames stepped, held ones too
  float timeScale = 1.0f;                              // scales frame time; the game keeps it at 1

  // ---- Scenes ----
  // Asynchronous: from the next frame on, the new scene is read and built a fixed amount
  // of work a frame, unseen, while the current one plays on; then one frame swaps them (the
  // steps are in SceneLoad.h). A scene that is missing or broken is logged, naming file,
  // object and field, and the current one plays on. Asked while another load is under way,
  // it is refused with a log line: the first load finishes; so is one asked while the scene
  // is held (one asked before the hold waits for it).
  void loadScene(std::string_view name);
  bool isLoading() const;                   // from loadScene until the frame that swaps the scenes
  const std::string& loadingScene() const;  // the scene on its way in; empty with no load
  // The share of the load under way that is done, 0..1: full on the last frame before the
  // swap; 0 with no load.
  float loadProgress() const;
  // At once, for start-up and tests; gives up a load under way. False with a message
  // naming file, object and field on failure; the current scene is left as it was.
  bool loadSceneNow(std::string_view name, std::string* error);
  // Adds the objects of a content file to the current scene, awake and shown as authored.
  bool addContent(const std::filesystem::path& relativeFile, std::string* error);
  const std::string& sceneName() const { return sceneName_; }  // the scene playing
  // Creates the objects of a content file (path relative to the content folder) as new
  // roots, not yet awake. On error creates nothing and names file, object and field.
  bool instantiateContent(const std::filesystem::path& relativeFile,
                          std::vector<GameObject*>* roots, std::string* error);
  // The content file of a scene, from the scene index "scenes.json".
  bool sceneFile(std::string_view sceneName, std::filesystem::path* relativeFile,
                 std::string* error) const;
  // The folder holding scenes/ and the other content files.
  const std::filesystem::path& contentDir() const { return contentDir_; }
  // The content's picture names, checked once each (Image checks its own on load).
  PictureCatalogue& pictures() const { return *pictures_; }

  // ---- Holding the scene ----
  // A screen over the game (an ad, the review sheet) holds the scene below it: no scene-load
  // step, Start, FixedUpdate, Update, LateUpdate, delayed call, routine or tween runs,
  // deltaTime() is 0, sceneTime() stands still and the sound output is paused, while time()
  // and the services' deliveries go on. The pointer reaches only the overlays, a button of a
  // held object takes no press (by finger, key or tool), an operation of a held object is
  // refused when a tool asks for it, and no scene load may be asked. A press under
  // way is let go as the hold starts (its object gets its mouse-up, its button no click).
  // Holds nest: the scene runs again when each hold is released. Asked at the delivery point
  // it holds the rest of that frame; asked later, from the next frame on.
  void holdScene(bool on);
  bool sceneHeld() const;                       // a hold is on
  bool isHeld(const GameObject& object) const;  // held, and part of no overlay
  // Makes the objects of a content file into overlays: kept across scenes, awake, and not
  // held. Returns the first of them; null with `error` naming file, object and field.
  GameObject* makeOverlay(const std::filesystem::path& relativeFile, std::string* error);

  // ---- The device around the game ----
  // The player put the game away (its page hidden, its window's focus lost or minimised, a
  // phone held upright) since the last frame that ran: set by the backend or a script,
  // cleared once a frame has run its Update, so one held under an ad keeps it.
  bool putAway = false;
  // A level or a shift is being played, its clock running: set by its controller in Update,
  // cleared before each frame's Update (a held frame keeps the last word). The backend keeps
  // the screen awake while it is set.
  bool playing = false;

  // ---- Services ----
  Log& log() const { return *log_; }
  SaveStore& prefs() const { return *save_; }  // the save file's keys (state/PrefKeys.h)
  Input& input() { return input_; }            // this frame's input, as the backend fed it
  const Input& input() const { return input_; }
  Tweens& tweens() { return tweens_; }      // stepped after the routines each frame
  Physics& physics() { return *physics_; }  // colliders, rays and contacts
  NavSurface& navigation();                 // the walkable surface of the current scene
  Random& random() { return *random_; }     // the world's own stream (platform/Random.h)
  void setNavigation(std::unique_ptr<NavSurface> surface);
  Services& services() const { return *services_; }  // ads, review, audio, links
  // The outside services answer the game this way: `callback` runs at the delivery point of
  // the first frame `seconds` of time() from now, and never before the next frame's. With 0,
  // safe to call from any thread.
  void deliverLater(float seconds, std::function<void()> callback);
  vec2 screenSize() const { return screenSize_; }  // pixels of the window or the target
  void setScreenSize(vec2 s) { screenSize_ = s; }
  // Window pixels at the left, top, right and bottom edges that a notch or rounded corners
  // may cover; the canvases keep their content inside what is left (zero on a desktop).
  vec4 safeInsets() const { return safeInsets_; }
  void setSafeInsets(vec4 insets) { safeInsets_ = glm::max(insets, vec4(0.0f)); }

  // Delayed calls and routines (used through Component).
  void invoke(Component& owner, std::string_view op, float seconds);
  void cancelInvokes(const Component& owner);
  bool isInvoking(const Component& owner, std::string_view op) const;
  void startRoutine(Component& owner, Routine routine);
  void stopRoutines(const Component& owner);
  // Runs a registered operation now; logs and returns false if there is none of that name
  // or the argument does not fit it.
  bool call(Component& target, std::string_view op);  // with no argument
  bool call(Component& target, std::string_view op, const Json& argument);

  // The engine's own lists, indexes and queues and the steps of the frame, for the engine's
  // files and the executable (platform/WorldInternal.h); behaviours never need them.
  class Engine;
  Engine& engine() const { return *engine_; }

 private:
  // `call` with the operation already found (null for none): delayed calls find theirs when
  // they are made.
  bool callFound(Component& target, const OpInfo* info, std::string_view op, const Json& argument);

  std::unique_ptr<Engine> engine_;
  // What the accessors above read; the rest of the engine's state is in Engine.
  std::filesystem::path contentDir_;
  Log* log_;
  SaveStore* save_;
  std::unique_ptr<Services> ownServices_;
  Services* services_;
  vec2 screenSize_;
  vec4 safeInsets_{0.0f};
  Input input_;
  Tweens tweens_;
  std::unique_ptr<Physics> physics_;
  std::unique_ptr<Random> random_;
  std::unique_ptr<PictureCatalogue> pictures_;
  std::string sceneName_;
  float deltaTime_ = 0;
  double time_ = 0;
  double sceneTime_ = 0;
  uint64_t frameCount_ = 0;
};

template <class T>
T* World::findObjectOfType() const {
  T* found = nullptr;
  forEachObject([&](GameObject& o) {
    if (!found && o.activeInHierarchy())
      if (T* t = o.get<T>()) found = t;
  });
  return found;
}

template <class T>
std::vector<T*> World::findObjectsOfType() const {
  std::vector<T*> out;
  forEachObject([&](GameObject& o) {
    if (o.activeInHierarchy())
      for (T* t : o.getAll<T>()) out.push_back(t);
  });
  return out;
}

}  // namespace sm
