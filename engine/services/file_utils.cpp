/*
 * Turns names into paths under an asset root or a writable folder and performs file operations on
 * them. The asset root is searched for on first need and then kept in a mutex-guarded string until
 * setAssetRoot replaces or clears it; the default writable folder is worked out again on each
 * call. Operations that take relative names pass them through fullPathForFilename first, whereas
 * readRegularFile opens its path exactly as given. Folder trees are removed through open
 * descriptors, and reading has a byte cap.
 */
#include "engine/services/file_utils.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <vector>

#include "engine/base/log.hpp"
#include "engine/services/atomic_file.hpp"

#ifndef PW_INSTALL_PREFIX
#define PW_INSTALL_PREFIX "/usr/local"
#endif

namespace pw {
namespace {

namespace fs = std::filesystem;

// Guards both strings below. It is not recursive, so code that holds it must not call
// getAssetRoot, setAssetRoot or fullPathForFilename.
std::mutex g_mutex;
std::string g_assetRoot;     // resolved or set; empty means not yet resolved
std::string g_writablePath;  // set by setWritablePath; empty means the default

std::string withSlash(std::string path) {
  if (path.empty() || path.back() != '/') {
    path.push_back('/');
  }
  return path;
}

std::string withoutTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') {
    path.pop_back();
  }
  return path;
}

bool isDirectory(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string executableFolder() {
  std::error_code error;
  const fs::path exe = fs::read_symlink("/proc/self/exe", error);
  if (error) {
    return {};
  }
  return exe.parent_path().string();
}

std::string resolveAssetRoot() {
  // The environment wins without a check that the folder exists; a variable set to nothing counts
  // as unset.
  if (const char* env = std::getenv("PW_ASSET_ROOT"); env && *env) {
    return withSlash(env);
  }
  const std::string exeFolder = executableFolder();
  std::vector<std::string> candidates;
  if (!exeFolder.empty()) {
    candidates.push_back(exeFolder + "/assets");
    // Installed the Debian way for games: PREFIX/games/kavrolin beside PREFIX/share/games/kavrolin.
    candidates.push_back(exeFolder + "/../share/games/kavrolin/assets");
    candidates.push_back(exeFolder + "/../share/kavrolin/assets");
  }
  candidates.push_back(std::string(PW_INSTALL_PREFIX) + "/share/games/kavrolin/assets");
  candidates.push_back(std::string(PW_INSTALL_PREFIX) + "/share/kavrolin/assets");
  for (const auto& candidate : candidates) {
    if (isDirectory(candidate)) {
      // Normalising is textual: "/usr/games/../share/kavrolin/assets" becomes
      // "/usr/share/kavrolin/assets/".
      std::string root = withSlash(fs::path(candidate).lexically_normal().string());
      logInfo("FileUtils: asset root %s", root.c_str());
      return root;
    }
  }
  // The two install-prefix candidates are added unconditionally, so front() has an element even
  // when the executable's folder is unknown. The returned guess is non-empty, so getAssetRoot
  // keeps it and does not search again.
  logError("FileUtils: no asset root found (set PW_ASSET_ROOT); using %s", candidates.front().c_str());
  return withSlash(candidates.front());
}

std::string defaultWritablePath() {
  // A relative value is ignored, as the XDG base directory specification requires; "/data" gives
  // "/data/kavrolin/".
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/') {
    return withSlash(xdg) + "kavrolin/";
  }
  const char* home = std::getenv("HOME");
  std::string homeFolder = home && *home ? home : "";
  // Without a usable HOME the password database is asked, and /tmp is the last resort, so
  // homeFolder is non-empty when the path is built.
  if (homeFolder.empty()) {
    if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir) {
      homeFolder = entry->pw_dir;
    }
  }
  if (homeFolder.empty()) {
    homeFolder = "/tmp";
  }
  return withSlash(homeFolder) + ".local/share/kavrolin/";
}

