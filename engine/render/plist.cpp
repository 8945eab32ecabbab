/*
 * Reads an XML property list into a tree of PlistValue, and offers lookups on that tree that
 * answer a wrong type with a fallback instead of an error. PlistReader works by recursive descent
 * with a single position in the text: each read consumes what it matched, and containers call back
 * into readValue for their members. A failure at any level comes back as nullopt and gives up the
 * whole document, so no partial tree is returned. Separately, the pair and rect functions take
 * apart brace-style strings such as "{a,b}" that a list may hold as text.
 */
#include "engine/render/plist.hpp"

#include <cctype>
#include <charconv>
#include <cstdlib>

namespace pw {

// Gives nullptr both when this is no dict and when the key is absent. The pointer leads into this
// value's own dict, so it must not be used after the value is gone or changed.
const PlistValue* PlistValue::find(std::string_view key) const {
  const auto* dict = std::get_if<Dict>(&_value);
  if (!dict) {
    return nullptr;
  }
  const auto it = dict->find(key);
  return it == dict->end() ? nullptr : &it->second;
}

const PlistValue::Dict& PlistValue::getDict() const {
  // One shared empty dict stands in for any other type, so a loop over the result simply runs zero
  // times and the reference stays valid.
  static const Dict empty;
  const auto* dict = std::get_if<Dict>(&_value);
  return dict ? *dict : empty;
}

const PlistValue::Array& PlistValue::getArray() const {
  static const Array empty;
  const auto* array = std::get_if<Array>(&_value);
  return array ? *array : empty;
}

std::string PlistValue::getString(const std::string& fallback) const {
  const auto* text = std::get_if<std::string>(&_value);
  return text ? *text : fallback;
}

double PlistValue::getNumber(double fallback) const {
  if (const auto* number = std::get_if<double>(&_value)) {
    return *number;
  }
  if (const auto* text = std::get_if<std::string>(&_value)) {
    char* end = nullptr;
    const double value = std::strtod(text->c_str(), &end);
    // strtod leaves end at the start when it read nothing. Only the beginning has to be a number:
    // "12px" gives 12, "px" gives the fallback.
    if (end != text->c_str()) {
      return value;
    }
  }
  return fallback;
}

// Takes a bool or a number, but no text: a string "true" gives the fallback.
bool PlistValue::getBool(bool fallback) const {
  if (const auto* flag = std::get_if<bool>(&_value)) {
    return *flag;
  }
  if (const auto* number = std::get_if<double>(&_value)) {
    return *number != 0.0;
  }
  return fallback;
}

namespace {

// A recursive-descent reader over the XML text. It understands only what
// property lists use: a prolog, a doctype, comments, elements and entities.
class PlistReader {
 public:
  explicit PlistReader(std::string_view xml) : _text(xml) {}

  // Accepts a value inside a plist element or standing bare as the root. An empty plist element
  // becomes an empty dict, and whatever follows the root is not looked at.
  std::optional<PlistValue> readDocument() {
    skipMisc();
    Tag tag;
    if (!readTag(tag) || tag.closing) {
      return std::nullopt;
    }
    std::optional<PlistValue> root;
    if (tag.name == "plist") {
      if (tag.selfClosing) {
        return std::optional<PlistValue>(std::in_place, PlistValue::Dict{});
      }
      skipMisc();
      if (peekClosing("plist")) {
        root = PlistValue(PlistValue::Dict{});
      } else {
        root = readValue();
        if (!root) {
          return std::nullopt;
        }
        skipMisc();
      }
      if (!expectClosing("plist")) {
        return std::nullopt;
      }
    } else {
      // The root's opening tag is already consumed, which is why reading a value is split into
      // readValue and readValueAfterTag.
      root = readValueAfterTag(tag);
    }
    return root;
  }

 private:
  struct Tag {
    std::string name;
    bool closing = false;
    bool selfClosing = false;
  };

  bool atEnd() const { return _pos >= _text.size(); }
  // Relies on _pos never passing _text.size(), since substr throws beyond it; every advance of
  // _pos must keep to that.
  bool startsWith(std::string_view prefix) const { return _text.substr(_pos).starts_with(prefix); }

  void skipSpace() {
    while (!atEnd() && std::isspace(static_cast<unsigned char>(_text[_pos]))) {
      ++_pos;
    }
  }

  // Skips white space, <?...?>, <!DOCTYPE ...> and <!-- ... -->.
  void skipMisc() {
    for (;;) {
      skipSpace();
      if (startsWith("<?")) {
        skipPast("?>");
      } else if (startsWith("<!--")) {
        skipPast("-->");
      } else if (startsWith("<!")) {
        skipPast(">");
      } else {
        return;
      }
    }
  }

