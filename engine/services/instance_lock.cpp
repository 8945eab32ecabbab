#include "engine/services/instance_lock.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/base/log.hpp"

namespace pw {
namespace {

// The lock file itself, never what a link put in its place points at: the
// game creates files in its own data folder only.
int openLockFile(const std::string& path) {
  constexpr int kFlags = O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW;
  int fd = ::open(path.c_str(), kFlags, 0644);
  if (fd < 0 && errno == ELOOP) {
    // A link where the lock file belongs: the link goes (its target is left
    // alone) and a file of our own takes its place.
    struct stat info {};
    if (::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode) && ::unlink(path.c_str()) == 0) {
      logInfo("InstanceLock: %s was a link; replaced by a lock file", path.c_str());
      fd = ::open(path.c_str(), kFlags | O_EXCL, 0644);
    } else {
      errno = ELOOP;
    }
  }
  return fd;
}

}  // namespace

InstanceLock::InstanceLock(const std::string& path) : _path(path) {
  // Close-on-exec: a browser started through the open-URL service must not
  // keep holding the lock after the game has ended.
  _fd = openLockFile(path);
  if (_fd < 0) {
    logError("InstanceLock: cannot open %s: %s; running without the lock", path.c_str(),
             std::strerror(errno));
    return;
  }
  int result = 0;
  do {
    result = ::flock(_fd, LOCK_EX | LOCK_NB);
  } while (result != 0 && errno == EINTR);
  if (result == 0) {
    _status = Status::Held;
    return;
  }
  const int saved = errno;
  ::close(_fd);
  _fd = -1;
  if (saved == EWOULDBLOCK) {
    _status = Status::HeldElsewhere;
    logInfo("InstanceLock: %s is held by another running game", path.c_str());
  } else {
    logError("InstanceLock: cannot lock %s: %s; running without the lock", path.c_str(),
             std::strerror(saved));
  }
}

bool InstanceLock::reclaim() {
  if (_status != Status::Held) {
    return false;
  }
  struct stat held {};
  struct stat named {};
  if (::fstat(_fd, &held) == 0 && ::lstat(_path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
      held.st_ino == named.st_ino) {
    return true;  // still the file at its name
  }
  const int fd = openLockFile(_path);
  if (fd < 0) {
    logError("InstanceLock: cannot make %s again: %s", _path.c_str(), std::strerror(errno));
    return false;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // Another game started on the folder while it had gone: it holds the new file.
    logError("InstanceLock: %s made again is held by another game", _path.c_str());
    ::close(fd);
    return false;
  }
  ::close(_fd);
  _fd = fd;
  logInfo("InstanceLock: %s made again and held", _path.c_str());
  return true;
}

InstanceLock::~InstanceLock() {
  if (_fd >= 0) {
    ::close(_fd);  // closing the last descriptor releases the lock
  }
}

}  // namespace pw
