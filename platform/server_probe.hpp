#pragma once
// A cheap reachability test of one of the maker's servers: a TCP connection
// to the host and port of its address, given up after a short timeout.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace kavrolin {

struct ServerEndpoint {
  std::string host;
  std::string port;
};

/// Host and port of an http or https address ("http://host:port/path"); nullopt for anything else.
[[nodiscard]] std::optional<ServerEndpoint> parseServerEndpoint(std::string_view url);

/// True when a TCP connection to the address's host and port opens within timeout.
[[nodiscard]] bool canReachServer(std::string_view url, std::chrono::milliseconds timeout);

}  // namespace kavrolin
