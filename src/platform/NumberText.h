// Numbers read from text the one way the game reads them: the whole text must be the
// number, in the C locale whatever the player's, so "1.2.3", "12abc", " 3" and "" are no
// numbers, and a comma is never a decimal point.
#pragma once

#include <charconv>
#include <cmath>
#include <optional>
#include <string_view>

namespace sm {

// `text` as a number of type T; none for anything but exactly one number. `format` fixed
// refuses exponents ("1e3"), as a price text does. Words like "inf" and "nan" read as such.
template <class T>
std::optional<T> parseNumber(std::string_view text,
                             std::chars_format format = std::chars_format::general) {
  if (text.empty()) return std::nullopt;
  T value{};
  const char* last = text.data() + text.size();
  auto [end, error] = std::from_chars(text.data(), last, value, format);
  if (error != std::errc() || end != last) return std::nullopt;
  return value;
}

// As parseNumber<double>, and finite: no "nan", no "inf", nothing beyond double's range.
inline std::optional<double> parseFinite(std::string_view text) {
  std::optional<double> v = parseNumber<double>(text);
  if (v && !std::isfinite(*v)) return std::nullopt;
  return v;
}

}  // namespace sm
