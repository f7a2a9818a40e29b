// Builds the objects of one content file (the format is described in SceneLoader.cpp) in
// slices that a caller may spread over frames: read the file and the prefabs it names, make
// the objects a few at a time, set their fields a few components at a time, then check
// them. Nothing it makes is awake; after an error, discard() removes what it made. A file
// whose text (and its prefabs' and parts') was built before is made from the template that
// load kept (SceneTemplate.h), in the same slices, to the same objects.
#pragma once

#include <cstddef>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/Handle.h"
#include "platform/JsonText.h"
#include "platform/Registry.h"

namespace sm {

struct SceneTemplate;

class ContentLoader : public RefResolver {
 public:
  // `relativeFile` is relative to the world's content folder.
  ContentLoader(World& world, std::filesystem::path relativeFile);
  ContentLoader(const ContentLoader&) = delete;
  ContentLoader& operator=(const ContentLoader&) = delete;

  // Reads and parses the file and every prefab it names. False with a message naming the
  // file; also false for a file that is neither a scene nor a prefab.
  bool read(std::string* error);
  // What the slices will do, known after read(): objects to make (prefabs expanded) and
  // component field sets (components plus prefab "set" entries).
  size_t objectCount() const { return objectCount_; }
  size_t fieldSetCount() const { return fieldSetCount_; }

  // Makes up to `budget` more objects, in content order. False with a message naming file,
  // object and field on an error.
  bool build(size_t budget, std::string* error);
  bool built() const { return built_; }
  // Sets the fields of up to `budget` more components; references may point anywhere in
  // the content, so this starts once every object is built.
  bool setFields(size_t budget, std::string* error);
  bool fieldsSet() const;
  // Each component's own content check, once every field is set.
  bool check(std::string* error);

  // The top-level objects made, in content order; every object made, in the order made
  // (which is also the order their components were added).
  const std::vector<ObjectId>& roots() const { return roots_; }
  const std::vector<ObjectId>& created() const { return created_; }
  // Removes every object made so far (at the world's next removal).
  void discard();
  // Whether read() found a template of these very files to make the objects from.
  bool fromTemplate() const { return template_ != nullptr; }

  World* world() override { return &world_; }
  GameObject* object(const Json& value) override;
  Component* component(const Json& value, bool (*fits)(const Component*),
                       std::string_view typeName) override;

 private:
  // Pointers, not handles: nothing outside the loader can reach what it makes before the
  // last slice, so nothing can remove it in between.
  struct PendingFields {
    Component* component;
    const Json* fields;
    GameObject* scope;  // innermost prefab copy, where its own references are looked up first
    std::string file;
  };
  // One object entry on its way: the explicit stack stands in for recursion so that a
  // slice can stop after any object and the next one picks up there.
  struct BuildTask {
    enum class Stage { Begin, AfterPrefab, Children, Include };
    BuildTask(const Json* e, ObjectId p, ObjectId s, std::string f, int d)
        : entry(e), parent(p), scope(s), file(std::move(f)), depth(d) {}
    const Json* entry;
    ObjectId parent;
    ObjectId scope;
    std::string file;
    int depth;
    Stage stage = Stage::Begin;
    ObjectId made;
    ObjectId innerScope;
    size_t firstPending = 0;
    size_t nextChild = 0;
    const Json* included = nullptr;  // the part's objects, for an include entry
  };

  struct PathMatches {
    std::vector<ObjectId> whole;  // objects of exactly this path, in the order made
    std::vector<ObjectId> tails;  // objects whose path ends in "/" and this
  };

  const Json* readJson(const std::filesystem::path& rel, std::string* error);
  std::string templateKey() const;
  bool useTemplate();
  bool buildFromTemplate(size_t budget);
  void keepTemplate();
  void indexPaths();
  void count(const Json& entry, std::vector<std::string>& prefabs);
  bool begin(BuildTask& task, std::string* error);
  bool include(BuildTask& task, std::string* error);
  bool fill(BuildTask& task, std::string* error);
  void finish(ObjectId made);
  bool fail(const BuildTask& task, const std::string& where, const std::string& message,
            std::string* error) const;

  World& world_;
  std::filesystem::path file_;
  std::map<std::string, std::shared_ptr<const Json>> docs_;
  const Json* list_ = nullptr;  // the file's top-level entries
  Json single_;                 // a prefab file's one entry, as a list
  size_t objectCount_ = 0;
  size_t fieldSetCount_ = 0;

  size_t nextRoot_ = 0;
  std::vector<BuildTask> stack_;
  ObjectId lastMade_;
  bool built_ = false;
  std::vector<ObjectId> roots_;
  std::vector<ObjectId> created_;
  std::vector<PendingFields> pending_;
  size_t fieldsDone_ = 0;
  GameObject* scope_ = nullptr;
  std::unordered_map<std::string, PathMatches> paths_;  // made once every object is built
  // Each component as it was added, with the count of objects made before it.
  std::vector<std::pair<Component*, uint32_t>> added_;

  // Made from a template instead: the objects and components made, by template index.
  std::shared_ptr<const SceneTemplate> template_;
  std::vector<GameObject*> madeObjects_;
  std::vector<Component*> madeParts_;
  size_t nextPart_ = 0;
  size_t nextPointed_ = 0;  // parts whose references point into this copy
};

// Lets go of the content kept for later loads, the parsed documents and the templates built
// from them (a level started again parses none of its files and builds from its template).
// For a run that loads nothing more and needs the memory for something else.
void forgetParsedContent();

}  // namespace sm
