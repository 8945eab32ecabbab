#include "engine/services/downloader.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "engine/base/log.hpp"
#include "engine/base/main_thread_queue.hpp"
#include "engine/services/url_for_log.hpp"

namespace pw {

// What the Downloader shares with its transfers and its queued handler calls;
// it outlives the Downloader as long as any of them holds it.
struct DownloaderState {
  std::mutex mutex;
  std::condition_variable idle;
  bool alive = true;
  int dispatching = 0;
  std::thread::id dispatcher;
  std::function<void(const DownloadTask&)> success;
  std::function<void(const DownloadTask&, DownloadError, const std::string&)> error;
  std::vector<std::weak_ptr<NetworkTransfer>> transfers;
};

template <>
DownloaderHandler<const DownloadTask&>& DownloaderHandler<const DownloadTask&>::operator=(Function function) {
  std::lock_guard lock(_state->mutex);
  _state->success = std::move(function);
  return *this;
}

template <>
DownloaderHandler<const DownloadTask&, DownloadError, const std::string&>&
DownloaderHandler<const DownloadTask&, DownloadError, const std::string&>::operator=(Function function) {
  std::lock_guard lock(_state->mutex);
  _state->error = std::move(function);
  return *this;
}

namespace {

struct Failure {
  DownloadError code;
  std::string message;
};

// The feed asks again every 25 s for as long as the game runs: a failing
// address is logged when it starts failing (or fails another way) and when
// it works again, not on every try. Shared by every downloader, as each
// retry makes its own.
class FailureMemory {
 public:
  void failed(const std::string& url, DownloadError code, const std::string& message) {
    {
      std::lock_guard lock(_mutex);
      const auto it = _last.find(url);
      if (it != _last.end() && it->second == code) {
        return;
      }
      if (_last.size() >= kMostAddresses) {
        _last.clear();  // bounded: at worst an address is logged once more
      }
      _last[url] = code;
    }
    logWarning("download of %s failed: %s", urlForLog(url).c_str(), message.c_str());
  }

  void succeeded(const std::string& url) {
    {
      std::lock_guard lock(_mutex);
      if (_last.erase(url) == 0) {
        return;
      }
    }
    logInfo("download of %s works again", urlForLog(url).c_str());
  }

 private:
  static constexpr size_t kMostAddresses = 64;
  std::mutex _mutex;
  std::map<std::string, DownloadError> _last;
};

// Never destroyed: transfers finish on the network thread, which is shut down
// by an exit handler that may run after this one would have.
FailureMemory& failureMemory() {
  static FailureMemory* const memory = new FailureMemory;
  return *memory;
}

DownloadError errorOf(TransferOutcome outcome) {
  switch (outcome) {
    case TransferOutcome::CannotStart:
      return DownloadError::CannotStart;
    case TransferOutcome::HttpStatus:
      return DownloadError::HttpStatus;
    case TransferOutcome::Timeout:
      return DownloadError::Timeout;
    case TransferOutcome::WriteFailed:
      return DownloadError::WriteFailed;
    case TransferOutcome::TooLarge:
      return DownloadError::TooLarge;
    case TransferOutcome::Ok:
    case TransferOutcome::Network:
      break;
  }
  return DownloadError::Network;
}

// Runs on the main thread. The handler is copied out under the lock and
// called outside it, so it may destroy its own Downloader (the copy lives on
// here) and may start new downloads.
void dispatch(const std::shared_ptr<DownloaderState>& state, const std::shared_ptr<const DownloadTask>& task,
              const std::optional<Failure>& failure) {
  std::function<void(const DownloadTask&)> success;
  std::function<void(const DownloadTask&, DownloadError, const std::string&)> error;
  {
    std::lock_guard lock(state->mutex);
    if (!state->alive) {
      return;
    }
    if (failure) {
      error = state->error;
    } else {
      success = state->success;
    }
    ++state->dispatching;
    state->dispatcher = std::this_thread::get_id();
  }
  if (failure && error) {
    error(*task, failure->code, failure->message);
  }
  if (!failure && success) {
    success(*task);
  }
  std::lock_guard lock(state->mutex);
  --state->dispatching;
  state->idle.notify_all();
}

class FileTransfer final : public NetworkTransfer {
 public:
  FileTransfer(std::shared_ptr<DownloaderState> state, std::shared_ptr<const DownloadTask> task,
               NetworkTimeouts timeouts, size_t maxFileBytes)
      : NetworkTransfer(task->requestURL, timeouts, maxFileBytes),
        _state(std::move(state)),
        _task(std::move(task)) {}

  ~FileTransfer() override { discard(); }

