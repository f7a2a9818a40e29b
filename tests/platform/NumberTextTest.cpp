// The one number reader: the whole text is the number, in the C locale, or there is none.
#include "platform/NumberText.h"

#include <gtest/gtest.h>

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstring>
#include <random>
#include <string>

namespace {

// Each row is read three ways: in the default format, in the fixed format and by parseFinite.
// "1e3" shows the difference: the default reads 1000, while fixed takes no exponent, stops at the
// e and so has not read the whole text. Infinity passes parseNumber but not parseFinite.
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

namespace sm {
namespace {

// The helper must write exactly what the standard library's own conversions write where
// they exist, so texts compared, stored or shown stay the same on every build.
template <class T>
std::string standardShortest(T value) {
  // to_chars writes no terminator, so the string ends at r.ptr. The shortest text of a double
  // takes at most 24 characters, well inside 64.
  char buffer[64];
  auto r = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, r.ptr);
}

std::string standardGeneral(double value, int digits) {
  char buffer[64];
  auto r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, digits);
  return std::string(buffer, r.ptr);
}

template <class T>
T fromBits(std::mt19937_64& random) {
  using Bits = std::conditional_t<sizeof(T) == 4, uint32_t, uint64_t>;
  // Random bits, unlike evenly spread random numbers, reach large and small exponents alike, and
  // can also give subnormals, infinities and NaN. A float keeps the low 32 of the 64 bits drawn.
  Bits bits = static_cast<Bits>(random());
  T value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

// Comparing texts instead of values lets the table hold NaN, and tells -0.0 from 0.0, which are
// equal as numbers.
TEST(NumberTextTest, WritesWhatToCharsWrites) {
  const double table[] = {0.0,
                          -0.0,
                          0.1,
                          1e15,
                          1e16,
                          123456789012.0,
                          1e-5,
                          1e-7,
                          1e-4,
                          17.51,
                          62.45,
                          0.3,
                          2.5,
                          -3,
                          1e21,
                          1e22,
                          5e-324,
                          1.7976931348623157e308,
                          9.99999999999997e44,
                          100,
                          1024,
                          0.5,
                          INFINITY,
                          -INFINITY,
                          NAN,
                          20000.01,
                          2.0 / 3.0};
  for (double v : table) {
    EXPECT_EQ(shortestText(v), standardShortest(v)) << v;
    // The shortest text depends on the type: 0.1 as a float is about 0.100000001490116 when
    // widened, yet its text must be 0.1, as that already reads back to the same float.
    EXPECT_EQ(shortestText(static_cast<float>(v)), standardShortest(static_cast<float>(v))) << v;
    EXPECT_EQ(generalText(v, 15), standardGeneral(v, 15)) << v;
  }
  // Powers of two sit where the gap to the next value below halves, the place a shortest
  // search that only looks at the nearest digits goes wrong.
  for (int e = -149; e < 128; ++e) {
    const float f = std::ldexp(1.0f, e);
    EXPECT_EQ(shortestText(f), standardShortest(f)) << e;
  }
  for (int e = -1074; e < 1024; e += 7) {
    const double d = std::ldexp(1.0, e);
    EXPECT_EQ(shortestText(d), standardShortest(d)) << e;
  }
  // The fixed seed gives the same sequence on each run, so a failure can be repeated.
  std::mt19937_64 random(12);
  for (int i = 0; i < 10000; ++i) {
    const float f = fromBits<float>(random);
    const double d = fromBits<double>(random);
    ASSERT_EQ(shortestText(f), standardShortest(f)) << f;
    ASSERT_EQ(shortestText(d), standardShortest(d)) << d;
    ASSERT_EQ(generalText(d, 15), standardGeneral(d, 15)) << d;
    // Prices and times: a few decimals, as the game writes them.
    const double cents = std::floor(std::ldexp(static_cast<double>(random() >> 40), -4)) / 100;
    // The shift leaves 24 random bits; dividing by 16 and flooring gives whole cents below
    // 1048576. A draw of 28016 becomes 1751 cents, hence 17.51.
    ASSERT_EQ(shortestText(static_cast<float>(cents)), standardShortest(static_cast<float>(cents)));
    ASSERT_EQ(generalText(cents, 15), standardGeneral(cents, 15));
  }
}

TEST(NumberTextTest, ReadsWhatFromCharsReadsWhole) {
  const char* table[] = {"12",       "-0.5",    "17.51",   "2.500",    ".5",   "1.",    "00012",
                         "-0",       "1e5",     "1E-5",    "1e+3",     "1e",   "1e+",   "",
                         "-",        "+1",      " 1",      "1 ",       "0x10", "inf",   "-INF",
                         "infinity", "infinit", "nan",     "nan(abc)", "-nan", "1.2.3", "1e400",
                         "1e-400",   "1e-320",  "3.5e38",  "1e-50",    "--1",  "e5",    "12,5",
                         "1e5e5",    "nan(",    "nan(a b)"};
  for (const char* text : table) {
    for (NumberForm form : {NumberForm::Fixed, NumberForm::General}) {
      const auto format =
          form == NumberForm::Fixed ? std::chars_format::fixed : std::chars_format::general;
      const char* last = text + std::strlen(text);
      // Both start at 7, so a refused text that still wrote its output would show.
      double want = 7, got = 7;
      auto r = std::from_chars(text, last, want, format);
      // from_chars is content with a prefix: for "12,5" it reports success with 12 and stops at
      // the comma. Only the check on the end makes it a whole-text reader.
      const bool wanted = r.ec == std::errc() && r.ptr == last;
      EXPECT_EQ(readNumber(text, &got, form), wanted) << text;
      if (wanted && !std::isnan(want)) {
        EXPECT_EQ(got, want) << text;
      }
      if (!wanted) {
        EXPECT_EQ(got, 7) << "a text that is refused leaves the value: " << text;
      }
      // The float reader is checked against its own from_chars call, because the answers can
      // differ: "3.5e38" fits a double but is past the largest float, about 3.4e38.
      float wantF = 7, gotF = 7;
      auto rf = std::from_chars(text, last, wantF, format);
      const bool wantedF = rf.ec == std::errc() && rf.ptr == last;
      EXPECT_EQ(readNumber(text, &gotF, form), wantedF) << text;
      if (wantedF && !std::isnan(wantF)) {
        EXPECT_EQ(gotF, wantF) << text;
      }
    }
  }
}

TEST(NumberTextTest, LocaleWithACommaChangesNothing) {
  // setlocale returns null for a locale that is not installed; the second name is tried only when
  // the first fails.
  if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8") && !std::setlocale(LC_NUMERIC, "fr_FR.UTF-8"))
    GTEST_SKIP() << "no locale with a decimal comma on this machine";
  EXPECT_EQ(shortestText(17.51f), "17.51");
  EXPECT_EQ(generalText(62.45, 15), "62.45");
  float value = 0;
  EXPECT_TRUE(readNumber("17.51", &value, NumberForm::Fixed));
  EXPECT_EQ(value, 17.51f);
  EXPECT_FALSE(readNumber("17,51", &value, NumberForm::Fixed));
  // The locale belongs to the whole process, so it is put back for the tests that run after this
  // one.
  std::setlocale(LC_NUMERIC, "C");
}

}  // namespace
}  // namespace sm
