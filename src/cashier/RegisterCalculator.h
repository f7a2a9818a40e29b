// The register calculator's arithmetic and displays, apart from any scene: keys in, the
// three display texts and the verdict on the total out. The Manager component shows it on
// the level's labels and hands its verdicts to the level.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// What the total shown is judged against: the bill in exact cents when the scanned price
// texts give them, else the single-precision sum the level keeps.
struct CalculatorBill {
  std::optional<long long> cents;
  float single = 0.0f;
};

enum class CalculatorVerdict { None, Paid, Wrong };

// What one key did: whether it was a key at all (an empty caption is none), the verdict on
// the total it showed (None when it showed none, or the player is still adding with "+"),
// and a line for the log, if any.
struct CalculatorKey {
  bool taken = false;
  CalculatorVerdict verdict = CalculatorVerdict::None;
  std::string note;
};

class RegisterCalculator {
 public:
  static constexpr char16_t kNoOperator = u' ';
  static constexpr size_t kLongestEntry = 15;  // digits and point the entry display holds

  // One key, by the first character of its caption (UTF-8): digits and "." type, "%" and
  // "±" change the entry, "c" clears, "+ - x ÷ =" and any other character are operators.
  CalculatorKey press(std::string_view caption, const CalculatorBill& bill);
  void clear();

  const std::string& entry() const { return entry_; }  // "0", the digits typed, or "ERROR"
  const std::string& total() const { return total_; }  // the result, the value judged
  const std::string& op() const { return op_; }        // the last operator, or empty

 private:
  void calcResult(CalculatorKey& key);
  void showResult(const CalculatorBill& bill, CalculatorKey& key);
  bool readEntry(double* value) const;

  std::string entry_ = "0", total_ = "0", op_;
  bool errorDisplayed_ = false;
  bool displayValid_ = false;
  bool specialAction_ = false;
  double currentVal_ = 0, storedVal_ = 0, result_ = 0;
  char16_t storedOperator_ = kNoOperator;
};

// A display text ("62.45", "-3", "1E+15") read as an exact decimal in whole cents; none when
// it is no number, not a whole number of cents ("62.449"), or far beyond any bill.
std::optional<long long> exactCents(const std::string& text);
// How the displays write a number: up to 15 significant digits, scientific only for
// exponents outside -5 < e < 15, with an "E" and a two-digit exponent ("1E+15", "1E-05").
std::string calculatorNumberText(double value);