// Removes everything inside the folder open at dirFd without following any
// link: each entry is looked at with lstat semantics relative to its parent's
// descriptor, so swapping a folder for a link midway cannot redirect us.
bool removeContents(int dirFd, const std::string& shownPath) {
  // fdopendir takes over dirFd on success, and closedir then closes it; on failure it must be
  // closed by hand. Either way the caller must not use or close dirFd afterwards.
  DIR* dir = ::fdopendir(dirFd);
  if (!dir) {
    ::close(dirFd);
    return false;
  }
  bool ok = true;
  while (const dirent* entry = ::readdir(dir)) {
    const char* name = entry->d_name;
    if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) {
      continue;
    }
    struct stat info {};
    if (::fstatat(::dirfd(dir), name, &info, AT_SYMLINK_NOFOLLOW) != 0) {
      // One failed entry does not stop the walk: the rest is still removed, and false reports that
      // a step failed.
      ok = false;
      continue;
    }
    if (S_ISDIR(info.st_mode)) {
      const int childFd = ::openat(::dirfd(dir), name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      if (childFd < 0 || !removeContents(childFd, shownPath + "/" + name)) {
        ok = false;
      }
      if (::unlinkat(::dirfd(dir), name, AT_REMOVEDIR) != 0) {
        ok = false;
      }
    } else if (::unlinkat(::dirfd(dir), name, 0) != 0) {
      ok = false;
    }
  }
  ::closedir(dir);
  return ok;
}

}  // namespace

std::string FileUtils::getAssetRoot() {
  std::lock_guard lock(g_mutex);
  if (g_assetRoot.empty()) {
    g_assetRoot = resolveAssetRoot();
  }
  return g_assetRoot;
}

void FileUtils::setAssetRoot(const std::string& path) {
  std::lock_guard lock(g_mutex);
  // An empty string, not "/", is what makes the next look-up search again; withSlash alone would
  // turn it into the filesystem root.
  g_assetRoot = path.empty() ? std::string() : withSlash(path);
}

std::string FileUtils::fullPathForFilename(const std::string& filename) {
  if (!filename.empty() && filename.front() == '/') {
    return filename;
  }
  return getAssetRoot() + filename;
}

void FileUtils::fullPathForFilename(const std::string& filename, std::string& out) {
  if (!filename.empty() && filename.front() == '/') {
    out.assign(filename);
    return;
  }
  // Does getAssetRoot's work in place, since calling it with the lock held would lock the mutex
  // twice. Copying under the lock keeps another thread from replacing the root midway.
  std::lock_guard lock(g_mutex);
  if (g_assetRoot.empty()) {
    g_assetRoot = resolveAssetRoot();
  }
  out.assign(g_assetRoot);
  out.append(filename);
}

std::string FileUtils::getWritablePath() {
  std::string path;
  {
    // Only the choice of path needs the lock; the folder is checked and created after its release,
    // so slow disk access does not hold up other look-ups.
    std::lock_guard lock(g_mutex);
    path = g_writablePath.empty() ? defaultWritablePath() : g_writablePath;
  }
  if (!isDirectory(path)) {
    std::error_code error;
    fs::create_directories(path, error);
    if (error) {
      logError("FileUtils: cannot create writable folder %s: %s", path.c_str(), error.message().c_str());
    }
  }
  // Returned even when creation failed, so callers learn of that when they write there.
  return path;
}

void FileUtils::setWritablePath(const std::string& path) {
  std::lock_guard lock(g_mutex);
  g_writablePath = path.empty() ? std::string() : withSlash(path);
}