  void skipPast(std::string_view marker) {
    const size_t at = _text.find(marker, _pos);
    // With the marker missing, everything left is swallowed, and the next readTag fails at the end
    // of the text.
    _pos = at == std::string_view::npos ? _text.size() : at + marker.size();
  }

  // On success _pos stands just after the '>'. On failure it stays wherever reading stopped, so a
  // caller that wants to try something else must restore it, as peekClosing does.
  bool readTag(Tag& tag) {
    skipMisc();
    if (atEnd() || _text[_pos] != '<') {
      return false;
    }
    ++_pos;
    tag = {};
    if (!atEnd() && _text[_pos] == '/') {
      tag.closing = true;
      ++_pos;
    }
    const size_t nameStart = _pos;
    while (!atEnd() && !std::isspace(static_cast<unsigned char>(_text[_pos])) && _text[_pos] != '>' &&
           _text[_pos] != '/') {
      ++_pos;
    }
    tag.name = std::string(_text.substr(nameStart, _pos - nameStart));
    // Attributes (plist version="1.0") are skipped; quoted values may hold '>'.
    while (!atEnd() && _text[_pos] != '>') {
      if (_text[_pos] == '"' || _text[_pos] == '\'') {
        const char quote = _text[_pos++];
        while (!atEnd() && _text[_pos] != quote) {
          ++_pos;
        }
        if (atEnd()) {
          return false;
        }
      } else if (_text[_pos] == '/') {
        tag.selfClosing = true;
      }
      ++_pos;
    }
    if (atEnd()) {
      return false;
    }
    ++_pos;
    return !tag.name.empty();
  }

  // Lets the container loops see their end without consuming it; readValue would take a closing
  // tag for an error.
  bool peekClosing(std::string_view name) {
    const size_t saved = _pos;
    Tag tag;
    const bool match = readTag(tag) && tag.closing && tag.name == name;
    _pos = saved;
    return match;
  }

  bool expectClosing(std::string_view name) {
    Tag tag;
    return readTag(tag) && tag.closing && tag.name == name;
  }

  // Character data up to the next '<', with the five XML entities and
  // numeric character references decoded.
  std::optional<std::string> readText() {
    std::string out;
    while (!atEnd() && _text[_pos] != '<') {
      const char c = _text[_pos];
      if (c != '&') {
        out.push_back(c);
        ++_pos;
        continue;
      }
      const size_t semi = _text.find(';', _pos);
      if (semi == std::string_view::npos) {
        return std::nullopt;
      }
      // The name without '&' and ';': for "&lt;" at 5 the semicolon is at 8, so two characters are
      // taken from 6.
      const std::string_view entity = _text.substr(_pos + 1, semi - _pos - 1);
      if (entity == "amp") {
        out.push_back('&');
      } else if (entity == "lt") {
        out.push_back('<');
      } else if (entity == "gt") {
        out.push_back('>');
      } else if (entity == "quot") {
        out.push_back('"');
      } else if (entity == "apos") {
        out.push_back('\'');
      } else if (entity.starts_with("#")) {
        unsigned code = 0;
        const bool hex = entity.size() > 1 && (entity[1] == 'x' || entity[1] == 'X');
        const std::string_view digits = entity.substr(hex ? 2 : 1);
        const auto result =
            std::from_chars(digits.data(), digits.data() + digits.size(), code, hex ? 16 : 10);
        // The digits must be used up entirely, so "&#12a;" is refused, as is "&#;" with no digits
        // at all.
        if (result.ec != std::errc{} || result.ptr != digits.data() + digits.size()) {
          return std::nullopt;
        }
        appendUtf8(out, code);
      } else {
        return std::nullopt;
      }
      _pos = semi + 1;
    }
    return out;
  }

