#include "engine/services/key_value_store.hpp"

#include <dirent.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <string_view>
#include <vector>

#include "engine/base/log.hpp"
#include "engine/services/atomic_file.hpp"
#include "engine/services/file_utils.hpp"

namespace pw {
namespace {

// File format, one record a line, fields separated by one tab:
//   kavrolin-store 1
//   <type> <key> <value>     type i (int), f (float), b (bool 0/1), s (string)
//   end <number of records>
// Keys and strings escape backslash, tab, newline and carriage return as
// \\ \t \n \r. The closing "end" line makes a file cut short detectable.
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

template <typename Number>
std::optional<Number> parseNumber(std::string_view text) {
  Number value{};
  const char* end = text.data() + text.size();
  const auto [next, error] = std::from_chars(text.data(), end, value);
  if (error != std::errc() || next != end || text.empty()) {
    return std::nullopt;
  }
  return value;
}

template <typename Number>
std::string formatNumber(Number value) {
  char buffer[64];
  const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return error == std::errc() ? std::string(buffer, end) : std::string("0");
}

std::vector<std::string_view> splitTabs(std::string_view line) {
  std::vector<std::string_view> fields;
  size_t start = 0;
  while (true) {
    const size_t tab = line.find('\t', start);
    fields.push_back(
        line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
    if (tab == std::string_view::npos) {
      return fields;
    }
    start = tab + 1;
  }
}

template <typename Map>
bool parseStore(std::string_view text, Map& values) {
  // Every line, the last included, ends in a newline; anything after the
  // "end" line, or a missing one, means the file is not one we wrote.
  if (text.empty() || text.back() != '\n') {
    return false;
  }
  std::vector<std::string_view> lines;
  size_t start = 0;
  while (start < text.size()) {
    const size_t newline = text.find('\n', start);
    lines.push_back(text.substr(start, newline - start));
    start = newline + 1;
  }
  if (lines.size() < 2 || lines.front() != kHeader) {
    return false;
  }
  const auto footer = splitTabs(lines.back());
  if (footer.size() != 2 || footer[0] != "end") {
    return false;
  }
  const auto count = parseNumber<size_t>(footer[1]);
  if (!count || *count != lines.size() - 2) {
    return false;
  }

  for (size_t i = 1; i + 1 < lines.size(); ++i) {
    const auto fields = splitTabs(lines[i]);
    if (fields.size() != 3 || fields[0].size() != 1) {
      return false;
    }
    auto key = unescape(fields[1]);
    if (!key || values.count(*key) != 0) {
      return false;
    }
    const std::string_view raw = fields[2];
    switch (fields[0][0]) {
      case 'i': {
        const auto value = parseNumber<int>(raw);
        if (!value) {
          return false;
        }
        values.emplace(std::move(*key), *value);
        break;
      }
      case 'f': {
        const auto value = parseNumber<float>(raw);
        if (!value) {
          return false;
        }
        values.emplace(std::move(*key), *value);
        break;
      }
      case 'b': {
        if (raw != "0" && raw != "1") {
          return false;
        }
        values.emplace(std::move(*key), raw == "1");
        break;
      }
      case 's': {
        auto value = unescape(raw);
        if (!value) {
          return false;
        }
        values.emplace(std::move(*key), std::move(*value));
        break;
      }
      default:
        return false;
    }
  }
  return true;
}

std::optional<std::string> readWholeFile(const std::string& path, bool& absent) {
  absent = false;
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    absent = errno == ENOENT;
    return std::nullopt;
  }
  std::ostringstream content;
  content << in.rdbuf();
  if (in.bad()) {
    return std::nullopt;
  }
  return std::move(content).str();
}

void moveAside(const std::string& path, const char* reason) {
  for (int n = 1; n < 1000; ++n) {
    const std::string aside = path + ".corrupt-" + std::to_string(n);
    if (::access(aside.c_str(), F_OK) == 0) {
      continue;
    }
    if (::rename(path.c_str(), aside.c_str()) == 0) {
      logError("KeyValueStore: %s is %s; kept as %s, starting empty", path.c_str(), reason, aside.c_str());
    } else {
      logError("KeyValueStore: %s is %s and cannot be moved aside (%s); starting empty", path.c_str(), reason,
               std::strerror(errno));
    }
    return;
  }
  logError("KeyValueStore: %s is %s; too many kept copies, starting empty", path.c_str(), reason);
}

// A killed writer can leave its temp file behind; it holds nothing the
// store file does not, so it goes.
void removeStaleTemps(const std::string& path) {
  const std::string prefix = atomicTempPrefix(path);
  const auto slash = prefix.find_last_of('/');
  const std::string folder = slash == std::string::npos ? "." : prefix.substr(0, slash + 1);
  const std::string namePrefix = slash == std::string::npos ? prefix : prefix.substr(slash + 1);
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) {
    return;
  }
  while (const dirent* entry = ::readdir(dir)) {
    if (std::strncmp(entry->d_name, namePrefix.c_str(), namePrefix.size()) == 0) {
      ::unlinkat(::dirfd(dir), entry->d_name, 0);
    }
  }
  ::closedir(dir);
}

}  // namespace

