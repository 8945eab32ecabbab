/*
 * Serves a feed and pictures from a folder over HTTP, counts view and click pings and start
 * reports, and keeps a log of recent lines. The constructor registers every route; start() then
 * listens on a thread of its own, while run() listens on the caller's. Handlers run on the HTTP
 * library's threads, so the counts and lines are shared under _mutex. note() takes that mutex
 * itself, so a handler must leave its own locked block before calling it.
 */
#include "promo_server.hpp"

#include <httplib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string_view>

namespace kavrolin::promo {
namespace {

namespace fs = std::filesystem;

constexpr size_t kKeptLines = 2000;

// Nothing from a request ever names a path outside the folder: picture names
// are plain file names of letters, digits, '_' and '-' ending in ".png".
bool isPlainPictureName(const std::string& name) {
  constexpr std::string_view kEnd = ".png";
  // One to 64 characters must stand before the ending: ".png" alone is refused, "a.png" passes,
  // and 65 letters plus ".png" make 69, over the limit of 68.
  if (name.size() <= kEnd.size() || name.size() > 64 + kEnd.size() || !name.ends_with(kEnd)) {
    return false;
  }
  for (size_t i = 0; i + kEnd.size() < name.size(); ++i) {
    const char c = name[i];
    const bool plain =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    if (!plain) {
      return false;
    }
  }
  return true;
}

// A file that cannot be opened gives nothing, while an empty file gives an empty string, so
// callers can tell the two apart.
std::optional<std::string> readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    return std::nullopt;
  }
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The search goes on behind the inserted text, so a replacement that contains the searched text is
// not replaced again. The searched text must not be empty, as it would be found at every position.
std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

// Requests are printed, but a report's API key is a secret: only its length shows.
std::string describeQuery(const httplib::Request& request) {
  std::string out;
  for (const auto& [key, value] : request.params) {
    // The first entry gets a space because the text follows "report:" directly: key=abcd and v=2
    // give " key=<4 characters>, v=2".
    out += out.empty() ? " " : ", ";
    out += key + "=" + (key == "key" ? "<" + std::to_string(value.size()) + " characters>" : value);
  }
  return out;
}

}  // namespace

struct PromoServer::Impl {
  httplib::Server server;
};

