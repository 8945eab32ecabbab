/*
 * Tests whether a server accepts TCP connections without holding the asker longer than a bound.
 * The address is parsed once in the constructor; each test then runs on a detached thread that
 * looks up the name, tries the addresses together and stores the answer in Shared. That block is
 * owned jointly by probe and thread, so either may end first, and its mutex guards all its fields.
 * prefetch only starts a test, while isReachable takes a fresh unclaimed answer, or waits for the
 * running test or for one it starts.
 */
#include "platform/server_probe.hpp"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>

#include "engine/base/log.hpp"

namespace kavrolin {
namespace {

using Clock = std::chrono::steady_clock;

// A name stands for a handful of addresses at most; more are not tried.
constexpr size_t kMostAddresses = 8;
// How long the answer of a test nobody waited for stays good for the next asker.
constexpr std::chrono::seconds kFresh{5};

}  // namespace

std::optional<ServerEndpoint> parseServerEndpoint(std::string_view url) {
  std::string_view rest;
  std::string port;
  // The scheme is compared as written, in lower case only, and sets the port used when the address
  // names none.
  if (url.substr(0, 7) == "http://") {
    rest = url.substr(7), port = "80";
  } else if (url.substr(0, 8) == "https://") {
    rest = url.substr(8), port = "443";
  } else {
    return std::nullopt;
  }
  rest = rest.substr(0, rest.find_first_of("/?#"));
  if (rest.find('@') != std::string_view::npos) {
    return std::nullopt;
  }
  std::string_view host = rest;
  std::string_view portText;
  // An IPv6 address has colons of its own, so it comes in brackets: "[::1]:443" gives host "::1"
  // and port text "443". After the bracket only a colon may follow.
  if (!rest.empty() && rest.front() == '[') {
    const size_t close = rest.find(']');
    if (close == std::string_view::npos) {
      return std::nullopt;
    }
    host = rest.substr(1, close - 1);
    const std::string_view after = rest.substr(close + 1);
    if (!after.empty()) {
      if (after.front() != ':') {
        return std::nullopt;
      }
      portText = after.substr(1);
    }
  } else if (const size_t colon = rest.rfind(':'); colon != std::string_view::npos) {
    host = rest.substr(0, colon);
    portText = rest.substr(colon + 1);
  }
  if (host.empty()) {
    return std::nullopt;
  }
  // An empty port text, as in "host:", keeps the scheme's default.
  if (!portText.empty()) {
    if (portText.size() > 5) {
      return std::nullopt;
    }
    for (char c : portText) {
      if (std::isdigit(static_cast<unsigned char>(c)) == 0) {
        return std::nullopt;
      }
    }
    port = std::string(portText);
  }
  return ServerEndpoint{std::string(host), port};
}

std::vector<ServerAddress> lookUpServer(const ServerEndpoint& endpoint) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  // The port must be a number, so no service name is looked up. The socket type above keeps the
  // list to stream entries instead of one per protocol.
  hints.ai_flags = AI_NUMERICSERV;
  addrinfo* found = nullptr;
  std::vector<ServerAddress> addresses;
  if (::getaddrinfo(endpoint.host.c_str(), endpoint.port.c_str(), &hints, &found) != 0) {
    return addresses;
  }
  for (const addrinfo* entry = found; entry != nullptr && addresses.size() < kMostAddresses;
       entry = entry->ai_next) {
    if (entry->ai_addrlen > sizeof(sockaddr_storage)) {
      continue;
    }
    ServerAddress address;
    // Copied out because the system's list is freed before the return.
    std::memcpy(&address.address, entry->ai_addr, entry->ai_addrlen);
    address.length = entry->ai_addrlen;
    addresses.push_back(address);
  }
  ::freeaddrinfo(found);
  return addresses;
}

