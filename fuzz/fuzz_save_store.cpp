// A save file of any bytes: the store opens (moving a file it cannot read aside, never
// failing on a folder it may write), keeps what it read, and a value written is there when
// the file is opened again.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "platform/SaveStore.h"

namespace {

void require(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace fs = std::filesystem;
  static const fs::path dir =
      fs::temp_directory_path() / ("sm-fuzz-save-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path file = dir / "progress.db";
  {
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
  }
  std::string error;
  std::map<std::string, int, std::less<>> before;
  {
    auto store = sm::SaveStore::open(file, nullptr, &error);
    if (!store) {
      // A save from a newer game is left as it is rather than opened and overwritten.
      require(error.find("newer version") != std::string::npos);
      fs::remove_all(dir);
      return 0;
    }
    before = store->all();
    require(store->setInt("fuzz", 7));
    require(store->getInt("fuzz") == 7);
  }
  {
    auto again = sm::SaveStore::open(file, nullptr, &error);
    require(again != nullptr);
    require(again->getInt("fuzz") == 7);
    // Whatever the first open read is still there: nothing read is lost on the way.
    for (const auto& [key, value] : before) require(key == "fuzz" || again->getInt(key) == value);
  }
  fs::remove_all(dir);
  return 0;
}
