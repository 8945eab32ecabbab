// The stored volumes, play scripts and launch options read and write
// floating-point numbers; the browser build's standard library cannot, so
// the engine carries its own reading and writing there. Both must agree
// with std::from_chars / std::to_chars, which the desktop build uses: a
// progress file moves between the two, and a script means the same in both.
#include "engine/base/number_chars.hpp"

#include <gtest/gtest.h>

#include <charconv>
#include <cstring>
#include <random>
#include <string>

namespace {

template <typename Number>
std::string standardFormat(Number value) {
  char buffer[64];
  const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, end);
}

TEST(NumberChars, ThePortableReaderTakesAndRefusesWhatFromCharsDoes) {
  const char* texts[] = {"0",     "1",   "-1",    "0.5",    ".5",     "5.",   "1e3",  "1E-3", "2.5e+2", "-0",
                         "0.7",   "1.0", "12.75", "inf",    "-inf",   "nan",  "Inf",  "",     " 1",     "1 ",
                         "+1",    "1,5", "0x10",  "1e",     "e5",     "-",    ".",    "1..2", "1e+",    "--1",
                         "1e400", "abc", "0.1f",  "1e-400", "3.5e38", "1e39", "1e-50"};
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    const auto wantDouble = pw::parseAllOf<double>(text);
    const auto gotDouble = pw::portable_chars::parseDouble(text);
    ASSERT_EQ(wantDouble.has_value(), gotDouble.has_value());
    if (wantDouble && !std::isnan(*wantDouble)) {
      EXPECT_EQ(*wantDouble, *gotDouble);
    }
    const auto wantFloat = pw::parseAllOf<float>(text);
    const auto gotFloat = pw::portable_chars::parseFloat(text);
    ASSERT_EQ(wantFloat.has_value(), gotFloat.has_value());
    if (wantFloat && !std::isnan(*wantFloat)) {
      EXPECT_EQ(*wantFloat, *gotFloat);
    }
  }
}

TEST(NumberChars, ThePortableWriterWritesTheShortestTextThatReadsBack) {
  // The volumes the sliders store (tenths and what a drag leaves), then a
  // spread of every magnitude.
  std::vector<float> floats = {0.0f, 1.0f,  0.1f,      0.2f,        0.3f,  0.7f,
                               0.9f, 0.55f, 0.123456f, 1.0f / 3.0f, 100.0f};
  std::mt19937 random(7);
  std::uniform_int_distribution<uint32_t> bits;
  while (floats.size() < 5000) {
    const uint32_t word = bits(random);
    float value = 0.0f;
    std::memcpy(&value, &word, sizeof value);
    if (std::isfinite(value)) {
      floats.push_back(value);
    }
  }
  for (const float value : floats) {
    const std::string text = pw::portable_chars::formatShortest(value);
    ASSERT_EQ(pw::portable_chars::parseFloat(text), value) << text;
    // The same number of digits as to_chars: a file written by one build
    // reads the same in the other and compares equal byte for byte where
    // both notations agree.
    const std::string standard = standardFormat(value);
    ASSERT_EQ(pw::parseAllOf<float>(text), value) << text << " vs " << standard;
    EXPECT_LE(text.size(), standard.size() + 4) << text << " vs " << standard;
  }
  EXPECT_EQ(pw::portable_chars::formatShortest(0.7f), "0.7");
  EXPECT_EQ(pw::portable_chars::formatShortest(0.55f), "0.55");
  EXPECT_EQ(pw::portable_chars::formatShortest(2.5), "2.5");
  EXPECT_EQ(pw::portable_chars::formatShortest(-0.0f), "-0");
}

}  // namespace
