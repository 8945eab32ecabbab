#pragma once
// A loopback server that answers "ok" to every GET and records each request,
// both its target exactly as sent (escapes and all) and its decoded path.

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kavrolin::test {

class RequestRecorder {
 public:
  RequestRecorder() {
    _server.set_keep_alive_max_count(1);
    _server.Get(R"(/.*)", [this](const httplib::Request& request, httplib::Response& response) {
      {
        std::lock_guard lock(_mutex);
        _targets.push_back(request.target);
        _paths.push_back(request.path);
      }
      _changed.notify_all();
      response.set_content("ok", "text/plain");
    });
    _port = _server.bind_to_any_port("127.0.0.1");
    _thread = std::thread([this] { _server.listen_after_bind(); });
  }
  ~RequestRecorder() {
    _server.stop();
    _thread.join();
  }
  RequestRecorder(const RequestRecorder&) = delete;
  RequestRecorder& operator=(const RequestRecorder&) = delete;

  /// "http://127.0.0.1:PORT", with no '/' after it.
  [[nodiscard]] std::string origin() const { return "http://127.0.0.1:" + std::to_string(_port); }
  /// Whether a request for target (as sent, before decoding) arrives within 5 s.
  bool waitForTarget(const std::string& target) {
    std::unique_lock lock(_mutex);
    return _changed.wait_for(lock, std::chrono::seconds(5), [&] {
      return std::find(_targets.begin(), _targets.end(), target) != _targets.end();
    });
  }
  [[nodiscard]] std::vector<std::string> targets() {
    std::lock_guard lock(_mutex);
    return _targets;
  }
  /// The decoded paths asked for, once n arrived or after 5 s.
  std::vector<std::string> waitForPaths(size_t n) {
    std::unique_lock lock(_mutex);
    _changed.wait_for(lock, std::chrono::seconds(5), [&] { return _paths.size() >= n; });
    return _paths;
  }

 private:
  httplib::Server _server;
  int _port = 0;
  std::thread _thread;
  std::mutex _mutex;
  std::condition_variable _changed;
  std::vector<std::string> _targets;
  std::vector<std::string> _paths;
};

}  // namespace kavrolin::test
