#include "engine/services/instance_lock.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/base/log.hpp"

namespace pw {

InstanceLock::InstanceLock(const std::string& path) {
  // Close-on-exec: a browser started through the open-URL service must not
  // keep holding the lock after the game has ended.
  _fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY, 0644);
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

InstanceLock::~InstanceLock() {
  if (_fd >= 0) {
    ::close(_fd);  // closing the last descriptor releases the lock
  }
}

}  // namespace pw
