#include "engine/services/network_worker.hpp"

#include <curl/curl.h>

#include <algorithm>
#include <limits>

#include "engine/base/log.hpp"
#include "engine/base/main_thread_queue.hpp"
#include "engine/services/web_url.hpp"

namespace pw {

struct NetworkWorker::Impl {
  CURLM* multi = nullptr;
};

namespace {

struct Active {
  CURL* easy = nullptr;
  CurlUrl url;  // what the transfer was handed: the address as our checks read it
  std::shared_ptr<NetworkTransfer> transfer;
  size_t received = 0;
  bool tooLarge = false;
  bool writeFailed = false;
  char error[CURL_ERROR_SIZE] = {};
};

// libcurl passes 1 as the second argument, so the third alone is the byte count.
size_t onWrite(char* data, size_t, size_t size, void* user) {
  auto* active = static_cast<Active*>(user);
  // Counted here, after libcurl has inflated the body: a few megabytes of gzip
  // can stand for gigabytes, and the announced length is the compressed one.
  if (size > active->transfer->getMaxBodyBytes() - active->received) {
    active->tooLarge = true;
    return 0;
  }
  // Never passes the cap, so the subtraction in the test above cannot wrap: with a cap of 100 and
  // 90 received, 10 more bytes pass and 11 are refused.
  active->received += size;
  long status = 0;
  curl_easy_getinfo(active->easy, CURLINFO_RESPONSE_CODE, &status);
  if (!active->transfer->write(status, data, size)) {
    active->writeFailed = true;
    return 0;  // anything but size makes libcurl stop with CURLE_WRITE_ERROR
  }
  return size;
}

// An announced length past this is refused before any of the body comes. The
// length is that of the encoded body, which for a small or incompressible
// file is a little longer than the file itself (at most what deflate adds:
// 5 bytes a 16 KiB block plus the gzip frame); the exact cap is kept as the
// body arrives.
curl_off_t announcedLimit(size_t maxBodyBytes) {
  constexpr size_t kLimit = static_cast<size_t>(std::numeric_limits<curl_off_t>::max());
  // For the default cap of 8388608 bytes this is 2048 + 512 + 64 = 2624, so an announced length up
  // to 8391232 gets through.
  const size_t slack = (maxBodyBytes >> 12) + (maxBodyBytes >> 14) + 64;
  // Compares by subtracting from the limit, because adding the slack to a huge cap first could
  // wrap to a small number.
  return static_cast<curl_off_t>(maxBodyBytes >= kLimit - slack ? kLimit : maxBodyBytes + slack);
}

// A file moved once or twice is normal; a chain longer than this is a loop or a trick.
constexpr long kMaxRedirects = 5;

// A redirect to a refused scheme or an unreachable host ends with these codes too, so CannotStart
// can come with the status of an earlier answer.
bool isCannotStart(CURLcode code) {
  switch (code) {
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
      return true;
    default:
      return false;
  }
}

TransferResult resultOf(const Active& active, CURLcode code) {
  TransferResult result;
  curl_easy_getinfo(active.easy, CURLINFO_RESPONSE_CODE, &result.status);
  const char* text = nullptr;
  if (curl_easy_getinfo(active.easy, CURLINFO_CONTENT_TYPE, &text) == CURLE_OK && text != nullptr) {
    result.contentType = text;
  }
  text = nullptr;
  if (curl_easy_getinfo(active.easy, CURLINFO_REDIRECT_URL, &text) == CURLE_OK && text != nullptr) {
    result.redirectUrl = text;
  }
  if (code == CURLE_OK) {
    if (result.status >= 200 && result.status < 300) {
      return result;
    }
    result.outcome = TransferOutcome::HttpStatus;
    result.error = "HTTP status " + std::to_string(result.status);
    return result;
  }
  if (active.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
    result.outcome = TransferOutcome::TooLarge;
    result.error =
        "the answer is larger than " + std::to_string(active.transfer->getMaxBodyBytes()) + " bytes";
    return result;
  }
  if (active.writeFailed) {
    result.outcome = TransferOutcome::WriteFailed;
  } else if (code == CURLE_OPERATION_TIMEDOUT) {
    result.outcome = TransferOutcome::Timeout;
  } else if (isCannotStart(code)) {
    result.outcome = TransferOutcome::CannotStart;
  } else {
    result.outcome = TransferOutcome::Network;
  }
  result.error = active.error[0] != '\0' ? active.error : curl_easy_strerror(code);
  return result;
}

}  // namespace

std::shared_ptr<NetworkWorker> NetworkWorker::shared() {
  // The holder shuts the thread down when the program exits. It touches the
  // main-thread queue first so that the queue outlives it: no completion is
  // ever posted into a destroyed queue.
  struct Holder {
    Holder() {
      (void)MainThreadQueue::shared();
      worker = std::make_shared<NetworkWorker>();
    }
    ~Holder() { worker->shutdown(); }
    std::shared_ptr<NetworkWorker> worker;
  };
  static Holder holder;
  return holder.worker;
}

NetworkWorker::NetworkWorker() : _impl(std::make_unique<Impl>()) {
  // A function-local static, so several workers still initialise libcurl once per process.
  static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  if (!initialised) {
    logError("network: libcurl did not initialise");
  }
  _impl->multi = curl_multi_init();
  if (!_impl->multi) {
    logError("network: cannot create a libcurl multi handle");
    // The worker stays usable without a multi handle: start() then abandons whatever it is given.
    return;
  }
  // As browsers do: a few connections per server, the rest wait their turn.
  curl_multi_setopt(_impl->multi, CURLMOPT_MAX_HOST_CONNECTIONS, 6L);
}

NetworkWorker::~NetworkWorker() {
  shutdown();
  if (_impl->multi) {
    curl_multi_cleanup(_impl->multi);
  }
}

// May be called from any thread. A wakeup sent while the loop is not polling makes its next poll
// return at once, so work queued just before the poll is not left waiting.
void NetworkWorker::wake() {
  if (_impl->multi) {
    curl_multi_wakeup(_impl->multi);
  }
}

void NetworkWorker::start(std::shared_ptr<NetworkTransfer> transfer) {
  if (!transfer) {
    return;
  }
  std::unique_lock lock(_mutex);
  if (_stopping || !_impl->multi) {
    // Released first because abandon is virtual: an override that called back into the worker
    // would deadlock on this mutex.
    lock.unlock();
    transfer->abandon();
    return;
  }
  _pending.push_back(std::move(transfer));
  // Tested under the lock, so two first callers cannot start two threads.
  if (!_threadStarted) {
    _threadStarted = true;
    _thread = std::thread([this] { run(); });
  }
  lock.unlock();
  wake();
}

void NetworkWorker::cancel(const std::shared_ptr<NetworkTransfer>& transfer) {
  if (!transfer) {
    return;
  }
  // Set before the wakeup, so the woken loop sees it. For a transfer in the worker's hands,
  // abandon follows on the worker thread, not here.
  transfer->cancel();
  std::lock_guard lock(_mutex);
  if (_threadStarted && !_stopping) {
    wake();
  }
}

void NetworkWorker::shutdown() {
  {
    std::lock_guard lock(_mutex);
    if (_stopping) {
      return;
    }
    // From here start() adds nothing more, so the pending list taken after the join is complete.
    _stopping = true;
  }
  wake();
  if (_thread.joinable()) {
    _thread.join();
  }
  std::vector<std::shared_ptr<NetworkTransfer>> left;
  {
    std::lock_guard lock(_mutex);
    left.swap(_pending);
  }
  for (auto& transfer : left) {
    transfer->abandon();
  }
}

void NetworkWorker::run() {
  CURLM* multi = _impl->multi;
  std::vector<std::unique_ptr<Active>> active;

  const auto release = [multi](Active& entry) {
    curl_multi_remove_handle(multi, entry.easy);
    curl_easy_cleanup(entry.easy);
    entry.easy = nullptr;
  };

  const auto begin = [&](std::shared_ptr<NetworkTransfer> transfer) {
    std::string error;
    if (!transfer->open(error)) {
      transfer->finish({TransferOutcome::CannotStart, 0, error, {}, {}});
      return;
    }
    auto entry = std::make_unique<Active>();
    entry->transfer = std::move(transfer);
    entry->easy = curl_easy_init();
    if (!entry->easy) {
      entry->transfer->finish({TransferOutcome::CannotStart, 0, "cannot create a libcurl handle", {}, {}});
      return;
    }
    CURL* easy = entry->easy;
    const NetworkTimeouts& timeouts = entry->transfer->getTimeouts();
    entry->url = parseCurlUrl(entry->transfer->getUrl());
    if (!entry->url) {
      curl_easy_cleanup(easy);
      entry->transfer->finish({TransferOutcome::CannotStart, 0, "not an http or https address", {}, {}});
      return;
    }
    curl_easy_setopt(easy, CURLOPT_CURLU, entry->url.get());
    curl_easy_setopt(easy, CURLOPT_PRIVATE, entry.get());
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, onWrite);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, entry.get());
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, entry->error);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    // Only web addresses: a feed naming file:// or another scheme gets nothing.
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, entry->transfer->followsRedirects() ? 1L : 0L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, kMaxRedirects);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(timeouts.connect.count()));
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(timeouts.total.count()));
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, announcedLimit(entry->transfer->getMaxBodyBytes()));
    curl_easy_setopt(easy, CURLOPT_USERAGENT, "Kavrolin");
    if (curl_multi_add_handle(multi, easy) != CURLM_OK) {
      curl_easy_cleanup(easy);
      entry->transfer->finish({TransferOutcome::CannotStart, 0, "cannot queue the transfer", {}, {}});
      return;
    }
    active.push_back(std::move(entry));
  };

  while (true) {
    std::vector<std::shared_ptr<NetworkTransfer>> incoming;
    {
      std::lock_guard lock(_mutex);
      if (_stopping) {
        break;
      }
      incoming.swap(_pending);
    }
    for (auto& transfer : incoming) {
      if (transfer->isCancelled()) {
        transfer->abandon();
      } else {
        begin(std::move(transfer));
      }
    }
    std::erase_if(active, [&](const std::unique_ptr<Active>& entry) {
      if (!entry->transfer->isCancelled()) {
        return false;
      }
      release(*entry);
      entry->transfer->abandon();
      return true;
    });

    int running = 0;
    curl_multi_perform(multi, &running);
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
      if (message->msg != CURLMSG_DONE) {
        continue;
      }
      const auto found = std::find_if(
          active.begin(), active.end(),
          [&](const std::unique_ptr<Active>& entry) { return entry->easy == message->easy_handle; });
      if (found == active.end()) {
        continue;
      }
      std::unique_ptr<Active> entry = std::move(*found);
      active.erase(found);
      const TransferResult result = resultOf(*entry, message->data.result);
      release(*entry);
      if (entry->transfer->isCancelled()) {
        entry->transfer->abandon();
      } else {
        entry->transfer->finish(result);
      }
    }
    curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
  }

  for (auto& entry : active) {
    release(*entry);
    entry->transfer->abandon();
  }
}

}  // namespace pw
