#pragma once
// The maker's sample pages (tools/promo_server/sample/web) served on
// 127.0.0.1 for the page screens' tests, with the ways a server fails beside
// them: /silent/... never answers (until the test ends), /huge/... sends a
// page of 50 MB. Every request's path and query are recorded.

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "promo_server.hpp"

namespace kavrolin::test {

class WebPageSite {
 public:
  WebPageSite() {
    _server.set_keep_alive_max_count(1);
    _server.set_tcp_nodelay(true);
    _server.set_logger([this](const httplib::Request& req, const httplib::Response&) {
      if (req.path.rfind("/silent/", 0) != 0) {
        record(req);  // those are recorded as they come
      }
    });
    _server.Get(R"(/silent/.*)", [this](const httplib::Request& req, httplib::Response& res) {
      record(req);
      std::unique_lock lock(_mutex);
      _changed.wait_for(lock, std::chrono::seconds(8), [this] { return _stopping; });
      res.set_content("late", "text/html");
    });
    _server.Get(R"(/huge/.*)", [](const httplib::Request&, httplib::Response& res) {
      res.set_content_provider(size_t{50} * 1024 * 1024, "text/html",
                               [](size_t, size_t, httplib::DataSink& sink) {
                                 static const std::string piece(64 * 1024, 'x');
                                 return sink.write(piece.data(), piece.size());
                               });
    });
    _server.set_mount_point("/", KAVROLIN_SOURCE_DIR_PATH "/tools/promo_server/sample/web");
    // As the promo server serves them: the pages as HTML.
    _server.set_file_request_handler([](const httplib::Request& req, httplib::Response& res) {
      if (kavrolin::promo::isPagePath(req.path)) {
        res.headers.erase("Content-Type");
        res.set_header("Content-Type", "text/html; charset=utf-8");
      }
    });
    _port = _server.bind_to_any_port("127.0.0.1");
    _thread = std::thread([this] { _server.listen_after_bind(); });
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (_port > 0 && !_server.is_running() && std::chrono::steady_clock::now() < end) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  ~WebPageSite() {
    {
      std::lock_guard lock(_mutex);
      _stopping = true;
      _changed.notify_all();
    }
    _server.stop();
    _thread.join();
  }
  WebPageSite(const WebPageSite&) = delete;
  WebPageSite& operator=(const WebPageSite&) = delete;

  [[nodiscard]] int port() const { return _port; }
  /// The site's root under a host name that resolves to loopback ("localhost", "shop.localhost").
  [[nodiscard]] std::string root(const std::string& host = "localhost") const {
    return "http://" + host + ":" + std::to_string(_port) + "/";
  }
  /// "path?query" of every request so far.
  [[nodiscard]] std::vector<std::string> requests() {
    std::lock_guard lock(_mutex);
    return _requests;
  }

 private:
  void record(const httplib::Request& req) {
    std::string line = req.path;
    if (!req.params.empty()) {
      line += "?";
      bool first = true;
      for (const auto& [key, value] : req.params) {
        line += (first ? "" : "&") + key + "=" + value;
        first = false;
      }
    }
    std::lock_guard lock(_mutex);
    _requests.push_back(line);
  }

  httplib::Server _server;
  int _port = 0;
  std::thread _thread;
  std::mutex _mutex;
  std::condition_variable _changed;
  bool _stopping = false;
  std::vector<std::string> _requests;
};

}  // namespace kavrolin::test
