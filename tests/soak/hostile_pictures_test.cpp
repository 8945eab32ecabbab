// The real game against a promotion server that sends hostile pictures: huge
// declared sizes, a GIF whose one frame is 30000 x 30000, error pages, cut and
// five-byte files, and a page of 48 pictures of 4096 x 4096. The game runs in
// a window of SDL's dummy driver at its own pace; the pictures are held back
// until the menu is up, so they arrive and are decoded while it draws. What
// must hold: the game ends on its own with status 0, its resident memory
// stays under 400 MB, no two frames are more than 100 ms apart, and only pictures that
// decode send their view pings.

#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <zlib.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/spawn_logged.hpp"
#include "support/text_file.hpp"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A PNG of one colour, compressed row by row (an 8192 x 8192 one is about 270 KB).
std::string solidPng(uint32_t width, uint32_t height) {
  std::string out("\x89PNG\r\n\x1a\n", 8);
  const auto chunk = [&out](const char* type, const std::string& data) {
    std::string body(type, 4);
    body += data;
    for (int shift : {24, 16, 8, 0}) {
      out += static_cast<char>((data.size() >> shift) & 0xFF);
    }
    out += body;
    const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()));
    for (int shift : {24, 16, 8, 0}) {
      out += static_cast<char>((crc >> shift) & 0xFF);
    }
  };
  std::string header;
  for (uint32_t v : {width, height}) {
    for (int shift : {24, 16, 8, 0}) {
      header += static_cast<char>((v >> shift) & 0xFF);
    }
  }
  header += std::string("\x08\x02\x00\x00\x00", 5);  // 8-bit RGB
  chunk("IHDR", header);
  z_stream z{};
  deflateInit(&z, 9);
  std::string row(1 + size_t{width} * 3, '\0');
  for (size_t i = 1; i < row.size(); i += 3) {
    row[i] = '\x30';
    row[i + 1] = '\x90';
    row[i + 2] = '\x60';
  }
  std::string compressed;
  std::vector<char> buffer(1 << 16);
  for (uint32_t y = 0; y <= height; ++y) {
    const bool last = y == height;
    z.next_in = reinterpret_cast<Bytef*>(last ? nullptr : row.data());
    z.avail_in = last ? 0 : static_cast<uInt>(row.size());
    do {
      z.next_out = reinterpret_cast<Bytef*>(buffer.data());
      z.avail_out = static_cast<uInt>(buffer.size());
      deflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
      compressed.append(buffer.data(), buffer.size() - z.avail_out);
    } while (z.avail_out == 0);
  }
  deflateEnd(&z);
  chunk("IDAT", compressed);
  chunk("IEND", "");
  return out;
}

