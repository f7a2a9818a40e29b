// A scene file of any bytes made into objects by the content loader, as a scene load makes
// them: either every object is built, set and checked, or the load fails with a message
// naming the file and leaves nothing behind.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/SaveStore.h"
#include "platform/World.h"

namespace {

void require(bool ok) {
  if (!ok) std::abort();
}

const std::filesystem::path& folder() {
  static const std::filesystem::path dir = [] {
    auto d =
        std::filesystem::temp_directory_path() / ("sm-fuzz-loader-" + std::to_string(::getpid()));
    std::filesystem::create_directories(d / "scenes");
    // Gone at exit, as a long search starts runs by the thousand; from a copy never
    // destroyed, as the folder's own path is gone before the exit handlers run.
    static const auto* kept = new std::filesystem::path(d);
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(*kept, ignored);
    });
    std::ofstream(d / "prefabs.json") << R"({"object": {"name": "Part", "components": [
        {"class": "RectTransform"}, {"class": "Text", "text": "part"}]}})";
    return d;
  }();
  return dir;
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
  if (!world.instantiateContent("scenes/fuzzed.json", &roots, &error)) {
    require(error.rfind("scenes/fuzzed.json: ", 0) == 0 || error.rfind("prefabs.json: ", 0) == 0);
    size_t left = 0;
    world.forEachObject([&](sm::GameObject&) { ++left; });
    require(left == 0);
    return 0;
  }
  for (sm::GameObject* o : roots) require(o != nullptr);
  return 0;
}
