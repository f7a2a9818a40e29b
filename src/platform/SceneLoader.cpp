// Content files: scene objects as JSON. A file holds {"objects": [object, ...]} where an
// object is
//   {"name": "Pausescreen", "tag": "...", "active": true, "position": [x,y,z],
//    "rotation": [x,y,z] (Euler degrees), "scale": [x,y,z] or a number,
//    "keepAcrossScenes": false,
//    "prefab": "prefabs/panel.json",            a file whose "object" this one starts from
//    "set": {"Class": {"field": value}, "Child:Class": {...}},  values for the prefab's parts
//    "components": [{"class": "Button", "interactable": true, ...}],
//    "children": [object, ...]}
// or {"include": "scenes/store/hud.json"}, which stands for the objects of that file (itself
// {"objects": [...]}) in its place, so one scene can be composed of parts that separate
// scripts write. An included object's mistakes name the part's file.
// Every key of a component besides "class" names one of its class's fields. References
// to objects are paths ("Canvas/Pausescreen/HomeButton"), or any unique tail of one
// ("Pausescreen/HomeButton"); inside a prefab they are looked up in the prefab first.
#include "platform/SceneLoader.h"

#include <algorithm>
#include <set>

#include "platform/ContentFiles.h"
#include "platform/KeptCache.h"
#include "platform/SceneTemplate.h"
#include "platform/World.h"
#include "platform/WorldInternal.h"

