#include "own_x_server.hpp"

#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

namespace pw::test {

namespace {

constexpr int kTries = 5;
// A loaded machine (a parallel ctest) can take a few seconds to start one.
constexpr int kStartMilliseconds = 20000;

// Reads the display number Xvfb writes ("N\n", possibly in two writes) up to
// the newline; empty on end of file, an error or the time running out.
std::string readDisplayNumber(int fd) {
  std::string number;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStartMilliseconds);
  while (number.size() < 8) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now())
            .count();
    if (left <= 0) {
      return {};
    }
    pollfd ready{fd, POLLIN, 0};
    const int polled = poll(&ready, 1, static_cast<int>(left));
    if (polled < 0 && errno == EINTR) {
      continue;
    }
    if (polled <= 0) {
      return {};
    }
    char c = 0;
    const ssize_t got = read(fd, &c, 1);
    if (got < 0 && errno == EINTR) {
      continue;
    }
    if (got <= 0) {
      return {};
    }
    if (c == '\n') {
      return number;
    }
    if (c < '0' || c > '9') {
      return {};
    }
    number.push_back(c);
  }
  return {};
}

}  // namespace

OwnXServer::OwnXServer() {
  for (int attempt = 0; attempt < kTries && !_noXvfb; ++attempt) {
    if (start()) {
      return;
    }
    stop();
    std::this_thread::sleep_for(std::chrono::milliseconds(100 * (attempt + 1)));
  }
}

OwnXServer::~OwnXServer() { stop(); }

bool OwnXServer::start() {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) {
    return false;
  }
  const pid_t parent = getpid();
  _pid = fork();
  if (_pid == 0) {
    // The server goes with the test, even when the test dies.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != parent) {
      _exit(1);
    }
    // Only the write end stays open in Xvfb.
    const int out = dup(fds[1]);
    if (out < 0) {
      _exit(1);
    }
    const std::string fd = std::to_string(out);
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "640x480x24", "-nolisten", "tcp",
           "-noreset", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  const std::string number = _pid > 0 ? readDisplayNumber(fds[0]) : std::string();
  close(fds[0]);
  if (_pid <= 0) {
    return false;
  }
  if (number.empty()) {
    int status = 0;
    if (waitpid(_pid, &status, WNOHANG) == _pid) {
      _pid = -1;
      _noXvfb = WIFEXITED(status) && WEXITSTATUS(status) == 127;
    }
    return false;
  }
  // Written once it listens; a client that gets in proves it.
  const std::string display = ":" + number;
  Display* client = XOpenDisplay(display.c_str());
  if (client == nullptr) {
    return false;
  }
  XCloseDisplay(client);
  _display = display;
  return true;
}

void OwnXServer::stop() {
  if (_pid > 0) {
    kill(_pid, SIGTERM);
    waitpid(_pid, nullptr, 0);
  }
  _pid = -1;
  _display.clear();
}

}  // namespace pw::test
