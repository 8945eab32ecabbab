#pragma once
// Servers on 127.0.0.1 that behave as an attacker on the path would, for the
// tests of the network limits. Each is raw sockets (no HTTP library), so it
// can send what no well-behaved server sends.

#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace pw::test {

class HostileServer {
 public:
  enum class Reply {
    Ok,            ///< 200 with the body "{}"
    EndlessBody,   ///< 200 without a length, then body bytes for as long as the client reads
    GzipBomb,      ///< 200, gzip, about 4 MB on the wire that inflate to 4 GiB of zeros
    HugeLength,    ///< 200 announcing a terabyte, then body bytes for as long as the client reads
    Silent,        ///< reads the request and never answers, holding the connection open
    PartThenHold,  ///< 200 announcing kPartBytes + 1, sends kPartBytes, then holds the connection open
    Late,          ///< 200 with the body "{}", kLateBy after the request came
  };
  /// Bytes of body a PartThenHold answer sends before it stops.
  static constexpr size_t kPartBytes = size_t{7} * 1024 * 1024;

  /// How long a Late answer waits.
  static constexpr std::chrono::milliseconds kLateBy{400};

  /// Picks the reply for the path of each request (the part of the target before any '?').
  using Router = std::function<Reply(const std::string& path)>;

  explicit HostileServer(Router router);
  /// Every request gets the same reply.
  explicit HostileServer(Reply reply) : HostileServer([reply](const std::string&) { return reply; }) {}
  ~HostileServer();
  HostileServer(const HostileServer&) = delete;
  HostileServer& operator=(const HostileServer&) = delete;

  [[nodiscard]] std::string url(const std::string& path) const;
  /// "http://127.0.0.1:port/".
  [[nodiscard]] std::string address() const { return url("/"); }
  /// The paths of the requests so far, in arrival order.
  [[nodiscard]] std::vector<std::string> getPaths() const;
  /// What happened so far, in order: "GET /path" when a request came, "200 /path" when its answer
  /// (Ok or Late) was sent.
  [[nodiscard]] std::vector<std::string> getEvents() const;
  /// Body bytes written to clients so far, over all connections.
  [[nodiscard]] size_t getBodyBytesSent() const { return _bodyBytesSent.load(); }

 private:
  void acceptLoop();
  void serve(int client);
  bool sendAll(int client, const char* data, size_t size, bool isBody);
  bool waitWhileOpen(int client);

  Router _router;
  int _listener = -1;
  int _stopPipe[2] = {-1, -1};
  int _port = 0;
  std::thread _acceptor;
  mutable std::mutex _mutex;
  std::vector<std::thread> _connections;
  std::vector<std::string> _paths;
  std::vector<std::string> _events;
  std::atomic<size_t> _bodyBytesSent{0};
};

/// A loopback port that never completes a connection: a listener that never
/// accepts, with its accept queue full, so the kernel drops every new SYN and
/// a connect waits until the client gives up.
class BlackHolePort {
 public:
  BlackHolePort();
  ~BlackHolePort();
  BlackHolePort(const BlackHolePort&) = delete;
  BlackHolePort& operator=(const BlackHolePort&) = delete;

  [[nodiscard]] std::string url(const std::string& path) const;
  /// False when the queue could not be filled (the test cannot run here).
  [[nodiscard]] bool isReady() const { return _ready; }

 private:
  int _listener = -1;
  int _port = 0;
  bool _ready = false;
  std::vector<int> _fillers;
};

}  // namespace pw::test
