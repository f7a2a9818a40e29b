// A content file as the loader last built it: its objects and components as they stood
// once every field was set and before anything woke, kept out of any world, references
// between them held as indexes. A later load of the same text (a level started again, the
// next level) makes its objects from this rather than from the documents: no entries to
// walk, no fields to decode, no paths to look up. Only the engine's loader uses it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"

namespace sm {

struct SceneTemplate {
  static constexpr uint32_t kNoParent = UINT32_MAX;
  struct Object {
    std::string name;
    std::string tag;
    uint32_t parent = kNoParent;  // an earlier object's index
    bool active = true;
    bool kept = false;  // kept across scenes
    vec3 position{0.0f};
    quat rotation = kIdentityRotation;
    vec3 scale{1.0f};
  };
  // One component, in the order the loader added them (which is the order of serials).
  struct Part {
    uint32_t object = 0;
    uint32_t madeBefore = 0;  // objects made before it was added: where a build slice ends
    bool refers = false;      // holds references to rewrite into the copy
    std::unique_ptr<Component> copy;
  };
  struct Check {
    uint32_t part;
    uint32_t file;  // into files, for the message
  };

  std::vector<Object> objects;  // in the order made
  std::vector<Part> parts;
  std::vector<uint32_t> roots;  // top-level objects, in content order
  std::vector<Check> checks;    // the content checks, in the loader's order
  std::vector<std::string> files;
  // What it was built from; a load whose files give these same documents builds it again.
  std::vector<std::pair<std::string, std::shared_ptr<const Json>>> documents;
  // The loader's plan (objects, field sets) and the field sets it then set, so a load from
  // here takes the same steps as one from the documents.
  size_t objectCount = 0, fieldSetCount = 0, fieldSetsSet = 0;
};

// The template kept under `key` (content folder and file), or null.
std::shared_ptr<const SceneTemplate> keptTemplate(const std::string& key);
// Keeps `made` under `key` in place of what was there; the least lately used go first once
// the templates kept hold too many objects.
void keepTemplate(const std::string& key, std::shared_ptr<const SceneTemplate> made);
// Lets go of every template kept.
void forgetTemplates();
// Points the references of `copy` (a part's copy, newly made) at the objects and components
// made from the template, by their indexes.
void pointIntoCopy(Component& copy, const std::vector<GameObject*>& objects,
                   const std::vector<Component*>& parts);

}  // namespace sm
