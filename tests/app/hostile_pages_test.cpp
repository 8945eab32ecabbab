// The real game in a window (SDL's dummy video driver, frames paced in real
// time) opens the store against a loopback server that answers as a hostile
// or broken maker's server would. Every run must end on its own with status
// 0, stay under 400 MB resident, never leave 100 ms between two frames of the
// store screen (the game's own bench measures it), and no request may reach
// the port that stands for another host.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/html_pages.hpp"
#include "support/text_file.hpp"

namespace {

namespace fs = std::filesystem;

constexpr const char* kPackage = "com.tirvostudio.kavrolin";
// The menu comes at about 10 s; the store button has grown in by 15 s. The
// run then shows the store for 7 s and quits itself.
constexpr const char* kScript = "15.0 tap 1291 175\n";
constexpr const char* kQuitAfter = "22";

using kavrolin::test::quoted;
using kavrolin::test::readFile;

// A server on 127.0.0.1 that counts what it is asked, by path.
class CountingServer {
 public:
  CountingServer() {
    // Noted as each request comes, before it is answered (or held).
    _server.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response&) {
      std::lock_guard lock(_mutex);
      _requests.push_back(req.path);
      return httplib::Server::HandlerResponse::Unhandled;
    });
    _server.set_keep_alive_max_count(1);
  }
  ~CountingServer() {
    {
      std::lock_guard lock(_mutex);
      _stopping = true;
      _changed.notify_all();
    }
    _server.stop();
    if (_thread.joinable()) {
      _thread.join();
    }
  }
  void start() {
    _port = _server.bind_to_any_port("127.0.0.1");
    _thread = std::thread([this] { _server.listen_after_bind(); });
    while (_port > 0 && !_server.is_running()) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  httplib::Server& server() { return _server; }
  [[nodiscard]] int port() const { return _port; }
  [[nodiscard]] std::vector<std::string> requests() {
    std::lock_guard lock(_mutex);
    return _requests;
  }
  // Holds a request until the server stops (a server that never answers).
  void hold() {
    std::unique_lock lock(_mutex);
    _changed.wait(lock, [this] { return _stopping; });
  }

 private:
  httplib::Server _server;
  int _port = 0;
  std::thread _thread;
  std::mutex _mutex;
  std::condition_variable _changed;
  bool _stopping = false;
  std::vector<std::string> _requests;
};

struct Row {
  std::string name;
  std::string storeServer;  // empty: offline
  std::string expectInLog;  // what the game says it did with the page
  bool expectBrowser = false;
  int expectFailure = 1;  // the failure message shows (1), does not (0), either (-1)
  std::string script = kScript;
  double termAfter = 0;  // seconds after the store opens to send SIGTERM (0: the run quits itself)
};

struct Outcome {
  int status = -1;
  double seconds = 0;
  double afterSignal = -1;  // seconds from SIGTERM to the end
  std::string out;
  std::string err;
  std::vector<std::string> opened;
};

