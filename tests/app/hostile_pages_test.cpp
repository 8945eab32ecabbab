// The real game in a window (SDL's dummy video driver, frames paced in real
// time) opens the store against a loopback server that answers as a hostile
// or broken maker's server would. Every run must end on its own with status
// 0, stay under 400 MB resident, never leave 100 ms between two frames of the
// store screen (the game's own bench measures it), and no request may reach
// the port that stands for another host.

#include <gtest/gtest.h>
#include <httplib.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr const char* kPackage = "com.tirvostudio.kavrolin";
// The menu comes at about 10 s; the store button has grown in by 15 s. The
// run then shows the store for 7 s and quits itself.
constexpr const char* kScript = "15.0 tap 1291 175\n";
constexpr const char* kQuitAfter = "22";

std::string readFile(const fs::path& path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string quoted(const std::string& text) { return "'" + text + "'"; }

std::string nested(int levels, const std::string& open, const std::string& close) {
  std::string html = "<html><body>";
  for (int i = 0; i < levels; ++i) {
    html += open;
  }
  html += "x";
  for (int i = 0; i < levels; ++i) {
    html += close;
  }
  return html + "</body></html>";
}

std::string repeated(int count, const std::string& element) {
  std::string html = "<html><body>";
  for (int i = 0; i < count; ++i) {
    html += element;
  }
  return html + "</body></html>";
}

// A server on 127.0.0.1 that counts what it is asked, by path.
class CountingServer {
 public:
  CountingServer() {
    _server.set_logger([this](const httplib::Request& req, const httplib::Response&) {
      std::lock_guard lock(_mutex);
      _requests.push_back(req.path);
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
  bool expectFailure = true;  // the failure message shows
};

struct Outcome {
  int status = -1;
  double seconds = 0;
  std::string out;
  std::string err;
  std::vector<std::string> opened;
};

Outcome runStore(const Row& row, const fs::path& folder) {
  fs::remove_all(folder);
  fs::create_directories(folder / "data");
  {
    std::ofstream script(folder / "store.play");
    script << kScript;
  }
  const fs::path opened = folder / "opened.txt";
  const fs::path opener = folder / "opener.sh";
  {
    std::ofstream out(opener);
    out << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> " << quoted(opened.string()) << "\n";
  }
  ::chmod(opener.c_str(), 0755);
  std::string command =
      "env -u KAVROLIN_CONTENT_SERVER -u KAVROLIN_PROMO_SERVER -u KAVROLIN_MORE_APPS_SERVER";
  command += row.storeServer.empty() ? " -u KAVROLIN_STORE_SERVER"
                                     : " KAVROLIN_STORE_SERVER=" + quoted(row.storeServer);
  command +=
      " SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy XDG_DATA_HOME=" + quoted((folder / "data").string());
  command += " PW_URL_OPENER=" + quoted(opener.string()) + " KAVROLIN_MAKER_DOMAIN=localhost";
  command += " timeout 90 " + quoted(KAVROLIN_EXECUTABLE) +
             " --bench --renderer software --size 1366x768 --play " +
             quoted((folder / "store.play").string()) + " --quit-after " + kQuitAfter;
  command += " >" + quoted((folder / "out.txt").string()) + " 2>" + quoted((folder / "err.txt").string());
  Outcome outcome;
  const auto started = std::chrono::steady_clock::now();
  const int raw = std::system(command.c_str());
  outcome.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  outcome.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  outcome.out = readFile(folder / "out.txt");
  outcome.err = readFile(folder / "err.txt");
  std::ifstream in(opened);
  for (std::string line; std::getline(in, line);) {
    outcome.opened.push_back(line);
  }
  return outcome;
}

// The bench's row of a screen: its cells after the name.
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
  page("tables", nested(20, "<table><tr><td>", "</td></tr></table>"));
  page("elements50k", repeated(50'000, "<div>x</div>"));
  page("elements10k", repeated(10'000, "<span>x</span>"));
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
      {"50,000 elements", makerRoot + "elements50k/", "has more than 60000 elements"},
      {"10,000 elements", makerRoot + "elements10k/", "analytics screen: SceneTokoTirvo", false, false},
      {"backslash store link",
       "http://localhost:" + makerPort + "\\@127.0.0.1:" + std::to_string(other.port()) + "/",
       "analytics screen: SceneTokoTirvo", true, false},
      {"302 to another host", makerRoot + "redirect/", "analytics screen: SceneTokoTirvo", true, true},
      {"no answer", makerRoot + "silent/", "analytics screen: SceneTokoTirvo", false, false},
      {"offline", "", failed},
      {"failed page", makerRoot + "missing/", failed},
      {"text/plain page", makerRoot + "plain/", "is not a page (text/plain)"},
      {"image/png page", makerRoot + "png/", "is not a page (image/png)"},
  };
  const char* base = std::getenv("XDG_DATA_HOME");
  const fs::path root = fs::path(base != nullptr ? base : "/tmp") / "hostile-pages";
  std::vector<Outcome> outcomes(rows.size());
  std::vector<std::thread> runs;
  for (size_t i = 0; i < rows.size(); ++i) {
    runs.emplace_back([&, i] { outcomes[i] = runStore(rows[i], root / std::to_string(i)); });
  }
  for (std::thread& run : runs) {
    run.join();
  }

  for (size_t i = 0; i < rows.size(); ++i) {
    const Row& row = rows[i];
    const Outcome& o = outcomes[i];
    EXPECT_EQ(o.status, 0) << row.name << "\n" << o.err.substr(o.err.size() > 3000 ? o.err.size() - 3000 : 0);
    EXPECT_LT(o.seconds, 60.0) << row.name;
    const std::vector<double> cells = benchRow(o.out, "SceneTokoTirvo");
    ASSERT_EQ(cells.size(), 9u) << row.name << " never showed the store:\n" << o.out;
    EXPECT_GT(cells[0], 200) << row.name << ": frames on the store screen";
    const double gapMs = cells[8];
    EXPECT_LT(gapMs, 100.0) << row.name << ": the longest time between two frames of the store";
    const double peak = peakMegabytes(o.out);
    EXPECT_GT(peak, 0.0) << row.name;
    EXPECT_LT(peak, 400.0) << row.name << ": peak resident memory";
    EXPECT_NE(o.err.find(row.expectInLog), std::string::npos) << row.name;
    EXPECT_EQ(o.err.find(failed) != std::string::npos, row.expectFailure) << row.name;
    if (row.expectBrowser) {
      ASSERT_EQ(o.opened.size(), 1u) << row.name;
      EXPECT_NE(o.opened[0].find("127.0.0.1:" + std::to_string(other.port())), std::string::npos) << row.name;
    } else {
      EXPECT_TRUE(o.opened.empty()) << row.name;
    }
    std::printf("%-22s exit %d in %.1f s, store frames %.0f, longest gap %.1f ms, peak RSS %.1f MB\n",
                row.name.c_str(), o.status, o.seconds, cells[0], gapMs, peak);
  }
  EXPECT_TRUE(other.requests().empty()) << "another host was asked for " << other.requests().front();
}

}  // namespace
