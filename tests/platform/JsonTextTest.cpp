#include "platform/JsonText.h"

#include <gtest/gtest.h>

namespace {

TEST(JsonText, IllFormedUtf8IsFoundAndNeverThrowsOnTheWayOut) {
  struct Case {
    std::string text;
    std::optional<size_t> bad;
  };
  const Case cases[] = {
      {"plain", std::nullopt},
      {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x9b\x92", std::nullopt},  // two, three, four bytes
      {"\xf4\x8f\xbf\xbf", std::nullopt},                           // U+10FFFF, the last
      {"ab\xff", 2},
      {"\x80", 0},              // a continuation byte alone
      {"x\xc3", 1},             // cut short
      {"\xc3\x28", 0},          // the second byte no continuation
      {"\xc0\xaf", 0},          // overlong "/"
      {"\xe0\x80\xaf", 0},      // overlong again
      {"\xed\xa0\x80", 0},      // a surrogate
      {"\xf4\x90\x80\x80", 0},  // past U+10FFFF
      {"ok \xe2\x82", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(sm::firstNonUtf8(c.text), c.bad);
    const std::string out = sm::jsonText(nlohmann::json{{"text", c.text}});
    EXPECT_EQ(out.find("\xef\xbf\xbd") != std::string::npos, c.bad.has_value()) << out;
  }
}

}  // namespace
