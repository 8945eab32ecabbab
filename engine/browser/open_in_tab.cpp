#include "engine/browser/open_in_tab.hpp"

#include <emscripten.h>

namespace {

// NOTE: no "===" or "!==" in an EM_JS body: clang-format reads it as C++ and splits them into "== =".
EM_JS(int, kavrolinOpenInNewTab, (const char* url), {
  const address = UTF8ToString(url);
  if (address.toLowerCase().startsWith("mailto:")) {
    window.location.href = address;
    return 1;
  }
  // Browsers allow this within a few seconds of the child's tap, which is
  // when the game asks.
  const opened = window.open(address, "_blank", "noopener,noreferrer");
  return opened ? 1 : 0;
});

}  // namespace

namespace pw {

bool openInNewTab(const std::string& url) { return kavrolinOpenInNewTab(url.c_str()) != 0; }

}  // namespace pw
