#pragma once
// One layout of a page, made from everything known about it at the time (its
// text, the stylesheets and picture sizes fetched so far, the view's size) on
// the layout thread. The result moves to the main thread whole; nothing of it
// is shared while it is being made.

#include <litehtml/litehtml.h>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/web/layout_budget.hpp"
#include "engine/web/page_container.hpp"

namespace pw {

struct PageLayoutRequest {
  std::string html;
  std::string address;
  std::map<std::string, std::string> stylesheets;
  std::map<std::string, litehtml::size> pictureSizes;
  int width = 1;         ///< the view's width in page pixels
  float viewHeight = 1;  ///< the view's height in design units
  bool scalesToFit = false;
  LayoutLimits limits;
  // Checked before the page is parsed: a page past one is refused.
  int maxNestingDepth = 256;
  int64_t maxTags = 20'000;
  int64_t maxElements = 60'000;
};

/// A laid-out page: its container and document (the document goes first).
struct PageLayout {
  PageLayout();
  ~PageLayout();
  PageLayout(const PageLayout&) = delete;
  PageLayout& operator=(const PageLayout&) = delete;

  std::unique_ptr<PageContainer> container;
  litehtml::document::ptr document;
  float scale = 1;        ///< design units per page pixel
  bool complete = false;  ///< false: refused, the budget ran out, or the layout was called off
  std::string refused;    ///< why the page was refused before parsing (empty otherwise)
  int64_t steps = 0;
  double seconds = 0;
};

/// Parses and lays the page out on the calling thread, within the request's limits.
[[nodiscard]] std::unique_ptr<PageLayout> layOutPage(const PageLayoutRequest& request,
                                                     const std::atomic<bool>* cancel);

/// The thread pages are laid out on, one after the other.
class PageLayoutThread {
 public:
  using Done = std::function<void(std::unique_ptr<PageLayout> layout)>;

  /// Queues a layout; done runs on the main thread unless the layout was
  /// called off first (then the layout is dropped on the layout thread).
  /// Setting *cancel makes a layout under way stop within moments.
  static void submit(std::shared_ptr<const PageLayoutRequest> request,
                     std::shared_ptr<std::atomic<bool>> cancel, Done done);
};

}  // namespace pw
