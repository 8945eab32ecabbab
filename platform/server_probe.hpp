#pragma once
// A cheap reachability test of one of the maker's servers: a TCP connection
// to the host and port of its address. The game asks on its main thread (the
// splash screen's first frame), so the whole test, name lookup included, runs
// on a thread of its own and the asker waits no longer than a fixed bound.

#include <sys/socket.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kavrolin {

struct ServerEndpoint {
  std::string host;
  std::string port;
};

/// Host and port of an http or https address ("http://host:port/path"); nullopt for anything else.
[[nodiscard]] std::optional<ServerEndpoint> parseServerEndpoint(std::string_view url);

/// One address a host name stands for.
struct ServerAddress {
  sockaddr_storage address{};
  socklen_t length = 0;
};

/// Turns a host name into its addresses; may take any time (the system's resolver has no limit of ours).
using AddressLookup = std::function<std::vector<ServerAddress>(const ServerEndpoint&)>;

/// The system's lookup (getaddrinfo), TCP addresses only.
[[nodiscard]] std::vector<ServerAddress> lookUpServer(const ServerEndpoint& endpoint);

/// True when a TCP connection to any of the addresses opens within timeout (all are tried at once).
[[nodiscard]] bool connectsWithin(const std::vector<ServerAddress>& addresses,
                                  std::chrono::milliseconds timeout);

class ServerProbe {
 public:
  /// Probes the server of url; lookup defaults to lookUpServer. An address
  /// that is not http or https is never reachable.
  ServerProbe(std::string_view url, std::chrono::milliseconds bound, AddressLookup lookup = {});
  ~ServerProbe();
  ServerProbe(const ServerProbe&) = delete;
  ServerProbe& operator=(const ServerProbe&) = delete;

  /// Starts a test in the background unless one runs; the next isReachable
  /// takes its answer if it is still fresh. Any thread.
  void prefetch();

  /// True when a connection opened. Waits at most the bound, whatever the
  /// network does: a test that has not finished by then counts as no
  /// connection. At most one test runs at a time; a call that finds one
  /// running waits for that one. Any thread.
  [[nodiscard]] bool isReachable();

 private:
  struct Shared;
  void startLocked();

  std::optional<ServerEndpoint> _endpoint;
  std::chrono::milliseconds _bound;
  AddressLookup _lookup;
  std::shared_ptr<Shared> _shared;
};

}  // namespace kavrolin
