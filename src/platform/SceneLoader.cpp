// Content files: scene objects as JSON. A file holds {"objects": [object, ...]} where an
// object is
//   {"name": "Pausescreen", "tag": "...", "active": true, "position": [x,y,z],
//    "rotation": [x,y,z] (Euler degrees), "scale": [x,y,z] or a number,
//    "keepAcrossScenes": false,
//    "prefab": "prefabs/panel.json",            a file whose "object" this one starts from
//    "set": {"Class": {"field": value}, "Child:Class": {...}},  values for the prefab's parts
//    "components": [{"class": "Button", "interactable": true, ...}],
//    "children": [object, ...]}
// Every key of a component besides "class" names one of its class's fields. References
// to objects are paths ("Canvas/Pausescreen/HomeButton"), or any unique tail of one
// ("Pausescreen/HomeButton"); inside a prefab they are looked up in the prefab first.
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "platform/World.h"

namespace sm {

namespace {

struct PendingFields {
  Component* component;
  const Json* fields;
  GameObject* scope;  // innermost prefab copy, where its own references are looked up first
  std::string file;
};

class Loader : public RefResolver {
 public:
  Loader(World& world, std::filesystem::path contentDir)
      : world_(world), contentDir_(std::move(contentDir)) {}

  World* world() override { return &world_; }

  const Json* readJson(const std::filesystem::path& rel, std::string* error) {
    std::string key = rel.generic_string();
    if (auto it = docs_.find(key); it != docs_.end()) return &it->second;
    std::ifstream in(contentDir_ / rel, std::ios::binary);
    if (!in) {
      *error = key + ": cannot read the file";
      return nullptr;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    Json doc = Json::parse(ss.str(), nullptr, false);
    if (doc.is_discarded()) {
      // Parse again with exceptions on, for the message with the byte position.
      try {
        Json again = Json::parse(ss.str());
        (void)again;
      } catch (const std::exception& e) {
        *error = key + ": not valid JSON: " + e.what();
      }
      return nullptr;
    }
    return &docs_.emplace(key, std::move(doc)).first->second;
  }

  bool build(const Json& entry, GameObject* parent, GameObject* scope, const std::string& file,
             GameObject** out, std::string* error, int depth = 0) {
    auto fail = [&](const std::string& where, const std::string& msg) {
      *error = file + ": " + where + msg;
      return false;
    };
    if (depth > 64) return fail("", "objects nested too deep (a prefab that includes itself?)");
    if (!entry.is_object()) return fail("", "an object entry must be a JSON object");
    static const std::set<std::string> keys{"name", "tag", "active", "position", "rotation",
                                            "scale", "keepAcrossScenes", "prefab", "set",
                                            "components", "children"};
    std::string name = entry.contains("name") && entry["name"].is_string()
                           ? entry["name"].get<std::string>() : std::string();
    std::string where = "object \"" + (parent ? parent->path() + "/" : std::string()) + name + "\": ";
    for (auto& [k, v] : entry.items())
      if (!keys.count(k)) return fail(where, "unknown key \"" + k + "\"");

    GameObject* o = nullptr;
    GameObject* innerScope = scope;
    if (entry.contains("prefab")) {
      if (!entry["prefab"].is_string()) return fail(where, "\"prefab\" must be a file name");
      std::string prefabFile = entry["prefab"].get<std::string>();
      const Json* doc = readJson(prefabFile, error);
      if (!doc) return false;
      if (!doc->is_object() || !doc->contains("object"))
        return fail(where, "prefab \"" + prefabFile + "\" has no \"object\"");
      size_t firstPending = pending_.size();
      if (!build((*doc)["object"], parent, nullptr, prefabFile, &o, error, depth + 1)) return false;
      // The prefab's own references are looked up inside this copy of it first.
      for (size_t i = firstPending; i < pending_.size(); ++i)
        if (!pending_[i].scope) pending_[i].scope = o;
      innerScope = o;
      if (!name.empty()) o->setName(name);
    } else {
      if (name.empty()) return fail(where, "every object needs a \"name\"");
      o = &world_.createObject(name, parent);
      created_.push_back(o->id());
    }
    where = "object \"" + o->path() + "\": ";
    try {
      NullResolver plain;
      if (entry.contains("tag") && entry["tag"].is_string()) o->setTag(entry["tag"].get<std::string>());
      if (entry.contains("tag") && !entry["tag"].is_string()) throw FieldError("\"tag\" must be text");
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
        if (keep && parent) throw FieldError("only top-level objects can be kept across scenes");
        if (keep) world_.keepAcrossScenes(o);
      }
    } catch (const std::exception& e) {
      return fail(where, e.what());
    }
    if (entry.contains("components")) {
      if (!entry["components"].is_array()) return fail(where, "\"components\" must be an array");
      for (const Json& cs : entry["components"]) {
        if (!cs.is_object() || !cs.contains("class") || !cs["class"].is_string())
          return fail(where, "each component needs a \"class\"");
        std::string cls = cs["class"].get<std::string>();
        const ClassInfo* info = findClass(cls);
        if (!info) return fail(where, "unknown class \"" + cls + "\"");
        Component* c = o->addComponent(*info);
        pending_.push_back({c, &cs, innerScope == o ? o : scope, file});
      }
    }
    if (entry.contains("set")) {
      if (!entry["set"].is_object()) return fail(where, "\"set\" must map class names to fields");
      for (auto& [key, fields] : entry["set"].items()) {
        // "Class" for the object itself, "Child/Path:Class" for one inside it.
        GameObject* target = o;
        std::string cls = key;
        if (auto colon = key.find(':'); colon != std::string::npos) {
          target = o->findChild(key.substr(0, colon));
          cls = key.substr(colon + 1);
          if (!target) return fail(where, "\"set\" names \"" + key.substr(0, colon) + "\", which is not inside it");
        }
        Component* c = target->get(std::string_view(cls));
        if (!c) return fail(where, "\"set\" names class " + cls + ", which \"" + target->path() + "\" does not have");
        pending_.push_back({c, &fields, o, file});
      }
    }
    if (entry.contains("children")) {
      if (!entry["children"].is_array()) return fail(where, "\"children\" must be an array");
      for (const Json& child : entry["children"]) {
        GameObject* made = nullptr;
        if (!build(child, o, innerScope == o ? o : scope, file, &made, error, depth + 1)) return false;
      }
    }
    *out = o;
    return true;
  }

