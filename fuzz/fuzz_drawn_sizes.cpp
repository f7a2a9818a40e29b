// A scene file of any bytes made into objects by the content loader, then every mesh it
// would draw measured as the renderer measures it: whatever loads has each corner of each
// drawn mesh finite and within the reach a collider may have. The renderer sizes its shadow
// grid and its layers on those corners, so one drawn thing a city wide, or far out, must be
// refused when its scene loads rather than met by the first frame.
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/Physics.h"
#include "platform/SaveStore.h"
#include "platform/Scenery.h"
#include "platform/World.h"

namespace {

void require(bool ok) {
  if (!ok) std::abort();
}

const std::filesystem::path& folder() {
  static const std::filesystem::path dir = [] {
    auto d =
        std::filesystem::temp_directory_path() / ("sm-fuzz-drawn-" + std::to_string(::getpid()));
    std::filesystem::create_directories(d / "scenes");
    // Gone at exit, as a long search starts runs by the thousand; from a copy never
    // destroyed, as the folder's own path is gone before the exit handlers run.
    static const auto* kept = new std::filesystem::path(d);
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(*kept, ignored);
    });
    std::ofstream(d / "prefabs.json") << R"({"object": {"name": "Crate", "scale": 2,
        "components": [{"class": "MeshRenderer", "shape": "Box"}]}})";
    return d;
  }();
  return dir;
}

// The meshes are unit sized about their origin, so the unit cube's corners bound each.
void requireWithinReach(const glm::mat4& m) {
  for (int corner = 0; corner < 8; ++corner) {
    const glm::vec4 local(corner & 1 ? 0.5f : -0.5f, corner & 2 ? 0.5f : -0.5f,
                          corner & 4 ? 0.5f : -0.5f, 1.0f);
    const glm::vec4 p = m * local;
    for (int axis = 0; axis < 3; ++axis)
      require(std::isfinite(p[axis]) && std::fabs(p[axis]) <= sm::kFarthestCollider);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  {
    std::ofstream out(folder() / "scenes" / "fuzzed.json", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
  }
  static sm::Log log;
  log.setEcho(false);
  log.clear();
  static std::unique_ptr<sm::SaveStore> save = sm::SaveStore::openInMemory();
  sm::World world({folder(), save.get(), &log, nullptr});
  std::vector<sm::GameObject*> roots;
  std::string error;
  if (!world.instantiateContent("scenes/fuzzed.json", &roots, &error)) return 0;
  // Hidden ones too: a hidden mesh is drawn once it is shown.
  for (const sm::MeshRenderer* mr : world.all<sm::MeshRenderer>())
    requireWithinReach(mr->gameObject().localToWorld());
  return 0;
}
