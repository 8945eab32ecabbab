/*
 * Holds typed values in a map and writes the whole map out as text after a change to it. Getters
 * answer from memory alone, while setters and removals change the map and go through saveLocked,
 * which hands the text to writeLocked. Loading starts by clearing the map and the warning and
 * failure flags, then lets the outcome of the read decide between using, repairing, moving aside
 * or leaving the file. One mutex guards the map, path and flags; it is not recursive, so the
 * private helpers that load, save, repair or shrink expect the caller to hold it already.
 */
#include "engine/services/key_value_store.hpp"

#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <utility>
#include <vector>

#include "engine/base/log.hpp"
#include "engine/services/atomic_file.hpp"
#include "engine/services/file_utils.hpp"
#include "engine/services/key_value_format.hpp"

namespace pw {
namespace {

// Exclusive bound: the copies are numbered 1 to 999.
constexpr int kMaxAsideCopies = 1000;

// The first "<path>.corrupt-<n>" not taken; empty when all are.
std::string freeAsideName(const std::string& path) {
  for (int n = 1; n < kMaxAsideCopies; ++n) {
    std::string aside = path + ".corrupt-" + std::to_string(n);
    struct stat info {};
    // Only ENOENT proves a name free; any other lstat error counts as taken. lstat does not follow
    // links, so a dangling symlink also occupies its name and is not replaced by the rename.
    if (::lstat(aside.c_str(), &info) != 0 && errno == ENOENT) {
      return aside;
    }
  }
  return {};
}

// Keeps the trailing slash, so "/a.kv" gives "/" and not an empty string; "data/a.kv" gives
// "data/", and a bare "a.kv" gives ".".
std::string folderOf(const std::string& path) {
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
}

void moveAside(const std::string& path, const char* reason) {
  const std::string aside = freeAsideName(path);
  if (aside.empty()) {
    logError("KeyValueStore: %s is %s; too many kept copies, starting empty", path.c_str(), reason);
  } else if (::rename(path.c_str(), aside.c_str()) == 0) {
    logError("KeyValueStore: %s is %s; kept as %s, starting empty", path.c_str(), reason, aside.c_str());
  } else {
    logError("KeyValueStore: %s is %s and cannot be moved aside (%s); starting empty", path.c_str(), reason,
             std::strerror(errno));
  }
}

// Whether the temp file name (prefix, pid, '-', counter) belongs to another
// process that still runs: its writer may be about to rename it.
bool ofAnotherLiveProcess(const char* suffix) {
  // For the suffix "123-4" strtol reads 123 and leaves end at the '-'. A suffix without that
  // shape, or one with our own pid, has no other process to wait for and returns false.
  char* end = nullptr;
  const long pid = std::strtol(suffix, &end, 10);
  if (end == suffix || *end != '-' || pid <= 0 || pid == ::getpid()) {
    return false;
  }
  // Signal 0 delivers nothing and only tests that the process exists. EPERM means it exists but
  // belongs to another user, so it counts as running.
  return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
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
    // A match guarantees that the name is at least as long as the prefix, so the pointer to the
    // suffix stays inside the string, at worst on its terminator.
    if (std::strncmp(entry->d_name, namePrefix.c_str(), namePrefix.size()) == 0 &&
        !ofAnotherLiveProcess(entry->d_name + namePrefix.size())) {
      ::unlinkat(::dirfd(dir), entry->d_name, 0);
    }
  }
  ::closedir(dir);
}

}  // namespace

KeyValueStore::KeyValueStore(std::string path) : _path(std::move(path)) {
  // Nobody else can hold the object yet; the lock keeps loadLocked's rule true here too. A repair
  // save made from here runs before any own keys or folder handler can be set.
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
  // The path changes under the same lock as the reload, so no save can put the old values into the
  // new file.
  store._path = FileUtils::getWritablePath() + kSharedFileName;
  store.loadLocked();
}

void KeyValueStore::reload() {
  std::lock_guard lock(_mutex);
  loadLocked();
}

// Needs _mutex held. The flags are reset before the read, so a reload that succeeds also ends an
// earlier read-only state.
void KeyValueStore::loadLocked() {
  _values.clear();
  _typeWarned.clear();
  _saveFailing = false;
  _readOnly = false;
  removeStaleTemps(_path);
  using Status = FileUtils::FileRead::Status;
  const FileUtils::FileRead read = FileUtils::readRegularFile(_path, kMaxStoreBytes);
  switch (read.status) {
    // An absent file is no error: the store is empty and writable, and the first change creates
    // the file.
    case Status::Absent:
      return;
    case Status::Ok: {
      const StoreReading reading = readStoreText(read.text, _values);
      if (!reading.ours) {
        moveAside(_path, "not a store file");
      } else if (!reading.whole) {
        recoverRecords(read.text, reading);
      }
      return;
    }
    // writeLocked refuses text above this same cap, so a file this large was not written by this
    // code.
    case Status::TooLarge:
      moveAside(_path, "larger than any store file");
      return;
    case Status::NotRegular:
    case Status::Failed:
      // A passing failure (no free descriptor, an I/O error) or something
      // that is not a file of ours: the progress in it may be intact, so it
      // is neither moved nor written over during this run.
      _readOnly = true;
      logError("KeyValueStore: cannot read %s (%s); keeping it and saving nothing during this run",
               _path.c_str(),
               read.status == Status::NotRegular ? "not a regular file" : std::strerror(read.error));
      return;
  }
}

