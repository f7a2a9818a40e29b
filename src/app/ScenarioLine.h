// A scenario script read as text, before any command runs: lines within the script's byte
// budget, comments and line ends dropped, words split, numbers and values read. Nothing here
// knows the game, so it is what a fuzzer drives.
#pragma once

#include <cstddef>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace sm {

// One line of at most `budget` bytes (the line end not kept); false at the end of the stream
// or once the budget is spent, `*over` telling which.
bool readScriptLine(std::istream& in, std::string& line, size_t& budget, bool* over);
// Drops a comment (a "#" before any quote) and the spaces and "\r" at the end. The byte
// offset of the first byte that is not UTF-8, if any: such a line is refused.
std::optional<size_t> cleanScriptLine(std::string& line);
// Splits a line into words; double quotes group words with spaces.
std::vector<std::string> splitScriptWords(const std::string& line);
// JSON if it reads as JSON (and is nested no deeper than content may be), else the text.
nlohmann::json parseScriptValue(const std::string& text);
// A finite decimal within single precision: no "nan", "inf", hex or overflow to infinity.
std::optional<double> scriptNumber(std::string_view text);
// Whether every number in `v` is finite and within single precision, as the game's fields are.
bool numbersFitFloats(const nlohmann::json& v);
// `text` with each word longer than a readable line cut short, saying how long it was: a
// message quoting what it was given never fills the screen with one number.
std::string clipLongWords(std::string_view text);

}  // namespace sm
