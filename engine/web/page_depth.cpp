/*
 * Reads a page's raw text in a single pass, without building a tree, to judge what the page would
 * cost. One scan follows opening and closing tags to find the deepest nesting; the other adds up
 * tags, words and gaps. Both give up once they reach stopAt, so layOutPage passes its limit plus
 * one: an answer above the limit means the page is refused before litehtml parses it.
 */
#include "engine/web/page_depth.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

namespace pw {
namespace {

// Void elements, and elements a browser closes when the next one of their kind
// (or their parent's end) comes: neither makes the tree deeper as written.
constexpr std::array<std::string_view, 28> kFlat = {
    "area",  "base",   "br",       "col",   "embed", "hr",    "img", "input", "link", "meta",
    "param", "source", "track",    "wbr",   "p",     "li",    "dt",  "dd",    "td",   "th",
    "tr",    "option", "optgroup", "thead", "tbody", "tfoot", "rt",  "rp"};

bool isFlat(std::string_view name) { return std::find(kFlat.begin(), kFlat.end(), name) != kFlat.end(); }

}  // namespace

int estimateNestingDepth(const std::string& html, int stopAt) {
  int depth = 0;
  int deepest = 0;
  size_t i = 0;
  const size_t n = html.size();
  while (i < n && deepest < stopAt) {
    const size_t open = html.find('<', i);
    if (open == std::string::npos || open + 1 >= n) {
      break;
    }
    size_t j = open + 1;
    // A comment is skipped whole, since tags written inside it open nothing. One that never ends
    // stops the scan, and the depth found so far stands.
    if (html.compare(open, 4, "<!--") == 0) {
      const size_t end = html.find("-->", open + 4);
      if (end == std::string::npos) {
        break;
      }
      i = end + 3;
      continue;
    }
    const bool closing = html[j] == '/';
    if (closing) {
      ++j;
    }
    size_t nameEnd = j;
    while (nameEnd < n && std::isalnum(static_cast<unsigned char>(html[nameEnd]))) {
      ++nameEnd;
    }
    const size_t tagEnd = html.find('>', nameEnd);
    // No name follows the bracket, as in "a < b" or a doctype, or no ">" follows it: go one
    // character on and look for the next "<".
    if (nameEnd == j || tagEnd == std::string::npos) {
      i = open + 1;
      continue;
    }
    std::string name = html.substr(j, nameEnd - j);
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const bool selfClosed = html[tagEnd - 1] == '/';
    if (!isFlat(name) && !selfClosed) {
      if (closing) {
        // Stray closing tags must not push the depth below zero and hide later nesting:
        // "</div></div><div>" gives 0, 0, 1, not -1.
        depth = std::max(0, depth - 1);
      } else {
        deepest = std::max(deepest, ++depth);
      }
    }
    i = tagEnd + 1;
    // What a script or style holds is text, not tags.
    if (!closing && (name == "script" || name == "style")) {
      const size_t end = html.find("</" + name, i);
      if (end == std::string::npos) {
        break;
      }
      // The closing tag is left for the next turn, which takes back the level its opening tag
      // added.
      i = end;
    }
  }
  return std::min(deepest, stopAt);
}

}  // namespace pw

namespace pw {

// For "<p>Hi you</p>" the tag adds 1 and each word 2, so nodes is 5 and tags is 1; the closing tag
// adds nothing.
PageCount countPageElements(const std::string& html, int64_t stopAt) {
  PageCount count;
  int64_t& nodes = count.nodes;
  bool inWord = false;
  const size_t n = html.size();
  size_t i = 0;
  const auto startsWith = [&](size_t at, std::string_view name) {
    if (at + name.size() > n) {
      return false;
    }
    for (size_t k = 0; k < name.size(); ++k) {
      if (std::tolower(static_cast<unsigned char>(html[at + k])) != name[k]) {
        return false;
      }
    }
    return true;
  };
  while (i < n && nodes < stopAt) {
    const auto c = static_cast<unsigned char>(html[i]);
    if (c == '<') {
      // A tag ends the word before it, so "a<b>c" holds two words.
      inWord = false;
      const bool closing = i + 1 < n && html[i + 1] == '/';
      if (!closing) {
        ++nodes;
        ++count.tags;
      }
      // What a style or a script holds is one text, not words.
      const bool holdsText = !closing && (startsWith(i + 1, "style") || startsWith(i + 1, "script"));
      const size_t end = html.find('>', i);
      if (end == std::string::npos) {
        break;
      }
      i = end + 1;
      if (holdsText) {
        const size_t close = html.find("</", i);
        i = close == std::string::npos ? n : close;
      }
      continue;
    }
    const bool space = c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
    if (!space && !inWord) {
      nodes += 2;  // the word and the gap before the next one
    }
    inWord = !space;
    ++i;
  }
  // A word adds two at once and can step over stopAt by one.
  nodes = std::min(nodes, stopAt);
  return count;
}

}  // namespace pw
