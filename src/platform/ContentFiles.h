// Reading content files: every path is relative to the content folder and stays inside it,
// never a fixed system path, and a failure says which file and why. Every content read in
// the game goes through these, so what a broken or hostile content folder can do is decided
// here once.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/JsonText.h"

namespace sm {

inline constexpr size_t kLargestContentFile = size_t(64) << 20;  // bytes
// Arrays and objects inside one another. Deeper text is refused before it is parsed, so
// nothing that walks a document recursively can run out of stack on it.
inline constexpr int kDeepestContentNesting = kDeepestJsonNesting;

// The whole file as bytes. False with "FILE: ..." in `error` when `file` is absolute, steps
// out with "..", leads outside the folder through a link, is not a regular file (a
// directory, a device), is larger than kLargestContentFile or cannot be read.
bool readContentText(const std::filesystem::path& contentDir, const std::filesystem::path& file,
                     std::string* out, std::string* error);
// The file as a JSON object, read as readContentText does; also false for text that is not
// JSON, nested deeper than kDeepestContentNesting, holding a number that is not finite
// within single precision (naming the object and field), or not an object at the top.
bool readContentJson(const std::filesystem::path& contentDir, const std::filesystem::path& file,
                     nlohmann::json* out, std::string* error);
// The same checks on text already in memory; `name` is the file the messages name.
bool parseContentJson(std::string_view text, const std::string& name, nlohmann::json* out,
                      std::string* error);
// Whether `file` may name a content file at all (relative, no "..", not empty): for content
// that names other files, checked before anything is read. False with a message in `error`.
bool contentPathAllowed(const std::filesystem::path& file, std::string* error);

}  // namespace sm