// 35 bytes: a 100 x 100 screen and one frame of 30000 x 30000.
std::string hugeFrameGif() {
  const unsigned char bytes[] = {'G', 'I',  'F',  '8',  '9',  'a',  100,  0,    100,  0,    0,   0,
                                 0,   0x2C, 0,    0,    0,    0,    0x30, 0x75, 0x30, 0x75, 0,   2,
                                 8,   0x84, 0x8F, 0xA9, 0xCB, 0xED, 0x0F, 0xA3, 0x9C, 0,    0x3B};
  return std::string(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

// The maker's servers on one loopback port: the feed, the unit pictures (held
// back until holdUntil), the view pings, the more-apps page and its pictures.
class HostileServer {
 public:
  HostileServer(std::map<int, std::string> units, std::string page,
                std::chrono::steady_clock::time_point holdUntil)
      : _units(std::move(units)), _page(std::move(page)), _holdUntil(holdUntil) {
    _server.Get(R"(/cross/v1/ads_request/.*)", [this](const httplib::Request&, httplib::Response& response) {
      std::string feed = R"({"title_id":"t","ads":[)";
      bool first = true;
      for (const auto& [id, bytes] : _units) {
        feed += std::string(first ? "" : ",") + R"({"id_unit":)" + std::to_string(id) + R"(,"name_unit":")" +
                (id >= 5 ? "exit" : "icon") + std::to_string(id) + R"(","url_image":")" + address() +
                "pictures/" + std::to_string(id) + R"("})";
        first = false;
      }
      response.set_content(feed + "]}", "application/json");
    });
    _server.Get(R"(/pictures/(\d+))", [this](const httplib::Request& request, httplib::Response& response) {
      std::this_thread::sleep_until(_holdUntil);
      const auto found = _units.find(std::stoi(request.matches[1]));
      if (found == _units.end()) {
        response.status = 404;
        return;
      }
      response.set_content(found->second, "image/png");
    });
    _server.Get(R"(/cross/v1/ads_view/(\d+)/.*)",
                [this](const httplib::Request& request, httplib::Response& response) {
                  std::lock_guard lock(_mutex);
                  ++_views[std::stoi(request.matches[1])];
                  response.set_content("ok", "text/plain");
                });
    _server.Get("/brand/quorvi", [this](const httplib::Request&, httplib::Response& response) {
      response.set_content(_page, "text/html");
    });
    _server.Get(R"(/pics/big\.png)", [this](const httplib::Request&, httplib::Response& response) {
      ++_pagePictures;
      response.set_content(_bigPicture, "image/png");
    });
    _server.Get(R"(/pics/frame\.gif)", [this](const httplib::Request&, httplib::Response& response) {
      ++_pagePictures;
      response.set_content(hugeFrameGif(), "image/gif");
    });
    _port = _server.bind_to_any_port("127.0.0.1");
    _thread = std::thread([this] { _server.listen_after_bind(); });
  }
  ~HostileServer() {
    _server.stop();
    _thread.join();
  }
  HostileServer(const HostileServer&) = delete;
  HostileServer& operator=(const HostileServer&) = delete;

  [[nodiscard]] std::string address() const { return "http://127.0.0.1:" + std::to_string(_port) + "/"; }
  [[nodiscard]] std::map<int, int> views() const {
    std::lock_guard lock(_mutex);
    return _views;
  }
  [[nodiscard]] int pagePictures() const { return _pagePictures; }
  void setBigPicture(std::string bytes) { _bigPicture = std::move(bytes); }

 private:
  httplib::Server _server;
  std::map<int, std::string> _units;
  std::string _page;
  std::string _bigPicture;
  std::chrono::steady_clock::time_point _holdUntil;
  int _port = 0;
  std::thread _thread;
  mutable std::mutex _mutex;
  std::map<int, int> _views;
  std::atomic<int> _pagePictures{0};
};

struct GameRun {
  bool exited = false;
  int status = -1;
  long maxResidentKb = 0;
  double worstFrameMs = 0;  // the longest gap between two frames of any screen after the splash
  std::string log;
};

