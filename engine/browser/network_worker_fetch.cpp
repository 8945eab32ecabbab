// The network worker of a page: every transfer goes through the browser's
// fetch, which is asynchronous already, so no thread of our own is needed.
// The same limits hold as on the desktop: http and https only, the
// transfer's size cap (an announced length past it stops the transfer at
// once), its total time limit. The browser follows redirects itself (only
// to http and https); it has no separate connect time limit.
#include <emscripten/fetch.h>
#include <emscripten/threading.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <optional>

#include "engine/base/log.hpp"
#include "engine/base/main_thread_queue.hpp"
// The desktop worker's thread and its bookkeeping have no use here.
#pragma clang diagnostic ignored "-Wunused-private-field"
#include "engine/services/network_worker.hpp"
#include "engine/services/web_url.hpp"

namespace pw {

namespace {

struct Active {
  emscripten_fetch_t* fetch = nullptr;
  std::shared_ptr<NetworkTransfer> transfer;
  std::chrono::steady_clock::time_point started;
  bool tooLarge = false;
};

}  // namespace

struct NetworkWorker::Impl {
  std::vector<std::unique_ptr<Active>> active;

  Active* find(emscripten_fetch_t* fetch) {
    const auto found = std::find_if(active.begin(), active.end(), [&](const std::unique_ptr<Active>& entry) {
      return entry->fetch == fetch;
    });
    return found == active.end() ? nullptr : found->get();
  }

  std::unique_ptr<Active> take(emscripten_fetch_t* fetch) {
    const auto found = std::find_if(active.begin(), active.end(), [&](const std::unique_ptr<Active>& entry) {
      return entry->fetch == fetch;
    });
    if (found == active.end()) {
      return nullptr;
    }
    std::unique_ptr<Active> entry = std::move(*found);
    active.erase(found);
    return entry;
  }

