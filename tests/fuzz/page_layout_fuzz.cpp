// Pages as the web view takes them: the checks made before a page is parsed
// (a refused page ends there), then parsing, styles and layout within the
// layout budget, a tap and one
// drawing of what shows. A page must fail or finish within its budget (the
// run's -timeout catches one that does not) and never crash.
#include <litehtml/litehtml.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/render/font_library.hpp"
#include "engine/web/page_container.hpp"
#include "engine/web/page_layout.hpp"
#include "engine/web/web_view.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool fonts = pw::startFontLibrary();
  (void)fonts;
  const pw::WebViewLimits limits;
  if (size > limits.maxPageBytes) {
    return 0;
  }
  pw::PageLayoutRequest request;
  request.html.assign(reinterpret_cast<const char*>(data), size);
  request.address = "http://maker.example/page.html";
  // Pictures and imported stylesheets are missing, as when they fail to load.
  request.width = 1366;
  request.viewHeight = 643;
  request.scalesToFit = true;
  request.limits = limits.layout;
  request.maxNestingDepth = limits.maxNestingDepth;
  request.maxTags = limits.maxTags;
  request.maxElements = limits.maxElements;
  const auto started = std::chrono::steady_clock::now();
  std::unique_ptr<pw::PageLayout> layout = pw::layOutPage(request, nullptr);
  const auto took = std::chrono::steady_clock::now() - started;
  // The budget holds: a layout may overrun its time by the last step only.
  if (took > limits.layout.time + std::chrono::milliseconds(1500)) {
    std::abort();
  }
  if (!layout->complete) {
    return 0;
  }
  litehtml::document& document = *layout->document;
  litehtml::position::vector redraw;
  const int x = document.width() / 2;
  const int y = document.height() / 2;
  document.on_mouse_over(x, y, x, y, redraw);
  document.on_lbutton_down(x, y, x, y, redraw);
  document.on_lbutton_up(x, y, x, y, redraw);
  document.on_mouse_leave(redraw);
  pw::PageCanvas canvas;
  canvas.viewHeight = 643;
  const litehtml::position clip(0, 0, 1366, 643);
  layout->container->beginRecording();
  document.draw(reinterpret_cast<litehtml::uint_ptr>(&canvas), 0, 0, &clip);
  layout->container->endRecording();
  return 0;
}