  bool open(std::string& error) override {
    const std::filesystem::path destination(_task->storagePath);
    if (destination.filename().empty()) {
      error = "storage path names no file: " + _task->storagePath;
      return false;
    }
    std::error_code folderError;
    if (destination.has_parent_path()) {
      std::filesystem::create_directories(destination.parent_path(), folderError);
    }
    std::string pattern = _task->storagePath + ".part-XXXXXX";
    _fd = ::mkstemp(pattern.data());
    if (_fd < 0) {
      error = "cannot create a file next to " + _task->storagePath + ": " +
              (folderError ? folderError.message() : std::string(std::strerror(errno)));
      return false;
    }
    ::fchmod(_fd, 0644);
    _tempPath = pattern;
    return true;
  }

  bool write(long status, const char* data, size_t size) override {
    // The body of an error answer is not the file asked for; it is dropped.
    if (status < 200 || status >= 300) {
      return true;
    }
    while (size > 0) {
      const ssize_t written = ::write(_fd, data, size);
      if (written < 0) {
        if (errno == EINTR) {
          continue;
        }
        _writeError = std::strerror(errno);
        return false;
      }
      data += written;
      size -= static_cast<size_t>(written);
    }
    return true;
  }

  void finish(const TransferResult& result) override {
    std::optional<Failure> failure;
    if (result.outcome == TransferOutcome::Ok) {
      if (const std::string problem = commit(); !problem.empty()) {
        failure = Failure{DownloadError::WriteFailed, problem};
      }
    } else {
      std::string message = result.error;
      if (!_writeError.empty()) {
        message += " (" + _writeError + ")";
      }
      failure = Failure{errorOf(result.outcome), message};
    }
    discard();
    if (failure) {
      failureMemory().failed(_task->requestURL, failure->code, failure->message);
    } else {
      failureMemory().succeeded(_task->requestURL);
    }
    postToMainThread([state = _state, task = _task, failure] { dispatch(state, task, failure); });
  }

  void abandon() override { discard(); }

 private:
  // Makes the complete temp file the destination; an empty result means done.
  std::string commit() {
    // The descriptor is closed whatever the flush says: the feed retries for
    // as long as the game runs, and each lost one would stay lost.
    const int fd = std::exchange(_fd, -1);
    std::string problem;
    if (::fsync(fd) != 0) {
      problem = std::string("cannot write ") + _tempPath + ": " + std::strerror(errno);
    }
    if (::close(fd) != 0 && problem.empty()) {
      problem = std::string("cannot write ") + _tempPath + ": " + std::strerror(errno);
    }
    if (!problem.empty()) {
      return problem;
    }
    if (::rename(_tempPath.c_str(), _task->storagePath.c_str()) != 0) {
      return std::string("cannot move the file to ") + _task->storagePath + ": " + std::strerror(errno);
    }
    _tempPath.clear();
    return {};
  }

  void discard() {
    if (_fd >= 0) {
      ::close(_fd);
    }
    _fd = -1;
    if (!_tempPath.empty()) {
      ::unlink(_tempPath.c_str());
    }
    _tempPath.clear();
  }

  std::shared_ptr<DownloaderState> _state;
  std::shared_ptr<const DownloadTask> _task;
  int _fd = -1;
  std::string _tempPath;
  std::string _writeError;
};

}  // namespace

Downloader::Downloader() : Downloader(NetworkTimeouts{}) {}

Downloader::Downloader(NetworkTimeouts timeouts, size_t maxFileBytes)
    : _state(std::make_shared<DownloaderState>()),
      onFileTaskSuccess(_state),
      onTaskError(_state),
      _worker(NetworkWorker::shared()),
      _timeouts(timeouts),
      _maxFileBytes(maxFileBytes) {}

Downloader::~Downloader() {
  std::vector<std::weak_ptr<NetworkTransfer>> transfers;
  {
    std::unique_lock lock(_state->mutex);
    _state->alive = false;
    // A handler of ours running on another thread finishes first; one running
    // on this thread is the caller of this destructor and must not be waited for.
    _state->idle.wait(
        lock, [&] { return _state->dispatching == 0 || _state->dispatcher == std::this_thread::get_id(); });
    transfers.swap(_state->transfers);
  }
  for (const auto& weak : transfers) {
    if (auto transfer = weak.lock()) {
      _worker->cancel(transfer);
    }
  }
}

std::shared_ptr<const DownloadTask> Downloader::createDownloadFileTask(const std::string& url,
                                                                       const std::string& storagePath,
                                                                       const std::string& identifier) {
  auto task = std::make_shared<const DownloadTask>(DownloadTask{identifier, url, storagePath});
  auto transfer = std::make_shared<FileTransfer>(_state, task, _timeouts, _maxFileBytes);
  {
    std::lock_guard lock(_state->mutex);
    std::erase_if(_state->transfers,
                  [](const std::weak_ptr<NetworkTransfer>& weak) { return weak.expired(); });
    _state->transfers.push_back(transfer);
  }
  _worker->start(std::move(transfer));
  return task;
}

}  // namespace pw
