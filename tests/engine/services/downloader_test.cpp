#include "engine/services/downloader.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>

#include "engine/services/failing_fsync.hpp"
#include "engine/services/file_call_log.hpp"
#include "engine/services/hostile_server.hpp"
#include "engine/services/log_lines.hpp"
#include "engine/services/loopback_server.hpp"
#include "engine/services/main_queue_helpers.hpp"
#include "engine/services/temp_folder.hpp"

extern char** environ;

namespace pw {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

std::string readRaw(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Names in folder other than the expected ones: a leftover temp file shows here.
std::vector<std::string> namesIn(const std::string& folder) {
  std::vector<std::string> names;
  if (!fs::exists(folder)) {
    return names;
  }
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

struct Outcome {
  bool success = false;
  std::optional<DownloadError> error;
  std::string message;
  DownloadTask task;
  std::thread::id thread;
};

class DownloaderTest : public testing::Test {
 protected:
  void SetUp() override { MainThreadQueue::shared().clear(); }

  void watch(Downloader& downloader, std::optional<Outcome>& outcome) {
    downloader.onFileTaskSuccess = [&outcome](const DownloadTask& task) {
      outcome = Outcome{true, std::nullopt, {}, task, std::this_thread::get_id()};
    };
    downloader.onTaskError = [&outcome](const DownloadTask& task, DownloadError error,
                                        const std::string& message) {
      outcome = Outcome{false, error, message, task, std::this_thread::get_id()};
    };
  }

  test::TempFolder _temp;
  test::LoopbackServer _server;
  test::RefusingPort _refusing;
};

TEST_F(DownloaderTest, AFileArrivesCompleteAndTheSuccessHandlerRunsOnTheMainThread) {
  const std::string folder = _temp.file("internal");  // does not exist yet
  const std::string path = folder + "/TRVAds.json";
  Downloader downloader;
  std::optional<Outcome> outcome;
  const auto task = downloader.createDownloadFileTask(_server.url("/data"), path, "TRVAds.json");
  watch(downloader, outcome);  // attached after the start, as callers do
  EXPECT_EQ(task->identifier, "TRVAds.json");

  ASSERT_TRUE(test::waitForPosted(1));
  EXPECT_FALSE(outcome.has_value()) << "handlers run only when the main thread drains";
  ASSERT_TRUE(test::drainUntil([&] { return outcome.has_value(); }));
  EXPECT_TRUE(outcome->success);
  EXPECT_EQ(outcome->thread, std::this_thread::get_id());
  EXPECT_EQ(outcome->task.identifier, "TRVAds.json");
  EXPECT_EQ(outcome->task.requestURL, _server.url("/data"));
  EXPECT_EQ(outcome->task.storagePath, path);
  EXPECT_TRUE(readRaw(path) == test::kDataBody);
  EXPECT_EQ(namesIn(folder), std::vector<std::string>{"TRVAds.json"});
}

TEST_F(DownloaderTest, FailuresLeaveTheOldFileAndNoPartialOne) {
  const struct {
    const char* what;
    std::string url;
    DownloadError error;
    NetworkTimeouts timeouts;
    size_t cap = kDefaultMaxBodyBytes;
  } cases[] = {
      {"not found", _server.url("/missing"), DownloadError::HttpStatus, {}},
      {"server closes mid-body", _server.url("/cut"), DownloadError::Network, {}},
      {"refused connection", _refusing.url("/data"), DownloadError::CannotStart, {}},
      {"scheme other than http(s)", "file:///etc/hostname", DownloadError::CannotStart, {}},
      {"silent server", _server.url("/slow"), DownloadError::Timeout, {.connect = 1000ms, .total = 300ms}},
      {"past the downloader's own cap", _server.url("/data"), DownloadError::TooLarge, {}, 1000},
      {"an error answer past the cap", _server.url("/missing"), DownloadError::TooLarge, {}, 3},
      // Redirects are followed to http and https only, and a few at most.
      {"redirected to a file", _server.url("/to-file"), DownloadError::CannotStart, {}},
      {"redirected in a loop", _server.url("/loop"), DownloadError::Network, {}},
  };
  const std::string path = _temp.file("unit5_ads.png");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::ofstream(path) << "old picture";
    Downloader downloader(c.timeouts, c.cap);
    std::optional<Outcome> outcome;
    watch(downloader, outcome);
    (void)downloader.createDownloadFileTask(c.url, path, "unit5_ads.png");
    ASSERT_TRUE(test::drainUntil([&] { return outcome.has_value(); }));
    EXPECT_FALSE(outcome->success);
    EXPECT_EQ(outcome->error, c.error) << outcome->message;
    EXPECT_FALSE(outcome->message.empty());
    EXPECT_EQ(readRaw(path), "old picture");
    EXPECT_EQ(namesIn(_temp.path()), std::vector<std::string>{"unit5_ads.png"});
  }
  EXPECT_EQ(_server.loops(), 6) << "the first ask and five redirects";
  // A redirect between web addresses is followed.
  Downloader downloader;
  std::optional<Outcome> outcome;
  watch(downloader, outcome);
  (void)downloader.createDownloadFileTask(_server.url("/redirect"), path, "unit5_ads.png");
  ASSERT_TRUE(test::drainUntil([&] { return outcome.has_value(); }));
  EXPECT_TRUE(outcome->success) << outcome->message;
  EXPECT_TRUE(readRaw(path) == test::kDataBody);
}

// Each retry of the feed is a downloader of its own, every 25 s while the
// game runs: the log says when an address starts failing and when it works
// again, not every time.
TEST_F(DownloaderTest, ARetriedFailureIsLoggedOnceUntilTheAddressWorksAgain) {
  test::LogLines log;
  const std::string path = _temp.file("TRVAds.json");
  const std::string url = _server.url("/data");
  const struct {
    const char* what;
    size_t cap;
    bool works;
    size_t failedLines, worksLines;  // in the log so far
  } tries[] = {
      {"too large", 1000, false, 1, 0},
      {"too large again", 1000, false, 1, 0},
      {"and again", 1000, false, 1, 0},
      {"works", kDefaultMaxBodyBytes, true, 1, 1},
      {"works again", kDefaultMaxBodyBytes, true, 1, 1},
      {"fails after working", 1000, false, 2, 1},
  };
  for (const auto& t : tries) {
    SCOPED_TRACE(t.what);
    Downloader downloader(NetworkTimeouts{}, t.cap);
    std::optional<Outcome> outcome;
    watch(downloader, outcome);
    (void)downloader.createDownloadFileTask(url, path, "TRVAds.json");
    ASSERT_TRUE(test::drainUntil([&] { return outcome.has_value(); }));
    EXPECT_EQ(outcome->success, t.works);
    EXPECT_EQ(log.count("download of"), t.failedLines + t.worksLines);
    EXPECT_EQ(log.count("works again"), t.worksLines);
  }
  // Another address failing is news of its own.
  Downloader downloader;
  std::optional<Outcome> outcome;
  watch(downloader, outcome);
  (void)downloader.createDownloadFileTask(_server.url("/missing"), path, "TRVAds.json");
  ASSERT_TRUE(test::drainUntil([&] { return outcome.has_value(); }));
  EXPECT_EQ(log.count("/missing failed"), 1u);
}

TEST_F(DownloaderTest, ADestinationThatCannotBeCreatedCannotStart) {
  std::ofstream(_temp.file("plain")) << "a file, not a folder";
  Downloader downloader;
  std::optional<Outcome> outcome;
  watch(downloader, outcome);
  (void)downloader.createDownloadFileTask(_server.url("/data"), _temp.file("plain/unit1_ads.png"),
                                          "unit1_ads.png");
  ASSERT_TRUE(test::drainUntil([&] { return outcome.has_value(); }));
  EXPECT_EQ(outcome->error, DownloadError::CannotStart);
  EXPECT_EQ(namesIn(_temp.path()), std::vector<std::string>{"plain"});
}

// Caps the size of any file this process writes, so that a write fails part
// way as on a full disk (EFBIG instead of a SIGXFSZ signal).
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &_saved);
    _savedHandler = signal(SIGXFSZ, SIG_IGN);
    rlimit limited = _saved;
    limited.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limited);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &_saved);
    signal(SIGXFSZ, _savedHandler);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit _saved{};
  sighandler_t _savedHandler = SIG_DFL;
};

