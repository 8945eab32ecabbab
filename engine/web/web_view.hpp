#pragma once
// A web page inside the game's scene: fetched over http or https through the
// engine's HTTP client, laid out by litehtml on a thread of its own (within a
// budget of time) and drawn through the renderer in the node's rectangle. No
// script on a page ever runs. Every address the view is about to follow (the
// first one, tapped links, back, and each redirect on the way) goes through
// the should-start handler first; the page's arrival or failure is reported
// to the did-finish and did-fail handlers, on the main thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/node.hpp"
#include "engine/services/network_worker.hpp"
#include "engine/web/layout_budget.hpp"

namespace pw {

class EventListenerTouchOneByOne;
class EventListenerMouse;
class Texture;
struct HttpAnswer;
struct PageLayout;

/// What one page may take. Anything past a limit is left out (a picture, a
/// stylesheet) or fails the page (the page itself).
struct WebViewLimits {
  size_t maxPageBytes = size_t{2} * 1024 * 1024;
  size_t maxStylesheetBytes = size_t{512} * 1024;
  size_t maxImageBytes = size_t{4} * 1024 * 1024;
  int maxStylesheets = 8;
  int maxImages = 48;
  int maxImageSide = 4096;
  /// All the page's pictures together, in pixels.
  size_t maxImagePixels = size_t{16} * 1024 * 1024;
  /// How deeply the page's elements may nest.
  int maxNestingDepth = 256;
  /// About how many elements the page may make: as tags, and in all (tags,
  /// words and the gaps between them). Each costs memory (a tag's some
  /// kilobytes) and layout time.
  int64_t maxTags = 20'000;
  int64_t maxElements = 60'000;
  /// What one layout of the page may spend; past it the page fails.
  LayoutLimits layout;
  /// Redirects followed (each one asked about) before the page fails.
  int maxRedirects = 5;
  /// Rounds of stylesheets that name further stylesheets (@import).
  int maxStylesheetRounds = 3;
  NetworkTimeouts timeouts{std::chrono::milliseconds(8'000), std::chrono::milliseconds(20'000)};
};

class WebView : public Node {
 public:
  /// Answers whether the view may load url; false leaves the page as it is.
  using ShouldStartLoading = std::function<bool(WebView* sender, const std::string& url)>;
  using LoadingEvent = std::function<void(WebView* sender, const std::string& url)>;

  [[nodiscard]] static RefPtr<WebView> create();
  ~WebView() override;

  /// The limits new views start with (tests shorten the waits).
  static void setDefaultLimits(const WebViewLimits& limits);
  [[nodiscard]] static WebViewLimits getDefaultLimits();
  void setLimits(const WebViewLimits& limits) { _limits = limits; }

  void setOnShouldStartLoading(ShouldStartLoading handler) { _shouldStart = std::move(handler); }
  void setOnDidFinishLoading(LoadingEvent handler) { _didFinish = std::move(handler); }
  void setOnDidFailLoading(LoadingEvent handler) { _didFail = std::move(handler); }

  /// Asks should-start about url, then loads it as a new page of the history.
  void loadURL(const std::string& url);
  /// Loads the page on show again (through should-start).
  void reload();
  /// Stops the page on its way; nothing is reported for it.
  void stopLoading();
  [[nodiscard]] bool canGoBack() const { return _history.size() > 1; }
  /// Goes to the previous page of the history (through should-start).
  void goBack();
  /// The address of the page on show (empty before the first one came).
  [[nodiscard]] const std::string& getURL() const { return _url; }
  [[nodiscard]] bool isLoading() const;
  /// The page's title, as its <title> gave it.
  [[nodiscard]] const std::string& getTitle() const;

  /// Whether a page wider than the view is scaled down to the view's width.
  void setScalesPageToFit(bool scales);
  [[nodiscard]] bool getScalesPageToFit() const { return _scalesPageToFit; }
  /// Design units per page pixel (1 unless a wide page is scaled down).
  [[nodiscard]] float getPageScale() const { return _scale; }
  /// How far the page is scrolled down, in design units, within [0, getMaxScroll()].
  [[nodiscard]] float getScroll() const { return _scrollPx * _scale; }
  [[nodiscard]] float getMaxScroll() const;
  void setScroll(float designUnits);
  void scrollBy(float designUnits) { setScroll(getScroll() + designUnits); }
  /// The page's laid-out height in design units (0 without a page).
  [[nodiscard]] float getPageHeight() const;

  /// Follows the link under a point of the view (node space, y up) as a tap would.
  void tapAt(const Vec2& nodePoint);

  void setContentSize(const Size& size) override;
  void draw(Renderer& renderer, const AffineTransform& world) override;
  bool init() override;

 private:
  struct Impl;
  struct Navigation;
  WebView();
  void navigate(const std::string& url, bool addToHistory, bool ask = true);
  void fetchPage();
  void onPageArrived(uint64_t loadId, const HttpAnswer& answer);
  void followRedirect(const std::string& target);
  void commitPage(std::string html);
  void startLayout();
  void onLayoutDone(uint64_t pageId, std::unique_ptr<PageLayout> layout);
  void watchLayout();
  void cancelLayout();
  void fetchStylesheets(const std::vector<std::string>& addresses);
  void fetchImage(const std::string& address);
  void onImageArrived(uint64_t loadId, const std::string& address, int status, const std::string& body);
  void putPicture(const std::string& address, RefPtr<Texture> texture);
  void finishIfSettled();
  void fail(const std::string& address);
  [[nodiscard]] bool isShownInTree() const;
  [[nodiscard]] int layoutWidth() const;
  [[nodiscard]] int viewHeightPx() const;

  std::unique_ptr<Impl> _impl;
  std::unique_ptr<Navigation> _nav;
  std::shared_ptr<bool> _alive;
  WebViewLimits _limits;
  ShouldStartLoading _shouldStart;
  LoadingEvent _didFinish;
  LoadingEvent _didFail;
  std::vector<std::string> _history;
  std::string _url;
  uint64_t _loadId = 0;
  bool _scalesPageToFit = false;
  float _scale = 1;
  float _scrollPx = 0;
  RefPtr<EventListenerTouchOneByOne> _touchListener;
  RefPtr<EventListenerMouse> _mouseListener;
  std::string _pendingLink;
  int _trackedTouch = -1;
  bool _dragging = false;
};

}  // namespace pw