bool connectsWithin(const std::vector<ServerAddress>& addresses, std::chrono::milliseconds timeout) {
  // Every address at once, so that one that swallows the connection costs no
  // more than the whole test's time.
  std::vector<pollfd> pending;
  bool connected = false;
  for (size_t i = 0; i < addresses.size() && i < kMostAddresses && !connected; ++i) {
    const ServerAddress& address = addresses[i];
    const int fd = ::socket(address.address.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
      continue;
    }
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address.address), address.length) == 0) {
      connected = true;
    } else if (errno == EINPROGRESS) {
      // The connection is still opening: continue skips the close below, and the descriptor now
      // belongs to pending until one of the later closes.
      pending.push_back({fd, POLLOUT, 0});
      continue;
    }
    ::close(fd);
  }
  const auto deadline = Clock::now() + timeout;
  while (!connected && !pending.empty()) {
    // Rounded up, so 0.4 ms left becomes a wait of 1 ms rather than 0. It is worked out anew each
    // round, so interrupted or fruitless polls do not extend the deadline.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) {
      break;
    }
    const int ready = ::poll(pending.data(), pending.size(), static_cast<int>(left));
    if (ready < 0 && errno == EINTR) {
      continue;
    }
    if (ready <= 0) {
      break;
    }
    for (pollfd& entry : pending) {
      if (entry.revents == 0) {
        continue;
      }
      // A socket also reports an event when its connection failed; only SO_ERROR equal to 0 means
      // it opened. Once one has succeeded the rest are merely closed.
      int error = 0;
      socklen_t length = sizeof error;
      connected =
          connected || (::getsockopt(entry.fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0);
      ::close(entry.fd);
      // Marks the entry for removal after the loop, so the final clean-up does not close the same
      // descriptor twice.
      entry.fd = -1;
    }
    std::erase_if(pending, [](const pollfd& entry) { return entry.fd < 0; });
  }
  for (const pollfd& entry : pending) {
    ::close(entry.fd);
  }
  return connected;
}

struct ServerProbe::Shared {
  std::mutex mutex;
  std::condition_variable finished;
  bool running = false;
  uint64_t completed = 0;  // tests finished so far
  bool result = false;     // the answer of the last one
  bool claimed = true;     // whether an asker took that answer
  Clock::time_point finishedAt;
};

ServerProbe::ServerProbe(std::string_view url, std::chrono::milliseconds bound, AddressLookup lookup)
    : _endpoint(parseServerEndpoint(url)),
      _bound(bound),
      _lookup(lookup ? std::move(lookup) : AddressLookup(lookUpServer)),
      _shared(std::make_shared<Shared>()) {}

// A test still running keeps what it needs and ends on its own: a name lookup cannot be called off.
ServerProbe::~ServerProbe() = default;

void ServerProbe::startLocked() {
  // The caller holds the mutex. The flag is set before the thread exists, so no second test can
  // start, and is taken back if the thread cannot be created.
  _shared->running = true;
  try {
    std::thread([shared = _shared, endpoint = *_endpoint, lookup = _lookup, bound = _bound] {
      // The lookup spends from the same bound: with 1000 ms and a lookup of 300 ms, 700 ms remain
      // for connecting.
      const auto deadline = Clock::now() + bound;
      const std::vector<ServerAddress> addresses = lookup(endpoint);
      // When the lookup alone took the whole bound nobody waits any more; a
      // connection is still tried, and its answer kept for the next asker.
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
      if (left <= std::chrono::milliseconds::zero()) {
        left = bound;
      }
      const bool reached = connectsWithin(addresses, left);
      std::lock_guard lock(shared->mutex);
      shared->running = false;
      ++shared->completed;
      shared->result = reached;
      shared->claimed = false;
      shared->finishedAt = Clock::now();
      shared->finished.notify_all();
    }).detach();
  } catch (const std::system_error& error) {
    _shared->running = false;
    pw::logWarning("internet check: cannot start its thread: %s", error.what());
  }
}

void ServerProbe::prefetch() {
  if (!_endpoint) {
    return;
  }
  std::lock_guard lock(_shared->mutex);
  if (!_shared->running) {
    startLocked();
  }
}

bool ServerProbe::isReachable() {
  if (!_endpoint) {
    return false;
  }
  std::unique_lock lock(_shared->mutex);
  const auto asked = Clock::now();
  // An answer is reused once and for five seconds at most: one finished 3 s ago is returned at
  // once, one finished 6 s ago leads to a new test.
  if (!_shared->running && !_shared->claimed && asked - _shared->finishedAt <= kFresh) {
    _shared->claimed = true;
    return _shared->result;
  }
  if (!_shared->running) {
    startLocked();
  }
  if (!_shared->running) {
    return false;
  }
  // Waiting for a count rather than for running to fall keeps the wait true even if another test
  // starts before this thread wakes: with 3 completed it waits for 4 or more.
  const uint64_t awaited = _shared->completed + 1;
  // On a timeout claimed is not set, so the late answer stays available to the next asker.
  if (!_shared->finished.wait_until(lock, asked + _bound, [&] { return _shared->completed >= awaited; })) {
    pw::logDebug("internet check: %s port %s gave no answer within %lld ms; counted as offline",
                 _endpoint->host.c_str(), _endpoint->port.c_str(), static_cast<long long>(_bound.count()));
    return false;
  }
  _shared->claimed = true;
  return _shared->result;
}

}  // namespace kavrolin