  bool setFields(std::string* error) {
    for (PendingFields& p : pending_) {
      scope_ = p.scope;
      const ClassInfo& info = p.component->info();
      for (auto& [key, value] : p.fields->items()) {
        if (key == "class") continue;
        std::string where = p.file + ": object \"" + p.component->gameObject().path() +
                            "\": component " + info.name + ": field \"" + key + "\": ";
        const FieldInfo* f = info.findField(key);
        if (!f) {
          *error = where + "no such field on " + info.name;
          return false;
        }
        try {
          f->type->read(f->address(p.component), value, *this);
        } catch (const std::exception& e) {
          *error = where + e.what() + " (expected " + f->type->name() + ")";
          return false;
        }
      }
    }
    return true;
  }

  bool checkContent(std::string* error) {
    for (PendingFields& p : pending_) {
      Component* c = p.component;
      if (auto check = c->info().hooks.checkContent) {
        std::string why = check(*c);
        if (!why.empty()) {
          *error = p.file + ": object \"" + c->gameObject().path() + "\": component " +
                   c->info().name + ": " + why;
          return false;
        }
      }
    }
    return true;
  }

  GameObject* object(const Json& value) override {
    if (value.is_null()) return nullptr;
    std::string path;
    if (value.is_string())
      path = value.get<std::string>();
    else if (value.is_object() && value.contains("object") && value["object"].is_string())
      path = value["object"].get<std::string>();
    else
      throw FieldError("expected an object path");
    if (path.empty()) return nullptr;
    if (scope_) {
      if (scope_->name() == path) return scope_;
      if (GameObject* o = scope_->findChild(path)) return o;
    }
    std::vector<GameObject*> matches;
    for (ObjectId id : created_) {
      GameObject* o = world_.get(id);
      if (!o) continue;
      std::string full = o->path();
      if (full == path) return o;
      if (full.size() > path.size() && full.compare(full.size() - path.size(), path.size(), path) == 0 &&
          full[full.size() - path.size() - 1] == '/')
        matches.push_back(o);
    }
    if (matches.size() == 1) return matches[0];
    if (matches.empty()) throw FieldError("no object \"" + path + "\" in this content");
    throw FieldError("\"" + path + "\" names " + std::to_string(matches.size()) + " objects (\"" +
                     matches[0]->path() + "\", \"" + matches[1]->path() +
                     "\", ...): give more of its path");
  }

