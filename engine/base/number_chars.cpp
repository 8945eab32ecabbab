/*
 * Converts floating-point numbers to and from text by one of two routes, picked at compile time.
 * With PW_HAVE_FLOAT_CHARS the pw functions go straight to from_chars and to_chars; otherwise they
 * use parsePortable and formatPortable, built on strtod and snprintf. The portable reader checks
 * the spelling with isPlainDecimal before converting, because strtod is called without an end
 * pointer and would not report leftover text. The portable_chars functions take the second route
 * in both cases.
 */
#include "engine/base/number_chars.hpp"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>

// libc++ says so by this macro once from_chars and to_chars take floating point.
#if defined(__cpp_lib_to_chars) || defined(__GLIBCXX__)
#define PW_HAVE_FLOAT_CHARS 1
#endif

namespace pw {
namespace {

#if defined(PW_HAVE_FLOAT_CHARS)

template <typename Number>
std::string format(Number value) {
  char buffer[64];
  const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return error == std::errc() ? std::string(buffer, end) : std::string("0");
}

#endif

// What from_chars accepts and strtod would too much of: no leading spaces or
// plus sign, no hexadecimal, no "inf"/"nan" spelt any other way.
bool isPlainDecimal(std::string_view text) {
  if (text.empty()) {
    return false;
  }
  size_t at = text[0] == '-' ? 1 : 0;
  // This copy serves only the word comparison, so "-INF" matches as "inf"; the digit scan below
  // reads text itself.
  std::string rest(text.substr(at));
  for (char& c : rest) {
    c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  }
  if (rest == "inf" || rest == "infinity" || rest == "nan") {
    return true;
  }
  bool digits = false;
  for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
    digits = true;
  }
  if (at < text.size() && text[at] == '.') {
    for (++at; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
      digits = true;
    }
  }
  // Digits on either side of the point are enough: "5." and ".5" pass, "." and "-" do not.
  if (!digits) {
    return false;
  }
  if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
    ++at;
    if (at < text.size() && (text[at] == '-' || text[at] == '+')) {
      ++at;
    }
    bool exponent = false;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
      exponent = true;
    }
    if (!exponent) {
      return false;
    }
  }
  return at == text.size();
}

template <typename Number>
std::optional<Number> parsePortable(std::string_view text) {
  if (!isPlainDecimal(text)) {
    return std::nullopt;
  }
  // The browser build's C library has only the C locale: strtod reads '.' there.
  const std::string copy(text);
  // strtod sets errno on a range error but never clears it, so an old ERANGE would reject a good
  // number.
  errno = 0;
  const double value = std::strtod(copy.c_str(), nullptr);
  if (errno == ERANGE) {
    return std::nullopt;  // as from_chars: out of range
  }
  if constexpr (sizeof(Number) == sizeof(float)) {
    const double magnitude = std::fabs(value);
    // A double can hold numbers that no float can, so float limits are checked before the cast:
    // 1e39 and 1e-46 give nullopt. The upper bound lies halfway between the largest float and
    // 2^128, so text that rounds down to the largest float still passes.
    if (std::isfinite(value) &&
        (magnitude > 3.4028235677973366e38 || (magnitude > 0.0 && magnitude < 7.0e-46))) {
      return std::nullopt;
    }
  }
  return static_cast<Number>(value);
}

template <typename Number>
std::string formatPortable(Number value) {
  // NaN equals nothing, itself included, so the round-trip test below could never accept it.
  if (std::isnan(value)) {
    return std::signbit(value) ? "-nan" : "nan";
  }
  if (std::isinf(value)) {
    return value < 0 ? "-inf" : "inf";
  }
  char buffer[64];
  constexpr int kMostDigits = sizeof(Number) == sizeof(float) ? 9 : 17;
  for (int digits = 1; digits <= kMostDigits; ++digits) {
    std::snprintf(buffer, sizeof buffer, "%.*g", digits, static_cast<double>(value));
    // Comparing as Number keeps float text short: 0.1f widens to 0.10000000149, yet "0.1" already
    // matches. For 0.25 one digit fails and two succeed.
    if (static_cast<Number>(std::strtod(buffer, nullptr)) == value) {
      break;
    }
  }
  return buffer;
}

}  // namespace

#if defined(PW_HAVE_FLOAT_CHARS)
std::optional<double> parseDouble(std::string_view text) { return parseAllOf<double>(text); }
std::optional<float> parseFloat(std::string_view text) { return parseAllOf<float>(text); }
std::string formatShortest(double value) { return format(value); }
std::string formatShortest(float value) { return format(value); }
#else
std::optional<double> parseDouble(std::string_view text) { return parsePortable<double>(text); }
std::optional<float> parseFloat(std::string_view text) { return parsePortable<float>(text); }
std::string formatShortest(double value) { return formatPortable(value); }
std::string formatShortest(float value) { return formatPortable(value); }
#endif

namespace portable_chars {
std::optional<double> parseDouble(std::string_view text) { return parsePortable<double>(text); }
std::optional<float> parseFloat(std::string_view text) { return parsePortable<float>(text); }
std::string formatShortest(double value) { return formatPortable(value); }
std::string formatShortest(float value) { return formatPortable(value); }
}  // namespace portable_chars

}  // namespace pw
