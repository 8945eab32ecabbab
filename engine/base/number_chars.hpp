#pragma once
// Floating-point numbers to and from text exactly as std::from_chars and
// std::to_chars do: locale-free, whole text only, the shortest text that
// reads back as the same number. Some standard libraries (the browser
// build's) have those two for integers only; there this reads with strtod in
// the C locale and writes the fewest %g digits that read back the same.
#include <charconv>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace pw {

/// The number the whole of text spells, read by std::from_chars (so for any
/// type the standard library reads: every integer type everywhere, floating
/// point where the library has it), or nullopt.
template <typename Number>
[[nodiscard]] std::optional<Number> parseAllOf(std::string_view text) {
  Number value{};
  const char* end = text.data() + text.size();
  const auto [next, error] = std::from_chars(text.data(), end, value);
  if (error != std::errc() || next != end || text.empty()) {
    return std::nullopt;
  }
  return value;
}

/// The number the whole of text spells (decimal, optional sign and exponent), or nullopt.
[[nodiscard]] std::optional<double> parseDouble(std::string_view text);
[[nodiscard]] std::optional<float> parseFloat(std::string_view text);

/// The shortest text that parseDouble / parseFloat read back as value.
[[nodiscard]] std::string formatShortest(double value);
[[nodiscard]] std::string formatShortest(float value);

/// The reading and writing used where the standard library lacks them (the
/// browser build), compiled everywhere so that a test holds them to it.
namespace portable_chars {
[[nodiscard]] std::optional<double> parseDouble(std::string_view text);
[[nodiscard]] std::optional<float> parseFloat(std::string_view text);
[[nodiscard]] std::string formatShortest(double value);
[[nodiscard]] std::string formatShortest(float value);
}  // namespace portable_chars

}  // namespace pw
