/*
 * Runs the shared HTTP client against loopback servers, well-behaved and hostile, and checks what
 * its completions report, on which thread they run and how much the client keeps in memory. A
 * request goes to the client, its completion is posted to the main thread queue, and the test
 * thread plays the main thread by draining that queue; no completion runs before a drain. Client
 * and queue outlive a single test, so the fixture clears the queue and restores the default
 * timeouts around each one. Status 0 stands for a request without a usable answer, whatever the
 * cause.
 */
#include "engine/services/http_client.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <optional>
#include <thread>

#include "engine/base/log.hpp"
#include "engine/services/hostile_server.hpp"
#include "engine/services/log_lines.hpp"
#include "engine/services/loopback_server.hpp"
#include "engine/services/main_queue_helpers.hpp"

namespace pw {
namespace {

using namespace std::chrono_literals;

// Resident memory of this process, in bytes.
size_t residentBytes() {
  // The first two fields of statm are the total and the resident size, both in pages, so the
  // second is scaled by the page size. If the file cannot be read, the result is 0.
  std::ifstream statm("/proc/self/statm");
  size_t pages = 0;
  size_t resident = 0;
  statm >> pages >> resident;
  return resident * static_cast<size_t>(::sysconf(_SC_PAGESIZE));
}

struct Answer {
  // Differs from 0, the status of a failed request, so an Answer that was not filled in cannot
  // pass for a failure.
  int status = -1;
  std::string body;
  // The thread that ran the completion, compared with the test's own thread.
  std::thread::id thread;
};

class HttpClientTest : public testing::Test {
 protected:
  void SetUp() override {
    // A completion left over from an earlier test would otherwise count as this test's own
    // wherever the number of pending entries matters.
    MainThreadQueue::shared().clear();
    HttpClient::shared().setTimeouts({});
  }
  // The client is shared, so a 300 ms limit set by one test would otherwise carry over to the
  // tests that run after it.
  void TearDown() override { HttpClient::shared().setTimeouts({}); }

  // Sends one GET and returns its answer as the main thread sees it.
  std::optional<Answer> fetch(const std::string& url) {
    std::optional<Answer> answer;
    HttpClient::shared().get(url, [&answer](int status, const std::string& body) {
      answer = Answer{status, body, std::this_thread::get_id()};
    });
    // The completion waits for the main thread: nothing runs before a drain.
    if (!test::waitForPosted(1)) {
      // Nothing was posted in time. Callers assert on the empty result before they look at status
      // or body.
      return std::nullopt;
    }
    // The completion is posted by now but must not have run: a client that called it straight from
    // its worker thread would fail here.
    EXPECT_FALSE(answer.has_value());
    test::drainUntil([&] { return answer.has_value(); });
    return answer;
  }

