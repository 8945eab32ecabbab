/*
 * Reads navigator.onLine in JavaScript through EM_JS and hands the answer back as bool.
 */
#include "engine/browser/browser_online.hpp"

#include <emscripten.h>

namespace {

EM_JS(int, kavrolinBrowserOnline, (), { return navigator.onLine ? 1 : 0; });

}  // namespace

namespace pw {

bool isBrowserOnline() { return kavrolinBrowserOnline() != 0; }

}  // namespace pw
