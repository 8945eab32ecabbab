// promo_server: serves a cross-promotion feed and its pictures from a folder,
// counts the game's view and click pings and answers its start reports.
//   promo_server [--folder DIR] [--port N] [--host ADDRESS] [--site DIR]
// Loopback (127.0.0.1) and port 8080 unless told otherwise. --site serves the
// browser build's page under /play/ (scripts/web).

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "promo_server.hpp"

#ifndef PROMO_SERVER_SAMPLE_FOLDER
#define PROMO_SERVER_SAMPLE_FOLDER "sample"
#endif

namespace {

int usage(const char* message) {
  std::fprintf(
      stderr,
      "promo_server: %s\nusage: promo_server [--folder DIR] [--port N] [--host ADDRESS] [--site DIR]\n",
      message);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  kavrolin::promo::ServerOptions options;
  options.folder = PROMO_SERVER_SAMPLE_FOLDER;
  options.port = 8080;
  for (int i = 1; i < argc; ++i) {
    const std::string flag = argv[i];
    if (i + 1 >= argc) {
      return usage(("missing value after " + flag).c_str());
    }
    const std::string value = argv[++i];
    if (flag == "--folder") {
      options.folder = value;
    } else if (flag == "--site") {
      options.site = value;
    } else if (flag == "--host") {
      options.host = value;
    } else if (flag == "--port") {
      char* end = nullptr;
      const long port = std::strtol(value.c_str(), &end, 10);
      if (end == value.c_str() || *end != '\0' || port < 0 || port > 65535) {
        return usage("the port is a number from 0 to 65535");
      }
      options.port = static_cast<int>(port);
    } else {
      return usage(("unknown flag " + flag).c_str());
    }
  }
  options.print = [](const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
  };
  kavrolin::promo::PromoServer server(options);
  if (!server.run()) {
    return usage(("cannot serve on " + options.host + ":" + std::to_string(options.port)).c_str());
  }
  return 0;
}
