/*
 * Converts keyed, typed values to and from a line-based text: a header, one tab-separated record
 * per value, and an end line with the record count. Escaping keeps raw tabs and line breaks out of
 * keys and strings, so lines and fields can be split before anything is decoded. Reading comes in
 * two strengths over one line walker: readStoreText keeps the good records and reports the rest,
 * while parseStoreText accepts nothing short of an intact file.
 */
#include "engine/services/key_value_format.hpp"

#include <charconv>
#include <optional>
#include <type_traits>

#include "engine/base/number_chars.hpp"

namespace pw {
namespace {

// Compared exactly when reading, so changing it makes files written with the old header
// unreadable.
constexpr std::string_view kHeader = "kavrolin-store 1";

std::string escape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::optional<std::string> unescape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r') {
      // escape never leaves a raw CR, so one here means the text was altered.
      return std::nullopt;
    }
    if (c != '\\') {
      out += c;
      continue;
    }
    if (++i == text.size()) {
      return std::nullopt;
    }
    switch (text[i]) {
      case '\\':
        out += '\\';
        break;
      case 't':
        out += '\t';
        break;
      case 'n':
        out += '\n';
        break;
      case 'r':
        out += '\r';
        break;
      default:
        return std::nullopt;
    }
  }
  return out;
}

// One record "type<TAB>key<TAB>value" into values; false when malformed.
bool parseRecord(std::string_view line, StoredValues& values) {
  // The type is exactly one character, so the first tab must be at index 1. For type i, key level
  // and value 7, the tabs are at 1 and 7, so the key is 5 characters from index 2 and the value
  // starts at 8.
  const size_t firstTab = line.find('\t');
  if (firstTab != 1) {
    return false;
  }
  const size_t secondTab = line.find('\t', firstTab + 1);
  if (secondTab == std::string_view::npos) {
    return false;
  }
  const std::string_view raw = line.substr(secondTab + 1);
  if (raw.find('\t') != std::string_view::npos) {
    return false;
  }
  auto key = unescape(line.substr(firstTab + 1, secondTab - firstTab - 1));
  // A repeated key is refused, so the first value stands and the line counts as skipped.
  if (!key || values.count(*key) != 0) {
    return false;
  }
  switch (line[0]) {
    case 'i': {
      const auto value = parseAllOf<int>(raw);
      if (!value) {
        return false;
      }
      values.emplace(std::move(*key), *value);
      return true;
    }
    case 'f': {
      const auto value = parseFloat(raw);
      if (!value) {
        return false;
      }
      values.emplace(std::move(*key), *value);
      return true;
    }
    case 'b':
      if (raw != "0" && raw != "1") {
        return false;
      }
      values.emplace(std::move(*key), raw == "1");
      return true;
    case 's': {
      auto value = unescape(raw);
      if (!value) {
        return false;
      }
      values.emplace(std::move(*key), std::move(*value));
      return true;
    }
    default:
      return false;
  }
}

// The problems of the first few skipped lines are named; the count covers the rest.
constexpr size_t kNamedProblems = 4;

void skip(StoreReading& reading, size_t lineNumber, const char* why) {
  if (reading.skipped++ < kNamedProblems) {
    if (!reading.problems.empty()) {
      reading.problems += ", ";
    }
    reading.problems += "line " + std::to_string(lineNumber) + ": " + why;
  }
}

StoreReading readLines(std::string_view text, StoredValues& values) {
  // The lines are walked one at a time: a file of nothing but newlines costs
  // no more memory than its own text.
  StoreReading reading;
  size_t start = 0;
  size_t lineNumber = 0;
  // A line without its newline was cut short; a CR before the newline is a
  // line end written elsewhere, never part of a record (ours escape it).
  const auto nextLine = [&](bool& complete) {
    const size_t newline = text.find('\n', start);
    complete = newline != std::string_view::npos;
    std::string_view line = text.substr(start, complete ? newline - start : std::string_view::npos);
    start = complete ? newline + 1 : text.size();
    ++lineNumber;
    if (complete && line.ends_with('\r')) {
      line.remove_suffix(1);
    }
    return line;
  };
  bool complete = false;
  // The order matters: nextLine sets complete, so it must run before complete is tested. A header
  // with no newline is refused.
  if (text.empty() || nextLine(complete) != kHeader || !complete) {
    return reading;
  }
  reading.ours = true;
  constexpr std::string_view kFooter = "end\t";
  size_t records = 0;
  bool footer = false;
  while (start < text.size()) {
    const std::string_view line = nextLine(complete);
    if (footer) {
      skip(reading, lineNumber, "after the end line");
      continue;
    }
    // Cannot be mistaken for a record, whose second character is a tab.
    if (line.starts_with(kFooter)) {
      footer = true;
      const auto count = parseAllOf<size_t>(line.substr(kFooter.size()));
      // Tested before the count, because a cut can leave a shorter valid number: 12 may have
      // become 1.
      if (!complete) {
        skip(reading, lineNumber, "the end line is cut short");
      } else if (!count || *count != records) {
        // Skipped records are not counted, so one bad line among three gives 2 against a stated 3
        // and adds a second problem.
        skip(reading, lineNumber, "the end line does not count the records");
      }
      continue;
    }
    if (!complete) {
      skip(reading, lineNumber, "cut short");
    } else if (!parseRecord(line, values)) {
      skip(reading, lineNumber, "not a record");
    } else {
      ++records;
    }
  }
  if (!footer) {
    // Catches a file cut exactly between lines, where each remaining line looks fine.
    skip(reading, lineNumber + 1, "no end line");
  }
  reading.whole = reading.skipped == 0;
  return reading;
}

}  // namespace

StoreReading readStoreText(std::string_view text, StoredValues& values) {
  // Old keys must go first, or parseRecord would refuse the same keys as duplicates.
  values.clear();
  StoreReading reading = readLines(text, values);
  if (!reading.ours) {
    values.clear();
  }
  return reading;
}

bool parseStoreText(std::string_view text, StoredValues& values) {
  // A file we wrote reads whole: its own end of line, nothing skipped.
  const StoreReading reading = readStoreText(text, values);
  // A file with CRLF line ends can read whole in readStoreText but is refused here.
  if (!reading.whole || text.find('\r') != std::string_view::npos) {
    values.clear();
    return false;
  }
  return true;
}

std::string formatStoreText(const StoredValues& values) {
  std::string text(kHeader);
  text += '\n';
  for (const auto& [key, value] : values) {
    std::visit(
        [&text, &name = key](const auto& v) {
          using T = std::decay_t<decltype(v)>;
          if constexpr (std::is_same_v<T, int>) {
            text += "i\t" + escape(name) + '\t' + std::to_string(v);
          } else if constexpr (std::is_same_v<T, float>) {
            text += "f\t" + escape(name) + '\t' + formatShortest(v);
          } else if constexpr (std::is_same_v<T, bool>) {
            text += "b\t" + escape(name) + '\t' + (v ? '1' : '0');
          } else {
            text += "s\t" + escape(name) + '\t' + escape(v);
          }
        },
        value);
    text += '\n';
  }
  // Readers compare this count with the records they accepted, so a lost line is noticed even when
  // the others are intact.
  text += "end\t" + std::to_string(values.size()) + '\n';
  return text;
}

}  // namespace pw
