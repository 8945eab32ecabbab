#include "engine/services/open_url.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <thread>

#include "engine/base/log.hpp"
#include "engine/services/url_for_log.hpp"

#if defined(__EMSCRIPTEN__)
#include "engine/browser/open_in_tab.hpp"
#endif

extern char** environ;

namespace pw {
namespace {

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() &&
         std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
           return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
         });
}

}  // namespace

bool isOpenableUrl(const std::string& url) {
  // A control character could end the address early or start a new line in
  // whatever the opener hands it to.
  const bool hasControl = std::any_of(url.begin(), url.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7f;
  });
  if (hasControl) {
    return false;
  }
  for (const std::string_view scheme : {"http://", "https://", "mailto:"}) {
    if (startsWithNoCase(url, scheme)) {
      return url.size() > scheme.size();
    }
  }
  return false;
}

bool openUrl(const std::string& url) {
  if (!isOpenableUrl(url)) {
    logError("openUrl: refused %s (only http, https and mailto addresses open)", urlForLog(url).c_str());
    return false;
  }
#if defined(__EMSCRIPTEN__)
  if (!openInNewTab(url)) {
    logError("openUrl: the browser did not open %s", urlForLog(url).c_str());
    return false;
  }
  return true;
#else
  const char* override = std::getenv("PW_URL_OPENER");
  const std::string opener = override && *override ? override : "xdg-open";

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  std::string program = opener;
  std::string argument = url;
  char* argv[] = {program.data(), argument.data(), nullptr};
  pid_t child = 0;
  const int error = posix_spawnp(&child, opener.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) {
    logError("openUrl: cannot start %s: %s", opener.c_str(), std::strerror(error));
    return false;
  }
  // The opener may run for as long as the browser it starts; it is reaped on
  // the side so that it never lingers as a zombie.
  std::thread([child] {
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return true;
#endif
}

}  // namespace pw
