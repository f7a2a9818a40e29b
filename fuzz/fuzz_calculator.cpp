// The register calculator's keys against its rules, with a model of its own.
// The first byte picks the mode:
//   sums: a bill of two prices, then a chain of entries of up to two decimals joined by "+"
//     and "-" and closed by "=". The model adds them in exact cents: each result shown is
//     the exact running total, a "+" is never judged wrong, and every other result is paid
//     exactly when it equals the bill to the cent;
//   keys: any keys in any order. A total is paid only when it reads as the bill to the
//     cent, every "=" taken with a number shown gets a verdict, and the entry never grows
//     past its length.
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "cashier/RegisterCalculator.h"

namespace {

void require(bool ok) {
  if (!ok) std::abort();
}

// A display text as whole cents, read independently of the calculator: digits, an optional
// point and an optional "E" exponent; none for anything else or a value of fractional cents.
std::optional<__int128> modelCents(const std::string& text) {
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && text[i] == '-') negative = true, ++i;
  __int128 digits = 0;
  int scale = 0, count = 0;
  bool point = false;
  for (; i < text.size() && (std::isdigit(static_cast<unsigned char>(text[i])) || text[i] == '.');
       ++i) {
    if (text[i] == '.') {
      if (point) return std::nullopt;
      point = true;
      continue;
    }
    if (count > 30) return std::nullopt;
    digits = digits * 10 + (text[i] - '0');
    if (digits != 0) ++count;
    if (point) --scale;
  }
  if (i < text.size()) {
    if (text[i] != 'E' || i + 2 >= text.size()) return std::nullopt;
    const bool down = text[i + 1] == '-';
    if (text[i + 1] != '-' && text[i + 1] != '+') return std::nullopt;
    int exponent = 0;
    for (size_t k = i + 2; k < text.size(); ++k) {
      if (!std::isdigit(static_cast<unsigned char>(text[k])) || exponent > 1000)
        return std::nullopt;
      exponent = exponent * 10 + (text[k] - '0');
    }
    scale += down ? -exponent : exponent;
  }
  scale += 2;  // to cents
  while (scale < 0) {
    if (digits % 10 != 0) return std::nullopt;
    digits /= 10;
    ++scale;
  }
  for (; scale > 0; --scale) {
    if (digits > (__int128(1) << 100)) return std::nullopt;
    digits *= 10;
  }
  return negative ? -digits : digits;
}

std::string centsText(long long cents) {
  const bool negative = cents < 0;
  const unsigned long long v = negative ? 0ULL - static_cast<unsigned long long>(cents) : cents;
  std::string s =
      std::to_string(v / 100) + "." + std::to_string(v / 10 % 10) + std::to_string(v % 10);
  return negative ? "-" + s : s;
}

struct Bytes {
  const uint8_t* data;
  size_t size, at = 0;
  bool more() const { return at < size; }
  uint8_t next() { return at < size ? data[at++] : 0; }
  // Up to 9 999 999.99: a price or an entry of a chain the display shows exactly.
  long long amount() {
    long long v = 0;
    for (int i = 0; i < 4; ++i) v = v * 256 + next();
    return v % 1000000000LL;
  }
};

void press(RegisterCalculator& calc, const std::string& keys, const CalculatorBill& bill,
           CalculatorVerdict* last) {
  for (size_t i = 0; i < keys.size(); ++i) *last = calc.press(keys.substr(i, 1), bill).verdict;
}

void sums(Bytes& in) {
  const long long bill = in.amount() + in.amount();
  const CalculatorBill due{bill, static_cast<float>(static_cast<double>(bill) / 100)};
  RegisterCalculator calc;
  CalculatorVerdict verdict = CalculatorVerdict::None;
  calc.press("c", due);
  long long running = 0;
  char op = '+';
  for (int terms = 0; in.more() && terms < 12; ++terms) {
    const long long entry = in.amount();
    press(calc, centsText(entry), due, &verdict);
    running = op == '+' ? running + entry : running - entry;
    op = (in.next() & 1) ? '+' : '-';
    const bool last = !in.more() || terms == 11;
    const std::string key = last ? "=" : std::string(1, op);
    verdict = calc.press(key, due).verdict;
    const std::optional<__int128> shown = modelCents(calc.total());
    require(shown && *shown == running);
    if (running == bill)
      require(verdict == CalculatorVerdict::Paid);
    else if (key == "+")
      require(verdict == CalculatorVerdict::None);
    else
      require(verdict == CalculatorVerdict::Wrong);
    if (last) break;
  }
}

void anyKeys(Bytes& in) {
  static const char* const keys[] = {"0", "1", "2", "3",      "4", "5",      "6",
                                     "7", "8", "9", ".",      "%", "\u00b1", "c",
                                     "+", "-", "x", "\u00f7", "=", "Q",      ""};
  const long long bill = in.amount();
  const CalculatorBill due{bill, static_cast<float>(static_cast<double>(bill) / 100)};
  RegisterCalculator calc;
  while (in.more()) {
    const std::string key = keys[in.next() % (sizeof keys / sizeof *keys)];
    const std::string before = calc.total(), entryBefore = calc.entry();
    const CalculatorKey k = calc.press(key, due);
    require(k.taken == !key.empty());
    require(calc.entry() == "ERROR" || calc.entry().size() <= RegisterCalculator::kLongestEntry);
    if (k.verdict == CalculatorVerdict::Paid) {
      require(calc.entry() != "ERROR");  // a failed division pays nothing
      const std::optional<__int128> shown = modelCents(calc.total());
      require(shown && *shown == bill);
    }
    // An "=" judges what it shows: no verdict means nothing new was shown.
    // (A key after an ERROR clears the calculator first.)
    if (key == "=" && k.verdict == CalculatorVerdict::None)
      require(calc.total() == before || (entryBefore == "ERROR" && calc.total() == "0"));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Bytes in{data, size};
  if (in.next() & 1)
    sums(in);
  else
    anyKeys(in);
  return 0;
}
