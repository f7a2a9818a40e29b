// A content file of any bytes read through the one content reader: it is refused with a
// message naming the file, or it is an object nested within the limit whose numbers are all
// floats, which prints as JSON without throwing.
#include <unistd.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/ContentFiles.h"

namespace {

void require(bool ok) {
  if (!ok) std::abort();
}

// Nesting and numbers checked without recursion, so the check cannot be what overflows.
void checkDocument(const nlohmann::json& doc) {
  std::vector<std::pair<const nlohmann::json*, int>> open{{&doc, 1}};
  while (!open.empty()) {
    auto [v, depth] = open.back();
    open.pop_back();
    require(depth <= sm::kDeepestContentNesting);
    if (v->is_number_float())
      require(std::isfinite(v->get<double>()) && std::fabs(v->get<double>()) <= FLT_MAX);
    if (v->is_structured())
      for (const nlohmann::json& e : *v) open.push_back({&e, depth + 1});
  }
}

const std::filesystem::path& folder() {
  static const std::filesystem::path dir = [] {
    auto d =
        std::filesystem::temp_directory_path() / ("sm-fuzz-content-" + std::to_string(::getpid()));
    std::filesystem::create_directories(d / "scenes");
    // Gone at exit, as a long search starts runs by the thousand; from a copy never
    // destroyed, as the folder's own path is gone before the exit handlers run.
    static const auto* kept = new std::filesystem::path(d);
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(*kept, ignored);
    });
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
  nlohmann::json doc;
  std::string error;
  if (!sm::readContentJson(folder(), "scenes/fuzzed.json", &doc, &error)) {
    require(error.rfind("scenes/fuzzed.json: ", 0) == 0);
    return 0;
  }
  require(doc.is_object());
  checkDocument(doc);
  (void)sm::jsonText(doc);
  return 0;
}
