#include "engine/services/http_client.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <thread>

#include "engine/base/log.hpp"
#include "engine/services/loopback_server.hpp"
#include "engine/services/main_queue_helpers.hpp"

namespace pw {
namespace {

using namespace std::chrono_literals;

struct Answer {
  int status = -1;
  std::string body;
  std::thread::id thread;
};

class HttpClientTest : public testing::Test {
 protected:
  void SetUp() override {
    MainThreadQueue::shared().clear();
    HttpClient::shared().setTimeouts({});
  }
  void TearDown() override { HttpClient::shared().setTimeouts({}); }

  // Sends one GET and returns its answer as the main thread sees it.
  std::optional<Answer> fetch(const std::string& url) {
    std::optional<Answer> answer;
    HttpClient::shared().get(url, [&answer](int status, const std::string& body) {
      answer = Answer{status, body, std::this_thread::get_id()};
    });
    // The completion waits for the main thread: nothing runs before a drain.
    if (!test::waitForPosted(1)) {
      return std::nullopt;
    }
    EXPECT_FALSE(answer.has_value());
    test::drainUntil([&] { return answer.has_value(); });
    return answer;
  }

  test::LoopbackServer _server;
  test::RefusingPort _refusing;
};

TEST_F(HttpClientTest, AnswersReachTheMainThreadWithStatusAndBody) {
  const struct {
    const char* what;
    std::string url;
    int status;
    std::string body;
  } cases[] = {
      {"success", _server.url("/data"), 200, test::kDataBody},
      {"redirect followed", _server.url("/redirect"), 200, test::kDataBody},
      {"not found keeps its body", _server.url("/missing"), 404, "not here"},
      {"server closes mid-body", _server.url("/cut"), 0, ""},
      {"refused connection", _refusing.url("/data"), 0, ""},
      {"scheme other than http(s)", "file:///etc/hostname", 0, ""},
      {"not an address", "::not a url::", 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto answer = fetch(c.url);
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(answer->status, c.status);
    EXPECT_EQ(answer->body.size(), c.body.size());
    EXPECT_TRUE(answer->body == c.body);
    EXPECT_EQ(answer->thread, std::this_thread::get_id());
  }
}

TEST_F(HttpClientTest, ASilentServerTimesOut) {
  HttpClient::shared().setTimeouts({.connect = 1000ms, .total = 300ms});
  const auto started = std::chrono::steady_clock::now();
  const auto answer = fetch(_server.url("/slow"));
  ASSERT_TRUE(answer.has_value());
  EXPECT_EQ(answer->status, 0);
  EXPECT_LT(std::chrono::steady_clock::now() - started, 3s);
}

TEST_F(HttpClientTest, FireAndForgetReachesTheServerAndPostsNothing) {
  HttpClient::shared().get(_server.url("/count"));
  HttpClient::shared().get(_server.url("/count"));
  const auto end = std::chrono::steady_clock::now() + 5s;
  while (_server.hits() < 2 && std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(2ms);
  }
  EXPECT_EQ(_server.hits(), 2);
  std::this_thread::sleep_for(50ms);
  EXPECT_EQ(MainThreadQueue::shared().pendingCount(), 0u);
}

TEST_F(HttpClientTest, FailuresAreLoggedWithoutTheQuery) {
  std::vector<std::string> lines;
  std::mutex linesMutex;
  setLogSink(
      [&](LogLevel, const std::string& line) {
        std::lock_guard lock(linesMutex);
        lines.push_back(line);
      },
      true);
  const auto answer = fetch(_server.url("/missing?key=0123456789abcdef&package=x"));
  setLogSink({});
  ASSERT_TRUE(answer.has_value());
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].find("0123456789abcdef"), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find("/missing"), std::string::npos) << lines[0];
}

TEST_F(HttpClientTest, RequestsFromManyThreadsAllComplete) {
  constexpr int kThreads = 4;
  constexpr int kEach = 10;
  int completed = 0;
  int ok = 0;
  std::vector<std::thread> senders;
  senders.reserve(kThreads);
  for (int t = 0; t < kThreads; ++t) {
    senders.emplace_back([&] {
      for (int i = 0; i < kEach; ++i) {
        HttpClient::shared().get(_server.url("/count"), [&](int status, const std::string&) {
          ++completed;  // main thread only: no lock needed
          if (status == 200) {
            ++ok;
          }
        });
      }
    });
  }
  for (auto& sender : senders) {
    sender.join();
  }
  EXPECT_TRUE(test::drainUntil([&] { return completed == kThreads * kEach; }));
  EXPECT_EQ(ok, kThreads * kEach);
}

}  // namespace
}  // namespace pw
