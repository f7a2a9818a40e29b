// The calculator alone, each key's verdict as the level would get it. Cases found by the
// calculator's fuzz target stay here.
#include "cashier/RegisterCalculator.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using V = CalculatorVerdict;

TEST(RegisterCalculator, EachKeyGetsTheVerdictOfWhatItShows) {
  struct Case {
    std::vector<std::string> keys;
    long long bill;
    std::vector<V> verdicts;
    std::string total;
  };
  const Case cases[] = {
      {{"1", "7", ".", "5", "1", "+", "4", "4", ".", "9", "4", "="},
       6245,
       {V::None, V::None, V::None, V::None, V::None, V::None, V::None, V::None, V::None, V::None,
        V::None, V::Paid},
       "62.45"},
      {{"6", "2", ".", "4", "4", "9", "="},
       6245,
       {V::None, V::None, V::None, V::None, V::None, V::None, V::Wrong},
       "62.449"},
      // Found by the fuzzer: a division by zero kept the old total on the display and judged
      // it, paying a bill of 5 for "5 ÷ 0 =". An answer that failed is wrong.
      {{"5", "\u00f7", "0", "="}, 500, {V::None, V::Paid, V::None, V::Wrong}, "5"},
      {{"9", "+", "0", "\u00f7", "0", "+"},
       900,
       {V::None, V::Paid, V::None, V::Paid, V::None, V::None},
       "9"},
  };
  auto typed = [](const std::string& text) {
    std::vector<std::string> keys;
    for (char c : text) keys.emplace_back(1, c);
    return keys;
  };
  // Found by the fuzzer: the difference read 706221.200000001 on the display, so the right
  // total was judged wrong. Sums and products show the decimal they are.
  const Case decimals[] = {
      {typed("4529867.98-3823646.78="), 70622120, {}, "706221.2"},
      {typed("0.1+0.2="), 30, {}, "0.3"},
      {typed("1.1x1.1="), 121, {}, "1.21"},
  };
  for (const Case& c : decimals) {
    SCOPED_TRACE(c.total);
    RegisterCalculator calc;
    CalculatorVerdict last = CalculatorVerdict::None;
    for (const std::string& k : c.keys) last = calc.press(k, {c.bill, 0.0f}).verdict;
    EXPECT_EQ(last, CalculatorVerdict::Paid);
    EXPECT_EQ(calc.total(), c.total);
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys.size());
    RegisterCalculator calc;
    const CalculatorBill bill{c.bill, float(c.bill) / 100};
    std::vector<V> got;
    for (const std::string& k : c.keys) got.push_back(calc.press(k, bill).verdict);
    EXPECT_EQ(got, c.verdicts);
    EXPECT_EQ(calc.total(), c.total);
  }
}

}  // namespace
