// The program's own fsync and rename stand in front of the C library's: they
// pass every call on, and on request fail fsync (FailingFsync) or record the
// calls (FileCallLog).

#include <dlfcn.h>
#include <sys/stat.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/services/failing_fsync.hpp"
#include "engine/services/file_call_log.hpp"

namespace {

// Device and inode name the file itself rather than its path, so a flush made under a temporary
// name still matches the file after a rename.
struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  bool operator==(const FileIdentity&) const = default;
};

// One successful call. size and folder carry meaning for Fsync entries only; a Rename entry holds
// 0 and false there.
struct FileCall {
  enum class Kind { Fsync, Rename } kind;
  FileIdentity file;
  off_t size = 0;  // at the fsync
  bool folder = false;
};

std::atomic<bool> g_failing{false};
std::atomic<int> g_failures{0};
std::atomic<bool> g_recording{false};
// Guards g_calls, whose order is the evidence: the queries compare positions in it.
std::mutex g_callsMutex;
std::vector<FileCall> g_calls;

void record(const FileCall& call) {
  std::lock_guard lock(g_callsMutex);
  g_calls.push_back(call);
}

// Follows symbolic links, as stat does. When the file can't be examined the result is empty and
// *size keeps its old value.
std::optional<FileIdentity> identityOf(const std::string& path, off_t* size = nullptr) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) {
    return std::nullopt;
  }
  if (size != nullptr) {
    *size = info.st_size;
  }
  return FileIdentity{info.st_dev, info.st_ino};
}

template <typename F>
F nextSymbol(const char* name) {
  // RTLD_NEXT searches after this program's own definition; a plain lookup could find the
  // replacement again and recurse without end.
  return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

}  // namespace

// NOLINTNEXTLINE(bugprone-reserved-identifier,readability-identifier-naming): replaces the C library's
extern "C" int fsync(int fd) {
  // Comes before everything else, so a forced failure neither reaches the disk nor enters the
  // record.
  if (g_failing.load()) {
    ++g_failures;
    errno = EIO;
    return -1;
  }
  using Fsync = int (*)(int);
  static const auto next = nextSymbol<Fsync>("fsync");
  if (next == nullptr) {
    errno = ENOSYS;
    return -1;
  }
  // The size is taken before the flush: bytes another thread appends meanwhile are then not
  // credited as flushed.
  std::optional<FileCall> call;
  if (g_recording.load()) {
    struct stat info {};
    if (::fstat(fd, &info) == 0) {
      call = FileCall{FileCall::Kind::Fsync, {info.st_dev, info.st_ino}, info.st_size, S_ISDIR(info.st_mode)};
    }
  }
  const int result = next(fd);
  if (result == 0 && call) {
    record(*call);
  }
  return result;
}

// NOLINTNEXTLINE(bugprone-reserved-identifier,readability-identifier-naming): replaces the C library's
extern "C" int rename(const char* from, const char* to) {
  using Rename = int (*)(const char*, const char*);
  static const auto next = nextSymbol<Rename>("rename");
  if (next == nullptr) {
    errno = ENOSYS;
    return -1;
  }
  // The identity has to be read before the call, since the old name is gone once the rename
  // succeeds.
  std::optional<FileIdentity> moved;
  if (g_recording.load() && from != nullptr) {
    moved = identityOf(from);
  }
  const int result = next(from, to);
  if (result == 0 && moved) {
    record(FileCall{FileCall::Kind::Rename, *moved, 0, false});
  }
  return result;
}

namespace pw::test {

FailingFsync::FailingFsync() {
  // Zeroed before failing is switched on, so that no failure counted for this object is wiped.
  g_failures = 0;
  g_failing = true;
}

FailingFsync::~FailingFsync() { g_failing = false; }

int FailingFsync::getFailures() const { return g_failures.load(); }

FileCallLog::FileCallLog() {
  {
    std::lock_guard lock(g_callsMutex);
    g_calls.clear();
  }
  g_recording = true;
}

FileCallLog::~FileCallLog() { g_recording = false; }

namespace {

// The index of the last rename that put the file with this identity in place.
std::optional<size_t> lastRenameOf(const std::vector<FileCall>& calls, const FileIdentity& file) {
  std::optional<size_t> found;
  for (size_t i = 0; i < calls.size(); ++i) {
    if (calls[i].kind == FileCall::Kind::Rename && calls[i].file == file) {
      found = i;
    }
  }
  return found;
}

}  // namespace

// Looks for a flush of the same file, at its present size, ahead of its last rename. For a 10-byte
// file, the calls fsync at 10 then rename give an empty string; fsync at 6 then rename gives the
// "before all of its 10 bytes" message.
std::string FileCallLog::flushedBeforeRenamed(const std::string& path) const {
  off_t size = 0;
  const std::optional<FileIdentity> file = identityOf(path, &size);
  if (!file) {
    return path + " does not exist";
  }
  std::lock_guard lock(g_callsMutex);
  const std::optional<size_t> renamed = lastRenameOf(g_calls, *file);
  if (!renamed) {
    return "no rename put " + path + " in place: it was written where it is seen";
  }
  bool flushedShort = false;
  for (size_t i = 0; i < *renamed; ++i) {
    const FileCall& call = g_calls[i];
    if (call.kind == FileCall::Kind::Fsync && call.file == *file) {
      if (call.size == size) {
        return {};
      }
      flushedShort = true;
    }
  }
  // Reached only when no full-size flush came first. A late flush is reported in preference to a
  // short early one.
  for (size_t i = *renamed + 1; i < g_calls.size(); ++i) {
    if (g_calls[i].kind == FileCall::Kind::Fsync && g_calls[i].file == *file) {
      return path + " was flushed only after the rename made it visible";
    }
  }
  return flushedShort
             ? path + " was flushed before all of its " + std::to_string(size) + " bytes were written"
             : path + " was never flushed";
}

// path needs a folder part: a bare file name has an empty parent, which stat rejects, giving
// false.
bool FileCallLog::folderFlushedAfterRename(const std::string& path) const {
  const std::optional<FileIdentity> file = identityOf(path);
  const std::optional<FileIdentity> folder = identityOf(std::filesystem::path(path).parent_path().string());
  if (!file || !folder) {
    return false;
  }
  std::lock_guard lock(g_callsMutex);
  const std::optional<size_t> renamed = lastRenameOf(g_calls, *file);
  if (!renamed) {
    return false;
  }
  // Starts after the rename because an earlier folder flush can't have covered the new name.
  for (size_t i = *renamed + 1; i < g_calls.size(); ++i) {
    if (g_calls[i].kind == FileCall::Kind::Fsync && g_calls[i].folder && g_calls[i].file == *folder) {
      return true;
    }
  }
  return false;
}

}  // namespace pw::test