TEST_F(DownloaderTest, AShortWriteIsAFailureAndLeavesNoPartialFile) {
  const std::string path = _temp.file("big.bin");
  std::ofstream(path) << "old";
  Downloader downloader;
  std::optional<Outcome> outcome;
  watch(downloader, outcome);
  {
    FileSizeLimit limit(16 * 1024);  // the body is about 200 KB
    (void)downloader.createDownloadFileTask(_server.url("/data"), path, "big");
    ASSERT_TRUE(test::drainUntil([&] { return outcome.has_value(); }));
  }
  EXPECT_EQ(outcome->error, DownloadError::WriteFailed) << outcome->message;
  EXPECT_EQ(readRaw(path), "old");
  EXPECT_EQ(namesIn(_temp.path()), std::vector<std::string>{"big.bin"});
}

// Descriptors this process has open on files inside `folder`. Sockets are left
// out: how many connections the transfer cache keeps depends on timing.
size_t descriptorsOpenIn(const std::string& folder) {
  const std::string prefix = fs::weakly_canonical(folder).string() + "/";
  size_t count = 0;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator("/proc/self/fd", error)) {
    const fs::path target = fs::read_symlink(entry.path(), error);
    if (!error && target.string().starts_with(prefix)) {
      ++count;
    }
  }
  return count;
}

