/*
 * Starts GET requests on the shared network worker and hands each outcome to a callback on the
 * main thread. get and fetch differ only in the callback they fill in: both build a GetTransfer,
 * whose write collects body bytes and whose finish turns the transfer's result into the callback's
 * arguments. Time limits are settled when the request starts, from its options or else from the
 * client's mutex-guarded defaults.
 */
#include "engine/services/http_client.hpp"

#include "engine/base/log.hpp"
#include "engine/base/main_thread_queue.hpp"
#include "engine/services/url_for_log.hpp"

namespace pw {
namespace {

class GetTransfer final : public NetworkTransfer {
 public:
  GetTransfer(std::string url, const HttpGetOptions& options, NetworkTimeouts timeouts,
              HttpClient::Completion completion, HttpClient::AnswerCompletion answer = {})
      : NetworkTransfer(std::move(url), timeouts, options.maxBodyBytes),
        _completion(std::move(completion)),
        _answer(std::move(answer)),
        _keepBody(options.keepBody && (_completion || _answer)),
        _follow(options.followRedirects) {}

  [[nodiscard]] bool followsRedirects() const override { return _follow; }

  bool write(long, const char* data, size_t size) override {
    if (_keepBody) {
      _body.append(data, size);
    }
    return true;
  }

  void finish(const TransferResult& result) override {
    const bool answered =
        result.outcome == TransferOutcome::Ok || result.outcome == TransferOutcome::HttpStatus;
    // An unfollowed redirect is an expected answer, so a 302 with a target is not logged. A 404 is
    // logged, yet its status and body still reach the callback.
    const bool redirect = answered && !_follow && !result.redirectUrl.empty();
    if (result.outcome != TransferOutcome::Ok && !redirect) {
      logWarning("HTTP GET %s failed: %s", urlForLog(getUrl()).c_str(), result.error.c_str());
    }
    const int status = answered ? static_cast<int>(result.status) : 0;
    std::string body = answered ? std::move(_body) : std::string();
    if (_answer) {
      HttpAnswer answer;
      answer.status = status;
      answer.body = std::move(body);
      if (answered) {
        answer.contentType = result.contentType;
        answer.redirectUrl = _follow ? std::string() : result.redirectUrl;
      }
      // Everything the callback needs is moved into the lambda, because it may run after this
      // transfer is gone; finish can therefore deliver only once.
      postToMainThread([completion = std::move(_answer), answer = std::move(answer)] { completion(answer); });
      return;
    }
    if (!_completion) {
      return;
    }
    postToMainThread(
        [completion = std::move(_completion), status, body = std::move(body)] { completion(status, body); });
  }

 private:
  // Declared before _keepBody because members are initialised in this order, and _keepBody tests
  // the two callbacks after the parameters were moved from.
  HttpClient::Completion _completion;
  HttpClient::AnswerCompletion _answer;
  bool _keepBody;
  bool _follow;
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

void HttpClient::fetch(const std::string& url, const HttpGetOptions& options, AnswerCompletion completion) {
  const NetworkTimeouts timeouts = options.timeouts ? *options.timeouts : getTimeouts();
  // The empty Completion leaves _answer as the only callback, which finish checks first.
  _worker->start(std::make_shared<GetTransfer>(url, options, timeouts, Completion{}, std::move(completion)));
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
