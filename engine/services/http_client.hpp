#pragma once
// Plain HTTP GET requests on the engine's network thread. The completion, if
// any, runs later on the main thread (through the main-thread queue).

#include <chrono>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include "engine/services/network_worker.hpp"

namespace pw {

/// What one GET may take; the defaults suit the game's small files.
struct HttpGetOptions {
  /// Past this many bytes of body (after decompression) the request fails.
  size_t maxBodyBytes = kDefaultMaxBodyBytes;
  /// False when the completion only needs the status: the body is then not kept.
  bool keepBody = true;
  /// Time limits of this request instead of the client's.
  std::optional<NetworkTimeouts> timeouts;
  /// False: a redirect is handed back as the answer (its status and where it
  /// points) for the caller to decide on; true: followed here, to http and
  /// https only, a few at most.
  bool followRedirects = true;
};

/// An answer with what a caller that reads headers needs.
struct HttpAnswer {
  /// As for HttpClient::Completion: 0 when no complete answer came.
  int status = 0;
  std::string body;
  /// The Content-Type header as sent; empty when none came.
  std::string contentType;
  /// Where a redirect points (a whole address), when followRedirects was false.
  std::string redirectUrl;
};

class HttpClient {
 public:
  /// status is the HTTP status of a complete answer (body holds it, whatever
  /// the status, unless the request did not keep it), or 0 when no complete
  /// answer came within the request's limits (body is then empty).
  using Completion = std::function<void(int status, const std::string& body)>;

  /// The process-wide client.
  [[nodiscard]] static HttpClient& shared();

  /// Sends a GET for url; completion (optional: without one the request is
  /// fire and forget and keeps no body) runs on the main thread. Any thread.
  /// Failures are logged once each.
  void get(const std::string& url, Completion completion = {});
  void get(const std::string& url, const HttpGetOptions& options, Completion completion = {});
  /// As get, with the answer's headers the caller may need.
  using AnswerCompletion = std::function<void(const HttpAnswer& answer)>;
  void fetch(const std::string& url, const HttpGetOptions& options, AnswerCompletion completion);

  /// Time limits for requests sent from now on (defaults 10 s to connect, 30 s in all).
  void setTimeouts(NetworkTimeouts timeouts);
  [[nodiscard]] NetworkTimeouts getTimeouts() const;

 private:
  HttpClient();

  std::shared_ptr<NetworkWorker> _worker;
  mutable std::mutex _mutex;
  NetworkTimeouts _timeouts;
};

}  // namespace pw