// storeAsked tells when the game has asked the maker's server for the store page.
Outcome runStore(const Row& row, const fs::path& folder, const std::function<bool()>& storeAsked) {
  fs::remove_all(folder);
  fs::create_directories(folder / "data");
  {
    std::ofstream script(folder / "store.play");
    script << row.script;
  }
  const fs::path opened = folder / "opened.txt";
  const fs::path opener = folder / "opener.sh";
  {
    // Through a descriptor closed at exec: the games other rows start meanwhile would otherwise
    // inherit it, and while any of them holds the script open for writing, running it fails
    // ("Text file busy").
    const std::string text = "#!/bin/sh\nprintf '%s\\n' \"$1\" >> " + quoted(opened.string()) + "\n";
    const int fd = ::open(opener.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0755);
    EXPECT_GE(fd, 0) << opener;
    if (fd >= 0) {
      EXPECT_EQ(::write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
      ::close(fd);
    }
  }
  ::chmod(opener.c_str(), 0755);
  std::string command =
      "exec env -u KAVROLIN_CONTENT_SERVER -u KAVROLIN_PROMO_SERVER -u KAVROLIN_MORE_APPS_SERVER";
  command += row.storeServer.empty() ? " -u KAVROLIN_STORE_SERVER"
                                     : " KAVROLIN_STORE_SERVER=" + quoted(row.storeServer);
  // Under AddressSanitizer freed memory is held back for a while (256 MB by
  // default), which is no memory the game keeps: a small quarantine lets the
  // figure stand for the game's own.
  command += " ASAN_OPTIONS=quarantine_size_mb=8 SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy";
  command += " XDG_DATA_HOME=" + quoted((folder / "data").string());
  command += " PW_URL_OPENER=" + quoted(opener.string()) + " KAVROLIN_MAKER_DOMAIN=localhost ";
  command += quoted(KAVROLIN_EXECUTABLE) + " --bench --renderer software --size 1366x768 --play " +
             quoted((folder / "store.play").string()) + " --quit-after " +
             (row.termAfter > 0 ? "60" : kQuitAfter);
  command += " >" + quoted((folder / "out.txt").string()) + " 2>" + quoted((folder / "err.txt").string());
  Outcome outcome;
  const auto started = std::chrono::steady_clock::now();
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  // The game's own end is waited for; SIGTERM comes a moment after the store
  // has opened, and a game that does not end in 90 s is killed (and fails).
  const auto since = [&] { return std::chrono::steady_clock::now() - started; };
  int raw = 0;
  bool storeSeen = false;
  std::chrono::steady_clock::time_point signalled{};
  while (true) {
    const pid_t done = ::waitpid(pid, &raw, WNOHANG);
    if (done == pid) {
      break;
    }
    if (since() > std::chrono::seconds(90)) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &raw, 0);
      break;
    }
    if (row.termAfter > 0 && signalled == std::chrono::steady_clock::time_point{}) {
      if (!storeSeen && storeAsked()) {
        storeSeen = true;
        std::this_thread::sleep_for(std::chrono::duration<double>(row.termAfter));
        ::kill(pid, SIGTERM);
        signalled = std::chrono::steady_clock::now();
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  outcome.seconds = std::chrono::duration<double>(since()).count();
  if (signalled != std::chrono::steady_clock::time_point{}) {
    outcome.afterSignal = std::chrono::duration<double>(std::chrono::steady_clock::now() - signalled).count();
  }
  outcome.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  outcome.out = readFile(folder / "out.txt");
  outcome.err = readFile(folder / "err.txt");
  std::ifstream in(opened);
  for (std::string line; std::getline(in, line);) {
    outcome.opened.push_back(line);
  }
  return outcome;
}

// The bench's row of a screen: its cells after the name (frames, update, its
// max, draw, its max, calls, quads, redrawn %, gap ms, then any later columns).
std::vector<double> benchRow(const std::string& out, const std::string& screen) {
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream cells(line);
    std::string name;
    cells >> name;
    if (name != screen) {
      continue;
    }
    std::vector<double> values;
    for (double v = 0; cells >> v;) {
      values.push_back(v);
    }
    return values;
  }
  return {};
}

double peakMegabytes(const std::string& out) {
  const size_t at = out.find("peak RSS ");
  return at == std::string::npos ? -1.0 : std::strtod(out.c_str() + at + 9, nullptr);
}

TEST(HostilePages, TheGameGoesOnEndsOnItsOwnAndNeverReachesAnotherHost) {
  CountingServer other;  // stands for any host that is not the maker's
  other.server().Get(R"(/.*)", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("<html><body>another host's page</body></html>", "text/html");
  });
  other.start();
  const std::string otherRoot = "http://127.0.0.1:" + std::to_string(other.port()) + "/";

  CountingServer maker;
  const std::string store = std::string("/") + kPackage + "/android";
  const auto page = [&](const std::string& folder, std::string body, std::string type = "text/html") {
    maker.server().Get("/" + folder + store,
                       [body = std::move(body), type = std::move(type)](
                           const httplib::Request&, httplib::Response& res) { res.set_content(body, type); });
  };
  page("tables", kavrolin::test::nestedPage(20, "<table><tr><td>", "</td></tr></table>"));
  page("tables24", kavrolin::test::nestedPage(24, "<table><tr><td>", "</td></tr></table>"));
  page("elements50k", kavrolin::test::repeatedPage(50'000, "<div></div>"));
  page("elements10k", kavrolin::test::repeatedPage(10'000, "<div></div>"));
  page("plain", "<html><body>text</body></html>", "text/plain");
  page("png", "<html><body>text</body></html>", "image/png");
  maker.server().Get("/redirect" + store, [&](const httplib::Request&, httplib::Response& res) {
    res.set_redirect(otherRoot + "page.html", 302);
  });
  maker.server().Get("/missing" + store, [](const httplib::Request&, httplib::Response& res) {
    res.status = 404;
    res.set_content("<p>not here</p>", "text/html");
  });
  maker.server().Get("/silent" + store, [&](const httplib::Request&, httplib::Response& res) {
    maker.hold();
    res.set_content("late", "text/html");
  });
  maker.start();
  const std::string makerRoot = "http://localhost:" + std::to_string(maker.port()) + "/";
  const std::string makerPort = std::to_string(maker.port());

  const std::string failed = "message box \"Could not connect to server.";
  const std::vector<Row> rows = {
      {"nested tables", makerRoot + "tables/", "costs more to lay out than a page may"},
      {"50,000 elements", makerRoot + "elements50k/", "has more than 60000 elements (or 20000 tags)"},
      {"10,000 elements", makerRoot + "elements10k/", "analytics screen: SceneTokoTirvo", false, 0},
      {"backslash store link",
       "http://localhost:" + makerPort + "\\@127.0.0.1:" + std::to_string(other.port()) + "/",
       "analytics screen: SceneTokoTirvo", true, 0},
      {"302 to another host", makerRoot + "redirect/", "analytics screen: SceneTokoTirvo", true, 1},
      {"no answer", makerRoot + "silent/", "analytics screen: SceneTokoTirvo", false, 0},
      {"offline", "", failed},
      {"failed page", makerRoot + "missing/", failed},
      {"text/plain page", makerRoot + "plain/", "is not a page (text/plain)"},
      {"image/png page", makerRoot + "png/", "is not a page (image/png)"},
      // The game answers while a page is on its way: SIGTERM ends it at once, back leaves the store.
      {"SIGTERM, no answer", makerRoot + "silent/", "analytics screen: SceneTokoTirvo", false, 0, kScript,
       2.0},
      {"SIGTERM, tables", makerRoot + "tables24/", "analytics screen: SceneTokoTirvo", false, -1, kScript,
       0.2},
      {"back, tables", makerRoot + "tables24/", "analytics screen: SceneMenu", false, -1,
       std::string(kScript) + "15.3 back\n"},
  };
  const char* base = std::getenv("XDG_DATA_HOME");
  const fs::path root = fs::path(base != nullptr ? base : "/tmp") / "hostile-pages";
  // A few games at a time: each is paced in real time, and a machine crowded
  // with them would show its own stalls, not the game's.
  constexpr size_t kAtOnce = 4;
  std::vector<Outcome> outcomes(rows.size());
  const auto launch = [&](size_t i) {
    // The store page of the row's folder, asked for by this run (runs at once ask for different folders).
    const std::string folder =
        rows[i].storeServer.empty()
            ? std::string()
            : rows[i].storeServer.substr(rows[i].storeServer.rfind('/', rows[i].storeServer.size() - 2));
    const std::string path = folder + store.substr(1);
    const auto countAsked = [&maker, path] {
      const std::vector<std::string> seen = maker.requests();
      return std::count(seen.begin(), seen.end(), path);
    };
    // Asked since this run began (an earlier run may have asked for the same page).
    const auto before = countAsked();
    const auto asked = [countAsked, before, folder] { return !folder.empty() && countAsked() > before; };
    return std::thread([&, i, asked] { outcomes[i] = runStore(rows[i], root / std::to_string(i), asked); });
  };
  for (size_t first = 0; first < rows.size(); first += kAtOnce) {
    std::vector<std::thread> runs;
    for (size_t i = first; i < std::min(rows.size(), first + kAtOnce); ++i) {
      runs.push_back(launch(i));
    }
    for (std::thread& run : runs) {
      run.join();
    }
  }
  // A stall of the game's own comes back every time; one of a crowded
  // machine (other programs, other tests) seldom twice. A row whose store
  // went 100 ms without a frame runs once more, alone, and that run counts.
  for (size_t i = 0; i < rows.size(); ++i) {
    const std::vector<double> cells = benchRow(outcomes[i].out, "SceneTokoTirvo");
    if (cells.size() >= 9 && cells[8] >= 100.0) {
      std::printf("%-22s longest gap %.1f ms: run again alone\n", rows[i].name.c_str(), cells[8]);
      launch(i).join();
    }
  }

  for (size_t i = 0; i < rows.size(); ++i) {
    const Row& row = rows[i];
    const Outcome& o = outcomes[i];
    EXPECT_EQ(o.status, 0) << row.name << "\n" << o.err.substr(o.err.size() > 3000 ? o.err.size() - 3000 : 0);
    EXPECT_LT(o.seconds, 60.0) << row.name;
    if (row.termAfter > 0) {
      EXPECT_GE(o.afterSignal, 0.0) << row.name << ": the store never opened";
      EXPECT_LT(o.afterSignal, 2.0) << row.name << ": SIGTERM to the end";
    }
    const std::vector<double> cells = benchRow(o.out, "SceneTokoTirvo");
    ASSERT_GE(cells.size(), 9u) << row.name << " never showed the store:\n" << o.out;
    if (row.termAfter == 0 && row.script == kScript) {
      EXPECT_GT(cells[0], 200) << row.name << ": frames on the store screen";
    }
    const double gapMs = cells[8];
    EXPECT_LT(gapMs, 100.0) << row.name << ": the longest time between two frames of the store";
    const double peak = peakMegabytes(o.out);
    EXPECT_GT(peak, 0.0) << row.name;
    EXPECT_LT(peak, 400.0) << row.name << ": peak resident memory";
    EXPECT_NE(o.err.find(row.expectInLog), std::string::npos) << row.name;
    if (row.expectFailure >= 0) {
      EXPECT_EQ(o.err.find(failed) != std::string::npos, row.expectFailure == 1) << row.name;
    }
    if (row.script != kScript) {
      // Back from the store: the menu is built a second time.
      EXPECT_NE(o.err.find(row.expectInLog), o.err.rfind(row.expectInLog)) << row.name;
    }
    if (row.expectBrowser) {
      ASSERT_EQ(o.opened.size(), 1u) << row.name;
      EXPECT_NE(o.opened[0].find("127.0.0.1:" + std::to_string(other.port())), std::string::npos) << row.name;
    } else {
      EXPECT_TRUE(o.opened.empty()) << row.name;
    }
    std::printf("%-22s exit %d in %.1f s%s, store frames %.0f, longest gap %.1f ms, peak RSS %.1f MB\n",
                row.name.c_str(), o.status, o.seconds,
                o.afterSignal >= 0
                    ? (" (" + std::to_string(o.afterSignal).substr(0, 4) + " s after SIGTERM)").c_str()
                    : "",
                cells[0], gapMs, peak);
  }
  EXPECT_TRUE(other.requests().empty()) << "another host was asked for " << other.requests().front();
}

}  // namespace