  // The browser's callbacks: on the main thread, with the worker's Impl as user data.
  static Impl* of(emscripten_fetch_t* fetch);
  static void finishTransfer(emscripten_fetch_t* fetch, bool succeeded);
  static void onSuccess(emscripten_fetch_t* fetch);
  static void onError(emscripten_fetch_t* fetch);
  static void onProgress(emscripten_fetch_t* fetch);
};

NetworkWorker::Impl* NetworkWorker::Impl::of(emscripten_fetch_t* fetch) {
  return static_cast<NetworkWorker::Impl*>(fetch->userData);
}

void NetworkWorker::Impl::finishTransfer(emscripten_fetch_t* fetch, bool succeeded) {
  std::unique_ptr<Active> entry = of(fetch)->take(fetch);
  const long status = fetch->status;
  const uint64_t bytes = fetch->numBytes;
  if (!entry) {
    // emscripten_fetch_close reports a transfer it stops in flight as failed, from inside the
    // close: whoever closes it has let go of it already (closing it here again would recurse).
    return;
  }
  NetworkTransfer& transfer = *entry->transfer;
  if (transfer.isCancelled()) {
    emscripten_fetch_close(fetch);
    transfer.abandon();
    return;
  }
  TransferResult result;
  result.status = status;
  if (entry->tooLarge || bytes > transfer.getMaxBodyBytes()) {
    result.outcome = TransferOutcome::TooLarge;
    result.error = "the answer is larger than " + std::to_string(transfer.getMaxBodyBytes()) + " bytes";
  } else if (status == 0) {
    const auto elapsed = std::chrono::steady_clock::now() - entry->started;
    result.outcome =
        elapsed >= transfer.getTimeouts().total ? TransferOutcome::Timeout : TransferOutcome::Network;
    result.error = result.outcome == TransferOutcome::Timeout ? "the time limit passed" : "no answer";
  } else if (bytes > 0 && !transfer.write(status, fetch->data, static_cast<size_t>(bytes))) {
    result.outcome = TransferOutcome::WriteFailed;
    result.error = "the answer could not be stored";
  } else if (!succeeded || status < 200 || status >= 300) {
    result.outcome = TransferOutcome::HttpStatus;
    result.error = "HTTP status " + std::to_string(status);
  }
  emscripten_fetch_close(fetch);
  transfer.finish(result);
}

void NetworkWorker::Impl::onSuccess(emscripten_fetch_t* fetch) { finishTransfer(fetch, true); }
void NetworkWorker::Impl::onError(emscripten_fetch_t* fetch) { finishTransfer(fetch, false); }

void NetworkWorker::Impl::onProgress(emscripten_fetch_t* fetch) {
  Active* entry = of(fetch)->find(fetch);
  if (!entry || entry->tooLarge) {
    return;
  }
  const uint64_t announced = fetch->totalBytes;
  const uint64_t cap = entry->transfer->getMaxBodyBytes();
  if (announced > cap || fetch->dataOffset + fetch->numBytes > cap) {
    // Stops the transfer; the browser then reports it as failed (or not at all).
    TransferResult result;
    result.outcome = TransferOutcome::TooLarge;
    result.status = fetch->status;
    std::unique_ptr<Active> taken = of(fetch)->take(fetch);
    emscripten_fetch_close(fetch);
    result.error = "the answer is larger than " + std::to_string(cap) + " bytes";
    taken->transfer->finish(result);
  }
}

std::shared_ptr<NetworkWorker> NetworkWorker::shared() {
  static const std::shared_ptr<NetworkWorker> worker = [] {
    (void)MainThreadQueue::shared();
    return std::make_shared<NetworkWorker>();
  }();
  return worker;
}

NetworkWorker::NetworkWorker() : _impl(std::make_unique<Impl>()) {}

NetworkWorker::~NetworkWorker() { shutdown(); }

void NetworkWorker::wake() {}

void NetworkWorker::run() {}

void NetworkWorker::start(std::shared_ptr<NetworkTransfer> transfer) {
  if (!transfer) {
    return;
  }
  if (!emscripten_is_main_runtime_thread()) {
    // A fetch answers on the thread that sent it, and only while that thread
    // waits in the browser's event loop: our other threads never do.
    std::weak_ptr<NetworkWorker> self = shared();
    postToMainThread([self, transfer] {
      if (const std::shared_ptr<NetworkWorker> worker = self.lock()) {
        worker->start(transfer);
      } else {
        transfer->abandon();
      }
    });
    return;
  }
  {
    std::lock_guard lock(_mutex);
    if (_stopping) {
      transfer->abandon();
      return;
    }
  }
  if (transfer->isCancelled()) {
    transfer->abandon();
    return;
  }
  // The fetch is handed the address as the checks read it (the browser's parser for both).
  const std::optional<WebAddressParts> address = parseWebAddress(transfer->getUrl());
  if (!address) {
    transfer->finish({TransferOutcome::CannotStart, 0, "only http and https addresses are fetched"});
    return;
  }
  std::string error;
  if (!transfer->open(error)) {
    transfer->finish({TransferOutcome::CannotStart, 0, error});
    return;
  }
  emscripten_fetch_attr_t attributes;
  emscripten_fetch_attr_init(&attributes);
  std::strcpy(attributes.requestMethod, "GET");
  attributes.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
  attributes.timeoutMSecs = static_cast<uint32_t>(transfer->getTimeouts().total.count());
  attributes.onsuccess = Impl::onSuccess;
  attributes.onerror = Impl::onError;
  attributes.onprogress = Impl::onProgress;
  attributes.userData = _impl.get();
  auto entry = std::make_unique<Active>();
  entry->transfer = std::move(transfer);
  entry->started = std::chrono::steady_clock::now();
  Active* placed = entry.get();
  _impl->active.push_back(std::move(entry));
  placed->fetch = emscripten_fetch(&attributes, address->normalized.c_str());
  if (!placed->fetch) {
    std::unique_ptr<Active> failed = std::move(_impl->active.back());
    _impl->active.pop_back();
    failed->transfer->finish({TransferOutcome::CannotStart, 0, "the browser refused the transfer"});
  }
}

void NetworkWorker::cancel(const std::shared_ptr<NetworkTransfer>& transfer) {
  if (!transfer) {
    return;
  }
  transfer->cancel();
  if (!emscripten_is_main_runtime_thread()) {
    std::weak_ptr<NetworkWorker> self = shared();
    postToMainThread([self, transfer] {
      if (const std::shared_ptr<NetworkWorker> worker = self.lock()) {
        worker->cancel(transfer);
      }
    });
    return;
  }
  const auto found =
      std::find_if(_impl->active.begin(), _impl->active.end(),
                   [&](const std::unique_ptr<Active>& entry) { return entry->transfer == transfer; });
  if (found == _impl->active.end()) {
    return;
  }
  std::unique_ptr<Active> entry = std::move(*found);
  _impl->active.erase(found);
  emscripten_fetch_close(entry->fetch);
  entry->transfer->abandon();
}

void NetworkWorker::shutdown() {
  {
    std::lock_guard lock(_mutex);
    if (_stopping) {
      return;
    }
    _stopping = true;
  }
  std::vector<std::unique_ptr<Active>> left;
  left.swap(_impl->active);
  for (auto& entry : left) {
    emscripten_fetch_close(entry->fetch);
    entry->transfer->abandon();
  }
}

}  // namespace pw