// The handlers capture this, so the object must stay where it is for as long as the server can
// answer.
PromoServer::PromoServer(ServerOptions options)
    : _options(std::move(options)), _impl(std::make_unique<Impl>()) {
  httplib::Server& server = _impl->server;
  // One request per connection keeps stop() quick.
  server.set_keep_alive_max_count(1);

  server.Get(R"(/cross/v1/ads_request/([^/]+)/([^/]+))", [this](const httplib::Request& request,
                                                                httplib::Response& response) {
    {
      // Counted before the file is looked for, so a request that ends in 404 counts too.
      std::lock_guard lock(_mutex);
      ++_counts.feedRequests;
      _counts.lastPackage = request.matches[1];
    }
    // Read afresh for each request, so an edited feed.json is served without a restart.
    std::optional<std::string> feed = readFile(fs::path(_options.folder) / "feed.json");
    if (!feed) {
      note("feed for " + std::string(request.matches[1]) + ": no feed.json, 404");
      response.status = 404;
      return;
    }
    note("feed for " + std::string(request.matches[1]) + " on " + std::string(request.matches[2]) + ": " +
         std::to_string(feed->size()) + " bytes");
    response.set_content(replaceAll(std::move(*feed), "{server}", getAddress()), "application/json");
  });

  server.Get(R"(/pictures/([^/]+))", [this](const httplib::Request& request, httplib::Response& response) {
    const std::string name = request.matches[1];
    {
      std::lock_guard lock(_mutex);
      ++_counts.pictureRequests[name];
    }
    // A refused name leaves this empty and so gets the same 404 as a missing file.
    std::optional<std::string> picture;
    if (isPlainPictureName(name)) {
      picture = readFile(fs::path(_options.folder) / name);
    }
    if (!picture) {
      note("picture " + name + ": not here, 404");
      response.status = 404;
      return;
    }
    note("picture " + name + ": " + std::to_string(picture->size()) + " bytes");
    response.set_content(std::move(*picture), "image/png");
  });

  // Builds the handler for both kinds of ping; the member pointer picks the map to count in. The
  // handler keeps only the pointer to the word, so it has to be a string literal or live as long
  // as the server.
  const auto ping = [this](const char* what, std::map<int, int> ServerCounts::*tally) {
    return [this, what, tally](const httplib::Request& request, httplib::Response& response) {
      // The routes let through at most nine digits, so the largest value, 999999999, fits an int
      // and the conversion cannot throw.
      const int id = std::stoi(request.matches[1]);
      int count = 0;
      {
        std::lock_guard lock(_mutex);
        // An id not seen before starts at 0, so its first ping gives 1. The copy taken under the
        // lock lets the log line show this request's own number even when others arrive meanwhile.
        count = ++(_counts.*tally)[id];
        _counts.lastPackage = request.matches[2];
      }
      note(std::string(what) + " unit " + std::to_string(id) + " from " + std::string(request.matches[2]) +
           " (" + std::to_string(count) + " so far)");
      if (tally == &ServerCounts::clicks) {
        response.set_content("<html><body><h1>Unit " + std::to_string(id) +
                                 "</h1><p>Here the store page of this game would open.</p></body></html>",
                             "text/html");
      } else {
        response.set_content("OK", "text/plain");
      }
    };
  };
  server.Get(R"(/cross/v1/ads_view/(-?\d{1,9})/([^/]+)/([^/]+))", ping("view", &ServerCounts::views));
  server.Get(R"(/cross/v1/ads_click/(-?\d{1,9})/([^/]+)/([^/]+))", ping("click", &ServerCounts::clicks));

  // Works like ping, but with one plain counter per kind of report instead of a count per unit.
  const auto report = [this](const char* what, int ServerCounts::*tally) {
    return [this, what, tally](const httplib::Request& request, httplib::Response& response) {
      {
        std::lock_guard lock(_mutex);
        ++(_counts.*tally);
      }
      note(std::string(what) + " report:" + describeQuery(request));
      response.set_content(R"({"status":"ok"})", "application/json");
    };
  };
  server.Get("/api/app_install", report("install", &ServerCounts::installReports));
  server.Get("/api/app_open", report("open", &ServerCounts::openReports));
  if (!_options.site.empty()) {
    server.set_mount_point("/play", _options.site);
    server.set_file_extension_and_mimetype_mapping("wasm", "application/wasm");
    server.set_file_extension_and_mimetype_mapping("data", "application/octet-stream");
    server.Get("/",
               [](const httplib::Request&, httplib::Response& response) { response.set_redirect("/play/"); });
  }
  // The maker's more-apps and store pages, when the folder has them (its "web" folder, served as it is).
  const std::filesystem::path pages = std::filesystem::path(_options.folder) / "web";
  // Looked up once, while the server is built: a "web" folder added later is not served by this
  // object.
  if (std::filesystem::is_directory(pages)) {
    server.set_mount_point("/", pages.string());
    // The pages are named like the game's addresses ("brand/quorvi", ".../android"), without
    // an extension to tell their kind by: they are HTML, and the game shows nothing else.
  }
  // One handler sees every file served (the server keeps only one).
  const bool servesPages = std::filesystem::is_directory(pages);
  server.set_file_request_handler(
      [servesPages](const httplib::Request& request, httplib::Response& response) {
        // The test for a leading "/play/" comes first, so a page of the browser build gets these
        // headers and never the page branch below.
        if (request.path.rfind("/play/", 0) == 0) {
          // The browser build's threads share memory only in a cross-origin isolated page.
          response.set_header("Cross-Origin-Opener-Policy", "same-origin");
          response.set_header("Cross-Origin-Embedder-Policy", "require-corp");
          response.set_header("Cross-Origin-Resource-Policy", "same-origin");
          response.set_header("Cache-Control", "no-cache");
        } else if (servesPages && isPagePath(request.path)) {
          // set_header adds a header rather than replacing one, so without the erase the response
          // could carry two content types.
          response.headers.erase("Content-Type");
          response.set_header("Content-Type", "text/html; charset=utf-8");
        }
      });

  server.set_error_handler([this](const httplib::Request& request, httplib::Response& response) {
    // The feed and picture handlers have already noted their own 404s; leaving them out keeps one
    // line per failed request.
    if (response.status == 404 && request.path.rfind("/pictures/", 0) != 0 &&
        request.path.rfind("/cross/v1/ads_request/", 0) != 0) {
      note("unknown path " + request.path + ": 404");
    }
  });
}

