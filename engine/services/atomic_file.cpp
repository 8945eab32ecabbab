/*
 * Replaces a file by filling a temp file beside it and renaming that over the target. The steps
 * depend on their order: write, fsync, close, rename, then fsync of the folder. Once the temp file
 * exists, a failure up to and including the rename removes it and returns through fail.
 */
#include "engine/services/atomic_file.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#if defined(__EMSCRIPTEN__)
#include "engine/browser/data_folder_storage.hpp"
#endif

namespace pw {
namespace {

// "a/b.txt" gives "a", "/b.txt" gives "/" and "b.txt" gives ".", so the result is never empty.
std::string folderOf(const std::string& path) {
  const auto slash = path.find_last_of('/');
  if (slash == std::string::npos) {
    return ".";
  }
  if (slash == 0) {
    return "/";
  }
  return path.substr(0, slash);
}

// Takes errno as a saved value because the close and unlink calls made during cleanup may
// overwrite it.
bool fail(std::string* error, const char* what, const std::string& path, int savedErrno) {
  if (error) {
    *error = std::string(what) + " " + path + ": " + std::strerror(savedErrno);
  }
  return false;
}

}  // namespace

std::string atomicTempPrefix(const std::string& path) { return path + ".tmp-"; }

bool writeFileAtomically(const std::string& path, std::string_view data, std::string* error) {
  static std::atomic<unsigned> counter{0};
  // The process id separates processes and the counter separates calls within one, across threads
  // too. O_EXCL below makes a name already taken fail instead of being overwritten.
  const std::string temp =
      atomicTempPrefix(path) + std::to_string(getpid()) + "-" + std::to_string(counter++);
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) {
    return fail(error, "cannot create", temp, errno);
  }

  const char* cursor = data.data();
  size_t left = data.size();
  while (left > 0) {
    const ssize_t written = ::write(fd, cursor, left);
    if (written < 0) {
      if (errno == EINTR) {
        continue;
      }
      const int saved = errno;
      ::close(fd);
      ::unlink(temp.c_str());
      return fail(error, "cannot write", temp, saved);
    }
    // write may take fewer bytes than asked, so the loop goes on from where it stopped.
    cursor += written;
    left -= static_cast<size_t>(written);
  }
  // The data must be on disk before the rename makes it visible, or a power
  // cut could leave the new name pointing at an empty file.
  if (::fsync(fd) != 0) {
    const int saved = errno;
    ::close(fd);
    ::unlink(temp.c_str());
    return fail(error, "cannot fsync", temp, saved);
  }
  if (::close(fd) != 0) {
    const int saved = errno;
    ::unlink(temp.c_str());
    return fail(error, "cannot close", temp, saved);
  }
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    const int saved = errno;
    ::unlink(temp.c_str());
    return fail(error, "cannot rename onto", path, saved);
  }
  // The rename itself lives in the folder's entry list; sync it too.
  const std::string folder = folderOf(path);
  // The new content is already in place here, so a folder that cannot be opened does not fail the
  // call.
  const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    ::fsync(dirFd);
    ::close(dirFd);
  }
#if defined(__EMSCRIPTEN__)
  persistDataFolder();
#endif
  return true;
}

}  // namespace pw
