#pragma once
// The one thread that runs every HTTP transfer of the engine (libcurl's multi
// interface, many transfers at once). HttpClient and Downloader hand it
// transfers; it calls back on its own thread, and they post to the main thread.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace pw {

/// Time limits of one transfer; the defaults suit the game's small files.
struct NetworkTimeouts {
  std::chrono::milliseconds connect{10'000};
  std::chrono::milliseconds total{30'000};
};

/// The body a transfer accepts unless its caller sets another cap, counted as
/// the receiver gets it (after decompression); far above any file of the game.
inline constexpr size_t kDefaultMaxBodyBytes = size_t{8} * 1024 * 1024;

/// How a transfer ended.
enum class TransferOutcome {
  Ok,           ///< a 2xx answer, body complete
  CannotStart,  ///< bad or refused address, unsupported scheme, no connection, local file not writable
  HttpStatus,   ///< a complete answer whose status is not 2xx
  Timeout,      ///< the connect or total time limit passed
  Network,      ///< the connection broke or the body came short
  WriteFailed,  ///< the receiver could not store the data
  TooLarge,     ///< the body (announced or received) passed the transfer's size cap
};

struct TransferResult {
  TransferOutcome outcome = TransferOutcome::Ok;
  long status = 0;    ///< HTTP status of the answer, 0 when none came
  std::string error;  ///< empty when Ok
  /// The answer's Content-Type as sent (empty when it sent none).
  std::string contentType;
  /// Where a redirect answer points (a whole address); empty for other answers.
  std::string redirectUrl;
};

/// One request. The worker calls open, then write any number of times, then
/// finish exactly once, all on the worker thread; when the transfer is
/// cancelled (or the worker shuts down) abandon replaces finish. The bodies
/// handed to write never add up to more than maxBodyBytes: past it the
/// transfer stops as TooLarge.
class NetworkTransfer {
 public:
  NetworkTransfer(std::string url, NetworkTimeouts timeouts, size_t maxBodyBytes = kDefaultMaxBodyBytes)
      : _url(std::move(url)), _timeouts(timeouts), _maxBodyBytes(maxBodyBytes) {}
  virtual ~NetworkTransfer() = default;
  NetworkTransfer(const NetworkTransfer&) = delete;
  NetworkTransfer& operator=(const NetworkTransfer&) = delete;

  [[nodiscard]] const std::string& getUrl() const { return _url; }
  [[nodiscard]] const NetworkTimeouts& getTimeouts() const { return _timeouts; }
  [[nodiscard]] size_t getMaxBodyBytes() const { return _maxBodyBytes; }
  /// Whether the worker follows redirects itself (to http and https only, a
  /// few at most); without it a redirect is the answer.
  [[nodiscard]] virtual bool followsRedirects() const { return true; }

  /// Requests that the transfer stop; safe from any thread, at any time.
  void cancel() { _cancelled.store(true, std::memory_order_release); }
  [[nodiscard]] bool isCancelled() const { return _cancelled.load(std::memory_order_acquire); }

  /// Prepares the receiver; false (with error set) means the transfer cannot start.
  [[nodiscard]] virtual bool open(std::string& error) {
    (void)error;
    return true;
  }
  /// Takes the next piece of the body of an answer with that HTTP status;
  /// false stops the transfer as WriteFailed.
  [[nodiscard]] virtual bool write(long status, const char* data, size_t size) = 0;
  virtual void finish(const TransferResult& result) = 0;
  virtual void abandon() {}

 private:
  std::string _url;
  NetworkTimeouts _timeouts;
  size_t _maxBodyBytes;
  std::atomic<bool> _cancelled{false};
};

class NetworkWorker {
 public:
  /// The process-wide worker; its thread starts with the first transfer and
  /// stops (abandoning open transfers) when the program exits.
  [[nodiscard]] static std::shared_ptr<NetworkWorker> shared();

  NetworkWorker();
  ~NetworkWorker();
  NetworkWorker(const NetworkWorker&) = delete;
  NetworkWorker& operator=(const NetworkWorker&) = delete;

  /// Queues a transfer; after shutdown it is abandoned at once. Any thread.
  void start(std::shared_ptr<NetworkTransfer> transfer);
  /// Cancels the transfer and wakes the worker so it lets go of it soon. Any thread.
  void cancel(const std::shared_ptr<NetworkTransfer>& transfer);
  /// Stops the thread, abandoning every transfer; later starts are abandoned. Any thread but the worker's.
  void shutdown();

 private:
  struct Impl;
  void run();
  void wake();

  std::unique_ptr<Impl> _impl;
  std::mutex _mutex;
  std::vector<std::shared_ptr<NetworkTransfer>> _pending;
  bool _stopping = false;
  bool _threadStarted = false;
  std::thread _thread;
};

}  // namespace pw
