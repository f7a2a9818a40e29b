#include "cashier/RegisterCalculator.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/NumberText.h"

namespace {

constexpr char16_t kPlusMinus = u'\u00B1';
constexpr char16_t kDivide = u'\u00F7';
constexpr char16_t kUnreadable = u'\uFFFD';
// A bill whose price texts are not plain decimals is only known as a single-precision sum of
// up to five prices formed price by price, so it can sit a few steps of float spacing away
// from the decimal total the player types (17.51 + 44.94 sums to 62.4499969, while "62.45"
// reads as 62.4500008). Eight steps cover that rounding; a bill of 0 still takes 0 only.
constexpr double kBillSlackSteps = 8;

// The first character of UTF-8 text as one 16-bit unit; false for empty text.
bool firstCharacter(const std::string& text, char16_t* out) {
  if (text.empty()) return false;
  const auto lead = static_cast<unsigned char>(text[0]);
  size_t length = 0;
  char32_t code = 0;
  if (lead < 0x80) {
    length = 1;
    code = lead;
  } else if ((lead >> 5) == 0x6) {
    length = 2;
    code = lead & 0x1F;
  } else if ((lead >> 4) == 0xE) {
    length = 3;
    code = lead & 0x0F;
  }
  if (length == 0 || text.size() < length) {
    *out = kUnreadable;
    return true;
  }
  for (size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(text[i]);
    if ((next & 0xC0) != 0x80) {
      *out = kUnreadable;
      return true;
    }
    code = (code << 6) | (next & 0x3F);
  }
  *out = (code >= 0xD800 && code <= 0xDFFF) ? kUnreadable : static_cast<char16_t>(code);
  return true;
}

std::string utf8(char16_t c) {
  std::string s;
  if (c < 0x80) {
    s += static_cast<char>(c);
  } else if (c < 0x800) {
    s += static_cast<char>(0xC0 | (c >> 6));
    s += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    s += static_cast<char>(0xE0 | (c >> 12));
    s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (c & 0x3F));
  }
  return s;
}

// Up to 15 significant digits, scientific only for exponents outside -5 < e < 15, with the
// "E" and two-digit exponent of the game's displays ("1E+15", "1E-05").
// Digits after the point in the shortest text that reads back as `value` ("4529867.98": 2,
// "1e-05": 5); none past what a double holds.
std::optional<int> decimalPlaces(double value) {
  const std::string shortest = sm::shortestText(value);
  const std::string_view text(shortest);
  const size_t e = text.find('e');
  const std::string_view mantissa = text.substr(0, e);
  const size_t point = mantissa.find('.');
  int places = point == std::string_view::npos ? 0 : int(mantissa.size() - point - 1);
  if (e != std::string_view::npos) places -= std::atoi(std::string(text.substr(e + 1)).c_str());
  if (places > 15) return std::nullopt;
  return std::max(places, 0);
}

// `value` rounded to `places` decimals when the scaled value is still an exact integer in a
// double. Sums and products of decimals then show as the decimal they are: 4529867.98 -
// 3823646.78 is 706221.2, where the binary result reads 706221.200000001 to 15 digits.
double toPlaces(double value, std::optional<int> places) {
  if (!places || !std::isfinite(value)) return value;
  const double scale = std::pow(10.0, *places);
  const double scaled = std::round(value * scale);
  if (!(std::fabs(scaled) < 9007199254740992.0)) return value;  // 2^53
  return scaled / scale;
}

std::optional<int> sumPlaces(double a, double b) {
  std::optional<int> pa = decimalPlaces(a), pb = decimalPlaces(b);
  if (!pa || !pb) return std::nullopt;
  return std::max(*pa, *pb);
}

std::optional<int> productPlaces(double a, double b) {
  std::optional<int> pa = decimalPlaces(a), pb = decimalPlaces(b);
  if (!pa || !pb || *pa + *pb > 15) return std::nullopt;
  return *pa + *pb;
}

std::string numberTextOf(double value) {
  if (value == 0) value = 0;  // no "-0" after "±" on a cleared display
  std::string text = sm::generalText(value, 15);
  std::replace(text.begin(), text.end(), 'e', 'E');
  return text;
}

bool matchesBill(double entered, float bill) {
  const double magnitude = std::fabs(static_cast<double>(bill));
  const double step = std::nextafter(static_cast<float>(magnitude), INFINITY) - magnitude;
  return std::fabs(entered - bill) <= kBillSlackSteps * step;
}

}  // namespace

std::string calculatorNumberText(double value) {
  return numberTextOf(value);
}

