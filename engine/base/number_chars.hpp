#pragma once
// Floating-point numbers to and from text exactly as std::from_chars and
// std::to_chars do: locale-free, whole text only, the shortest text that
// reads back as the same number. Some standard libraries (the browser
// build's) have those two for integers only; there this reads with strtod in
// the C locale and writes the fewest %g digits that read back the same.
#include <optional>
#include <string>
#include <string_view>

namespace pw {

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