// The game in a dummy-driver window, at its own pace, until it quits after quitAfter seconds.
GameRun runGame(const std::string& home, const std::vector<std::string>& env, const std::string& play,
                int quitAfter) {
  const std::string script = home + "/play.txt";
  std::ofstream(script) << play;
  const std::string logPath = home + "/game.log";
  std::vector<std::string> envStore;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry = *e;
    if (entry.rfind("KAVROLIN_", 0) != 0 && entry.rfind("XDG_DATA_HOME=", 0) != 0 &&
        entry.rfind("SDL_VIDEODRIVER=", 0) != 0 && entry.rfind("SDL_AUDIODRIVER=", 0) != 0 &&
        entry.rfind("ASAN_OPTIONS=", 0) != 0) {
      envStore.push_back(entry);
    }
  }
  envStore.push_back("XDG_DATA_HOME=" + home);
  envStore.push_back("SDL_VIDEODRIVER=dummy");
  envStore.push_back("SDL_AUDIODRIVER=dummy");
  envStore.push_back("KAVROLIN_RENDERER=software");
  // AddressSanitizer keeps freed memory aside (256 MB by default) before reusing
  // it; that is the instrument's memory, not the game's.
  envStore.push_back("ASAN_OPTIONS=quarantine_size_mb=16");
  envStore.insert(envStore.end(), env.begin(), env.end());
  // Another build of the game may stand in (KAVROLIN_HOSTILE_EXECUTABLE), to compare builds and versions.
  const char* other = std::getenv("KAVROLIN_HOSTILE_EXECUTABLE");
  std::vector<std::string> args{other != nullptr ? other : KAVROLIN_EXECUTABLE,
                                "--quit-after",
                                std::to_string(quitAfter),
                                "--bench",
                                "--play",
                                script};
  const pid_t pid = kavrolin::test::spawnLogged(std::move(args), std::move(envStore), logPath);
  GameRun run;
  if (pid == -1) {
    return run;
  }
  // Ended on its own, or killed well after its time.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(quitAfter + 60);
  int raw = 0;
  rusage usage{};
  while (wait4(pid, &raw, WNOHANG, &usage) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      (void)wait4(pid, &raw, 0, &usage);
      break;
    }
    std::this_thread::sleep_for(20ms);
  }
  run.exited = WIFEXITED(raw);
  run.status = run.exited ? WEXITSTATUS(raw) : WTERMSIG(raw);
  run.maxResidentKb = usage.ru_maxrss;
  run.log = kavrolin::test::readFile(logPath);
  // The bench table: screen, frames, update mean and max, drawing mean and
  // max, calls, quads, redrawn %, the longest gap between two frames (ms), then
  // any later columns. A build whose table has no gap column counts the
  // largest update plus the largest drawing instead.
  std::istringstream lines(run.log);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream fields(line);
    std::string screen;
    fields >> screen;
    if (line.rfind("Scene", 0) != 0 || screen == "SceneSplash") {
      continue;  // the splash reads the texture packs in its frames, pictures or none
    }
    std::vector<double> cells;
    for (double cell = 0; cells.size() < 9 && fields >> cell;) {
      cells.push_back(cell);
    }
    if (cells.size() < 5) {
      continue;
    }
    const double gap = cells.size() >= 9 ? cells[8] : cells[2] + cells[4];
    run.worstFrameMs = std::max(run.worstFrameMs, gap);
  }
  return run;
}

struct Row {
  const char* name;
  std::map<int, std::string> units;  // unit id: picture bytes (5 is the Indonesian exit unit)
  std::map<int, int> views;          // the view pings that may come (at least one for each id here)
  bool heldUntilMenu = true;         // false: the pictures come at once, before the menu is built
};

class HostilePictures : public testing::TestWithParam<Row> {};

// The menu comes about 10.4 s after the start; the pictures at 11 s (or at once). At 14 s
// the back key asks for the exit unit (its view ping when it decoded), at 16 s
// it closes the panel or leaves the exit question, and the game ends at 20 s.
TEST_P(HostilePictures, TheGameEndsOnItsOwnWithinItsMemoryAndFramesAndPingsOnlyDecodedPictures) {
  const Row& row = GetParam();
  const std::string home =
      (fs::path(KAVROLIN_TEST_DATA_HOME) / (std::string("hostile-") + row.name)).string();
  fs::remove_all(home);
  fs::create_directories(home);
  HostileServer server(row.units, "", std::chrono::steady_clock::now() + (row.heldUntilMenu ? 11s : 0s));
  const GameRun run = runGame(home, {"KAVROLIN_PROMO_SERVER=" + server.address()}, "14 back\n16 back\n", 20);
  EXPECT_TRUE(run.exited) << run.log;
  EXPECT_EQ(run.status, 0) << run.log;
  EXPECT_LT(run.maxResidentKb, 400 * 1024);
  EXPECT_GT(run.worstFrameMs, 0.0) << run.log;
  EXPECT_LT(run.worstFrameMs, 100.0) << run.log;
  const std::map<int, int> views = server.views();
  for (const auto& [id, count] : views) {
    EXPECT_TRUE(row.views.contains(id)) << "a view ping for unit " << id << ", whose picture does not decode";
  }
  for (const auto& [id, count] : row.views) {
    EXPECT_TRUE(views.contains(id)) << "no view ping for unit " << id << ", whose picture decodes";
  }
  std::cout << row.name << ": peak RSS " << run.maxResidentKb / 1024 << " MB, longest frame gap "
            << run.worstFrameMs << " ms, views";
  for (const auto& [id, count] : views) {
    std::cout << " " << id << "x" << count;
  }
  std::cout << "\n";
}

