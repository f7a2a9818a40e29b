// Scenario scripts as bytes: every line the reader hands on stays within the budget, a line
// that is not refused is UTF-8 all the way to the JSON the runner prints, quotes never reach
// a word, a number read is finite within single precision, and a clipped message has no word
// longer than a readable line.
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <sstream>

#include "app/ScenarioLine.h"
#include "platform/JsonText.h"

namespace {

void require(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  constexpr size_t kBudget = 4096;
  size_t budget = kBudget, read = 0;
  bool over = false;
  std::string line;
  while (sm::readScriptLine(in, line, budget, &over)) {
    read += line.size() + 1;
    require(read <= kBudget + 1 && budget <= kBudget);
    if (sm::cleanScriptLine(line)) continue;  // refused: a bad line
    require(!sm::firstNonUtf8(line));
    for (const std::string& word : sm::splitScriptWords(line)) {
      require(word.find('"') == std::string::npos);
      const nlohmann::json value = sm::parseScriptValue(word);
      (void)sm::jsonText(value);  // throws nothing, whatever the text
      (void)sm::numbersFitFloats(value);
      if (std::optional<double> n = sm::scriptNumber(word))
        require(std::isfinite(*n) && std::fabs(*n) <= FLT_MAX);
      const std::string clipped = sm::clipLongWords(word + " " + line);
      size_t run = 0;
      for (char c : clipped) {
        run = (c == ' ' || c == '\t' || c == '\n') ? 0 : run + 1;
        require(run <= 64);
      }
    }
  }
  return 0;
}
