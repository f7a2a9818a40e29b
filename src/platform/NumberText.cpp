#include "platform/NumberText.h"

#include <cctype>
#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace sm {

namespace {

// printf and strtod follow the C library's locale, which a host program or a browser
// runtime may have set to one with a "," for the point: texts cross it in both ways.
std::string_view localePoint() {
  const char* point = std::localeconv()->decimal_point;
  return point && *point ? point : ".";
}

std::string printed(const char* format, int precision, double value) {
  char buffer[400];
  int n = std::snprintf(buffer, sizeof buffer, format, precision, value);
  std::string text(buffer, n > 0 ? std::min<size_t>(n, sizeof buffer - 1) : 0);
  const std::string_view point = localePoint();
  if (point != ".") {
    size_t at = text.find(point);
    if (at != std::string::npos) text.replace(at, point.size(), ".");
  }
  return text;
}

// strtod/strtof on a text already checked to be a plain decimal with "." for the point.
template <class T>
T parsed(std::string text, bool* inRange) {
  const std::string_view point = localePoint();
  if (point != ".") {
    size_t at = text.find('.');
    if (at != std::string::npos) text.replace(at, 1, point);
  }
  errno = 0;
  T value;
  if constexpr (std::is_same_v<T, float>)
    value = std::strtof(text.c_str(), nullptr);
  else
    value = std::strtod(text.c_str(), nullptr);
  // Underflow to a subnormal still reads; to zero or past the largest value it does not.
  *inRange = errno != ERANGE || (value != 0 && !std::isinf(value));
  return value;
}

template <class T>
std::string shortest(T value) {
  if (std::isnan(value)) return std::signbit(value) ? "-nan" : "nan";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  std::string sign = std::signbit(value) ? "-" : "";
  const T magnitude = std::fabs(value);
  if (magnitude == 0) return sign + "0";
  // The fewest significant digits that read back as the same value. printf rounds
  // correctly, giving the closest digits of each count; at a power of two the gap to the
  // next value below is half the gap above, so the closest digits may fall outside while
  // the next ones up still read back: those are tried too.
  std::string digits;
  int exponent = 0;
  for (int count = 1; count <= std::numeric_limits<T>::max_digits10 && digits.empty(); ++count) {
    std::string e = printed("%.*e", count - 1, static_cast<double>(magnitude));
    const size_t mark = e.find('e');
    exponent = std::atoi(e.c_str() + mark + 1);
    std::string closest;
    for (size_t i = 0; i < mark; ++i)
      if (e[i] != '.') closest += e[i];
    const unsigned long long m = std::stoull(closest);
    for (unsigned long long candidate : {m, m + 1, m - 1}) {
      std::string text = std::to_string(candidate);
      if (text.size() != closest.size()) continue;  // a carry or a lost digit: another count
      bool inRange = true;
      std::string written =
          text.substr(0, 1) + "." + text.substr(1) + "e" + std::to_string(exponent);
      if (parsed<T>(written, &inRange) == magnitude) {
        digits = text;
        break;
      }
    }
    if (digits.empty() && count == std::numeric_limits<T>::max_digits10) digits = closest;
  }
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  const int count = static_cast<int>(digits.size());

  std::string scientific = digits.substr(0, 1);
  if (count > 1) scientific += "." + digits.substr(1);
  char tail[16];
  std::snprintf(tail, sizeof tail, "e%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
  scientific += tail;

  std::string fixed;
  // A whole number written out in full is the value's exact digits, not the shortest
  // digits padded with zeros ("123456790528", not "123456790000").
  if (count <= exponent + 1)
    fixed = printed("%.*f", 0, static_cast<double>(magnitude));
  else if (exponent < 0)
    fixed = "0." + std::string(-exponent - 1, '0') + digits;
  else
    fixed = digits.substr(0, exponent + 1) + "." + digits.substr(exponent + 1);
  return sign + (fixed.size() <= scientific.size() ? fixed : scientific);
}

bool startsWithWord(std::string_view text, std::string_view word) {
  if (text.size() < word.size()) return false;
  for (size_t i = 0; i < word.size(); ++i)
    if ((text[i] | 0x20) != word[i]) return false;
  return true;
}

template <class T>
bool read(std::string_view text, T* value, NumberForm form) {
  std::string_view rest = text;
  const bool negative = !rest.empty() && rest[0] == '-';
  if (negative) rest.remove_prefix(1);
  if (startsWithWord(rest, "inf")) {
    if (rest.size() != 3 && !(rest.size() == 8 && startsWithWord(rest, "infinity"))) return false;
    *value = negative ? -std::numeric_limits<T>::infinity() : std::numeric_limits<T>::infinity();
    return true;
  }
  if (startsWithWord(rest, "nan")) {
    rest.remove_prefix(3);
    if (!rest.empty()) {
      if (rest.front() != '(' || rest.back() != ')') return false;
      for (char c : rest.substr(1, rest.size() - 2))
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
    }
    const T nan = std::numeric_limits<T>::quiet_NaN();
    *value = negative ? -nan : nan;
    return true;
  }
  size_t i = 0, digits = 0;
  auto isDigit = [&](size_t at) { return at < rest.size() && rest[at] >= '0' && rest[at] <= '9'; };
  while (isDigit(i)) ++i, ++digits;
  if (i < rest.size() && rest[i] == '.') {
    ++i;
    while (isDigit(i)) ++i, ++digits;
  }
  if (digits == 0) return false;
  if (form == NumberForm::General && i < rest.size() && (rest[i] == 'e' || rest[i] == 'E')) {
    size_t j = i + 1;
    if (j < rest.size() && (rest[j] == '+' || rest[j] == '-')) ++j;
    if (!isDigit(j)) return false;
    while (isDigit(j)) ++j;
    i = j;
  }
  if (i != rest.size()) return false;
  bool inRange = true;
  const T read = parsed<T>(std::string(text), &inRange);
  if (!inRange) return false;
  *value = read;
  return true;
}

}  // namespace

std::string shortestText(float value) {
  return shortest(value);
}
std::string shortestText(double value) {
  return shortest(value);
}

std::string generalText(double value, int digits) {
  return printed("%.*g", digits, value);
}

bool readNumber(std::string_view text, float* value, NumberForm form) {
  return read(text, value, form);
}
bool readNumber(std::string_view text, double* value, NumberForm form) {
  return read(text, value, form);
}

}  // namespace sm