std::optional<long long> exactCents(const std::string& text) {
  size_t i = 0;
  const bool negative = i < text.size() && text[i] == '-';
  if (negative) ++i;
  std::string digits;
  long long scale = 2;  // cents are the value times 10^scale
  bool point = false, any = false;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '.' && !point) {
      point = true;
    } else if (c >= '0' && c <= '9') {
      any = true;
      if (point) --scale;
      if (!digits.empty() || c != '0') digits += c;
    } else {
      break;
    }
  }
  if (!any) return std::nullopt;
  if (i < text.size()) {
    if (text[i] != 'E' && text[i] != 'e') return std::nullopt;
    ++i;
    bool down = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) down = text[i++] == '-';
    if (i == text.size()) return std::nullopt;
    long long exponent = 0;
    for (; i < text.size(); ++i) {
      if (text[i] < '0' || text[i] > '9') return std::nullopt;
      exponent = std::min(exponent * 10 + (text[i] - '0'), 100000LL);
    }
    scale += down ? -exponent : exponent;
  }
  if (digits.empty()) return 0;
  while (scale < 0 && digits.back() == '0') {
    digits.pop_back();
    ++scale;
  }
  constexpr long long kLongestCents = 18;  // digits that fit a long long
  if (scale < 0 || static_cast<long long>(digits.size()) + scale > kLongestCents)
    return std::nullopt;
  long long cents = 0;
  for (char c : digits) cents = cents * 10 + (c - '0');
  for (long long k = 0; k < scale; ++k) cents *= 10;
  return negative ? -cents : cents;
}

bool RegisterCalculator::readEntry(double* value) const {
  return sm::readNumber(entry_, value);
}

CalculatorKey RegisterCalculator::press(std::string_view caption, const CalculatorBill& bill) {
  CalculatorKey out;
  char16_t key = 0;
  if (!firstCharacter(std::string(caption), &key)) return out;
  out.taken = true;
  if (errorDisplayed_) clear();

  if ((key >= u'0' && key <= u'9') || key == u'.') {
    if (displayValid_ && entry_.size() >= kLongestEntry) return out;
    if (displayValid_) {
      if (key != u'.' && entry_ == "0") entry_.clear();
    } else {
      entry_ = key == u'.' ? "0" : "";
    }
    entry_ += static_cast<char>(key);
    displayValid_ = true;
    return out;
  }

  if (key == u'%' || key == kPlusMinus) {
    out.note = "equal pressed";
    double entered = 0;
    if (!readEntry(&entered)) return out;
    currentVal_ = key == u'%' ? entered / 100 : -entered;
    showResult(bill, out);
    specialAction_ = true;
    return out;
  }

  if (key == u'c') {
    clear();
    return out;
  }

  if (!displayValid_ && storedOperator_ != u'=' && !specialAction_) return out;
  double entered = 0;
  if (!readEntry(&entered)) return out;
  currentVal_ = entered;
  displayValid_ = false;
  if (storedOperator_ != kNoOperator) {
    calcResult(out);
    storedOperator_ = kNoOperator;
    storedVal_ = currentVal_;
  }
  op_ = utf8(key);
  storedOperator_ = key;
  storedVal_ = currentVal_;
  showResult(bill, out);
  specialAction_ = false;
  return out;
}

void RegisterCalculator::calcResult(CalculatorKey& key) {
  double next = result_;
  switch (storedOperator_) {
    case u'+':
      next = toPlaces(storedVal_ + currentVal_, sumPlaces(storedVal_, currentVal_));
      break;
    case u'-':
      next = toPlaces(storedVal_ - currentVal_, sumPlaces(storedVal_, currentVal_));
      break;
    case u'x':
      next = toPlaces(storedVal_ * currentVal_, productPlaces(storedVal_, currentVal_));
      break;
    case kDivide:
      next = currentVal_ == 0 ? NAN : storedVal_ / currentVal_;
      break;
    case u'=':
      next = currentVal_;
      break;
    default:
      key.note = "unknown: " + utf8(storedOperator_);
      break;
  }
  // An overflow to infinity is as meaningless on the display as a division by zero.
  if (std::isfinite(next)) {
    result_ = next;
  } else {
    errorDisplayed_ = true;
    entry_ = "ERROR";
  }
  currentVal_ = result_;
}

void RegisterCalculator::clear() {
  entry_ = "0";
  total_ = "0";
  op_.clear();
  currentVal_ = storedVal_ = result_ = 0;
  specialAction_ = errorDisplayed_ = displayValid_ = false;
  storedOperator_ = kNoOperator;
}

// Shows the value on the total display and judges it.
void RegisterCalculator::showResult(const CalculatorBill& bill, CalculatorKey& key) {
  displayValid_ = false;
  // A division by zero or an overflow shows no result: the total still on the display is an
  // old one, and an answer that failed is no right total.
  if (errorDisplayed_) {
    if (storedOperator_ != u'+') key.verdict = CalculatorVerdict::Wrong;
    return;
  }
  total_ = numberTextOf(currentVal_);
  double value = 0;
  if (!sm::readNumber(total_, &value)) return;
  const bool right =
      bill.cents ? exactCents(total_) == bill.cents : matchesBill(value, bill.single);
  if (right)
    key.verdict = CalculatorVerdict::Paid;
  else if (storedOperator_ != u'+')
    key.verdict = CalculatorVerdict::Wrong;
}
