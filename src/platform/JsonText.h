// Game text on its way into JSON or out of it: texts come from scripts, saves and players,
// so they are not trusted to be UTF-8.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace sm {

// `value` as compact JSON text; bytes that are not UTF-8 become U+FFFD instead of throwing.
std::string jsonText(const nlohmann::json& value);
// The byte offset of the first byte in `text` that is not part of well-formed UTF-8
// (overlong forms, surrogates and code points past U+10FFFF count as ill-formed).
std::optional<size_t> firstNonUtf8(std::string_view text);

}  // namespace sm