void KeyValueStore::recoverRecords(const std::string& text, const StoreReading& reading) {
  // The file as it was stays for a look; what could be read is written back
  // at once, so the next start reads a whole file.
  const std::string aside = freeAsideName(_path);
  std::string error;
  // Copies the text instead of renaming the file, so the original stays in place until saveLocked
  // replaces it. The repair goes ahead even when no copy could be kept; the log line then gives
  // the reason.
  const bool kept = !aside.empty() && writeFileAtomically(aside, text, &error);
  logError("KeyValueStore: %s has %zu unreadable line%s (%s); kept the %zu records that read%s%s",
           _path.c_str(), reading.skipped, reading.skipped == 1 ? "" : "s", reading.problems.c_str(),
           _values.size(), kept ? ", the file as it was is " : ", the file as it was cannot be kept: ",
           kept ? aside.c_str() : (aside.empty() ? "too many kept copies" : error.c_str()));
  saveLocked();
}

void KeyValueStore::setOwnKeys(std::set<std::string> keys) {
  std::lock_guard lock(_mutex);
  _ownKeys = std::move(keys);
}

void KeyValueStore::setFolderRemadeHandler(std::function<void()> handler) {
  std::lock_guard lock(_mutex);
  _folderRemade = std::move(handler);
}

// Takes text as the current format of _values and leaves it matching them again. Dropped keys go
// from memory as well as from the file. The result can still be over the cap when own keys alone
// fill it, so the caller must check the size again.
void KeyValueStore::dropForeignKeysToFit(std::string& text) {
  // Keys nobody here reads go first, the largest first, until the file fits:
  // the program's own keys are always kept. Without a list of them every key
  // counts as one.
  if (_ownKeys.empty()) {
    return;
  }
  std::vector<std::pair<size_t, std::string>> foreign;
  for (const auto& [key, value] : _values) {
    if (_ownKeys.count(key) == 0) {
      // Measures the key as a store of one record; subtracting the size of an empty store below
      // leaves the record itself. An int 5 under "a" comes to 6 bytes: type, tab, key, tab, digit
      // and line end.
      foreign.emplace_back(formatStoreText(StoredValues{{key, value}}).size(), key);
    }
  }
  std::sort(foreign.begin(), foreign.end(), std::greater<>());
  size_t dropped = 0;
  // A running estimate saves formatting the whole store after each drop. The min keeps the
  // unsigned subtraction from wrapping below zero.
  std::uint64_t size = text.size();
  for (const auto& [bytes, key] : foreign) {
    if (size <= kMaxStoreBytes) {
      break;
    }
    _values.erase(key);
    size -= std::min<std::uint64_t>(size, bytes - formatStoreText({}).size());
    ++dropped;
  }
  if (dropped == 0) {
    return;
  }
  text = formatStoreText(_values);
  if (!_dropLogged) {
    _dropLogged = true;
    logError("KeyValueStore: the store would exceed %llu bytes; dropped %zu keys the game does not use",
             static_cast<unsigned long long>(kMaxStoreBytes), dropped);
  }
}

bool KeyValueStore::writeLocked(std::string& error) {
  std::string text = formatStoreText(_values);
  if (text.size() > kMaxStoreBytes) {
    dropForeignKeysToFit(text);
  }
  if (text.size() > kMaxStoreBytes) {
    error = "the store would exceed " + std::to_string(kMaxStoreBytes) + " bytes";
    return false;
  }
  if (writeFileAtomically(_path, text, &error)) {
    return true;
  }
  // The folder may have been taken away while the game runs: make it again
  // and try once more.
  const std::string folder = folderOf(_path);
  struct stat info {};
  // Retries only when the folder is truly missing. If it exists, or stat fails for another reason,
  // the first write's error is left in place for the log.
  if (::stat(folder.c_str(), &info) == 0 || errno != ENOENT || !FileUtils::createDirectory(folder)) {
    return false;
  }
  logInfo("KeyValueStore: made the folder %s again", folder.c_str());
  if (_folderRemade) {
    // Runs with _mutex held and before the second write, so the handler must not call this store's
    // locking methods: that would deadlock.
    _folderRemade();
  }
  error.clear();
  return writeFileAtomically(_path, text, &error);
}

void KeyValueStore::saveLocked() {
  if (_readOnly) {
    return;  // logged once when the file could not be read
  }
  std::string error;
  if (writeLocked(error)) {
    // The flag is still set from an earlier failure, so recovery is logged once, at the first save
    // that works.
    if (_saveFailing) {
      logInfo("KeyValueStore: %s is saved again", _path.c_str());
    }
    _saveFailing = false;
    return;
  }
  if (!_saveFailing) {
    // One line per run of failures, not one per write.
    logError("KeyValueStore: %s; changes stay in memory until the next change saves them", error.c_str());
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
  // No conversion between types: a stored int 3 asked for as a float gives the default.
  if (const T* value = std::get_if<T>(&found->second)) {
    return *value;
  }
  // insert reports true only for a key not yet in the set, so a getter called every frame warns
  // once. Storing a new value or reloading arms the warning again.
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
  // Variants are equal only when the type matches too, so int 1 over bool true is a change and is
  // written. An equal value returns without a write, which also means it does not retry a failed
  // save.
  if (found != _values.end() && found->second == value) {
    return;
  }
  _values[key] = std::move(value);
  _typeWarned.erase(key);
  saveLocked();
}

void KeyValueStore::setIntegerForKey(const std::string& key, int value) {
  // Naming the alternative fixes the stored type, here and in the setters below, instead of
  // leaving it to the variant's converting constructor.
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
  // erase returns the number of keys removed, so removing an absent key costs no write.
  if (_values.erase(key) != 0) {
    saveLocked();
  }
}

void KeyValueStore::removeAllValues() {
  std::lock_guard lock(_mutex);
  _values.clear();
  // Saves even if the map was already empty, unlike removeValueForKey.
  saveLocked();
}

}  // namespace pw
