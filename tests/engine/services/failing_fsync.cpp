/*
 * One atomic flag, set by the FailingFsync constructor and cleared by its destructor, decides for
 * all threads whether fsync fails or goes on to the C library.
 */
#include "engine/services/failing_fsync.hpp"

#include <dlfcn.h>

#include <atomic>
#include <cerrno>

namespace {

std::atomic<bool> g_failing{false};
std::atomic<int> g_failures{0};

}  // namespace

// NOLINTNEXTLINE(bugprone-reserved-identifier,readability-identifier-naming): replaces the C library's
extern "C" int fsync(int fd) {
  if (g_failing.load()) {
    ++g_failures;
    errno = EIO;
    return -1;
  }
  using Fsync = int (*)(int);
  // RTLD_NEXT searches only behind this program's own definition; a search from the start could
  // find this very function and recurse without end.
  static const auto next = reinterpret_cast<Fsync>(::dlsym(RTLD_NEXT, "fsync"));
  if (next == nullptr) {
    errno = ENOSYS;
    return -1;
  }
  return next(fd);
}

namespace pw::test {

FailingFsync::FailingFsync() {
  g_failures = 0;
  g_failing = true;
}

FailingFsync::~FailingFsync() { g_failing = false; }

int FailingFsync::getFailures() const { return g_failures.load(); }

}  // namespace pw::test