KeyValueStore::KeyValueStore(std::string path) : _path(std::move(path)) {
  std::lock_guard lock(_mutex);
  loadLocked();
}

KeyValueStore& KeyValueStore::shared() {
  static KeyValueStore store(FileUtils::getWritablePath() + kSharedFileName);
  return store;
}

void KeyValueStore::reopenShared() {
  KeyValueStore& store = shared();
  std::lock_guard lock(store._mutex);
  store._path = FileUtils::getWritablePath() + kSharedFileName;
  store.loadLocked();
}

void KeyValueStore::reload() {
  std::lock_guard lock(_mutex);
  loadLocked();
}

void KeyValueStore::loadLocked() {
  _values.clear();
  _typeWarned.clear();
  _saveFailing = false;
  removeStaleTemps(_path);
  bool absent = false;
  const auto text = readWholeFile(_path, absent);
  if (!text) {
    if (!absent) {
      moveAside(_path, "unreadable");
    }
    return;
  }
  std::map<std::string, Value> parsed;
  if (!parseStore(*text, parsed)) {
    moveAside(_path, "corrupt");
    return;
  }
  _values = std::move(parsed);
}

void KeyValueStore::saveLocked() {
  std::string text(kHeader);
  text += '\n';
  for (const auto& [key, value] : _values) {
    std::visit(
        [&, &name = key](const auto& v) {
          using T = std::decay_t<decltype(v)>;
          if constexpr (std::is_same_v<T, int>) {
            text += "i\t" + escape(name) + '\t' + formatNumber(v);
          } else if constexpr (std::is_same_v<T, float>) {
            text += "f\t" + escape(name) + '\t' + formatNumber(v);
          } else if constexpr (std::is_same_v<T, bool>) {
            text += "b\t" + escape(name) + '\t' + (v ? '1' : '0');
          } else {
            text += "s\t" + escape(name) + '\t' + escape(v);
          }
        },
        value);
    text += '\n';
  }
  text += "end\t" + std::to_string(_values.size()) + '\n';

  std::string error;
  if (writeFileAtomically(_path, text, &error)) {
    _saveFailing = false;
  } else if (!_saveFailing) {
    // One line per run of failures, not one per write.
    logError("KeyValueStore: %s; changes stay in memory only", error.c_str());
    _saveFailing = true;
  }
}

template <typename T>
T KeyValueStore::get(const std::string& key, const T& defaultValue) const {
  std::lock_guard lock(_mutex);
  const auto found = _values.find(key);
  if (found == _values.end()) {
    return defaultValue;
  }
  if (const T* value = std::get_if<T>(&found->second)) {
    return *value;
  }
  if (_typeWarned.insert(key).second) {
    logWarning("KeyValueStore: key \"%s\" holds another type; using the default", key.c_str());
  }
  return defaultValue;
}

int KeyValueStore::getIntegerForKey(const std::string& key, int defaultValue) const {
  return get(key, defaultValue);
}
float KeyValueStore::getFloatForKey(const std::string& key, float defaultValue) const {
  return get(key, defaultValue);
}
bool KeyValueStore::getBoolForKey(const std::string& key, bool defaultValue) const {
  return get(key, defaultValue);
}
std::string KeyValueStore::getStringForKey(const std::string& key, const std::string& defaultValue) const {
  return get(key, defaultValue);
}

void KeyValueStore::store(const std::string& key, Value value) {
  std::lock_guard lock(_mutex);
  const auto found = _values.find(key);
  if (found != _values.end() && found->second == value) {
    return;
  }
  _values[key] = std::move(value);
  _typeWarned.erase(key);
  saveLocked();
}

void KeyValueStore::setIntegerForKey(const std::string& key, int value) {
  store(key, Value(std::in_place_type<int>, value));
}
void KeyValueStore::setFloatForKey(const std::string& key, float value) {
  store(key, Value(std::in_place_type<float>, value));
}
void KeyValueStore::setBoolForKey(const std::string& key, bool value) {
  store(key, Value(std::in_place_type<bool>, value));
}
void KeyValueStore::setStringForKey(const std::string& key, const std::string& value) {
  store(key, Value(std::in_place_type<std::string>, value));
}

bool KeyValueStore::hasValueForKey(const std::string& key) const {
  std::lock_guard lock(_mutex);
  return _values.count(key) != 0;
}

void KeyValueStore::removeValueForKey(const std::string& key) {
  std::lock_guard lock(_mutex);
  if (_values.erase(key) != 0) {
    saveLocked();
  }
}

void KeyValueStore::removeAllValues() {
  std::lock_guard lock(_mutex);
  _values.clear();
  saveLocked();
}

}  // namespace pw
