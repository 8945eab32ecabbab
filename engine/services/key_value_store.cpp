#include "engine/services/key_value_store.hpp"

#include <dirent.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "engine/base/log.hpp"
#include "engine/services/atomic_file.hpp"
#include "engine/services/file_utils.hpp"
#include "engine/services/key_value_format.hpp"

namespace pw {
namespace {

// Far above what the game stores (a few numbers); a file beyond it was not
// written by us, and the store never writes one.
constexpr std::uint64_t kMaxStoreBytes = 1u << 20;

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

// Whether the temp file name (prefix, pid, '-', counter) belongs to another
// process that still runs: its writer may be about to rename it.
bool ofAnotherLiveProcess(const char* suffix) {
  char* end = nullptr;
  const long pid = std::strtol(suffix, &end, 10);
  if (end == suffix || *end != '-' || pid <= 0 || pid == ::getpid()) {
    return false;
  }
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
    if (std::strncmp(entry->d_name, namePrefix.c_str(), namePrefix.size()) == 0 &&
        !ofAnotherLiveProcess(entry->d_name + namePrefix.size())) {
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
  _readOnly = false;
  removeStaleTemps(_path);
  using Status = FileUtils::FileRead::Status;
  const FileUtils::FileRead read = FileUtils::readRegularFile(_path, kMaxStoreBytes);
  switch (read.status) {
    case Status::Absent:
      return;
    case Status::Ok:
      if (!parseStoreText(read.text, _values)) {
        moveAside(_path, "corrupt");
      }
      return;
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

void KeyValueStore::saveLocked() {
  if (_readOnly) {
    return;  // logged once when the file could not be read
  }
  const std::string text = formatStoreText(_values);
  std::string error;
  if (text.size() > kMaxStoreBytes) {
    error = "the store would exceed " + std::to_string(kMaxStoreBytes) + " bytes";
  } else if (writeFileAtomically(_path, text, &error)) {
    _saveFailing = false;
    return;
  }
  if (!_saveFailing) {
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
