/*
 * Parses JSON text behind two gates, size first and then bracket nesting, so oversized text is not
 * even scanned and overly deep text never reaches RapidJSON. error is written only on failure.
 */
#include "engine/services/json_document.hpp"

#include <rapidjson/error/en.h>

namespace pw {
namespace {

// The deepest nesting of brackets outside strings, stopping once past limit.
int nestingDepth(std::string_view text, int limit) {
  // Brackets inside strings are skipped, and escapes are tracked so that \" does not end a string:
  // [{"a":"]"}] gives 2. Stray closing brackets leave depth at zero; rejecting malformed text is
  // left to the parser. With a limit of 64 the scan stops at the 65th open level.
  int depth = 0;
  int deepest = 0;
  bool inString = false;
  bool escaped = false;
  for (const char c : text) {
    if (inString) {
      if (escaped) {
        escaped = false;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == '"') {
        inString = false;
      }
      continue;
    }
    if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > deepest) {
        deepest = depth;
        if (deepest > limit) {
          return deepest;
        }
      }
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return deepest;
}

}  // namespace

bool parseJsonDocument(std::string_view text, rapidjson::Document& doc, std::string& error, size_t maxBytes,
                       int maxDepth) {
  if (text.size() > maxBytes) {
    error = "larger than " + std::to_string(maxBytes) + " bytes";
    return false;
  }
  if (nestingDepth(text, maxDepth) > maxDepth) {
    error = "nested deeper than " + std::to_string(maxDepth) + " levels";
    return false;
  }
  doc.Parse<rapidjson::kParseIterativeFlag>(text.data(), text.size());
  if (doc.HasParseError()) {
    error = std::string("JSON error at byte ") + std::to_string(doc.GetErrorOffset()) + ": " +
            rapidjson::GetParseError_En(doc.GetParseError());
    return false;
  }
  return true;
}

}  // namespace pw