// Goes by the last part of the path: "/brand/quorvi" and "/a/b.html" are pages, "/a/style.css" is
// not, and neither is a path ending in '/', whose last part is empty.
bool isPagePath(const std::string& path) {
  const std::string name = fs::path(path).filename().string();
  const std::string extension = fs::path(path).extension().string();
  return !name.empty() && (extension.empty() || extension == ".html" || extension == ".htm");
}

// The listening thread uses this object, and destroying a std::thread that is still joinable ends
// the program, so it is stopped and joined first.
PromoServer::~PromoServer() { stop(); }

bool PromoServer::start() {
  // A second start() while the thread exists changes nothing and reports success.
  if (_thread.joinable()) {
    return true;
  }
  // Port 0 lets the system choose a free port. Binding happens on the calling thread, so the real
  // number is known, and a failure can be returned, before the thread is made.
  _port = _options.port == 0
              ? _impl->server.bind_to_any_port(_options.host)
              : (_impl->server.bind_to_port(_options.host, _options.port) ? _options.port : -1);
  if (_port <= 0) {
    return false;
  }
  _thread = std::thread([this] { _impl->server.listen_after_bind(); });
  // A stop that came before the listening loop runs would be missed.
  while (!_impl->server.is_running()) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

bool PromoServer::run() {
  _port = _options.port == 0
              ? _impl->server.bind_to_any_port(_options.host)
              : (_impl->server.bind_to_port(_options.host, _options.port) ? _options.port : -1);
  if (_port <= 0) {
    return false;
  }
  note("serving " + _options.folder + " at " + getAddress());
  // Blocks the caller for as long as the server listens.
  return _impl->server.listen_after_bind();
}

void PromoServer::stop() {
  // Acts only on a thread made by start(). After the join it is no longer joinable, so the
  // destructor's call after an earlier stop() does nothing.
  if (_thread.joinable()) {
    _impl->server.stop();
    _thread.join();
  }
}

// Gives the real port only after start() or run() has bound one.
std::string PromoServer::getAddress() const {
  return "http://" + _options.host + ":" + std::to_string(_port) + "/";
}

// Returns a copy made under the lock, so the caller can read it while requests go on counting.
ServerCounts PromoServer::getCounts() const {
  std::lock_guard lock(_mutex);
  return _counts;
}

std::vector<std::string> PromoServer::getLines() const {
  std::lock_guard lock(_mutex);
  return _lines;
}

void PromoServer::note(const std::string& line) {
  {
    std::lock_guard lock(_mutex);
    // A long run keeps only the recent lines; they are printed as they come anyway.
    if (_lines.size() >= kKeptLines) {
      // At 2000 lines the oldest 1000 go at once, so the costly shift of the rest happens once per
      // thousand lines, not on each new one.
      _lines.erase(_lines.begin(), _lines.begin() + kKeptLines / 2);
    }
    _lines.push_back(line);
  }
  // Called with the lock released, so the callback may call getLines() or getCounts(). It can run
  // on several threads at once, and lines may be printed in another order than they are stored.
  if (_options.print) {
    _options.print(line);
  }
}

}  // namespace kavrolin::promo