namespace sm {

namespace {
// Children, prefabs and included parts each go one level deeper. Roots start at 0, so an entry at
// depth 64 is still built and one at 65 is an error.
constexpr int kMaxDepth = 64;

// An object's own values, such as position or active, hold no references, but the codecs want a
// resolver all the same. If one is asked for a reference it throws, and fill() turns that into an
// error naming the object.
struct NullResolver : RefResolver {
  World* world() override { return nullptr; }
  GameObject* object(const Json&) override { throw FieldError("no references here"); }
  Component* component(const Json&, bool (*)(const Component*), std::string_view) override {
    throw FieldError("no references here");
  }
};

// A prefab or include entry makes nothing itself; the objects come from entries pushed after it.
// An entry that is not a JSON object counts as one, just as count() counts it, and begin() then
// rejects it.
bool makesObject(const Json& entry) {
  return !entry.is_object() || (!entry.contains("prefab") && !entry.contains("include"));
}
}  // namespace

namespace {
// Parsed content kept across loads, keyed on the file and checked against its text: a level
// started again, or the next one, reads its files (which is cheap) and parses none of them;
// a file written since is parsed afresh. Bounded by the size of the text kept.
struct ParsedDocument {
  std::string text;
  std::shared_ptr<const Json> doc;
};

KeptCache<ParsedDocument>& parsedDocuments() {
  static KeptCache<ParsedDocument> docs(size_t(3) << 20);  // bytes of text
  return docs;
}
}  // namespace

void forgetParsedContent() {
  forgetTemplates();  // each holds the documents it was built from
  parsedDocuments().clear();
}

ContentLoader::ContentLoader(World& world, std::filesystem::path relativeFile)
    : world_(world), file_(std::move(relativeFile)) {}

const Json* ContentLoader::readJson(const std::filesystem::path& rel, std::string* error) {
  std::string key = rel.generic_string();
  if (auto it = docs_.find(key); it != docs_.end()) return it->second.get();
  std::string text;
  if (!readContentText(world_.contentDir(), rel, &text, error)) return nullptr;
  const std::string keptAs = world_.contentDir().generic_string() + "\n" + key;
  std::shared_ptr<const Json> doc = parsedDocuments().find(
      keptAs, [&](const ParsedDocument& d) { return d.text == text ? d.doc : nullptr; });
  if (!doc) {
    auto fresh = std::make_shared<Json>();
    if (!parseContentJson(text, key, fresh.get(), error)) return nullptr;
    doc = fresh;
    const size_t size = text.size();
    parsedDocuments().keep(keptAs, {std::move(text), doc}, size);
  }
  return docs_.emplace(key, std::move(doc)).first->second.get();
}

bool ContentLoader::read(std::string* error) {
  const Json* doc = readJson(file_, error);
  if (!doc) return false;
  // A scene lists its objects; a prefab file holds one, and can be added as it is.
  const bool scene = doc->is_object() && doc->contains("objects") && (*doc)["objects"].is_array();
  if (!scene && !(doc->is_object() && doc->contains("object"))) {
    *error = file_.generic_string() + ": expected {\"objects\": [...]} or {\"object\": {...}}";
    return false;
  }
  if (useTemplate()) return true;
  if (scene) {
    list_ = &(*doc)["objects"];
  } else {
    single_ = Json::array({(*doc)["object"]});
    list_ = &single_;
  }
  std::vector<std::string> prefabs;
  for (const Json& entry : *list_) count(entry, prefabs);
  return true;
}

std::string ContentLoader::templateKey() const {
  return world_.contentDir().generic_string() + "\n" + file_.generic_string();
}

// The template stands for these files only while each still reads as the very document it
// was built from: a file written since is parsed afresh, and so gives another document.
bool ContentLoader::useTemplate() {
  std::shared_ptr<const SceneTemplate> kept = keptTemplate(templateKey());
  if (!kept) return false;
  for (const auto& [name, doc] : kept->documents) {
    std::string ignored;
    if (readJson(name, &ignored) != doc.get()) return false;
  }
  template_ = std::move(kept);
  objectCount_ = template_->objectCount;
  fieldSetCount_ = template_->fieldSetCount;
  return true;
}

// Reads the prefabs too, so the parse is all done in this step. Mistakes are left for the
// build to report with their place; a prefab or part that includes itself is counted once.
void ContentLoader::count(const Json& entry, std::vector<std::string>& prefabs) {
  if (!entry.is_object()) {
    ++objectCount_;
    return;
  }
  if (auto part = entry.find("include"); part != entry.end()) {
    if (!part->is_string()) return;
    std::string name = part->get<std::string>();
    std::string ignored;
    // Only a file open around this entry is refused. The same part used twice side by side is
    // counted twice, because its name is popped in between.
    const Json* doc = std::find(prefabs.begin(), prefabs.end(), name) == prefabs.end() &&
                              prefabs.size() <= size_t(kMaxDepth)
                          ? readJson(name, &ignored)
                          : nullptr;
    if (doc && doc->is_object() && doc->contains("objects") && (*doc)["objects"].is_array()) {
      prefabs.push_back(name);
      for (const Json& e : (*doc)["objects"]) count(e, prefabs);
      prefabs.pop_back();
    }
    return;
  }
  // The entry itself adds no object when its prefab can be read, since the prefab's own entry is
  // counted instead. A prefab of 3 objects used with 2 plain extra children gives 5. The code then
  // goes on to the lists below, because fill() applies them to a prefab's copy as well.
  auto prefab = entry.find("prefab");
  if (prefab != entry.end() && prefab->is_string()) {
    std::string name = prefab->get<std::string>();
    std::string ignored;
    // A chain deeper than the build allows is left for the build to report.
    const Json* doc = std::find(prefabs.begin(), prefabs.end(), name) == prefabs.end() &&
                              prefabs.size() <= size_t(kMaxDepth)
                          ? readJson(name, &ignored)
                          : nullptr;
    if (doc && doc->is_object() && doc->contains("object")) {
      prefabs.push_back(name);
      count((*doc)["object"], prefabs);
      prefabs.pop_back();
    } else {
      ++objectCount_;
    }
  } else {
    ++objectCount_;
  }
  // Counted in the unit setFields() spends: each component and each key of "set" becomes one entry
  // of pending_. Two components and one "set" key make 3.
  if (auto c = entry.find("components"); c != entry.end() && c->is_array())
    fieldSetCount_ += c->size();
  if (auto s = entry.find("set"); s != entry.end() && s->is_object()) fieldSetCount_ += s->size();
  if (auto ch = entry.find("children"); ch != entry.end() && ch->is_array())
    for (const Json& child : *ch) count(child, prefabs);
}

// Gives false so that callers can return it directly. The message starts with the task's file,
// which is the prefab or part when the entry came from one.
bool ContentLoader::fail(const BuildTask& task, const std::string& where,
                         const std::string& message, std::string* error) const {
  *error = task.file + ": " + where + message;
  return false;
}

bool ContentLoader::build(size_t budget, std::string* error) {
  if (template_) return buildFromTemplate(budget);
  if (!list_) {
    *error = file_.generic_string() + ": built before it was read";
    return false;
  }
  size_t made = 0;
  while (!built_) {
    if (stack_.empty()) {
      if (nextRoot_ == list_->size()) {
        built_ = true;
        break;
      }
      stack_.emplace_back(&(*list_)[nextRoot_++], ObjectId{}, ObjectId{}, file_.generic_string(),
                          0);
    }
    BuildTask& task = stack_.back();
    switch (task.stage) {
      case BuildTask::Stage::Begin: {
        if (made >= budget && makesObject(*task.entry)) return true;  // the next slice goes on
        size_t before = created_.size();
        if (!begin(task, error)) return false;
        made += created_.size() - before;
        break;
      }
      case BuildTask::Stage::AfterPrefab: {
        GameObject* o = world_.get(lastMade_);
        // The prefab's own references are looked up inside this copy of it first.
        for (size_t i = task.firstPending; i < pending_.size(); ++i)
          if (!pending_[i].scope) pending_[i].scope = o;
        task.innerScope = o->id();
        if (auto name = task.entry->find("name"); name != task.entry->end() && name->is_string())
          if (std::string renamed = name->get<std::string>(); !renamed.empty())
            o->setName(std::move(renamed));
        task.made = o->id();
        if (!fill(task, error)) return false;
        break;
      }
      case BuildTask::Stage::Include: {
        const Json& parts = *task.included;
        if (task.nextChild < parts.size()) {
          BuildTask child(&parts[task.nextChild++], task.parent, task.scope, task.file,
                          task.depth + 1);
          stack_.push_back(std::move(child));  // `task` is not used after this
        } else {
          stack_.pop_back();
        }
        break;
      }
      case BuildTask::Stage::Children: {
        const Json* children =
            task.entry->contains("children") ? &(*task.entry)["children"] : nullptr;
        if (children && task.nextChild < children->size()) {
          BuildTask child(&(*children)[task.nextChild++], task.made,
                          task.innerScope == task.made ? task.made : task.scope, task.file,
                          task.depth + 1);
          stack_.push_back(std::move(child));  // `task` is not used after this
        } else {
          ObjectId done = task.made;
          stack_.pop_back();
          finish(done);
        }
        break;
      }
    }
  }
  return true;
}

// A child has its parent's Children task below it on the stack, and a prefab's inner object has
// the waiting AfterPrefab task, so neither is taken for a root. The prefab entry itself is
// recorded when it finishes, so each copy is listed once.
void ContentLoader::finish(ObjectId made) {
  lastMade_ = made;
  // An object is top-level when nothing but included parts is still open around it.
  if (std::all_of(stack_.begin(), stack_.end(),
                  [](const BuildTask& t) { return t.stage == BuildTask::Stage::Include; }))
    roots_.push_back(made);
}

// The part's objects take the entry's place, under the same parent. A part is a file of
// objects only, named by itself alone, and may not be open already around this entry.
bool ContentLoader::include(BuildTask& task, std::string* error) {
  const Json& entry = *task.entry;
  // The place is only worked out for a message: most entries have none.
  auto where = [&] {
    GameObject* parent = world_.get(task.parent);
    return "include under \"" + (parent ? parent->path() : std::string("the scene")) + "\": ";
  };
  if (entry.size() != 1)
    return fail(task, where(), "an include entry holds \"include\" and nothing else", error);
  if (!entry["include"].is_string() || entry["include"].get<std::string>().empty())
    return fail(task, where(), "\"include\" must be a file name", error);
  std::string part = entry["include"].get<std::string>();
  if (part == file_.generic_string())
    return fail(task, where(), "\"" + part + "\" includes itself", error);
  for (const BuildTask& open : stack_)
    if (open.stage == BuildTask::Stage::Include && open.file == part)
      return fail(task, where(), "\"" + part + "\" includes itself", error);
  std::string why;
  const Json* doc = readJson(part, &why);
  if (!doc) return fail(task, where(), why, error);
  if (!doc->is_object() || !doc->contains("objects") || !(*doc)["objects"].is_array() ||
      doc->size() != 1)
    return fail(task, where(), "\"" + part + "\" must hold {\"objects\": [...]} and nothing else",
                error);
  task.stage = BuildTask::Stage::Include;
  task.included = &(*doc)["objects"];
  task.file = part;
  return true;
}

bool ContentLoader::begin(BuildTask& task, std::string* error) {
  const Json& entry = *task.entry;
  if (task.depth > kMaxDepth)
    return fail(task, "", "objects nested too deep (a prefab that includes itself?)", error);
  if (!entry.is_object()) return fail(task, "", "an object entry must be a JSON object", error);
  if (entry.contains("include")) return include(task, error);
  static const std::set<std::string> keys{"name",     "tag",        "active",           "position",
                                          "rotation", "scale",      "keepAcrossScenes", "prefab",
                                          "set",      "components", "children"};
  std::string name = entry.contains("name") && entry["name"].is_string()
                         ? entry["name"].get<std::string>()
                         : std::string();
  GameObject* parent = world_.get(task.parent);
  auto where = [&] {
    return "object \"" + (parent ? parent->path() + "/" : std::string()) + name + "\": ";
  };
  for (auto& [k, v] : entry.items())
    if (!keys.count(k)) return fail(task, where(), "unknown key \"" + k + "\"", error);

  if (entry.contains("prefab")) {
    if (!entry["prefab"].is_string())
      return fail(task, where(), "\"prefab\" must be a file name", error);
    std::string prefabFile = entry["prefab"].get<std::string>();
    std::string why;
    const Json* doc = readJson(prefabFile, &why);
    if (!doc) return fail(task, where(), "\"prefab\": " + why, error);
    if (!doc->is_object() || !doc->contains("object"))
      return fail(task, where(), "prefab \"" + prefabFile + "\" has no \"object\"", error);
    task.firstPending = pending_.size();
    task.stage = BuildTask::Stage::AfterPrefab;
    BuildTask inner(&(*doc)["object"], task.parent, ObjectId{}, prefabFile, task.depth + 1);
    stack_.push_back(std::move(inner));  // `task` is not used after this
    return true;
  }
  if (name.empty()) return fail(task, where(), "every object needs a \"name\"", error);
  GameObject& o = world_.createObject(name, parent);
  created_.push_back(o.id());
  task.made = o.id();
  task.innerScope = task.scope;
  return fill(task, error);
}

// The entry's own values, components and prefab settings, once its object exists.
bool ContentLoader::fill(BuildTask& task, std::string* error) {
  const Json& entry = *task.entry;
  GameObject* o = world_.get(task.made);
  GameObject* scope = world_.get(task.scope);
  const bool prefabRoot = task.innerScope == task.made;
  auto where = [&] { return "object \"" + o->path() + "\": "; };
  try {
    NullResolver plain;
    if (entry.contains("tag") && entry["tag"].is_string())
      o->setTag(entry["tag"].get<std::string>());
    if (entry.contains("tag") && !entry["tag"].is_string())
      throw FieldError("\"tag\" must be text");
    if (entry.contains("active")) {
      bool on = true;
      FieldCodec<bool>::read(on, entry["active"], plain);
      o->setActive(on);  // no hooks run while content loads
    }
    if (entry.contains("position")) {
      vec3 p;
      FieldCodec<vec3>::read(p, entry["position"], plain);
      o->setLocalPosition(p);
    }
    if (entry.contains("rotation")) {
      quat q;
      FieldCodec<quat>::read(q, entry["rotation"], plain);
      o->setLocalRotation(q);
    }
    if (entry.contains("scale")) {
      vec3 sc;
      if (entry["scale"].is_number())
        sc = vec3(entry["scale"].get<float>());
      else
        FieldCodec<vec3>::read(sc, entry["scale"], plain);
      o->setLocalScale(sc);
    }
    if (entry.contains("keepAcrossScenes")) {
      bool keep = false;
      FieldCodec<bool>::read(keep, entry["keepAcrossScenes"], plain);
      if (keep && o->parent()) throw FieldError("only top-level objects can be kept across scenes");
      if (keep) world_.keepAcrossScenes(o);
    }
  } catch (const std::exception& e) {
    return fail(task, where(), e.what(), error);
  }
  if (entry.contains("components")) {
    if (!entry["components"].is_array())
      return fail(task, where(), "\"components\" must be an array", error);
    for (const Json& cs : entry["components"]) {
      if (!cs.is_object() || !cs.contains("class") || !cs["class"].is_string())
        return fail(task, where(), "each component needs a \"class\"", error);
      std::string cls = cs["class"].get<std::string>();
      const ClassInfo* info = findClass(cls);
      if (!info) return fail(task, where(), "unknown class \"" + cls + "\"", error);
      Component* c = o->addComponent(*info);
      added_.emplace_back(c, uint32_t(created_.size()));
      pending_.push_back({c, &cs, prefabRoot ? o : scope, task.file});
    }
  }
  if (entry.contains("set")) {
    if (!entry["set"].is_object())
      return fail(task, where(), "\"set\" must map class names to fields", error);
    for (auto& [key, fields] : entry["set"].items()) {
      // "Class" for the object itself, "Child/Path:Class" for one inside it.
      GameObject* target = o;
      std::string cls = key;
      if (auto colon = key.find(':'); colon != std::string::npos) {
        target = o->findChild(key.substr(0, colon));
        cls = key.substr(colon + 1);
        if (!target)
          return fail(task, where(),
                      "\"set\" names \"" + key.substr(0, colon) + "\", which is not inside it",
                      error);
      }
      Component* c = target->get(std::string_view(cls));
      if (!c)
        return fail(
            task, where(),
            "\"set\" names class " + cls + ", which \"" + target->path() + "\" does not have",
            error);
      pending_.push_back({c, &fields, o, task.file});
    }
  }
  if (entry.contains("children") && !entry["children"].is_array())
    return fail(task, where(), "\"children\" must be an array", error);
  task.stage = BuildTask::Stage::Children;
  return true;
}

bool ContentLoader::fieldsSet() const {
  return built_ && fieldsDone_ == (template_ ? template_->fieldSetsSet : pending_.size());
}

bool ContentLoader::setFields(size_t budget, std::string* error) {
  if (!built_) {
    *error = file_.generic_string() + ": fields set before every object was built";
    return false;
  }
  if (template_) {
    // The copies hold their values already; what is left is to point their references into
    // this copy, spread over as many slices as the fields took.
    const SceneTemplate& t = *template_;
    const size_t total = t.fieldSetsSet;
    fieldsDone_ += std::min(budget, total - fieldsDone_);
    const size_t upTo =
        fieldsDone_ == total ? t.parts.size() : t.parts.size() * fieldsDone_ / total;
    for (; nextPointed_ < upTo; ++nextPointed_)
      if (t.parts[nextPointed_].refers)
        pointIntoCopy(*madeParts_[nextPointed_], madeObjects_, madeParts_);
    return true;
  }
  const size_t end = fieldsDone_ + std::min(budget, pending_.size() - fieldsDone_);
  for (; fieldsDone_ < end; ++fieldsDone_) {
    PendingFields& p = pending_[fieldsDone_];
    scope_ = p.scope;
    const ClassInfo& info = p.component->info();
    for (auto& [key, value] : p.fields->items()) {
      if (key == "class") continue;
      // A structured binding is named through an init-capture: clang before 16 (the web and
      // fuzz builds) captures none.
      auto where = [&, &field = key] {
        return p.file + ": object \"" + p.component->gameObject().path() + "\": component " +
               info.name + ": field \"" + field + "\": ";
      };
      const FieldInfo* f = info.findField(key);
      if (!f) {
        *error = where() + "no such field on " + info.name;
        return false;
      }
      try {
        f->type->read(f->address(p.component), value, *this);
      } catch (const std::exception& e) {
        *error = where() + e.what() + " (expected " + f->type->name() + ")";
        return false;
      }
    }
  }
  return true;
}

bool ContentLoader::check(std::string* error) {
  auto refuse = [&](Component& c, const std::string& file, const std::string& why) {
    *error = file + ": object \"" + c.gameObject().path() + "\": component " + c.info().name +
             ": " + why;
    return false;
  };
  if (template_) {
    // Checked again: a check may look past the scene's files, at the pictures it names.
    for (const SceneTemplate::Check& k : template_->checks) {
      Component& c = *madeParts_[k.part];
      if (auto check = c.info().hooks.checkContent)
        if (std::string why = check(c); !why.empty())
          return refuse(c, template_->files[k.file], why);
    }
    return true;
  }
  for (PendingFields& p : pending_) {
    Component* c = p.component;
    if (auto check = c->info().hooks.checkContent)
      if (std::string why = check(*c); !why.empty()) return refuse(*c, p.file, why);
  }
  keepTemplate();
  return true;
}

// Taken once the whole load has passed and before anything of it wakes, so the template
// holds what the documents say and nothing a behaviour did.
void ContentLoader::keepTemplate() {
  std::shared_ptr<SceneTemplate> t = world_.engine().captureTemplate(created_, roots_, added_);
  if (!t) return;
  std::unordered_map<const Component*, uint32_t> partOf;
  partOf.reserve(added_.size());
  for (size_t i = 0; i < added_.size(); ++i) partOf.emplace(added_[i].first, uint32_t(i));
  std::unordered_map<std::string, uint32_t> fileOf;
  t->checks.reserve(pending_.size());
  for (const PendingFields& p : pending_) {
    auto [file, fresh] = fileOf.emplace(p.file, uint32_t(t->files.size()));
    if (fresh) t->files.push_back(p.file);
    t->checks.push_back({partOf.at(p.component), file->second});
  }
  for (const auto& [name, doc] : docs_) t->documents.emplace_back(name, doc);
  t->objectCount = objectCount_;
  t->fieldSetCount = fieldSetCount_;
  t->fieldSetsSet = pending_.size();
  sm::keepTemplate(templateKey(), std::move(t));
}

bool ContentLoader::buildFromTemplate(size_t budget) {
  const SceneTemplate& t = *template_;
  World::Engine& e = world_.engine();
  size_t made = 0;
  for (;;) {
    // The components the documents add before the next object, then that object: a slice
    // ends where the build from the documents would end it, so the world hands out the
    // same slots and serials however the running scene uses it in between.
    for (; nextPart_ < t.parts.size() && t.parts[nextPart_].madeBefore <= madeObjects_.size();
         ++nextPart_) {
      const SceneTemplate::Part& p = t.parts[nextPart_];
      madeParts_.push_back(&e.addFromTemplate(*madeObjects_[p.object], *p.copy));
    }
    if (madeObjects_.size() == t.objects.size()) break;
    if (made >= budget) return true;
    const uint32_t parent = t.objects[madeObjects_.size()].parent;
    GameObject& o =
        e.makeFromTemplate(t, madeObjects_.size(),
                           parent == SceneTemplate::kNoParent ? nullptr : madeObjects_[parent]);
    madeObjects_.push_back(&o);
    created_.push_back(o.id());
    ++made;
  }
  for (uint32_t r : t.roots) roots_.push_back(madeObjects_[r]->id());
  built_ = true;
  return true;
}

// Tries the prefab's copy first, then a whole path, then a tail of one. Null and "" are valid and
// mean no object; a path that matches nothing throws.
GameObject* ContentLoader::object(const Json& value) {
  if (value.is_null()) return nullptr;
  std::string path;
  if (value.is_string())
    path = value.get<std::string>();
  else if (value.is_object() && value.contains("object") && value["object"].is_string())
    path = value["object"].get<std::string>();
  else
    throw FieldError("expected an object path");
  if (path.empty()) return nullptr;
  // This lets two copies of one prefab each find their own "HomeButton", though that tail alone is
  // ambiguous in the scene.
  if (scope_) {
    if (scope_->name() == path) return scope_;
    if (GameObject* o = scope_->findChild(path)) return o;
  }
  // Indexed at the first reference the scope cannot answer. By then all objects are built and
  // renamed, so the paths are final.
  if (paths_.empty()) indexPaths();
  std::vector<GameObject*> matches;
  if (auto it = paths_.find(path); it != paths_.end()) {
    // A whole path beats any tail, and the first object still alive wins. Tails must be unique:
    // with "A/Close" and "B/Close", "Close" is an error while "A/Close" is found at once.
    for (ObjectId id : it->second.whole)
      if (GameObject* o = world_.get(id)) return o;
    for (ObjectId id : it->second.tails)
      if (GameObject* o = world_.get(id)) matches.push_back(o);
  }
  if (matches.size() == 1) return matches[0];
  if (matches.empty()) throw FieldError("no object \"" + path + "\" in this content");
  throw FieldError("\"" + path + "\" names " + std::to_string(matches.size()) + " objects (\"" +
                   matches[0]->path() + "\", \"" + matches[1]->path() +
                   "\", ...): give more of its path");
}

// Every path and every tail of one after a "/", so a reference costs a lookup rather than
// a walk over every object made: a scene's thousands of references would otherwise take
// longer than building it.
void ContentLoader::indexPaths() {
  // Parents are made before their children, so each path is its parent's and one name.
  std::unordered_map<const GameObject*, std::string> pathOf;
  pathOf.reserve(created_.size());
  for (ObjectId id : created_) {
    GameObject* o = world_.get(id);
    if (!o) continue;
    auto up = o->parent() ? pathOf.find(o->parent()) : pathOf.end();
    const std::string& full =
        pathOf.emplace(o, up != pathOf.end() ? up->second + "/" + o->name() : o->path())
            .first->second;
    paths_[full].whole.push_back(id);
    for (size_t slash = full.find('/'); slash != std::string::npos;
         slash = full.find('/', slash + 1))
      paths_[full.substr(slash + 1)].tails.push_back(id);
  }
}

// The value is a path, or {"object": path, "component": class} to choose among several. Without a
// class the first component that fits is taken. typeName serves only the error message.
Component* ContentLoader::component(const Json& value, bool (*fits)(const Component*),
                                    std::string_view typeName) {
  GameObject* o = object(value);
  if (!o) return nullptr;
  std::string wanted;
  if (value.is_object() && value.contains("component") && value["component"].is_string())
    wanted = value["component"].get<std::string>();
  for (const auto& c : o->components())
    if (fits(c.get()) && (wanted.empty() || c->info().name == wanted)) return c.get();
  throw FieldError("\"" + o->path() + "\" has no " +
                   (wanted.empty() ? std::string(typeName) : wanted));
}

// Goes from newest to oldest and destroys the top-level objects. The ids are looked up again, so
// an object already gone is skipped.
void ContentLoader::discard() {
  for (auto it = created_.rbegin(); it != created_.rend(); ++it)
    if (GameObject* o = world_.get(*it); o && !o->parent()) world_.destroy(o);
}

// ---- The world's side -------------------------------------------------------------------------

bool World::instantiateContent(const std::filesystem::path& relativeFile,
                               std::vector<GameObject*>* roots, std::string* error) {
  Engine& e = *engine_;
  ContentLoader loader(*this, relativeFile);
  if (!loader.read(error)) return false;
  bool wasLoading = e.loadingContent;
  e.loadingContent = true;
  bool ok =
      loader.build(SIZE_MAX, error) && loader.setFields(SIZE_MAX, error) && loader.check(error);
  if (!ok) {
    loader.discard();
    e.flushRemovals();
  }
  e.loadingContent = wasLoading;
  if (ok && roots) {
    roots->clear();
    for (ObjectId id : loader.roots()) roots->push_back(get(id));
  }
  return ok;
}

bool World::sceneFile(std::string_view sceneName, std::filesystem::path* relativeFile,
                      std::string* error) const {
  Json index;
  if (!readContentJson(contentDir_, "scenes.json", &index, error)) return false;
  auto scenes = index.find("scenes");
  if (scenes == index.end() || !scenes->is_object()) {
    *error = "scenes.json: expected {\"scenes\": {\"Scene Name\": \"file.json\", ...}}";
    return false;
  }
  auto it = scenes->find(std::string(sceneName));
  // An entry that is not text gives the same error as a missing one. The message lists every name
  // in the index, so a misspelt scene is easy to spot.
  if (it == scenes->end() || !it->is_string()) {
    std::string known;
    for (auto& [k, v] : scenes->items()) known += (known.empty() ? "\"" : ", \"") + k + "\"";
    *error = "no scene \"" + std::string(sceneName) + "\" (scenes: " + known + ")";
    return false;
  }
  std::string why;
  // The path is tested before it is handed out, so a refused one is reported under its scene's
  // name, and relativeFile stays unchanged.
  if (!contentPathAllowed(it->get<std::string>(), &why)) {
    *error = "scenes.json: scene \"" + std::string(sceneName) + "\": " + why;
    return false;
  }
  *relativeFile = it->get<std::string>();
  return true;
}

}  // namespace sm
