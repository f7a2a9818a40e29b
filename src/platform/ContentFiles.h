// Reading content files: every path is relative to the content folder, never a fixed
// system path, and a failure says which file and why.
#pragma once

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

namespace sm {

// The whole file as bytes; false with "FILE: cannot read" in `error`.
bool readContentText(const std::filesystem::path& contentDir, const std::filesystem::path& file,
                     std::string* out, std::string* error);
// The file as a JSON object; false with "FILE: cannot read" or "FILE: not valid JSON (...)" or
// "FILE: expected a JSON object" in `error`.
bool readContentJson(const std::filesystem::path& contentDir, const std::filesystem::path& file,
                     nlohmann::json* out, std::string* error);

}  // namespace sm
