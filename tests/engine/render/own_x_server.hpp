#pragma once
// An X server of the test's own (Xvfb), on a display number Xvfb picks.
//
// Xvfb -displayfd takes the first display whose lock file it can create
// (an atomic link, so two servers starting at once never share a display) and
// writes the number to a pipe once it listens. Starting is retried a few
// times; a test skips when display() stays empty.

#include <sys/types.h>

#include <string>

namespace pw::test {

class OwnXServer {
 public:
  OwnXServer();
  ~OwnXServer();
  OwnXServer(const OwnXServer&) = delete;
  OwnXServer& operator=(const OwnXServer&) = delete;

  /// ":N" once a server answers on it; empty when none could be started.
  [[nodiscard]] const std::string& display() const { return _display; }

 private:
  // One try: true when a server is up and answers on _display.
  bool start();
  void stop();

  pid_t _pid = -1;
  bool _noXvfb = false;
  std::string _display;
};

}  // namespace pw::test
