// Game text on its way into JSON or out of it: texts come from scripts, saves and players,
// so they are not trusted to be UTF-8.
// The include for a file that builds or reads JSON: Registry.h, which every behaviour
// sees, declares Json only.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace sm {

// Arrays and objects inside one another that game text may hold; the game's own files go a
// dozen deep. Anything that walks a document recursively can count on it.
inline constexpr int kDeepestJsonNesting = 100;

// `value` as compact JSON text; bytes that are not UTF-8 become U+FFFD instead of throwing.
std::string jsonText(const nlohmann::json& value);
// The byte offset of the first byte in `text` that is not part of well-formed UTF-8
// (overlong forms, surrogates and code points past U+10FFFF count as ill-formed).
std::optional<size_t> firstNonUtf8(std::string_view text);
// The byte offset of the first "[" or "{" in JSON `text` nested deeper than `limit`, counted
// on the text (brackets in strings do not count), so that a document too deep is never built.
std::optional<size_t> nestedBeyond(std::string_view text, int limit);

}  // namespace sm