  // The lead byte's high bits tell the number of bytes, and each following byte carries six bits:
  // 0x20AC becomes E2 82 AC.
  static void appendUtf8(std::string& out, unsigned code) {
    if (code < 0x80) {
      out.push_back(static_cast<char>(code));
    } else if (code < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (code >> 6)));
      out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (code >> 12)));
      out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (code >> 18)));
      out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
  }

  // The text content of a simple element whose opening tag was just read.
  std::optional<std::string> readSimpleContent(const Tag& tag) {
    if (tag.selfClosing) {
      return std::string();
    }
    auto text = readText();
    // White space in the text is kept. A child element fails here, because the next tag is then
    // not the closing one.
    if (!text || !expectClosing(tag.name)) {
      return std::nullopt;
    }
    return text;
  }

  std::optional<PlistValue> readValue() {
    Tag tag;
    if (!readTag(tag) || tag.closing) {
      return std::nullopt;
    }
    return readValueAfterTag(tag);
  }

  std::optional<PlistValue> readValueAfterTag(const Tag& tag) {
    // Bounds the recursion, so deep nesting ends in a refusal rather than an exhausted stack. The
    // root value is level 1, and level 65 is refused. Leaving _depth raised does no harm, as this
    // failure ends the whole read.
    if (++_depth > kMaxDepth) {
      return std::nullopt;
    }
    std::optional<PlistValue> value = readValueBody(tag);
    --_depth;
    return value;
  }

  std::optional<PlistValue> readValueBody(const Tag& tag) {
    if (tag.name == "true" || tag.name == "false") {
      if (!tag.selfClosing && !expectClosing(tag.name)) {
        return std::nullopt;
      }
      return std::optional<PlistValue>(std::in_place, tag.name == "true");
    }
    // Dates and data stay as the text that was written; the Base64 of data is not decoded.
    if (tag.name == "string" || tag.name == "date" || tag.name == "data") {
      auto text = readSimpleContent(tag);
      if (!text) {
        return std::nullopt;
      }
      return std::optional<PlistValue>(std::in_place, std::move(*text));
    }
    if (tag.name == "integer" || tag.name == "real") {
      auto text = readSimpleContent(tag);
      if (!text) {
        return std::nullopt;
      }
      char* end = nullptr;
      const double number = std::strtod(text->c_str(), &end);
      // An empty or self-closed number element ends here, since its text holds no number.
      if (end == text->c_str()) {
        return std::nullopt;
      }
      return std::optional<PlistValue>(std::in_place, number);
    }
    if (tag.name == "array") {
      PlistValue::Array items;
      if (!tag.selfClosing) {
        for (;;) {
          skipMisc();
          // When the text ends before the closing tag, this stays false and readValue below fails,
          // so the loop cannot run on.
          if (peekClosing("array")) {
            break;
          }
          auto item = readValue();
          if (!item) {
            return std::nullopt;
          }
          items.push_back(std::move(*item));
        }
        if (!expectClosing("array")) {
          return std::nullopt;
        }
      }
      return std::optional<PlistValue>(std::in_place, std::move(items));
    }
    if (tag.name == "dict") {
      PlistValue::Dict members;
      if (!tag.selfClosing) {
        for (;;) {
          skipMisc();
          if (peekClosing("dict")) {
            break;
          }
          Tag keyTag;
          if (!readTag(keyTag) || keyTag.closing || keyTag.name != "key") {
            return std::nullopt;
          }
          auto key = readSimpleContent(keyTag);
          if (!key) {
            return std::nullopt;
          }
          // A key with no value after it fails here, because readValue meets the closing tag of
          // the dict.
          auto item = readValue();
          if (!item) {
            return std::nullopt;
          }
          // When a key occurs twice, the later value replaces the earlier one.
          members.insert_or_assign(std::move(*key), std::move(*item));
        }
        if (!expectClosing("dict")) {
          return std::nullopt;
        }
      }
      return std::optional<PlistValue>(std::in_place, std::move(members));
    }
    return std::nullopt;
  }

  static constexpr int kMaxDepth = 64;
  std::string_view _text;
  size_t _pos = 0;
  int _depth = 0;
};

// Collects the numbers of "{{x,y},{w,h}}" or "{a,b}" in order, ignoring braces.
std::vector<float> readNumbers(std::string_view text) {
  std::vector<float> numbers;
  size_t pos = 0;
  while (pos < text.size()) {
    const char c = text[pos];
    if (c == '{' || c == '}' || c == ',' || std::isspace(static_cast<unsigned char>(c))) {
      ++pos;
      continue;
    }
    // Runs up to the next brace or comma and is copied because strtof needs a terminated string.
    // It holds at least the current character, so pos moves on each time round.
    const std::string chunk(text.substr(pos, text.find_first_of("{},", pos) - pos));
    char* end = nullptr;
    const float value = std::strtof(chunk.c_str(), &end);
    if (end == chunk.c_str()) {
      // One unreadable piece empties the whole result, which the callers then refuse by its count.
      return {};
    }
    numbers.push_back(value);
    pos += chunk.size();
  }
  return numbers;
}

}  // namespace

// The values hold their own strings, so xml need only live for this call.
std::optional<PlistValue> parsePlist(std::string_view xml) { return PlistReader(xml).readDocument(); }

std::optional<std::pair<float, float>> parsePlistPair(std::string_view text) {
  const auto numbers = readNumbers(text);
  // Only the count is checked, not the braces: "1,2" passes as well as "{1,2}", while the four
  // numbers of a rect are refused.
  if (numbers.size() != 2) {
    return std::nullopt;
  }
  return std::pair{numbers[0], numbers[1]};
}

std::optional<std::array<float, 4>> parsePlistRect(std::string_view text) {
  const auto numbers = readNumbers(text);
  if (numbers.size() != 4) {
    return std::nullopt;
  }
  // In the order written: "{{1,2},{3,4}}" gives 1, 2, 3, 4.
  return std::array{numbers[0], numbers[1], numbers[2], numbers[3]};
}

}  // namespace pw
