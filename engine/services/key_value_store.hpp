#pragma once
// Small persistent settings: typed values under text keys, one file in the
// writable folder. Every change is written atomically (temp file, fsync,
// rename, fsync of the folder), so a kill at any instant leaves the old or
// the new file. A file that does not parse is moved aside to
// "<file>.corrupt-<n>" and the store starts empty; a file that cannot be
// read (no free descriptor, an I/O error, not a regular file) is kept and the
// store saves nothing until it is opened again. Thread-safe.

#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <variant>

#include "engine/services/key_value_format.hpp"

namespace pw {

class KeyValueStore {
 public:
  /// The file name of the process-wide store inside the writable folder.
  static constexpr const char* kSharedFileName = "UserDefault.kv";

  /// Opens the store kept in the file at path (absent file: empty store).
  explicit KeyValueStore(std::string path);
  KeyValueStore(const KeyValueStore&) = delete;
  KeyValueStore& operator=(const KeyValueStore&) = delete;

  /// The process-wide store in the writable folder, opened on first use.
  [[nodiscard]] static KeyValueStore& shared();
  /// Opens the shared store again from the current writable folder (after the
  /// folder changed, or to read what another process wrote). References taken
  /// earlier stay valid: the same object is reloaded.
  static void reopenShared();

  /// Stored value of key, or defaultValue when the key is absent or holds another type.
  [[nodiscard]] int getIntegerForKey(const std::string& key, int defaultValue = 0) const;
  [[nodiscard]] float getFloatForKey(const std::string& key, float defaultValue = 0.0f) const;
  [[nodiscard]] bool getBoolForKey(const std::string& key, bool defaultValue = false) const;
  [[nodiscard]] std::string getStringForKey(const std::string& key,
                                            const std::string& defaultValue = {}) const;

  /// Stores value under key (replacing a value of any type) and writes the file.
  void setIntegerForKey(const std::string& key, int value);
  void setFloatForKey(const std::string& key, float value);
  void setBoolForKey(const std::string& key, bool value);
  void setStringForKey(const std::string& key, const std::string& value);

  [[nodiscard]] bool hasValueForKey(const std::string& key) const;
  /// Removes key (if present) and writes the file.
  void removeValueForKey(const std::string& key);
  /// Removes every key and writes the file.
  void removeAllValues();

  /// Reads the file again, dropping what is in memory.
  void reload();
  [[nodiscard]] const std::string& getPath() const { return _path; }

 private:
  using Value = StoredValue;

  void store(const std::string& key, Value value);
  void loadLocked();
  void saveLocked();
  template <typename T>
  [[nodiscard]] T get(const std::string& key, const T& defaultValue) const;

  mutable std::mutex _mutex;
  std::string _path;
  StoredValues _values;
  mutable std::set<std::string> _typeWarned;
  bool _saveFailing = false;
  bool _readOnly = false;  // the file could not be read; never write over it
};

}  // namespace pw
