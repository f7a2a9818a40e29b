// The one number reader: the whole text is the number, in the C locale, or there is none.
#include "platform/NumberText.h"

#include <gtest/gtest.h>

namespace {

TEST(NumberText, TheWholeTextIsTheNumberOrThereIsNone) {
  struct Case {
    const char* text;
    std::optional<double> general, fixed, finite;
  };
  const std::nullopt_t no = std::nullopt;
  const Case cases[] = {
      {"17.51", 17.51, 17.51, 17.51},
      {"-2", -2.0, -2.0, -2.0},
      {"1e3", 1000.0, no, 1000.0},
      {"", no, no, no},
      {" 3", no, no, no},
      {"3 ", no, no, no},
      {"1.2.3", no, no, no},
      {"12abc", no, no, no},
      {"1,5", no, no, no},
      {"0x10", no, no, no},
      {"inf", INFINITY, INFINITY, no},
      {"1e400", no, no, no},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(sm::parseNumber<double>(c.text), c.general);
    EXPECT_EQ(sm::parseNumber<double>(c.text, std::chars_format::fixed), c.fixed);
    EXPECT_EQ(sm::parseFinite(c.text), c.finite);
  }
}

}  // namespace