// A disk that fails the flush must not cost a descriptor per download: the
// promotion feed retries every 25 s for as long as the game runs.
TEST_F(DownloaderTest, AFailedFlushStillClosesTheFile) {
  const std::string path = _temp.file("unit2_ads.png");
  std::ofstream(path) << "old picture";
  Downloader downloader;
  std::optional<Outcome> outcome;
  watch(downloader, outcome);
  std::ifstream held(_temp.file("unit2_ads.png"));  // one descriptor in the folder that must stay counted
  ASSERT_EQ(descriptorsOpenIn(_temp.path()), 1U);
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    outcome.reset();
    test::FailingFsync failing;
    (void)downloader.createDownloadFileTask(_server.url("/data"), path, "unit2_ads.png");
    ASSERT_TRUE(test::drainUntil([&] { return outcome.has_value(); }));
    EXPECT_EQ(failing.getFailures(), 1);
    EXPECT_EQ(outcome->error, DownloadError::WriteFailed);
    EXPECT_NE(outcome->message.find("Input/output error"), std::string::npos) << outcome->message;
  }
  EXPECT_EQ(descriptorsOpenIn(_temp.path()), 1U);
  EXPECT_EQ(readRaw(path), "old picture");
  EXPECT_EQ(namesIn(_temp.path()), (std::vector<std::string>{"unit2_ads.png"}));
}

// The cached feed and unit pictures are replaced the same way: a power cut
// right after the rename must not leave the cache's name on unflushed bytes.
TEST_F(DownloaderTest, AFileIsFlushedBeforeItsNameIsMoved) {
  const std::string path = _temp.file("unit5_ads.png");
  for (const bool replacing : {false, true}) {
    SCOPED_TRACE(replacing ? "over an old picture" : "a new picture");
    if (replacing) {
      std::ofstream(path) << "old picture";
    }
    const test::FileCallLog calls;
    Downloader downloader;
    std::optional<Outcome> outcome;
    watch(downloader, outcome);
    (void)downloader.createDownloadFileTask(_server.url("/data"), path, "unit5_ads.png");
    ASSERT_TRUE(test::drainUntil([&] { return outcome.has_value(); }));
    ASSERT_TRUE(outcome->success);
    EXPECT_EQ(calls.flushedBeforeRenamed(path), "");
    EXPECT_TRUE(readRaw(path) == test::kDataBody);
  }
}

