/*
 * Checks that the JSON parser refuses text that is too large or too deeply nested, and that its
 * errors name the limit or the byte at fault.
 */
#include "engine/services/json_document.hpp"

#include <gtest/gtest.h>

#include <string>

namespace pw {
namespace {

// Balanced empty arrays: nested(2) is "[[]]".
std::string nested(int depth) {
  return std::string(static_cast<size_t>(depth), '[') + std::string(static_cast<size_t>(depth), ']');
}

TEST(JsonDocument, SizeAndNestingAreBoundedBeforeParsing) {
  // Both limits are inclusive: {"a": 1} is 8 bytes, so a limit of 8 passes and 7 fails. The 300000
  // brackets are never closed, yet the error is about depth, not syntax. Byte positions count from
  // 0, which puts the stray brace of {"a": } at 6.
  const struct {
    std::string text;
    size_t maxBytes;
    bool ok;
    const char* says;
  } cases[] = {
      {nested(kMaxJsonDepth), kMaxJsonBytes, true, ""},
      {nested(kMaxJsonDepth + 1), kMaxJsonBytes, false, "nested deeper than 64 levels"},
      {std::string(300000, '['), kMaxJsonBytes, false, "nested deeper than 64 levels"},
      // Brackets in strings, escaped quotes and backslashes included, are text.
      {"[\"" + std::string(200, '[') + "\\\"[\\\\\", {\"k\": \"{{{\"}]", kMaxJsonBytes, true, ""},
      {"{\"a\": 1}", 7, false, "larger than 7 bytes"},
      {"{\"a\": 1}", 8, true, ""},
      {"{\"a\": }", kMaxJsonBytes, false, "JSON error at byte 6"},
      {"", kMaxJsonBytes, false, "JSON error at byte 0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 60));
    rapidjson::Document doc;
    std::string error;
    EXPECT_EQ(parseJsonDocument(c.text, doc, error, c.maxBytes), c.ok) << error;
    if (!c.ok) {
      EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
  }
  rapidjson::Document doc;
  std::string error;
  ASSERT_TRUE(parseJsonDocument("{\"units\": [{\"id\": 7, \"name\": \"x\"}]}", doc, error));
  EXPECT_EQ(doc["units"][0]["id"].GetInt(), 7);
}

}  // namespace
}  // namespace pw