bool FileUtils::isFileExist(const std::string& path) {
  struct stat info {};
  return ::stat(fullPathForFilename(path).c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool FileUtils::isDirectoryExist(const std::string& path) { return isDirectory(fullPathForFilename(path)); }

std::optional<std::uint64_t> FileUtils::getFileSize(const std::string& path) {
  struct stat info {};
  if (::stat(fullPathForFilename(path).c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
    return std::nullopt;
  }
  return static_cast<std::uint64_t>(info.st_size);
}

FileUtils::FileRead FileUtils::readRegularFile(const std::string& path, std::uint64_t maxBytes) {
  FileRead result;
  // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    result.error = errno;
    result.status = result.error == ENOENT ? FileRead::Status::Absent : FileRead::Status::Failed;
    return result;
  }
  struct stat info {};
  // The checks use the open descriptor, not the path, so the file examined is the file read even
  // if the name is replaced meanwhile. status still holds its default Failed on this return and on
  // a read error below.
  if (::fstat(fd, &info) != 0) {
    result.error = errno;
    ::close(fd);
    return result;
  }
  if (!S_ISREG(info.st_mode)) {
    ::close(fd);
    result.status = FileRead::Status::NotRegular;
    return result;
  }
  if (static_cast<std::uint64_t>(info.st_size) > maxBytes) {
    ::close(fd);
    result.status = FileRead::Status::TooLarge;
    return result;
  }
  std::string text;
  // The reported size is only a first guess. With a cap of 10 and a 10-byte file, the buffer
  // fills, grows to 11 and the next read returns 0, giving Ok; had the file grown, byte 11 would
  // arrive and the result would be TooLarge.
  text.resize(static_cast<size_t>(info.st_size));
  size_t filled = 0;
  for (;;) {
    // A file growing while it is read is read up to one byte past the cap.
    if (filled == text.size()) {
      if (text.size() > maxBytes) {
        break;
      }
      text.resize(std::min<std::uint64_t>(maxBytes + 1, text.size() + 4096));
    }
    const ssize_t got = ::read(fd, text.data() + filled, text.size() - filled);
    if (got < 0) {
      if (errno == EINTR) {
        continue;
      }
      result.error = errno;
      ::close(fd);
      return result;
    }
    if (got == 0) {
      break;
    }
    filled += static_cast<size_t>(got);
  }
  ::close(fd);
  if (filled > maxBytes) {
    result.status = FileRead::Status::TooLarge;
    return result;
  }
  text.resize(filled);
  result.text = std::move(text);
  result.status = FileRead::Status::Ok;
  return result;
}

std::optional<std::string> FileUtils::getStringFromFile(const std::string& path) {
  const std::string full = fullPathForFilename(path);
  FileRead read = readRegularFile(full, kMaxFileBytes);
  switch (read.status) {
    case FileRead::Status::Ok:
      return std::move(read.text);
    case FileRead::Status::NotRegular:
      logWarning("FileUtils: cannot read %s: not a regular file", full.c_str());
      break;
    case FileRead::Status::TooLarge:
      logWarning("FileUtils: cannot read %s: larger than %llu bytes", full.c_str(),
                 static_cast<unsigned long long>(kMaxFileBytes));
      break;
    case FileRead::Status::Absent:
    case FileRead::Status::Failed:
      logWarning("FileUtils: cannot read %s: %s", full.c_str(), std::strerror(read.error));
      break;
  }
  return std::nullopt;
}

bool FileUtils::writeStringToFile(const std::string& data, const std::string& path) {
  std::string error;
  if (writeFileAtomically(fullPathForFilename(path), data, &error)) {
    return true;
  }
  logError("FileUtils: %s", error.c_str());
  return false;
}

bool FileUtils::createDirectory(const std::string& path) {
  const std::string full = fullPathForFilename(path);
  std::error_code error;
  fs::create_directories(full, error);
  // The folder's presence decides, not the error code, so a folder that another process made at
  // the same time counts as success.
  if (isDirectory(full)) {
    return true;
  }
  logError("FileUtils: cannot create folder %s: %s", full.c_str(), error.message().c_str());
  return false;
}

bool FileUtils::removeDirectory(const std::string& path) {
  if (path.empty()) {
    return false;
  }
  if (path.front() != '/') {
    // This check is textual: "a/../../b" becomes "../b" and is refused, while "a/../b" becomes "b"
    // and passes. Absolute paths skip it.
    const fs::path normal = fs::path(path).lexically_normal();
    if (!normal.empty() && *normal.begin() == "..") {
      logError("FileUtils: refusing to remove %s: it leaves the asset root", path.c_str());
      return false;
    }
  }
  // Without the trailing slash lstat sees a link as a link, not its target.
  const std::string full = withoutTrailingSlashes(fullPathForFilename(path));
  struct stat info {};
  if (::lstat(full.c_str(), &info) != 0) {
    return errno == ENOENT;
  }
  if (S_ISLNK(info.st_mode)) {
    if (::unlink(full.c_str()) == 0) {
      return true;
    }
    logError("FileUtils: cannot remove link %s: %s", full.c_str(), std::strerror(errno));
    return false;
  }
  if (!S_ISDIR(info.st_mode)) {
    logError("FileUtils: cannot remove %s: not a folder", full.c_str());
    return false;
  }
  const int fd = ::open(full.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  // removeContents consumes fd; rmdir follows only when the walk had no failure, since it needs an
  // empty folder.
  const bool emptied = fd >= 0 && removeContents(fd, full);
  if (emptied && ::rmdir(full.c_str()) == 0) {
    return true;
  }
  logError("FileUtils: cannot remove folder %s completely", full.c_str());
  return false;
}

bool FileUtils::removeFile(const std::string& path) {
  const std::string full = fullPathForFilename(path);
  // A file that was already missing counts as success, so repeated calls return true.
  if (::unlink(full.c_str()) == 0 || errno == ENOENT) {
    return true;
  }
  logError("FileUtils: cannot remove %s: %s", full.c_str(), std::strerror(errno));
  return false;
}

}  // namespace pw
