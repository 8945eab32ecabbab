#pragma once
// A small stand-in for the maker's servers, for watching the promotion flow on
// a desktop and for the game's tests: it serves the feed and the unit pictures
// of one folder, counts the view and click pings, answers the content server's
// install and open reports, and tells what it received, line by line. Loopback
// unless told otherwise.
//
// The folder holds "feed.json" and the pictures it names. In the feed the text
// "{server}" stands for this server's own address ("http://127.0.0.1:8080/"),
// so a feed can name pictures on a port chosen at start. Both are read again
// for every request, so a test can change them while the server runs.

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace kavrolin::promo {

/// Whether a request path names one of the maker's pages ("/brand/quorvi",
/// "/com.example/android", "/store/bus.html"): served as HTML, whatever its name.
[[nodiscard]] bool isPagePath(const std::string& path);

struct ServerOptions {
  std::string folder;
  /// A folder served under /play/ as it is: the browser build's page (scripts/web), with the
  /// headers its threads need (a page shares memory between threads only when cross-origin isolated).
  std::string site;
  std::string host = "127.0.0.1";
  /// 0: any free port.
  int port = 0;
  /// Gets one line per request received (from the server's threads).
  std::function<void(const std::string&)> print;
};

/// What the server has received so far.
struct ServerCounts {
  int feedRequests = 0;
  std::map<std::string, int> pictureRequests;  ///< by file name
  std::map<int, int> views;                    ///< by unit id
  std::map<int, int> clicks;                   ///< by unit id
  int installReports = 0;
  int openReports = 0;
  std::string lastPackage;  ///< the package named by the last feed request or ping
};

class PromoServer {
 public:
  explicit PromoServer(ServerOptions options);
  /// Stops the server.
  ~PromoServer();
  PromoServer(const PromoServer&) = delete;
  PromoServer& operator=(const PromoServer&) = delete;

  /// Binds and starts serving on a thread of its own; false when the address cannot be bound.
  [[nodiscard]] bool start();
  /// Stops serving and waits for the thread.
  void stop();
  /// Serves on the calling thread until stop (the command-line program).
  [[nodiscard]] bool run();

  [[nodiscard]] int getPort() const { return _port; }
  /// "http://host:port/".
  [[nodiscard]] std::string getAddress() const;
  [[nodiscard]] ServerCounts getCounts() const;
  /// Every line printed so far.
  [[nodiscard]] std::vector<std::string> getLines() const;

 private:
  struct Impl;
  void note(const std::string& line);

  ServerOptions _options;
  std::unique_ptr<Impl> _impl;
  int _port = 0;
  std::thread _thread;
  mutable std::mutex _mutex;
  ServerCounts _counts;
  std::vector<std::string> _lines;
};

}  // namespace kavrolin::promo