TEST_F(DownloaderTest, AnswersPastTheSizeCapFailAndLeaveTheOldFile) {
  const struct {
    const char* what;
    test::HostileServer::Reply reply;
  } cases[] = {
      {"endless body", test::HostileServer::Reply::EndlessBody},
      {"4 MB of gzip that inflate to 4 GiB", test::HostileServer::Reply::GzipBomb},
      {"a terabyte announced", test::HostileServer::Reply::HugeLength},
  };
  const std::string path = _temp.file("TRVAds.json");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::ofstream(path) << "old feed";
    test::HostileServer server(c.reply);
    Downloader downloader;
    std::optional<Outcome> outcome;
    watch(downloader, outcome);
    // A guard for this machine's disk should the cap not hold.
    FileSizeLimit guard(64 * 1024 * 1024);
    (void)downloader.createDownloadFileTask(server.url("/TRVAds.json"), path, "TRVAds.json");
    ASSERT_TRUE(test::drainUntil([&] { return outcome.has_value(); }));
    EXPECT_EQ(outcome->error, DownloadError::TooLarge) << outcome->message;
    EXPECT_NE(outcome->message.find("larger than 8388608 bytes"), std::string::npos) << outcome->message;
    EXPECT_EQ(readRaw(path), "old feed");
    EXPECT_EQ(namesIn(_temp.path()), std::vector<std::string>{"TRVAds.json"});
  }
}

TEST_F(DownloaderTest, DestroyingTheDownloaderAbandonsItsTransfers) {
  const std::string path = _temp.file("feed.json");
  bool handled = false;
  {
    Downloader downloader;
    downloader.onFileTaskSuccess = [&](const DownloadTask&) { handled = true; };
    downloader.onTaskError = [&](const DownloadTask&, DownloadError, const std::string&) { handled = true; };
    (void)downloader.createDownloadFileTask(_server.url("/slow"), path, "feed.json");
    (void)downloader.createDownloadFileTask(_server.url("/slow"), path + "2", "feed2.json");
    ASSERT_TRUE(_server.waitForSlow(2));
  }
  // The worker lets go of the transfers and removes their temp files.
  EXPECT_TRUE(test::drainUntil([&] { return namesIn(_temp.path()).empty(); }));
  _server.release();
  test::drainUntil([] { return false; }, 200ms);
  EXPECT_FALSE(handled);
  EXPECT_TRUE(namesIn(_temp.path()).empty());
}

TEST_F(DownloaderTest, ACompletionQueuedBeforeDestructionIsDropped) {
  bool handled = false;
  {
    Downloader downloader;
    downloader.onFileTaskSuccess = [&](const DownloadTask&) { handled = true; };
    (void)downloader.createDownloadFileTask(_server.url("/data"), _temp.file("a.bin"), "a");
    ASSERT_TRUE(test::waitForPosted(1));
  }
  MainThreadQueue::shared().drain();
  EXPECT_FALSE(handled);
}

// The promotion feed keeps one downloader per slot and replaces a slot's
// downloader from inside that downloader's own handler.
TEST_F(DownloaderTest, AHandlerMayReplaceItsOwnDownloader) {
  std::unique_ptr<Downloader> slot;
  int successes = 0;
  std::function<void(int)> startNext = [&](int n) {
    slot = std::make_unique<Downloader>();  // destroys the previous one, maybe mid-handler
    slot->onFileTaskSuccess = [&, n](const DownloadTask& task) {
      EXPECT_EQ(task.identifier, "file" + std::to_string(n));
      ++successes;
      if (n < 3) {
        startNext(n + 1);
      }
    };
    (void)slot->createDownloadFileTask(_server.url("/data"), _temp.file("file" + std::to_string(n)),
                                       "file" + std::to_string(n));
  };
  startNext(0);
  ASSERT_TRUE(test::drainUntil([&] { return successes == 4; }));
  slot.reset();
  for (int n = 0; n < 4; ++n) {
    EXPECT_TRUE(readRaw(_temp.file("file" + std::to_string(n))) == test::kDataBody);
  }
}