std::string cut(const std::string& bytes) { return bytes.substr(0, bytes.size() / 2); }

INSTANTIATE_TEST_SUITE_P(Rows, HostilePictures,
                         testing::Values(
                             // As the issue met them: on disk before the menu is built, so the menu shows
                             // them (a crash in SDL's blit).
                             Row{"ThreeIconsOf8192BeforeTheMenu",
                                 {{1, solidPng(8192, 8192)},
                                  {2, solidPng(8192, 8192)},
                                  {3, solidPng(8192, 8192)},
                                  {5, solidPng(600, 320)}},
                                 {{5, 1}},
                                 false},
                             Row{"ThreeIconsOf8192",
                                 {{1, solidPng(8192, 8192)},
                                  {2, solidPng(8192, 8192)},
                                  {3, solidPng(8192, 8192)},
                                  {5, solidPng(600, 320)}},
                                 {{5, 1}}},
                             Row{"GifWithAHugeFrame", {{1, hugeFrameGif()}, {5, hugeFrameGif()}}, {}},
                             Row{"HtmlCutAndFiveBytes",
                                 {{1, "<html><body>Not Found</body></html>"},
                                  {2, cut(solidPng(300, 300))},
                                  {3, "\x89PNG\r"},
                                  {5, "<html>502</html>"}},
                                 {}},
                             Row{"LargeButAllowedPicturesAreFitted",
                                 {{1, solidPng(3000, 3000)}, {5, solidPng(4000, 2000)}},
                                 {{5, 1}}}),
                         [](const auto& param) { return std::string(param.param.name); });

// The more-apps page with 48 pictures of 4096 x 4096 and the 35-byte GIF: one
// fits the page's budget and is decoded off the main thread, the others are
// refused from their headers; the page keeps drawing and the game ends.
TEST(HostilePagePictures, APageOfHugePicturesKeepsTheGameDrawingWithinItsMemory) {
  const std::string home = (fs::path(KAVROLIN_TEST_DATA_HOME) / "hostile-page").string();
  fs::remove_all(home);
  fs::create_directories(home);
  std::string page = "<html><body><h1>More apps</h1><img src=\"/pics/frame.gif\">";
  for (int i = 0; i < 48; ++i) {
    page += "<img src=\"/pics/big.png?n=" + std::to_string(i) + "\" width=\"64\" height=\"64\">";
  }
  page += "</body></html>";
  HostileServer server({}, page, std::chrono::steady_clock::now());
  server.setBigPicture(solidPng(4096, 4096));
  // The strip's more-games tab (its top-left corner at the screen's) opens the page at 12 s.
  const GameRun run = runGame(
      home, {"KAVROLIN_PROMO_SERVER=" + server.address(), "KAVROLIN_MORE_APPS_SERVER=" + server.address()},
      "12 tap 60 710\n22 back\n", 26);
  EXPECT_TRUE(run.exited) << run.log;
  EXPECT_EQ(run.status, 0) << run.log;
  EXPECT_EQ(server.pagePictures(), 48) << run.log;  // as many as a page may ask for
  EXPECT_LT(run.maxResidentKb, 400 * 1024);
  EXPECT_NE(run.log.find("SceneMore"), std::string::npos) << run.log;
  EXPECT_LT(run.worstFrameMs, 100.0) << run.log;
  std::cout << "page: peak RSS " << run.maxResidentKb / 1024 << " MB, longest frame gap " << run.worstFrameMs
            << " ms\n";
}

}  // namespace