  Component* component(const Json& value, bool (*fits)(const Component*),
                       std::string_view typeName) override {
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

  void discard() {
    for (auto it = created_.rbegin(); it != created_.rend(); ++it)
      if (GameObject* o = world_.get(*it); o && !o->parent()) world_.destroy(o);
  }

  std::vector<ObjectId> created_;

 private:
  struct NullResolver : RefResolver {
    World* world() override { return nullptr; }
    GameObject* object(const Json&) override { throw FieldError("no references here"); }
    Component* component(const Json&, bool (*)(const Component*), std::string_view) override {
      throw FieldError("no references here");
    }
  };

  World& world_;
  std::filesystem::path contentDir_;
  std::map<std::string, Json> docs_;
  std::vector<PendingFields> pending_;
  GameObject* scope_ = nullptr;
};

}  // namespace

bool World::instantiateContent(const std::filesystem::path& relativeFile,
                               std::vector<GameObject*>* roots, std::string* error) {
  Loader loader(*this, contentDir_);
  std::string file = relativeFile.generic_string();
  const Json* doc = loader.readJson(relativeFile, error);
  if (!doc) return false;
  bool wasLoading = loadingContent_;
  loadingContent_ = true;
  bool ok = true;
  std::vector<GameObject*> made;
  // A scene lists its objects; a prefab file holds one, and can be added as it is.
  Json single;
  const Json* list = nullptr;
  if (doc->is_object() && doc->contains("objects") && (*doc)["objects"].is_array()) {
    list = &(*doc)["objects"];
  } else if (doc->is_object() && doc->contains("object")) {
    single = Json::array({(*doc)["object"]});
    list = &single;
  }
  if (!list) {
    *error = file + ": expected {\"objects\": [...]} or {\"object\": {...}}";
    ok = false;
  } else {
    for (const Json& entry : *list) {
      GameObject* o = nullptr;
      if (!loader.build(entry, nullptr, nullptr, file, &o, error)) {
        ok = false;
        break;
      }
      made.push_back(o);
    }
  }
  if (ok) ok = loader.setFields(error);
  if (ok) ok = loader.checkContent(error);
  if (!ok) {
    loader.discard();
    flushRemovals();
    }
  loadingContent_ = wasLoading;
  if (ok && roots) *roots = std::move(made);
  return ok;
}

bool World::sceneFile(std::string_view sceneName, std::filesystem::path* relativeFile,
                      std::string* error) const {
  std::ifstream in(contentDir_ / "scenes.json", std::ios::binary);
  if (!in) {
    *error = (contentDir_ / "scenes.json").string() + ": cannot read the scene index";
    return false;
  }
  Json index = Json::parse(in, nullptr, false);
  if (index.is_discarded() || !index.is_object() || !index.contains("scenes") ||
      !index["scenes"].is_object()) {
    *error = "scenes.json: expected {\"scenes\": {\"Scene Name\": \"file.json\", ...}}";
    return false;
  }
  const Json& scenes = index["scenes"];
  auto it = scenes.find(std::string(sceneName));
  if (it == scenes.end() || !it->is_string()) {
    std::string known;
    for (auto& [k, v] : scenes.items()) known += (known.empty() ? "\"" : ", \"") + k + "\"";
    *error = "no scene \"" + std::string(sceneName) + "\" (scenes: " + known + ")";
    return false;
  }
  *relativeFile = it->get<std::string>();
  return true;
}

}  // namespace sm
