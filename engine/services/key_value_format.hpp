#pragma once
// The text form of the key-value store's file, apart from the store so that
// it can be read and written (and fuzzed) without touching any file.
//   kavrolin-store 1
//   <type> <key> <value>     type i (int), f (float), b (bool 0/1), s (string)
//   end <number of records>
// Fields are separated by one tab. Keys and strings escape backslash, tab,
// newline and carriage return as \\ \t \n \r. The closing "end" line makes a
// file cut short detectable.

#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace pw {

using StoredValue = std::variant<int, float, bool, std::string>;
using StoredValues = std::map<std::string, StoredValue>;

/// Reads the text of a store file into values (replacing what they held);
/// false, with values empty, when the text is not a whole file of ours.
[[nodiscard]] bool parseStoreText(std::string_view text, StoredValues& values);

/// What readStoreText made of a store file's text.
struct StoreReading {
  /// The first line names our format: the records in it are ours to read.
  bool ours = false;
  /// Every line read as written: header, records, the closing count.
  bool whole = false;
  /// Lines that are no record of ours (a cut one, a number out of range, a key seen before).
  size_t skipped = 0;
  /// The line numbers (from 1) of the first few skipped lines and what was wrong, for one log line.
  std::string problems;
};

/// Reads every record that can be read from the text of a store file into
/// values (replacing what they held) and skips the others. Line ends may be
/// CRLF. A text that does not start with our header gives no values.
[[nodiscard]] StoreReading readStoreText(std::string_view text, StoredValues& values);

/// The text of a store file holding values.
[[nodiscard]] std::string formatStoreText(const StoredValues& values);

}  // namespace pw
