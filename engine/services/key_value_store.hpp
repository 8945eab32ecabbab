#pragma once
// Small persistent settings: typed values under text keys, one file in the
// writable folder. Every change is written atomically (temp file, fsync,
// rename, fsync of the folder), so a kill at any instant leaves the old or
// the new file. A file of ours with records that cannot be read keeps every
// record that can (a copy of the file as it was goes to
// "<file>.corrupt-<n>"); a file that is not ours at all is moved there and
// the store starts empty. A file that cannot be read (no free descriptor, an
// I/O error, not a regular file) is kept and the store saves nothing until it
// is opened again. A folder that has gone is made again at the next save;
// a save that fails is tried again at the next change. Thread-safe.

#include <cstdint>
#include <functional>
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

  /// The most bytes the file holds; a save that would write more first drops keys that are not own keys.
  static constexpr std::uint64_t kMaxStoreBytes = 1u << 20;
  /// The keys of the program using the store: kept when the file must shrink to fit its cap.
  void setOwnKeys(std::set<std::string> keys);
  /// Called (on the saving thread) after a save had to make the store's folder again.
  void setFolderRemadeHandler(std::function<void()> handler);
  [[nodiscard]] const std::string& getPath() const { return _path; }

 private:
  using Value = StoredValue;

  void store(const std::string& key, Value value);
  void loadLocked();
  void saveLocked();
  [[nodiscard]] bool writeLocked(std::string& error);
  void dropForeignKeysToFit(std::string& text);
  void recoverRecords(const std::string& text, const StoreReading& reading);
  template <typename T>
  [[nodiscard]] T get(const std::string& key, const T& defaultValue) const;

  mutable std::mutex _mutex;
  std::string _path;
  StoredValues _values;
  mutable std::set<std::string> _typeWarned;
  std::set<std::string> _ownKeys;
  std::function<void()> _folderRemade;
  bool _saveFailing = false;
  bool _dropLogged = false;
  bool _readOnly = false;  // the file could not be read; never write over it
};

}  // namespace pw
