#pragma once
// Downloads files: each task fetches one address into one file on the
// engine's network thread; success and error handlers run on the main thread.
// The data goes to a temp file next to the destination that is renamed over
// it only when the whole answer arrived, so a partial file never stays at the
// destination (and a failed download leaves an older file there untouched).
// Destroying the Downloader abandons its transfers: no handler of it runs
// afterwards and their temp files are removed.

#include <functional>
#include <memory>
#include <string>

#include "engine/services/network_worker.hpp"

namespace pw {

/// One file transfer as created by Downloader::createDownloadFileTask.
struct DownloadTask {
  std::string identifier;
  std::string requestURL;
  std::string storagePath;
};

/// Why a download failed.
enum class DownloadError {
  CannotStart = 1,  ///< bad address or scheme, refused connection, destination not writable
  HttpStatus,       ///< the server answered with a status that is not 2xx
  Timeout,          ///< the connect or total time limit passed
  Network,          ///< the connection broke or the body came short
  WriteFailed,      ///< the file could not be written or renamed into place
  TooLarge,         ///< the answer was larger than the downloader's cap
};

struct DownloaderState;

/// A handler slot: assigning (from any thread) replaces the handler.
template <typename... Args>
class DownloaderHandler {
 public:
  using Function = std::function<void(Args...)>;
  DownloaderHandler& operator=(Function function);

 private:
  friend class Downloader;
  explicit DownloaderHandler(std::shared_ptr<DownloaderState> state) : _state(std::move(state)) {}
  std::shared_ptr<DownloaderState> _state;
};

class Downloader {
  // Declared first: the handler slots below are built on it.
  std::shared_ptr<DownloaderState> _state;

 public:
  /// A downloader with the default time limits (10 s to connect, 30 s in all)
  /// and size cap (kDefaultMaxBodyBytes, counted after decompression).
  Downloader();
  /// A downloader whose every task has these limits.
  explicit Downloader(NetworkTimeouts timeouts, size_t maxFileBytes = kDefaultMaxBodyBytes);
  /// Abandons every open transfer; waits for a handler of this downloader
  /// running on another thread, never for the network.
  ~Downloader();
  Downloader(const Downloader&) = delete;
  Downloader& operator=(const Downloader&) = delete;

  /// Starts fetching url into storagePath (its folder is created if missing).
  /// Any thread. On the main thread the handlers may still be attached after
  /// this call (they are read when the main thread next drains its queue); on
  /// another thread attach them first, or a quick answer may find none.
  std::shared_ptr<const DownloadTask> createDownloadFileTask(const std::string& url,
                                                             const std::string& storagePath,
                                                             const std::string& identifier = "");

  /// Runs on the main thread when a task's file is complete at its storage path.
  DownloaderHandler<const DownloadTask&> onFileTaskSuccess;
  /// Runs on the main thread when a task failed; nothing is at its storage path
  /// unless a file was there before.
  DownloaderHandler<const DownloadTask&, DownloadError, const std::string&> onTaskError;

 private:
  std::shared_ptr<NetworkWorker> _worker;
  NetworkTimeouts _timeouts;
  size_t _maxFileBytes;
};

template <>
DownloaderHandler<const DownloadTask&>& DownloaderHandler<const DownloadTask&>::operator=(Function function);
template <>
DownloaderHandler<const DownloadTask&, DownloadError, const std::string&>&
DownloaderHandler<const DownloadTask&, DownloadError, const std::string&>::operator=(Function function);

}  // namespace pw
