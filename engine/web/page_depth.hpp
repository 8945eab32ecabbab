#pragma once
// How deeply a page's elements nest, estimated from its tags before the page
// is parsed: the layout walks the tree recursively, so a page of a million
// nested boxes must be refused before it reaches the layout.

#include <cstdint>
#include <string>

namespace pw {

/// The deepest nesting of elements the text opens, counting up to stopAt at
/// most. Elements that close themselves (br, img, ...) or are closed by
/// their next sibling (p, li, td, ...) do not count, so ordinary pages stay shallow.
[[nodiscard]] int estimateNestingDepth(const std::string& html, int stopAt);

}  // namespace pw

namespace pw {

struct PageCount {
  int64_t tags = 0;   ///< elements written as tags
  int64_t nodes = 0;  ///< tags, words and the gaps between words
};

/// About how many elements litehtml makes of the text: one per tag, one per
/// word and one per gap between words (a style's or a script's text is one),
/// counting until nodes reaches stopAt. What a page costs to hold and lay out
/// grows with them, a tag's element several times a word's.
[[nodiscard]] PageCount countPageElements(const std::string& html, int64_t stopAt);

}  // namespace pw
