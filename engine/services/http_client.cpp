#include "engine/services/http_client.hpp"

#include "engine/base/log.hpp"
#include "engine/base/main_thread_queue.hpp"
#include "engine/services/url_for_log.hpp"

namespace pw {
namespace {

class GetTransfer final : public NetworkTransfer {
 public:
  GetTransfer(std::string url, const HttpGetOptions& options, NetworkTimeouts timeouts,
              HttpClient::Completion completion)
      : NetworkTransfer(std::move(url), timeouts, options.maxBodyBytes),
        _completion(std::move(completion)),
        _keepBody(options.keepBody && _completion) {}

  bool write(long, const char* data, size_t size) override {
    if (_keepBody) {
      _body.append(data, size);
    }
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
  bool _keepBody;
  std::string _body;
};

}  // namespace

HttpClient& HttpClient::shared() {
  static HttpClient client;
  return client;
}

HttpClient::HttpClient() : _worker(NetworkWorker::shared()) {}

void HttpClient::get(const std::string& url, Completion completion) {
  get(url, HttpGetOptions{}, std::move(completion));
}

void HttpClient::get(const std::string& url, const HttpGetOptions& options, Completion completion) {
  const NetworkTimeouts timeouts = options.timeouts ? *options.timeouts : getTimeouts();
  _worker->start(std::make_shared<GetTransfer>(url, options, timeouts, std::move(completion)));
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
