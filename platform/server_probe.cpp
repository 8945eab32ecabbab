#include "platform/server_probe.hpp"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>

namespace kavrolin {
namespace {

bool connectOne(const addrinfo& address, std::chrono::milliseconds timeout) {
  const int fd =
      ::socket(address.ai_family, address.ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, address.ai_protocol);
  if (fd < 0) return false;
  bool connected = ::connect(fd, address.ai_addr, address.ai_addrlen) == 0;
  if (!connected && errno == EINPROGRESS) {
    pollfd waiting{fd, POLLOUT, 0};
    if (::poll(&waiting, 1, static_cast<int>(timeout.count())) == 1) {
      int error = 0;
      socklen_t length = sizeof error;
      connected = ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
    }
  }
  ::close(fd);
  return connected;
}

}  // namespace

std::optional<ServerEndpoint> parseServerEndpoint(std::string_view url) {
  std::string_view rest;
  std::string port;
  if (url.substr(0, 7) == "http://") {
    rest = url.substr(7), port = "80";
  } else if (url.substr(0, 8) == "https://") {
    rest = url.substr(8), port = "443";
  } else {
    return std::nullopt;
  }
  rest = rest.substr(0, rest.find_first_of("/?#"));
  if (rest.find('@') != std::string_view::npos) return std::nullopt;
  std::string_view host = rest;
  std::string_view portText;
  if (!rest.empty() && rest.front() == '[') {
    const size_t close = rest.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    host = rest.substr(1, close - 1);
    const std::string_view after = rest.substr(close + 1);
    if (!after.empty()) {
      if (after.front() != ':') return std::nullopt;
      portText = after.substr(1);
    }
  } else if (const size_t colon = rest.rfind(':'); colon != std::string_view::npos) {
    host = rest.substr(0, colon);
    portText = rest.substr(colon + 1);
  }
  if (host.empty()) return std::nullopt;
  if (!portText.empty()) {
    if (portText.size() > 5) return std::nullopt;
    for (char c : portText) {
      if (std::isdigit(static_cast<unsigned char>(c)) == 0) return std::nullopt;
    }
    port = std::string(portText);
  }
  return ServerEndpoint{std::string(host), port};
}

bool canReachServer(std::string_view url, std::chrono::milliseconds timeout) {
  const std::optional<ServerEndpoint> endpoint = parseServerEndpoint(url);
  if (!endpoint) return false;
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_NUMERICSERV;
  addrinfo* found = nullptr;
  if (::getaddrinfo(endpoint->host.c_str(), endpoint->port.c_str(), &hints, &found) != 0) return false;
  bool reached = false;
  for (const addrinfo* address = found; address != nullptr && !reached; address = address->ai_next) {
    reached = connectOne(*address, timeout);
  }
  ::freeaddrinfo(found);
  return reached;
}

}  // namespace kavrolin
