// Composed models: small content models made of coloured primitives, for the goods, carts
// and characters. A model file "content/models/NAME.json" holds
//   {"parts": [{"shape": "Box", "position": [x,y,z], "rotation": [x,y,z],
//               "scale": [x,y,z], "color": "#rrggbb", "pivot": [x,y,z], "swing": degrees,
//               "hold": degrees}, ...]}
// in the model's own space (one unit = one metre; y up; the model stands on y = 0).
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/Scenery.h"

namespace sm {

struct ModelPart {
  MeshShape shape = MeshShape::Box;  // never Model: models do not nest
  vec3 position{0.0f};
  quat rotation = kIdentityRotation;
  vec3 scale{1.0f};
  vec4 color{1.0f};
  // A limb: it turns about the x axis through `pivot` by `swing` degrees at the far ends of a
  // walking stride (the sign says which foot leads), and stays turned by `hold` degrees
  // while its character holds something. Zero for the rigid rest.
  vec3 pivot{0.0f};
  float swing = 0.0f;
  float hold = 0.0f;
};

struct Model {
  std::string name;
  std::vector<ModelPart> parts;
};

// Reads models from a content folder once each and keeps them.
class ModelLibrary {
 public:
  explicit ModelLibrary(std::filesystem::path contentDir) : dir_(std::move(contentDir)) {}
  const std::filesystem::path& contentDir() const { return dir_; }
  // The model, or null with `error` naming the file and what is wrong with it.
  const Model* get(const std::string& name, std::string* error = nullptr);

 private:
  std::filesystem::path dir_;
  std::map<std::string, std::unique_ptr<Model>> models_;
  std::map<std::string, std::string> failures_;
};

}  // namespace sm
