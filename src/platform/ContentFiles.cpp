#include "platform/ContentFiles.h"

#include <fstream>
#include <sstream>

namespace sm {

bool readContentText(const std::filesystem::path& contentDir, const std::filesystem::path& file,
                     std::string* out, std::string* error) {
  std::ifstream in(contentDir / file, std::ios::binary);
  if (!in) {
    *error = file.generic_string() + ": cannot read";
    return false;
  }
  std::ostringstream bytes;
  bytes << in.rdbuf();
  *out = bytes.str();
  return true;
}

bool readContentJson(const std::filesystem::path& contentDir, const std::filesystem::path& file,
                     nlohmann::json* out, std::string* error) {
  std::string text;
  if (!readContentText(contentDir, file, &text, error)) return false;
  try {
    *out = nlohmann::json::parse(text);
  } catch (const nlohmann::json::parse_error& e) {
    *error = file.generic_string() + ": not valid JSON (" + e.what() + ")";
    return false;
  }
  if (!out->is_object()) {
    *error = file.generic_string() + ": expected a JSON object";
    return false;
  }
  return true;
}

}  // namespace sm
