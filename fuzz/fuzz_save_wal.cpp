// A save file with the write-ahead log beside it, both of any bytes, as a kill or a failing
// disk leaves them: the store opens (moving aside what it cannot read), keeps what it read,
// and a value written is there when the file is opened again. The input is the file's length
// (two bytes, most significant first), the file, then the log.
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

void writeFile(const std::filesystem::path& path, const uint8_t* data, size_t size) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace fs = std::filesystem;
  if (size < 2) return 0;
  const size_t fileSize = std::min(size - 2, size_t(data[0]) << 8 | data[1]);
  static const fs::path dir =
      fs::temp_directory_path() / ("sm-fuzz-wal-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path file = dir / "progress.db";
  writeFile(file, data + 2, fileSize);
  writeFile(dir / "progress.db-wal", data + 2 + fileSize, size - 2 - fileSize);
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
