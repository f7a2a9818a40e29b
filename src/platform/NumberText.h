// Numbers as text and back, always with a "." for the decimal point whatever the locale,
// written as std::to_chars writes them. Standard libraries that lack the floating-point
// std::to_chars and std::from_chars (the WebAssembly toolchain's) get the same text.
#pragma once

#include <charconv>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>

namespace sm {

// The shortest text that reads back as the same value, fixed or scientific, whichever is
// shorter ("0.1", "1e+15", "-0", "inf"): what std::to_chars(value) writes.
std::string shortestText(float value);
std::string shortestText(double value);

// `digits` significant digits, scientific only for exponents outside -5 < e < digits, as
// std::to_chars(value, std::chars_format::general, digits) writes ("62.45", "1e+15").
std::string generalText(double value, int digits);

// How a number may be written for readNumber: no exponent, or an optional one.
enum class NumberForm { Fixed, General };

// Reads `text` whole as a decimal number as std::from_chars does: an optional "-" (no "+",
// no spaces, no hex), digits with an optional ".", an exponent only in the general form,
// or "inf" / "infinity" / "nan". False, leaving `value` as it was, for anything else or a
// number beyond the type's range.
bool readNumber(std::string_view text, float* value, NumberForm form = NumberForm::General);
bool readNumber(std::string_view text, double* value, NumberForm form = NumberForm::General);

// `text` as a number of type T; none for anything but exactly one number. `format` fixed
// refuses exponents ("1e3"), as a price text does. Words like "inf" and "nan" read as such.
template <class T>
std::optional<T> parseNumber(std::string_view text,
                             std::chars_format format = std::chars_format::general) {
  T value{};
  if (!readNumber(text, &value,
                  format == std::chars_format::fixed ? NumberForm::Fixed : NumberForm::General))
    return std::nullopt;
  return value;
}

// As parseNumber<double>, and finite: no "nan", no "inf", nothing beyond double's range.
inline std::optional<double> parseFinite(std::string_view text) {
  std::optional<double> v = parseNumber<double>(text);
  if (v && !std::isfinite(*v)) return std::nullopt;
  return v;
}

}  // namespace sm
