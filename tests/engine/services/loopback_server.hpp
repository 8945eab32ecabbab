#pragma once
// A real HTTP server on 127.0.0.1 for network tests, on a free port, with a
// few fixed routes:
//   /data      200, kDataBody (about 200 KB, so it arrives in many pieces)
//   /missing   404, "not here"
//   /slow      answers only when released (or after 5 s)
//   /cut       announces 100000 bytes, sends 1000, then closes the connection
//   /redirect  302 to /data
//   /to-file   302 to a file:// address
//   /loop      302 to itself (counted)
//   /count     200 "ok", counting hits

#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace pw::test {

inline std::string makeDataBody() {
  std::string body;
  for (int i = 0; body.size() < 200'000; ++i) {
    body += "line " + std::to_string(i) + " of the kavrolin test body\n";
  }
  return body;
}

inline const std::string kDataBody = makeDataBody();

class LoopbackServer {
 public:
  LoopbackServer() {
    _server.set_keep_alive_max_count(1);  // one request a connection: stop() never waits for idle ones
    _server.set_tcp_nodelay(true);        // else each answer stalls on delayed ACKs
    _server.Get("/data", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(kDataBody, "application/octet-stream");  // not compressed: fast
    });
    _server.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
      res.status = 404;
      res.set_content("not here", "text/plain");
    });
    _server.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
      std::unique_lock lock(_mutex);
      _slowWaiting++;
      _changed.notify_all();
      _changed.wait_for(lock, std::chrono::seconds(5), [this] { return _released; });
      res.set_content("late", "text/plain");
    });
    _server.Get("/cut", [](const httplib::Request&, httplib::Response& res) {
      res.set_content_provider(100'000, "application/octet-stream",
                               [](size_t, size_t, httplib::DataSink& sink) {
                                 const std::string piece(1000, 'x');
                                 sink.write(piece.data(), piece.size());
                                 return false;  // drops the connection mid-body
                               });
    });
    _server.Get("/redirect",
                [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/data"); });
    _server.Get("/to-file", [](const httplib::Request&, httplib::Response& res) {
      res.set_redirect("file:///etc/hostname");
    });
    _server.Get("/loop", [this](const httplib::Request&, httplib::Response& res) {
      _loops++;
      res.set_redirect("/loop");
    });
    _server.Get("/count", [this](const httplib::Request&, httplib::Response& res) {
      _hits++;
      res.set_content("ok", "text/plain");
    });
    _port = _server.bind_to_any_port("127.0.0.1");
    _thread = std::thread([this] { _server.listen_after_bind(); });
    // stop() is ignored until the server runs, so a quick test could
    // otherwise leave the accept loop waiting forever.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (_port > 0 && !_server.is_running() && std::chrono::steady_clock::now() < end) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }

  ~LoopbackServer() {
    release();
    _server.stop();
    _thread.join();
  }

  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  [[nodiscard]] std::string url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(_port) + path;
  }
  [[nodiscard]] int hits() const { return _hits.load(); }
  [[nodiscard]] int loops() const { return _loops.load(); }

  /// Waits until n requests to /slow are being held.
  bool waitForSlow(int n) {
    std::unique_lock lock(_mutex);
    return _changed.wait_for(lock, std::chrono::seconds(5), [&] { return _slowWaiting >= n; });
  }
  /// Lets every held /slow request answer.
  void release() {
    std::lock_guard lock(_mutex);
    _released = true;
    _changed.notify_all();
  }

 private:
  httplib::Server _server;
  int _port = 0;
  std::thread _thread;
  std::atomic<int> _hits{0};
  std::atomic<int> _loops{0};
  std::mutex _mutex;
  std::condition_variable _changed;
  int _slowWaiting = 0;
  bool _released = false;
};

/// An address on loopback where nothing listens: the port is bound (so no one
/// else takes it) but not listening, and a connection is refused.
class RefusingPort {
 public:
  RefusingPort() {
    _fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(_fd, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
      _port = ntohs(address.sin_port);
    }
  }
  ~RefusingPort() { ::close(_fd); }
  RefusingPort(const RefusingPort&) = delete;
  RefusingPort& operator=(const RefusingPort&) = delete;

  [[nodiscard]] std::string url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(_port) + path;
  }

 private:
  int _fd = -1;
  int _port = 0;
};

}  // namespace pw::test
