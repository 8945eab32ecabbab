/*
 * Runs a loopback HTTP server that answers each request in the way a router function picks:
 * normally, late, without end, as a gzip bomb, partly or not at all. One thread accepts clients
 * and starts a further thread for each, which reads the request head, records the path and sends
 * the reply. The destructor stops them with one byte in a pipe; nobody reads it, so it stays
 * visible to every poll of the server's threads. A mutex guards the recorded paths, the events and
 * the thread list. BlackHolePort is separate: it fills its own accept queue so that later
 * connections hang.
 */
#include "engine/services/hostile_server.hpp"

#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <zlib.h>

#include <chrono>
#include <cstring>

namespace pw::test {
namespace {

// A gzip stream of kBombChunks MiB of zeros. Each MiB is deflated with a full
// flush, which empties the compressor's history, so every MiB after the first
// comes out as the same bytes and the stream is built from three pieces.
constexpr size_t kMiB = size_t{1024} * 1024;
constexpr size_t kBombChunks = 4096;

struct GzipBomb {
  std::string head;    // gzip header and the first MiB
  std::string repeat;  // every further MiB
  std::string tail;    // the last block, CRC-32 and length
  // Sent as the Content-Length, so it must match what serve sends: the head, 4095 repeats and the
  // tail.
  [[nodiscard]] size_t size() const { return head.size() + repeat.size() * (kBombChunks - 1) + tail.size(); }
};

// Makes a single deflate call and cuts the output to the bytes written. One call is enough because
// runs of zeros shrink far below the room given. The compressor's state lives in the stream, so
// the order of the calls matters.
std::string deflateStep(z_stream& stream, const std::string& input, int flush) {
  std::string out(input.size() + 1024, '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.data()));
  stream.avail_in = static_cast<uInt>(input.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  deflate(&stream, flush);
  out.resize(out.size() - stream.avail_out);
  return out;
}

// Built once, on the first call, and shared read-only by the connection threads afterwards.
const GzipBomb& gzipBomb() {
  static const GzipBomb bomb = [] {
    GzipBomb made;
    const std::string zeros(kMiB, '\0');
    z_stream stream{};
    // Negative window bits give raw deflate data without header or trailer. Both are written by
    // hand, since zlib sees only two of the 4096 MiB and its own checksum and length would cover
    // just those.
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
    // The length is passed because the header contains zero bytes, at which a plain C string would
    // end.
    made.head = std::string("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03", 10);
    made.head += deflateStep(stream, zeros, Z_FULL_FLUSH);
    made.repeat = deflateStep(stream, zeros, Z_FULL_FLUSH);
    made.tail = deflateStep(stream, std::string(), Z_FINISH);
    deflateEnd(&stream);
    const uLong chunkCrc = crc32(0, reinterpret_cast<const Bytef*>(zeros.data()), static_cast<uInt>(kMiB));
    uLong crc = chunkCrc;
    for (size_t i = 1; i < kBombChunks; ++i) {
      // Joins the checksum of one more MiB arithmetically, so 4 GiB of zeros need not be run
      // through crc32.
      crc = crc32_combine(crc, chunkCrc, static_cast<z_off_t>(kMiB));
    }
    // The gzip trailer holds the length modulo 2^32; 4096 MiB is exactly 2^32, so the stored value
    // is 0.
    const auto length = static_cast<uint32_t>((kBombChunks * kMiB) & 0xffffffffu);
    for (const uint32_t word : {static_cast<uint32_t>(crc), length}) {
      // Lowest byte first, as gzip requires: 0x11223344 is written as 44 33 22 11.
      for (int shift = 0; shift < 32; shift += 8) {
        made.tail += static_cast<char>((word >> shift) & 0xff);
      }
    }
    return made;
  }();
  return bomb;
}

// Each line in extra must bring its own CRLF, because the one added here is the blank line that
// ends the head. Without a Content-Length the body lasts until the connection closes.
std::string header(const std::string& extra) {
  return "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nConnection: close\r\n" + extra +
         "\r\n";
}

}  // namespace

HostileServer::HostileServer(Router router) : _router(std::move(router)) {
  (void)gzipBomb();  // built before any client waits on it
  if (::pipe2(_stopPipe, O_CLOEXEC) != 0) {
    return;
  }
  _listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  // The port stays 0, so the kernel picks a free one and getsockname reads it back.
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (::bind(_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(_listener, 16) != 0 ||
      ::getsockname(_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    return;
  }
  _port = ntohs(address.sin_port);
  // Started last, because the loop uses the listener and the pipe without a lock.
  _acceptor = std::thread([this] { acceptLoop(); });
}

// The order matters: once the acceptor is joined, no further connection thread can appear, and the
// descriptors are closed only when no thread polls them any more.
HostileServer::~HostileServer() {
  if (_stopPipe[1] >= 0) {
    (void)::write(_stopPipe[1], "x", 1);
  }
  if (_acceptor.joinable()) {
    _acceptor.join();
  }
  std::vector<std::thread> connections;
  {
    std::lock_guard lock(_mutex);
    // Taken out of the list so that the joins run without the mutex; a connection thread may need
    // it to record an event and would otherwise never finish.
    connections.swap(_connections);
  }
  for (std::thread& connection : connections) {
    connection.join();
  }
  for (const int fd : {_listener, _stopPipe[0], _stopPipe[1]}) {
    if (fd >= 0) {
      ::close(fd);
    }
  }
}

std::string HostileServer::url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(_port) + path;
}

std::vector<std::string> HostileServer::getPaths() const {
  // The copy is made under the lock, as connection threads may be adding entries.
  std::lock_guard lock(_mutex);
  return _paths;
}

std::vector<std::string> HostileServer::getEvents() const {
  std::lock_guard lock(_mutex);
  return _events;
}

void HostileServer::acceptLoop() {
  while (true) {
    pollfd waits[2] = {{_listener, POLLIN, 0}, {_stopPipe[0], POLLIN, 0}};
    if (::poll(waits, 2, -1) < 0) {
      if (errno == EINTR) {
        continue;
      }
      return;
    }
    // The stop signal is checked before the listener, so waiting clients cannot delay the
    // shutdown.
    if (waits[1].revents != 0) {
      return;
    }
    // Non-blocking, so threads wait only in poll, where they also see the stop signal, and not
    // inside recv or send.
    const int client = ::accept4(_listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (client < 0) {
      continue;
    }
    std::lock_guard lock(_mutex);
    // The new thread owns the client socket and closes it however serve returns.
    _connections.emplace_back([this, client] {
      serve(client);
      ::close(client);
    });
  }
}

// Waits until the client hangs up or the server stops; false when stopping.
bool HostileServer::waitWhileOpen(int client) {
  char scratch[4096];
  while (true) {
    pollfd waits[2] = {{client, POLLIN, 0}, {_stopPipe[0], POLLIN, 0}};
    if (::poll(waits, 2, -1) < 0 && errno != EINTR) {
      return false;
    }
    if (waits[1].revents != 0) {
      return false;
    }
    if (waits[0].revents != 0) {
      // Incoming bytes are read and dropped; left unread, they would make poll return at once each
      // time.
      const ssize_t got = ::recv(client, scratch, sizeof scratch, 0);
      // Zero means the client closed its side; a real error such as a reset counts as hanging up
      // too.
      if (got == 0 || (got < 0 && errno != EAGAIN && errno != EINTR)) {
        return true;
      }
    }
  }
}

// Returns true once all bytes are handed to the kernel, and false on a stop, a lost client or an
// error. Only body bytes are counted, and they count as sent even if the client has not read them.
bool HostileServer::sendAll(int client, const char* data, size_t size, bool isBody) {
  while (size > 0) {
    pollfd waits[2] = {{client, POLLOUT, 0}, {_stopPipe[0], POLLIN, 0}};
    if (::poll(waits, 2, -1) < 0 && errno != EINTR) {
      return false;
    }
    if (waits[1].revents != 0) {
      return false;
    }
    if ((waits[0].revents & (POLLERR | POLLHUP)) != 0) {
      return false;
    }
    if ((waits[0].revents & POLLOUT) == 0) {
      continue;
    }
    // MSG_NOSIGNAL turns a write to a closed connection into an error; the SIGPIPE raised
    // otherwise would end the whole test program.
    const ssize_t sent = ::send(client, data, size, MSG_NOSIGNAL);
    if (sent < 0) {
      if (errno == EAGAIN || errno == EINTR) {
        continue;
      }
      return false;
    }
    if (isBody) {
      _bodyBytesSent += static_cast<size_t>(sent);
    }
    data += sent;
    size -= static_cast<size_t>(sent);
  }
  return true;
}

void HostileServer::serve(int client) {
  // The request head, bounded: anything longer is not a request of ours.
  std::string request;
  char buffer[4096];
  // The whole text is searched each time, so an end marker split over two reads is still found.
  while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
    pollfd waits[2] = {{client, POLLIN, 0}, {_stopPipe[0], POLLIN, 0}};
    if (::poll(waits, 2, -1) < 0 && errno != EINTR) {
      return;
    }
    if (waits[1].revents != 0) {
      return;
    }
    const ssize_t got = ::recv(client, buffer, sizeof buffer, 0);
    if (got == 0) {
      return;
    }
    if (got < 0) {
      if (errno == EAGAIN || errno == EINTR) {
        continue;
      }
      return;
    }
    request.append(buffer, static_cast<size_t>(got));
  }
  const size_t pathStart = request.find(' ');
  // A missing first space passes npos on, so the one check below covers both. For "GET /a?x=1
  // HTTP/1.1" the spaces are at 3 and 10, which gives "/a?x=1", then "/a" without the query.
  const size_t pathEnd = pathStart == std::string::npos ? pathStart : request.find(' ', pathStart + 1);
  if (pathEnd == std::string::npos) {
    return;
  }
  std::string path = request.substr(pathStart + 1, pathEnd - pathStart - 1);
  path = path.substr(0, path.find('?'));
  {
    std::lock_guard lock(_mutex);
    _paths.push_back(path);
    _events.push_back("GET " + path);
  }
  const std::string filler(size_t{64} * 1024, 'x');
  // Called on the connection's thread without the lock, so the router must cope with simultaneous
  // calls.
  const Reply reply = _router(path);
  switch (reply) {
    case Reply::Late:
    case Reply::Ok: {
      if (reply == Reply::Late) {
        pollfd stop{_stopPipe[0], POLLIN, 0};
        // The poll serves as a timer that can be interrupted: 0 means the full delay has passed,
        // anything else ends the connection unanswered.
        if (::poll(&stop, 1, static_cast<int>(kLateBy.count())) != 0) {
          return;
        }
      }
      {
        std::lock_guard lock(_mutex);
        // Recorded before sending, so a client that has the answer can rely on the event being
        // listed.
        _events.push_back("200 " + path);
      }
      const std::string answer = header("Content-Length: 2\r\n");
      if (sendAll(client, answer.data(), answer.size(), false)) {
        (void)sendAll(client, "{}", 2, true);
      }
      return;
    }
    case Reply::EndlessBody:
    case Reply::HugeLength: {
      const std::string answer =
          header(reply == Reply::HugeLength ? "Content-Length: 1099511627776\r\n" : "");
      if (!sendAll(client, answer.data(), answer.size(), false)) {
        return;
      }
      // Ends only when sendAll fails, that is when the client goes away or the server stops.
      while (sendAll(client, filler.data(), filler.size(), true)) {
      }
      return;
    }
    case Reply::GzipBomb: {
      const GzipBomb& bomb = gzipBomb();
      const std::string answer =
          header("Content-Encoding: gzip\r\nContent-Length: " + std::to_string(bomb.size()) + "\r\n");
      if (!sendAll(client, answer.data(), answer.size(), false) ||
          !sendAll(client, bomb.head.data(), bomb.head.size(), true)) {
        return;
      }
      // Starts at 1 because the head already holds the first MiB.
      for (size_t i = 1; i < kBombChunks; ++i) {
        if (!sendAll(client, bomb.repeat.data(), bomb.repeat.size(), true)) {
          return;
        }
      }
      (void)sendAll(client, bomb.tail.data(), bomb.tail.size(), true);
      return;
    }
    case Reply::Silent:
      (void)waitWhileOpen(client);
      return;
    case Reply::PartThenHold: {
      // Promises one byte more than is sent, so the client keeps waiting for the rest.
      const std::string answer = header("Content-Length: " + std::to_string(kPartBytes + 1) + "\r\n");
      if (!sendAll(client, answer.data(), answer.size(), false)) {
        return;
      }
      for (size_t sent = 0; sent < kPartBytes; sent += filler.size()) {
        // The last piece may be shorter: a kPartBytes of 100000 would go out as 65536 and then
        // 34464 bytes.
        if (!sendAll(client, filler.data(), std::min(filler.size(), kPartBytes - sent), true)) {
          return;
        }
      }
      (void)waitWhileOpen(client);
      return;
    }
  }
}

// Nothing accepts the connections, and the backlog of 0 keeps the queue short, so a few of them
// fill it.
BlackHolePort::BlackHolePort() {
  _listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (::bind(_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(_listener, 0) != 0 ||
      ::getsockname(_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    return;
  }
  _port = ntohs(address.sin_port);
  // Connections that complete fill the accept queue; the first one that stays
  // pending shows the kernel now drops the SYNs.
  for (int attempt = 0; attempt < 8 && !_ready; ++attempt) {
    // Non-blocking, so that the connect which finds the queue full returns EINPROGRESS and does
    // not hang the constructor.
    const int filler = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    _fillers.push_back(filler);
    if (::connect(filler, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
      continue;
    }
    if (errno != EINPROGRESS) {
      break;
    }
    pollfd waiting{filler, POLLOUT, 0};
    // A timeout after 200 ms means the connection is still pending and the port is ready; if the
    // socket reports in time, the next attempt follows, up to eight.
    _ready = ::poll(&waiting, 1, 200) == 0;
  }
}

BlackHolePort::~BlackHolePort() {
  for (const int fd : _fillers) {
    ::close(fd);
  }
  if (_listener >= 0) {
    ::close(_listener);
  }
}

std::string BlackHolePort::url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(_port) + path;
}

}  // namespace pw::test
