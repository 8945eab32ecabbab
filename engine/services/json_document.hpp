#pragma once
// Reading JSON from outside (skeleton files, the cross-promotion feed): one
// bounded way for every reader. The text's size and nesting are checked
// first, and RapidJSON parses iteratively, so no input, however deep, can
// exhaust the stack, neither in the parse nor in code walking the result.

#include <rapidjson/document.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace pw {

/// The largest JSON text read by default.
constexpr size_t kMaxJsonBytes = 8u << 20;
/// The deepest nesting of arrays and objects accepted by default.
constexpr int kMaxJsonDepth = 64;

/// Parses text into doc; false, with the reason in error, when the text is
/// larger than maxBytes, nests deeper than maxDepth or is not JSON.
[[nodiscard]] bool parseJsonDocument(std::string_view text, rapidjson::Document& doc, std::string& error,
                                     size_t maxBytes = kMaxJsonBytes, int maxDepth = kMaxJsonDepth);

}  // namespace pw
