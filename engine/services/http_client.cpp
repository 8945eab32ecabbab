#include "engine/services/http_client.hpp"

#include "engine/base/log.hpp"
#include "engine/base/main_thread_queue.hpp"
#include "engine/services/url_for_log.hpp"

namespace pw {
namespace {

class GetTransfer final : public NetworkTransfer {
 public:
  GetTransfer(std::string url, NetworkTimeouts timeouts, HttpClient::Completion completion)
      : NetworkTransfer(std::move(url), timeouts), _completion(std::move(completion)) {}

  bool write(long, const char* data, size_t size) override {
    _body.append(data, size);
    return true;
  }

  void finish(const TransferResult& result) override {
    const bool answered =
        result.outcome == TransferOutcome::Ok || result.outcome == TransferOutcome::HttpStatus;
    if (result.outcome != TransferOutcome::Ok) {
      logWarning("HTTP GET %s failed: %s", urlForLog(getUrl()).c_str(), result.error.c_str());
    }
    if (!_completion) {
      return;
    }
    const int status = answered ? static_cast<int>(result.status) : 0;
    std::string body = answered ? std::move(_body) : std::string();
    postToMainThread(
        [completion = std::move(_completion), status, body = std::move(body)] { completion(status, body); });
  }

 private:
  HttpClient::Completion _completion;
  std::string _body;
};

}  // namespace

HttpClient& HttpClient::shared() {
  static HttpClient client;
  return client;
}

HttpClient::HttpClient() : _worker(NetworkWorker::shared()) {}

void HttpClient::get(const std::string& url, Completion completion) {
  _worker->start(std::make_shared<GetTransfer>(url, getTimeouts(), std::move(completion)));
}

void HttpClient::setTimeouts(NetworkTimeouts timeouts) {
  std::lock_guard lock(_mutex);
  _timeouts = timeouts;
}

NetworkTimeouts HttpClient::getTimeouts() const {
  std::lock_guard lock(_mutex);
  return _timeouts;
}

}  // namespace pw
