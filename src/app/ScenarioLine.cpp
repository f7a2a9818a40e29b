#include "app/ScenarioLine.h"

#include <cfloat>
#include <cmath>
#include <exception>
#include <istream>

#include "platform/JsonText.h"
#include "platform/NumberText.h"

namespace sm {

bool readScriptLine(std::istream& in, std::string& line, size_t& budget, bool* over) {
  line.clear();
  *over = false;
  std::streambuf* buf = in.rdbuf();
  bool any = false;
  for (;;) {
    int c;
    // The buffer is read directly for speed, and a file's buffer throws on a read error
    // (EIO, a file truncated under it) where the stream would only set its state.
    try {
      c = buf->sbumpc();
    } catch (const std::exception&) {
      in.setstate(std::ios::badbit);
      return false;
    }
    if (c == std::char_traits<char>::eof()) {
      in.setstate(std::ios::eofbit);
      return any;
    }
    any = true;
    if (budget == 0) {
      *over = true;
      return false;
    }
    --budget;
    if (c == '\n') return true;
    line += static_cast<char>(c);
  }
}

std::optional<size_t> cleanScriptLine(std::string& line) {
  // With no quote in the line, find gives npos, which is greater than any index, so the "#" starts
  // a comment.
  if (auto hash = line.find('#'); hash != std::string::npos && line.find('"') > hash)
    line.erase(hash);  // a comment, unless a quoted text came first
  while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
    line.pop_back();
  // Names, keys and texts from here reach the save and the JSON the script prints.
  return firstNonUtf8(line);
}

std::vector<std::string> splitScriptWords(const std::string& line) {
  std::vector<std::string> words;
  std::string cur;
  // `any` tells an empty quoted word from no word: "" gives one empty word, two spaces give none.
  bool quoted = false, any = false;
  for (char ch : line) {
    if (ch == '"') {
      quoted = !quoted;
      any = true;
    } else if (!quoted && (ch == ' ' || ch == '\t')) {
      if (any) words.push_back(cur);
      cur.clear();
      any = false;
    } else {
      cur += ch;
      any = true;
    }
  }
  if (any) words.push_back(cur);
  return words;
}

nlohmann::json parseScriptValue(const std::string& text) {
  // Walked recursively afterwards (the number check, printing): a line of a million "[" is
  // a text, not a value.
  if (nestedBeyond(text, kDeepestJsonNesting)) return nlohmann::json(text);
  nlohmann::json v = nlohmann::json::parse(text, nullptr, false);
  if (v.is_discarded()) return nlohmann::json(text);
  return v;
}

std::optional<double> scriptNumber(std::string_view s) {
  std::optional<double> v = parseFinite(s);
  if (!v || std::fabs(*v) > FLT_MAX) return std::nullopt;
  return v;
}

bool numbersFitFloats(const nlohmann::json& v) {
  // Only floats need the check: a 64-bit integer is far below FLT_MAX.
  if (v.is_number_float())
    return std::isfinite(v.get<double>()) && std::fabs(v.get<double>()) <= FLT_MAX;
  if (v.is_structured())
    for (const nlohmann::json& e : v)
      if (!numbersFitFloats(e)) return false;
  return true;
}

namespace {

bool continuationByte(char c) {
  return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Characters, not bytes: every byte but a UTF-8 continuation starts one.
size_t characterCount(std::string_view word) {
  size_t n = 0;
  for (char c : word) n += !continuationByte(c);
  return n;
}

}  // namespace

std::string clipLongWords(std::string_view text) {
  constexpr size_t kLongestWord = 64, kKept = 40;  // bytes
  std::string out;
  size_t i = 0;
  while (i < text.size()) {
    size_t end = text.find_first_of(" \t\n", i);
    if (end == std::string_view::npos) end = text.size();
    std::string_view word = text.substr(i, end - i);
    if (word.size() > kLongestWord) {
      // Cut before a character's first byte: half a character makes the message itself text
      // that is not UTF-8. The length said is the reader's, in characters.
      size_t kept = kKept;
      while (kept > 0 && continuationByte(word[kept])) --kept;
      out += std::string(word.substr(0, kept)) + "... (" + std::to_string(characterCount(word)) +
             " characters)";
    } else {
      out += word;
    }
    if (end < text.size()) out += text[end];
    i = end + 1;
  }
  return out;
}

}  // namespace sm
