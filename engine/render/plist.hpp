#pragma once
// A small reader for XML property lists, enough for sprite-frame atlases:
// dict, array, key, string, integer, real, true and false.

#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace pw {

/// One value of a property list; a dictionary keeps its keys sorted.
class PlistValue {
 public:
  using Dict = std::map<std::string, PlistValue, std::less<>>;
  using Array = std::vector<PlistValue>;

  PlistValue() = default;
  explicit PlistValue(std::string text) : _value(std::move(text)) {}
  explicit PlistValue(double number) : _value(number) {}
  explicit PlistValue(bool flag) : _value(flag) {}
  explicit PlistValue(Dict dict) : _value(std::move(dict)) {}
  explicit PlistValue(Array array) : _value(std::move(array)) {}

  [[nodiscard]] bool isDict() const { return std::holds_alternative<Dict>(_value); }
  [[nodiscard]] bool isArray() const { return std::holds_alternative<Array>(_value); }

  /// The member called key of a dictionary, or nullptr (also for non-dictionaries).
  [[nodiscard]] const PlistValue* find(std::string_view key) const;
  /// The dictionary's members; empty for any other value.
  [[nodiscard]] const Dict& getDict() const;
  /// The array's items; empty for any other value.
  [[nodiscard]] const Array& getArray() const;
  /// The text of a string, or fallback for any other value.
  [[nodiscard]] std::string getString(const std::string& fallback = {}) const;
  /// A number (integer, real, or numeric string), or fallback.
  [[nodiscard]] double getNumber(double fallback = 0.0) const;
  /// A boolean (true/false, or a non-zero number), or fallback.
  [[nodiscard]] bool getBool(bool fallback = false) const;

 private:
  std::variant<std::monostate, std::string, double, bool, Dict, Array> _value;
};

/// Parses the text of an XML property list; nullopt when it is not well formed.
[[nodiscard]] std::optional<PlistValue> parsePlist(std::string_view xml);

/// Reads "{a,b}" into two numbers; nullopt when malformed.
[[nodiscard]] std::optional<std::pair<float, float>> parsePlistPair(std::string_view text);
/// Reads "{{x,y},{w,h}}" into four numbers (x, y, w, h); nullopt when malformed.
[[nodiscard]] std::optional<std::array<float, 4>> parsePlistRect(std::string_view text);

}  // namespace pw