  test::LoopbackServer _server;
  test::RefusingPort _refusing;
};

TEST_F(HttpClientTest, AnswersReachTheMainThreadWithStatusAndBody) {
  // A body cut off midway is dropped whole and gives status 0, not a partial text, while a 404 is
  // a complete answer and keeps its status and body.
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
    // Compared inside EXPECT_TRUE, so a mismatch reports only false instead of printing both
    // bodies; the size check above tells how far apart they are.
    EXPECT_TRUE(answer->body == c.body);
    EXPECT_EQ(answer->thread, std::this_thread::get_id());
  }
}

// An attacker on the path (the reports go over plain http) answers without
// end: each reply fails soon instead of growing the game's memory until it aborts.
TEST_F(HttpClientTest, AnswersPastTheSizeCapAreFailures) {
  // Each reply passes the cap in its own way. The endless body announces no length, so only
  // counting the received bytes can stop it; the gzip reply is about 4 MB on the wire, below the
  // cap, and exceeds it only once inflated; the terabyte is already known from the header.
  const struct {
    const char* what;
    test::HostileServer::Reply reply;
  } cases[] = {
      {"endless body", test::HostileServer::Reply::EndlessBody},
      {"4 MB of gzip that inflate to 4 GiB", test::HostileServer::Reply::GzipBomb},
      {"a terabyte announced", test::HostileServer::Reply::HugeLength},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A new server for each case, so its count of sent body bytes starts at 0.
    test::HostileServer server(c.reply);
    test::LogLines log;
    const auto started = std::chrono::steady_clock::now();
    const auto answer = fetch(server.url("/feed.json"));
    ASSERT_TRUE(answer.has_value()) << "no answer within 5 s";
    EXPECT_EQ(answer->status, 0);
    EXPECT_TRUE(answer->body.empty());
    EXPECT_LT(std::chrono::steady_clock::now() - started, 3s);
    // Status 0 would fit a timeout or a lost connection as well; this line shows that the cap, 8
    // MiB, ended the request, and that it was logged once.
    EXPECT_EQ(log.count("/feed.json failed: the answer is larger than 8388608 bytes"), 1u);
    // The game stopped reading near the cap (the socket buffers hold some more).
    EXPECT_LT(server.getBodyBytesSent(), size_t{64} << 20);
  }
}

// Fire and forget: nobody reads the answer, so none of it is kept. Five
// answers of 7 MB each (within the cap) are held open before their end.
TEST_F(HttpClientTest, ARequestWhoseBodyNobodyReadsKeepsNone) {
  test::HostileServer server(test::HostileServer::Reply::PartThenHold);
  const auto sendAndWait = [&](int requests) {
    // The server's count runs on over both calls, so the target starts from its present value: 7
    // MiB for the first call, then 7 + 35 = 42 MiB for the second.
    const size_t expected = server.getBodyBytesSent() + requests * test::HostileServer::kPartBytes;
    for (int i = 0; i < requests; ++i) {
      HttpClient::shared().get(server.url("/api/app_open"));
    }
    const auto end = std::chrono::steady_clock::now() + 10s;
    // A request without a completion gives no sign when it is done, so the server's count is
    // polled, for 10 s at most.
    while (server.getBodyBytesSent() < expected && std::chrono::steady_clock::now() < end) {
      std::this_thread::sleep_for(5ms);
    }
    return server.getBodyBytesSent() == expected;
  };
  // A first request sets up what the worker keeps for good (its thread, buffers, the sanitizers' books).
  ASSERT_TRUE(sendAndWait(1));
  // The count covers bytes written to the sockets, which can be ahead of what the client has read.
  // The pause lets it catch up before memory is measured.
  std::this_thread::sleep_for(100ms);
  const size_t before = residentBytes();
  constexpr int kRequests = 5;
  ASSERT_TRUE(sendAndWait(kRequests));
  std::this_thread::sleep_for(300ms);  // the worker empties the socket buffers
  const size_t grown = residentBytes() - std::min(before, residentBytes());
  // Five kept bodies would add 35 MiB, well over this limit, while 16 MiB leaves room for buffers
  // and allocator noise.
  EXPECT_LT(grown, size_t{16} << 20) << "resident memory grew by " << (grown >> 20) << " MiB";
}

TEST_F(HttpClientTest, TheSizeCapIsASettingOfEachRequest) {
  // The cap is inclusive and applies to error answers too: "not here" is 8 bytes, so a cap of 8
  // gives the 404 and a cap of 3 gives 0.
  const struct {
    const char* what;
    std::string url;
    size_t cap;
    int status;
  } cases[] = {
      {"body just within", _server.url("/data"), test::kDataBody.size(), 200},
      {"body one byte over", _server.url("/data"), test::kDataBody.size() - 1, 0},
      {"an error answer over the cap", _server.url("/missing"), 3, 0},
      {"an error answer within", _server.url("/missing"), 8, 404},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::optional<int> status;
    HttpClient::shared().get(c.url, {.maxBodyBytes = c.cap},
                             [&status](int answered, const std::string&) { status = answered; });
    ASSERT_TRUE(test::drainUntil([&] { return status.has_value(); }));
    EXPECT_EQ(*status, c.status);
  }
  // The inflated size counts: a bomb stays over any cap a caller might set.
  test::HostileServer bomb(test::HostileServer::Reply::GzipBomb);
  std::optional<int> status;
  // About 4 MB on the wire would fit well within 64 MiB, so a client that counted compressed bytes
  // would let this one through.
  HttpClient::shared().get(bomb.url("/x"), {.maxBodyBytes = size_t{64} << 20},
                           [&status](int answered, const std::string&) { status = answered; });
  ASSERT_TRUE(test::drainUntil([&] { return status.has_value(); }));
  EXPECT_EQ(*status, 0);
}

// A short limit of the caller's own, beside the client's default limits.
TEST_F(HttpClientTest, TimeLimitsCanBeSetPerRequest) {
  test::HostileServer server(test::HostileServer::Reply::Silent);
  std::optional<int> status;
  const auto started = std::chrono::steady_clock::now();
  // The connect limit comes first and the total second: the connection succeeds, and the 300 ms
  // total ends the wait for an answer.
  HttpClient::shared().get(server.url("/api/app_install"), {.timeouts = NetworkTimeouts{1000ms, 300ms}},
                           [&status](int answered, const std::string&) { status = answered; });
  ASSERT_TRUE(test::drainUntil([&] { return status.has_value(); }));
  EXPECT_EQ(*status, 0);
  EXPECT_LT(std::chrono::steady_clock::now() - started, 3s);
  // The limit given with one request must leave the client's own settings as they were.
  EXPECT_EQ(HttpClient::shared().getTimeouts().total, NetworkTimeouts{}.total);
}

TEST_F(HttpClientTest, ASilentServerTimesOut) {
  // The same limit as a setting of the whole client this time; TearDown puts the defaults back.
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
  // Gives the answers time to return, so that a completion posted by mistake would be in the queue
  // when it is counted.
  std::this_thread::sleep_for(50ms);
  EXPECT_EQ(MainThreadQueue::shared().pendingCount(), 0u);
}

TEST_F(HttpClientTest, FailuresAreLoggedWithoutTheQuery) {
  std::vector<std::string> lines;
  std::mutex linesMutex;
  // The sink captures two locals by reference, so it is removed right after the fetch, before an
  // ASSERT can leave the function early. It locks because lines may come from the client's worker
  // thread.
  setLogSink(
      [&](LogLevel, const std::string& line) {
        std::lock_guard lock(linesMutex);
        lines.push_back(line);
      },
      true);
  const auto answer = fetch(_server.url("/missing?key=0123456789abcdef&package=x"));
  setLogSink({});
  ASSERT_TRUE(answer.has_value());
  // A 404 is delivered with its own status, yet it is logged as a failure, once.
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
  // Joining only ensures that the requests were handed over. Their completions run in the drain
  // below, on this thread, until 4 * 10 = 40 are counted.
  for (auto& sender : senders) {
    sender.join();
  }
  EXPECT_TRUE(test::drainUntil([&] { return completed == kThreads * kEach; }));
  EXPECT_EQ(ok, kThreads * kEach);
}

}  // namespace
}  // namespace pw
