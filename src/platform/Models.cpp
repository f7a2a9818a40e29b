/*
 * Parses composed models from JSON and hands them out by name. A lookup tries the models already
 * parsed, then the remembered failures, and only then opens the file. Parsing goes from document
 * to part to field, and an error gains its place on the way out: the key, then the part's index,
 * then the file. One bad part therefore refuses the whole model, and the caller gets null with a
 * message.
 */
#include "platform/Models.h"

#include <cmath>
#include <set>

#include "platform/ContentFiles.h"

namespace sm {

namespace {

// Model values are plain: nothing in a model file refers to scene objects.
struct NoRefs : RefResolver {
  World* world() override { return nullptr; }
  GameObject* object(const Json&) override { throw FieldError("a model cannot refer to objects"); }
  Component* component(const Json&, bool (*)(const Component*), std::string_view) override {
    throw FieldError("a model cannot refer to components");
  }
};

// What is wrong with a model's content. ModelLibrary::get catches this type around the parse, so a
// FieldError from a codec has to be turned into one before it leaves readPart.
struct ModelError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// A name reaches only the models folder: no separators, no parent steps, no hidden files.
bool safeName(const std::string& name) {
  if (name.empty() || name.front() == '.') return false;
  // The colon is refused along with the separators because on Windows it can introduce a drive.
  if (name.find_first_of("/\\:") != std::string::npos) return false;
  return name.find("..") == std::string::npos;
}

MeshShape readShape(const Json& v, RefResolver& refs) {
  // The enum codec takes numbers too (for saved data); here only names are meant.
  if (!v.is_string()) throw FieldError("expected a shape name");
  MeshShape shape = MeshShape::Box;
  FieldCodec<MeshShape>::read(shape, v, refs);
  // The codec knows "Model" as a valid shape name, so it has to be turned away after the read.
  if (shape == MeshShape::Model)
    throw FieldError("\"Model\" is not a part shape: models do not nest");
  return shape;
}

ModelPart readPart(const Json& entry) {
  static const std::set<std::string> keys{"shape", "position", "rotation", "scale",
                                          "color", "pivot",    "swing",    "hold"};
  if (!entry.is_object()) throw ModelError("must be a JSON object");
  // Unknown keys are errors, so a misspelt "positon" is reported instead of leaving the part at
  // its default position.
  for (auto& [k, v] : entry.items())
    if (!keys.count(k)) throw ModelError("unknown key \"" + k + "\"");
  if (!entry.contains("shape")) throw ModelError("\"shape\" is missing");
  NoRefs refs;
  ModelPart part;
  // Reads one optional key: an absent one leaves the ModelPart default in place. The check must
  // come before entry[key], since indexing a const Json with a missing key is undefined behaviour.
  auto field = [&](const char* key, auto&& read) {
    if (!entry.contains(key)) return;
    try {
      read(entry[key]);
    } catch (const FieldError& e) {
      throw ModelError(std::string("\"") + key + "\": " + e.what());
    }
  };
  field("shape", [&](const Json& v) { part.shape = readShape(v, refs); });
  field("position", [&](const Json& v) { FieldCodec<vec3>::read(part.position, v, refs); });
  field("rotation", [&](const Json& v) { FieldCodec<quat>::read(part.rotation, v, refs); });
  // A single number scales all axes alike: 2 becomes (2, 2, 2). The test below is written as "not
  // above 0" so that a NaN fails it too.
  field("scale", [&](const Json& v) {
    if (v.is_number()) {
      float uniform = 1.0f;
      FieldCodec<float>::read(uniform, v, refs);
      part.scale = vec3(uniform);
    } else {
      FieldCodec<vec3>::read(part.scale, v, refs);
    }
    // A flat or mirrored part draws inside out or not at all: always a slip in the file.
    for (int i = 0; i < 3; ++i)
      if (!(part.scale[i] > 0.0f)) throw FieldError("every scale component must be above 0");
  });
  field("color", [&](const Json& v) { FieldCodec<vec4>::read(part.color, v, refs); });
  field("pivot", [&](const Json& v) { FieldCodec<vec3>::read(part.pivot, v, refs); });
  // Past a right angle a limb folds through the body: always a slip in the file.
  auto limbAngle = [&](float* angle) {
    // The pointer is captured by value because `angle` is gone once limbAngle returns; `refs`
    // belongs to readPart and outlives the reader.
    return [&refs, angle](const Json& v) {
      FieldCodec<float>::read(*angle, v, refs);
      if (!(std::abs(*angle) <= 90.0f)) throw FieldError("must be within -90 to 90 degrees");
    };
  };
  field("swing", limbAngle(&part.swing));
  field("hold", limbAngle(&part.hold));
  return part;
}

std::unique_ptr<Model> parseModel(const std::string& name, const Json& doc) {
  for (auto& [k, v] : doc.items())
    if (k != "parts") throw ModelError("unknown key \"" + k + "\"");
  if (!doc.contains("parts") || !doc["parts"].is_array())
    throw ModelError("\"parts\" must be an array of parts");
  if (doc["parts"].empty()) throw ModelError("\"parts\" is empty: the model would draw nothing");
  auto model = std::make_unique<Model>();
  model->name = name;
  const Json& parts = doc["parts"];
  for (size_t i = 0; i < parts.size(); ++i) {
    try {
      model->parts.push_back(readPart(parts[i]));
    } catch (const ModelError& e) {
      // With the file name added by get, a message reads like: models/cart.json: part 2: "scale":
      // every scale component must be above 0. Parts count from 0.
      throw ModelError("part " + std::to_string(i) + ": " + e.what());
    }
  }
  return model;
}

}  // namespace

const Model* ModelLibrary::get(const std::string& name, std::string* error) {
  if (auto it = models_.find(name); it != models_.end()) return it->second.get();
  auto failed = [&](const std::string& message) -> const Model* {
    failures_[name] = message;
    if (error) *error = message;
    return nullptr;
  };
  // A failed name is not read again, so a file corrected while this library lives still gives its
  // first message.
  if (auto it = failures_.find(name); it != failures_.end()) return failed(it->second);

  std::string file = "models/" + name + ".json";
  if (!safeName(name)) return failed("model name \"" + name + "\" must be a plain file name");
  Json doc;
  std::string why;
  if (!readContentJson(dir_, file, &doc, &why)) return failed(why);
  try {
    auto model = parseModel(name, doc);
    // Nothing is removed from the map, so the pointer handed out stays valid as long as the
    // library does.
    return models_.emplace(name, std::move(model)).first->second.get();
  } catch (const ModelError& e) {
    return failed(file + ": " + e.what());
  }
}

}  // namespace sm