// A retry timer on its own thread creates and replaces downloaders while the
// main thread runs their handlers.
TEST_F(DownloaderTest, DownloadersMadeOnAnotherThreadWhileTheMainThreadDrains) {
  constexpr int kSlots = 3;
  constexpr int kRounds = 12;
  std::mutex slotsMutex;
  std::unique_ptr<Downloader> slots[kSlots];
  std::atomic<int> successes{0};
  std::atomic<bool> timerDone{false};

  std::thread timer([&] {
    for (int round = 0; round < kRounds; ++round) {
      auto fresh = std::make_unique<Downloader>();
      fresh->onFileTaskSuccess = [&](const DownloadTask&) { ++successes; };
      const std::string url = round % 4 == 3 ? _server.url("/missing") : _server.url("/data");
      (void)fresh->createDownloadFileTask(url, _temp.file("slot" + std::to_string(round % kSlots)),
                                          std::to_string(round));
      std::unique_ptr<Downloader> old;
      {
        std::lock_guard lock(slotsMutex);
        old = std::move(slots[round % kSlots]);
        slots[round % kSlots] = std::move(fresh);
      }
      old.reset();  // destroyed on this thread, possibly with its transfer still open
      std::this_thread::sleep_for(3ms);
    }
    timerDone = true;
  });
  test::drainUntil([&] { return timerDone.load(); });
  timer.join();
  test::drainUntil([&] { return successes.load() >= 1; });
  {
    std::lock_guard lock(slotsMutex);
    for (auto& slot : slots) {
      slot.reset();
    }
  }
  MainThreadQueue::shared().drain();
  EXPECT_GE(successes.load(), 1);
  EXPECT_LE(successes.load(), kRounds);
  // Whatever landed is complete, and no temp file is left once the worker is idle.
  // Abandoned transfers lose their temp files as soon as the worker sees the cancellation.
  EXPECT_TRUE(test::drainUntil([&] {
    const auto names = namesIn(_temp.path());
    return std::none_of(names.begin(), names.end(),
                        [](const std::string& n) { return n.find(".part") != n.npos; });
  }));
  for (const auto& name : namesIn(_temp.path())) {
    EXPECT_EQ(name.rfind("slot", 0), 0u) << name;
    EXPECT_EQ(name.find(".part"), std::string::npos) << name;
    EXPECT_TRUE(readRaw(_temp.file(name)) == test::kDataBody) << name;
  }
}

// Like the promotion feed's slots: a downloader in a static that is only
// destroyed after the network thread has been shut down at exit.
std::unique_ptr<Downloader> g_exitSlot;

// Runs only as the child of the next test: starts a download that will not
// finish and leaves the program while it is in flight.
TEST(DownloaderExit, ChildLeavesWithATransferInFlight) {
  const char* url = std::getenv("PW_TEST_EXIT_URL");
  const char* path = std::getenv("PW_TEST_EXIT_PATH");
  if (!url || !path) {
    GTEST_SKIP() << "runs only as the child of ExitWithATransferInFlightIsClean";
  }
  g_exitSlot = std::make_unique<Downloader>();
  g_exitSlot->onTaskError = [](const DownloadTask&, DownloadError, const std::string&) { std::_Exit(3); };
  (void)g_exitSlot->createDownloadFileTask(url, path, "exit");
  const auto end = std::chrono::steady_clock::now() + 5s;
  while (!std::filesystem::exists(std::filesystem::path(path).parent_path()) &&
         std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(2ms);
  }
  std::this_thread::sleep_for(50ms);  // the request reaches the server
  std::exit(0);
}

TEST_F(DownloaderTest, ExitWithATransferInFlightIsClean) {
  const std::string folder = _temp.file("internal");
  const std::string url = _server.url("/slow");
  const std::string path = folder + "/TRVAds.json";
  setenv("PW_TEST_EXIT_URL", url.c_str(), 1);
  setenv("PW_TEST_EXIT_PATH", path.c_str(), 1);
  std::string program = fs::read_symlink("/proc/self/exe").string();
  std::string filter = "--gtest_filter=DownloaderExit.ChildLeavesWithATransferInFlight";
  char* argv[] = {program.data(), filter.data(), nullptr};
  pid_t child = 0;
  const int spawned = posix_spawn(&child, program.c_str(), nullptr, nullptr, argv, environ);
  unsetenv("PW_TEST_EXIT_URL");
  unsetenv("PW_TEST_EXIT_PATH");
  ASSERT_EQ(spawned, 0);
  ASSERT_TRUE(_server.waitForSlow(1));
  // The child must leave on its own, without waiting for the held answer.
  int status = 0;
  const auto end = std::chrono::steady_clock::now() + 4s;
  pid_t done = 0;
  while ((done = waitpid(child, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(5ms);
  }
  if (done == 0) {
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
    FAIL() << "the child hung at exit";
  }
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_TRUE(namesIn(folder).empty()) << "the temp file of the abandoned transfer is removed";
}

}  // namespace
}  // namespace pw
