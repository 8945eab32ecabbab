#pragma once
// A small web site on 127.0.0.1 for the web view's tests: a styled page with
// a picture and a link, a second page, a long page, a wide page, and pages
// that fail in each way a real server can.

#include <SDL.h>
#include <SDL_image.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>

#include "support/html_pages.hpp"

namespace pw::test {

/// A PNG of one colour, w x h pixels.
inline std::string makePng(int w, int h, Uint8 r, Uint8 g, Uint8 b) {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, r, g, b, 255));
  // The image is saved to a temporary file and read back as bytes, because the PNG writer used
  // here takes a path.
  const std::string path = std::string(std::getenv("XDG_DATA_HOME") ? std::getenv("XDG_DATA_HOME") : "/tmp") +
                           "/web-test-" + std::to_string(r) + std::to_string(g) + std::to_string(b) + ".png";
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  IMG_SavePNG(surface, path.c_str());
  SDL_FreeSurface(surface);
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  std::remove(path.c_str());
  return bytes.str();
}

class PageServer {
 public:
  PageServer() {
    _server.set_keep_alive_max_count(1);
    _server.set_tcp_nodelay(true);
    page("/page.html",
         "<html><head><title>Styled</title><link rel=\"stylesheet\" href=\"style.css\"></head><body>"
         "<h1 class=\"title\">Big blue title</h1>"
         "<p>Some text under the title.</p>"
         "<img src=\"pics/red.png\" width=\"100\" height=\"50\">"
         "<a class=\"go\" href=\"next.html\">Next page</a>"
         "<a class=\"out\" href=\"kavrolin:exit\">Leave</a>"
         "<script>document.body.style.background='red'</script>"
         "</body></html>");
    page("/style.css",
         "body { margin: 0; background-color: #00ff00; font-family: sans-serif; }"
         "h1.title { color: #0000ff; margin: 0; height: 60px; font-size: 40px; }"
         "p { margin: 0; height: 30px; }"
         "img { display: block; }"
         "a.go { display: block; height: 40px; background-color: #ffff00; }"
         "a.out { display: block; height: 40px; background-color: #ff00ff; }",
         "text/css");
    _server.Get("/pics/red.png", [](const httplib::Request&, httplib::Response& res) {
      static const std::string png = makePng(10, 10, 255, 0, 0);
      res.set_content(png, "image/png");
    });
    page("/next.html",
         "<html><body style=\"margin:0;background-color:#000080\"><p>Second page</p></body></html>");
    std::string longPage = "<html><body style=\"margin:0\">";
    for (int i = 0; i < 40; ++i) {
      longPage += "<div style=\"height:100px;background-color:" + std::string(i % 2 ? "#ff0000" : "#0000ff") +
                  "\">Row " + std::to_string(i) + "</div>";
    }
    page("/long.html", longPage + "</body></html>");
    page("/wide.html",
         "<html><body style=\"margin:0\"><div style=\"width:2000px;height:100px;background-color:#ff0000\">"
         "</div></body></html>");
    std::string deep;
    for (int i = 0; i < 200'000; ++i) {
      deep += "<div>";
    }
    page("/deep.html", "<html><body>" + deep + "x</body></html>");
    std::string paragraphs = "<html><body>";
    for (int i = 0; i < 2000; ++i) {
      paragraphs += "<p>paragraph " + std::to_string(i) + "<br>";
    }
    page("/paragraphs.html", paragraphs + "</body></html>");
    std::string manyPictures = "<html><body style=\"margin:0\">";
    for (int i = 0; i < 6; ++i) {
      manyPictures += "<img src=\"/big" + std::to_string(i) + ".png\">";
    }
    page("/pictures.html", manyPictures + "</body></html>");
    _server.Get(R"(/big\d\.png)", [](const httplib::Request&, httplib::Response& res) {
      static const std::string png = makePng(1000, 1000, 0, 128, 0);
      res.set_content(png, "image/png");
    });
    page("/tables.html", kavrolin::test::nestedPage(20, "<table><tr><td>", "</td></tr></table>"));
    page("/tables24.html", kavrolin::test::nestedPage(24, "<table><tr><td>", "</td></tr></table>"));
    page("/floats.html", kavrolin::test::nestedPage(200, "<div style=\"float:left\">", "</div>"));
    page("/inline-blocks.html",
         kavrolin::test::nestedPage(200, "<span style=\"display:inline-block\">", "</span>"));
    page("/elements50k.html", kavrolin::test::repeatedPage(50'000, "<div>x</div>"));
    page("/elements10k.html", kavrolin::test::repeatedPage(10'000, "<span>x</span>"));
    page("/media.html", "<html><head><style>@media ({color:red}</style></head><body>x</body></html>");
    page("/plain.txt", "<html><body style=\"background:#ff0000\">text</body></html>", "text/plain");
    page("/picture-page.png", "<html><body style=\"background:#ff0000\">text</body></html>", "image/png");
    page("/typed.html", "<html><body style=\"margin:0;background-color:#000080\">typed</body></html>",
         "Text/HTML; charset=utf-8");
    redirect("/hop1", "/hop2");
    redirect("/hop2", "/next.html");
    redirect("/loop", "/loop");
    redirect("/away", "");  // where to: setAwayTarget
    _server.Get("/missing.html", [](const httplib::Request&, httplib::Response& res) {
      res.status = 404;
      res.set_content("<p>not here</p>", "text/html");
    });
    _server.Get("/silent.html", [this](const httplib::Request&, httplib::Response& res) {
      std::unique_lock lock(_mutex);
      _changed.wait_for(lock, std::chrono::seconds(5), [this] { return _stopping; });
      res.set_content("late", "text/html");
    });
    _server.Get("/huge.html", [](const httplib::Request&, httplib::Response& res) {
      res.set_content_provider(size_t{50} * 1024 * 1024, "text/html",
                               [](size_t offset, size_t, httplib::DataSink& sink) {
                                 static const std::string piece(64 * 1024, 'x');
                                 (void)offset;
                                 return sink.write(piece.data(), piece.size());
                               });
    });
    _port = _server.bind_to_any_port("127.0.0.1");
    _thread = std::thread([this] { _server.listen_after_bind(); });
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (_port > 0 && !_server.is_running() && std::chrono::steady_clock::now() < end) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  ~PageServer() {
    {
      std::lock_guard lock(_mutex);
      _stopping = true;
      _changed.notify_all();
    }
    _server.stop();
    _thread.join();
  }
  PageServer(const PageServer&) = delete;
  PageServer& operator=(const PageServer&) = delete;

  [[nodiscard]] std::string url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(_port) + path;
  }
  [[nodiscard]] int port() const { return _port; }
  /// Where /away redirects to (a whole address).
  void setAwayTarget(const std::string& target) {
    std::lock_guard lock(_mutex);
    _targets["/away"] = target;
  }
  /// Every request's path, in order.
  [[nodiscard]] int totalHits() {
    std::lock_guard lock(_mutex);
    int total = 0;
    for (const auto& [path, n] : _hits) {
      total += n;
    }
    return total;
  }
  [[nodiscard]] int hits(const std::string& path) {
    std::lock_guard lock(_mutex);
    return _hits[path];
  }

 private:
  // Answers path with a 302 to target (a path here or a whole address).
  void redirect(const std::string& path, const std::string& target) {
    _targets[path] = target;
    _server.Get(path, [this, path](const httplib::Request&, httplib::Response& res) {
      std::string to;
      {
        std::lock_guard lock(_mutex);
        ++_hits[path];
        to = _targets[path];
      }
      res.status = 302;
      res.set_header("Location", to);
      res.set_content("<p>moved</p>", "text/html");
    });
  }
  void page(const std::string& path, std::string body, std::string type = "text/html") {
    _server.Get(path, [this, path, body = std::move(body), type = std::move(type)](const httplib::Request&,
                                                                                   httplib::Response& res) {
      {
        std::lock_guard lock(_mutex);
        ++_hits[path];
      }
      res.set_content(body, type);
    });
  }

  httplib::Server _server;
  int _port = 0;
  std::thread _thread;
  std::mutex _mutex;
  std::condition_variable _changed;
  bool _stopping = false;
  std::map<std::string, int> _hits;
  std::map<std::string, std::string> _targets;
};

}  // namespace pw::test
