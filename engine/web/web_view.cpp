#include "engine/web/web_view.hpp"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cmath>
#include <map>
#include <mutex>
#include <optional>
#include <set>

#include "engine/base/log.hpp"
#include "engine/core/director.hpp"
#include "engine/core/event_dispatcher.hpp"
#include "engine/core/event_listener.hpp"
#include "engine/core/touch.hpp"
#include "engine/render/font_library.hpp"
#include "engine/render/picture_decoder.hpp"
#include "engine/render/picture_measure.hpp"
#include "engine/services/http_client.hpp"
#include "engine/services/url_for_log.hpp"
#include "engine/web/page_container.hpp"
#include "engine/web/page_layout.hpp"
#include "engine/web/web_address.hpp"

namespace pw {
namespace {

// A finger that moves less than this (design units) is still a tap.
constexpr float kTapSlop = 12.0f;
// One notch of the mouse wheel, in design units.
constexpr float kWheelStep = 60.0f;
// Back and forth make the history grow; past this the oldest pages go.
constexpr size_t kMaxHistory = 64;

std::mutex& defaultsMutex() {
  static std::mutex mutex;
  return mutex;
}

WebViewLimits& defaults() {
  static WebViewLimits limits;
  return limits;
}

// Whether a Content-Type names a page we show: HTML, in any letter case, with or without parameters.
bool isHtmlType(const std::string& contentType) {
  std::string type = contentType.substr(0, contentType.find(';'));
  std::erase_if(type, [](unsigned char c) { return std::isspace(c) != 0; });
  std::transform(type.begin(), type.end(), type.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return type == "text/html" || type == "application/xhtml+xml";
}

// Real time a layout may run past its own budget before the view stops waiting for it.
constexpr std::chrono::milliseconds kLayoutGrace{2'000};

}  // namespace

struct WebView::Impl {
  // The page on show, drawn and tapped on the main thread.
  std::unique_ptr<PageLayout> page;
  // What the committed page is made of; each layout starts from a copy.
  bool committed = false;
  bool shown = false;  // laid out once: its address is the view's
  uint64_t pageId = 0;
  std::string address;
  std::string html;
  std::map<std::string, std::string> stylesheets;
  std::set<std::string> requestedStylesheets;
  std::map<std::string, litehtml::size> pictureSizes;
  std::map<std::string, RefPtr<Texture>> pictures;
  std::set<std::string> requestedPictures;
  // The layout under way on the layout thread, if any; dirty: something changed since it started.
  std::shared_ptr<std::atomic<bool>> layoutCancel;
  std::chrono::steady_clock::time_point layoutStarted;
  bool layoutDirty = false;
  // The container's recording holds what the document paints at this scroll
  // and window; anything that changes the page throws it away.
  bool recorded = false;
  // In whole page pixels, as passed to litehtml, not in design units.
  int recordedScroll = 0;
  litehtml::position recordedClip;
};

/// The page on its way: its address, what it still waits for.
struct WebView::Navigation {
  std::string url;
  bool addToHistory = true;
  bool committed = false;  // the page's own body is here
  int redirects = 0;
  int stylesheetRounds = 0;
  bool stylesSettled = false;
  int pendingStylesheets = 0;
  int pendingImages = 0;
  int requestedImages = 0;
  // The sum of width times height over the pictures accepted so far, checked against
  // maxImagePixels.
  size_t imagePixels = 0;
  int requestedStylesheets = 0;
};

// Reaches only views created afterwards, because the constructor copies the limits into the view.
void WebView::setDefaultLimits(const WebViewLimits& limits) {
  std::lock_guard lock(defaultsMutex());
  defaults() = limits;
}

WebViewLimits WebView::getDefaultLimits() {
  std::lock_guard lock(defaultsMutex());
  return defaults();
}

RefPtr<WebView> WebView::create() {
  RefPtr<WebView> view(new WebView());
  if (!view->init()) {
    return nullptr;
  }
  return view;
}

WebView::WebView()
    : _impl(std::make_unique<Impl>()), _alive(std::make_shared<bool>(true)), _limits(getDefaultLimits()) {
  setAnchorPoint(Vec2::ANCHOR_MIDDLE);
  // Fonts are opened on the layout thread, which must not be the one to start SDL_ttf.
  (void)startFontLibrary();
}

WebView::~WebView() {
  // Completions still on their way find the view gone.
  *_alive = false;
  if (_touchListener) {
    _touchListener->onTouchBegan = nullptr;
  }
  cancelLayout();
}

// Without a Director there is no dispatcher to register with; the view is still created, but gets
// no touch or wheel input.
bool WebView::init() {
  Director* director = Director::getInstance();
  if (!director) {
    return true;
  }
  _touchListener = EventListenerTouchOneByOne::create();
  _touchListener->setSwallowTouches(true);
  _touchListener->onTouchBegan = [this](Touch* touch, Event*) {
    // One finger at a time: -1 means none is tracked, and a second touch is refused until the
    // first ends or is cancelled.
    if (_trackedTouch >= 0 || !isShownInTree()) {
      return false;
    }
    const Vec2 local = convertToNodeSpace(touch->getLocation());
    const Size& size = getContentSize();
    if (local.x < 0 || local.y < 0 || local.x > size.width || local.y > size.height) {
      return false;
    }
    _trackedTouch = touch->getId();
    _dragging = false;
    return true;
  };
  _touchListener->onTouchMoved = [this](Touch* touch, Event*) {
    if (touch->getId() != _trackedTouch) {
      return;
    }
    const Vec2 moved = touch->getLocation() - touch->getStartLocation();
    // Measured from where the touch began: (8, 8) is about 11.3 and still a tap, (9, 9) is about
    // 12.7 and a drag. Once set, the drag lasts until the finger lifts, so returning to the start
    // does not make it a tap.
    if (!_dragging && std::hypot(moved.x, moved.y) > kTapSlop) {
      _dragging = true;
    }
    // The page follows the finger: moving it up shows what lies further down.
    if (_dragging) {
      scrollBy(touch->getDelta().y);
    }
  };
  _touchListener->onTouchEnded = [this](Touch* touch, Event*) {
    if (touch->getId() != _trackedTouch) {
      return;
    }
    _trackedTouch = -1;
    if (!_dragging) {
      tapAt(convertToNodeSpace(touch->getLocation()));
    }
    _dragging = false;
  };
  _touchListener->onTouchCancelled = [this](Touch* touch, Event*) {
    if (touch->getId() != _trackedTouch) {
      return;
    }
    _trackedTouch = -1;
    _dragging = false;
  };
  director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(_touchListener, this);

  _mouseListener = EventListenerMouse::create();
  _mouseListener->onMouseScroll = [this](const Vec2& location, float, float scrollY, Event* event) {
    if (!isShownInTree() || scrollY == 0) {
      return;
    }
    const Vec2 local = convertToNodeSpace(location);
    const Size& size = getContentSize();
    if (local.x < 0 || local.y < 0 || local.x > size.width || local.y > size.height) {
      return;
    }
    // Turning the wheel away from the reader moves the page down, as browsers do.
    scrollBy(-scrollY * kWheelStep);
    event->stopPropagation();
  };
  director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(_mouseListener, this);
  return true;
}

// A node's own flag says nothing about its ancestors, so the whole chain up to the root is
// checked; a view inside a hidden panel must not take input.
bool WebView::isShownInTree() const {
  for (const Node* node = this; node; node = node->getParent()) {
    if (!node->isVisible()) {
      return false;
    }
  }
  return true;
}

// --- navigation ----------------------------------------------------------------

void WebView::loadURL(const std::string& url) { navigate(url, true); }

void WebView::reload() {
  if (!_url.empty()) {
    // The address is in the history already, so it is not added again.
    navigate(_url, false);
  }
}

void WebView::stopLoading() {
  // Requests under way are not cancelled; the new number makes their answers stale. Neither the
  // finish nor the failure handler is called.
  ++_loadId;
  _nav.reset();
}

bool WebView::isLoading() const { return _nav != nullptr; }

const std::string& WebView::getTitle() const {
  static const std::string none;
  return _impl->page ? _impl->page->container->getCaption() : none;
}

void WebView::goBack() {
  if (!canGoBack()) {
    return;
  }
  // The last entry is the current page, so the target is the one before it. With A, B in the
  // history, B is removed and A loaded without being added again. If the handler refuses, the
  // history stays as it was.
  const std::string previous = _history[_history.size() - 2];
  const RefPtr<WebView> keep(this);
  if (_shouldStart && !_shouldStart(this, previous)) {
    return;
  }
  _history.pop_back();
  navigate(previous, false, false);  // asked already
}

void WebView::navigate(const std::string& url, bool addToHistory, bool ask) {
  const RefPtr<WebView> keep(this);  // the handler may take the view out of its scene
  const std::shared_ptr<bool> alive = _alive;
  // The handler is asked about the address as it will be fetched: what it
  // decides on is exactly what the transfer connects to.
  const std::string address = canonicalWebAddress(url);
  const std::string asked = address.empty() ? url : address;
  if (ask && _shouldStart && !_shouldStart(this, asked)) {
    return;
  }
  if (!*alive) {
    return;
  }
  if (address.empty()) {
    logWarning("web view: not a web address, not loaded: %s", urlForLog(url).c_str());
    fail(url);
    return;
  }
  _nav = std::make_unique<Navigation>();
  _nav->url = address;
  _nav->addToHistory = addToHistory;
  fetchPage();
}

void WebView::fetchPage() {
  const uint64_t loadId = ++_loadId;
  HttpGetOptions options;
  options.maxBodyBytes = _limits.maxPageBytes;
  options.timeouts = _limits.timeouts;
  // Each step of a redirect is an address of its own, asked about like a tapped link.
  options.followRedirects = false;
  const std::weak_ptr<bool> weak = _alive;
  HttpClient::shared().fetch(_nav->url, options, [this, weak, loadId](const HttpAnswer& answer) {
    const std::shared_ptr<bool> still = weak.lock();
    if (!still || !*still) {
      return;
    }
    onPageArrived(loadId, answer);
  });
}

void WebView::fail(const std::string& address) {
  // A copy: address may name the navigation dropped here.
  const std::string url = address;  // NOLINT(performance-unnecessary-copy-initialization)
  ++_loadId;
  _nav.reset();
  const RefPtr<WebView> keep(this);
  if (_didFail) {
    _didFail(this, url);
  }
}

void WebView::onPageArrived(uint64_t loadId, const HttpAnswer& answer) {
  if (loadId != _loadId || !_nav) {
    return;
  }
  const int status = answer.status;
  if (status >= 300 && status < 400 && !answer.redirectUrl.empty()) {
    followRedirect(answer.redirectUrl);
    return;
  }
  if (status < 200 || status >= 300) {
    logWarning("web view: page %s did not load (status %d)", urlForLog(_nav->url).c_str(), status);
    fail(_nav->url);
    return;
  }
  if (!isHtmlType(answer.contentType)) {
    logWarning("web view: %s is not a page (%s), not shown", urlForLog(_nav->url).c_str(),
               answer.contentType.empty() ? "no content type" : answer.contentType.c_str());
    fail(_nav->url);
    return;
  }
  commitPage(answer.body);
}

void WebView::followRedirect(const std::string& target) {
  if (++_nav->redirects > _limits.maxRedirects) {
    logWarning("web view: page %s redirects more than %d times", urlForLog(_nav->url).c_str(),
               _limits.maxRedirects);
    fail(_nav->url);
    return;
  }
  const RefPtr<WebView> keep(this);
  const std::shared_ptr<bool> alive = _alive;
  const uint64_t loadId = _loadId;
  const std::string address = canonicalWebAddress(target);
  const std::string asked = address.empty() ? target : address;
  const bool allowed = !_shouldStart || _shouldStart(this, asked);
  if (!*alive || loadId != _loadId || !_nav) {
    return;  // the handler went elsewhere
  }
  if (!allowed) {
    // The address was refused (the handler may have sent it elsewhere): the
    // view stays on the page it shows, as after a refused link, or fails
    // when it has none yet.
    const std::string from = _nav->url;
    ++_loadId;
    _nav.reset();
    if (_impl->page && !_url.empty()) {
      if (_didFinish) {
        _didFinish(this, _url);
      }
    } else if (_didFail) {
      _didFail(this, from);
    }
    return;
  }
  if (address.empty()) {
    logWarning("web view: page %s redirects to what is not a web address", urlForLog(_nav->url).c_str());
    fail(_nav->url);
    return;
  }
  _nav->url = address;
  fetchPage();
}

void WebView::commitPage(std::string html) {
  _nav->committed = true;
  _scrollPx = 0;
  cancelLayout();
  _impl->page.reset();
  _impl->recorded = false;
  _impl->committed = true;
  _impl->shown = false;
  _impl->address = _nav->url;
  ++_impl->pageId;
  _impl->html = std::move(html);
  _impl->stylesheets.clear();
  _impl->requestedStylesheets.clear();
  _impl->pictureSizes.clear();
  _impl->pictures.clear();
  _impl->requestedPictures.clear();
  startLayout();
}

void WebView::cancelLayout() {
  if (_impl->layoutCancel) {
    _impl->layoutCancel->store(true);
    _impl->layoutCancel.reset();
  }
  _impl->layoutDirty = false;
  unschedule("layout-watch");
}

void WebView::startLayout() {
  if (!_impl->committed) {
    return;
  }
  if (_impl->layoutCancel) {
    _impl->layoutDirty = true;  // laid out again once this one is here
    return;
  }
  auto request = std::make_shared<PageLayoutRequest>();
  request->html = _impl->html;
  request->address = _impl->address;
  request->maxNestingDepth = _limits.maxNestingDepth;
  request->maxTags = _limits.maxTags;
  request->maxElements = _limits.maxElements;
  request->stylesheets = _impl->stylesheets;
  request->pictureSizes = _impl->pictureSizes;
  request->width = layoutWidth();
  request->viewHeight = getContentSize().height;
  request->scalesToFit = _scalesPageToFit;
  request->limits = _limits.layout;
  auto cancel = std::make_shared<std::atomic<bool>>(false);
  _impl->layoutCancel = cancel;
  _impl->layoutStarted = std::chrono::steady_clock::now();
  _impl->layoutDirty = false;
  const uint64_t pageId = _impl->pageId;
  const std::weak_ptr<bool> weak = _alive;
  PageLayoutThread::submit(std::move(request), cancel,
                           [this, weak, pageId](std::unique_ptr<PageLayout> layout) {
                             const std::shared_ptr<bool> still = weak.lock();
                             if (!still || !*still) {
                               return;
                             }
                             onLayoutDone(pageId, std::move(layout));
                           });
  // The layout stops itself within its budget; should it not, the view stops waiting.
  schedule([this](float) { watchLayout(); }, "layout-watch");
}

void WebView::watchLayout() {
  if (!_impl->layoutCancel) {
    unschedule("layout-watch");
    return;
  }
  if (std::chrono::steady_clock::now() - _impl->layoutStarted < _limits.layout.time + kLayoutGrace) {
    return;
  }
  logWarning("web view: the layout of %s did not end in time; the page is left",
             urlForLog(_impl->address).c_str());
  cancelLayout();
  _impl->committed = false;
  if (_nav) {
    fail(_nav->url);
  }
}

void WebView::onLayoutDone(uint64_t pageId, std::unique_ptr<PageLayout> layout) {
  if (pageId != _impl->pageId || !layout) {
    return;
  }
  _impl->layoutCancel.reset();
  unschedule("layout-watch");
  if (!layout->complete) {
    if (!layout->refused.empty()) {
      logWarning("web view: page %s %s", urlForLog(_impl->address).c_str(), layout->refused.c_str());
    } else {
      logWarning("web view: page %s costs more to lay out than a page may (%.1f s, %lld steps); left",
                 urlForLog(_impl->address).c_str(), layout->seconds, static_cast<long long>(layout->steps));
    }
    layout.reset();
    _impl->page.reset();
    _impl->committed = false;
    _impl->layoutDirty = false;
    if (_nav) {
      fail(_nav->url);
    }
    return;
  }
  layout->container->setPictures(&_impl->pictures);
  layout->container->onLinkTapped = [this](const std::string& address) {
    // litehtml is still inside its click handling: follow the link once it has returned.
    _pendingLink = address;
  };
  _impl->page = std::move(layout);
  _impl->recorded = false;
  if (!_impl->shown) {
    // The page counts as on show (its address, its place in the history) once it has laid out.
    _impl->shown = true;
    _url = _impl->address;
    if (_nav && _nav->addToHistory) {
      _history.push_back(_url);
      if (_history.size() > kMaxHistory) {
        _history.erase(_history.begin());
      }
    }
  }
  _scale = _impl->page->scale;
  setScroll(getScroll());
  if (_nav && _nav->committed) {
    for (const std::string& address : _impl->page->container->getWantedPictures()) {
      if (_impl->requestedPictures.insert(address).second) {
        fetchImage(address);
      }
    }
    std::vector<std::string> sheets;
    for (const std::string& address : _impl->page->container->getMissingStylesheets()) {
      if (!_impl->stylesheets.contains(address) && !_impl->requestedStylesheets.contains(address)) {
        sheets.push_back(address);
      }
    }
    if (!sheets.empty() && _nav->stylesheetRounds < _limits.maxStylesheetRounds) {
      fetchStylesheets(sheets);
    } else {
      for (const std::string& address : sheets) {
        _impl->stylesheets[address];  // no more rounds: left out
      }
    }
    _nav->stylesSettled = _nav->pendingStylesheets == 0;
  }
  if (_impl->layoutDirty) {
    _impl->layoutDirty = false;
    startLayout();
    return;
  }
  finishIfSettled();
}

void WebView::fetchStylesheets(const std::vector<std::string>& addresses) {
  ++_nav->stylesheetRounds;
  for (const std::string& address : addresses) {
    if (_nav->requestedStylesheets >= _limits.maxStylesheets) {
      _impl->stylesheets[address];  // left out: the page has too many
      continue;
    }
    ++_nav->requestedStylesheets;
    ++_nav->pendingStylesheets;
    _impl->requestedStylesheets.insert(address);
    HttpGetOptions options;
    options.maxBodyBytes = _limits.maxStylesheetBytes;
    options.timeouts = _limits.timeouts;
    const std::weak_ptr<bool> weak = _alive;
    const uint64_t loadId = _loadId;
    HttpClient::shared().get(address, options,
                             [this, weak, loadId, address](int status, const std::string& body) {
                               const std::shared_ptr<bool> still = weak.lock();
                               if (!still || !*still || loadId != _loadId || !_nav) {
                                 return;
                               }
                               const bool ok = status >= 200 && status < 300;
                               _impl->stylesheets[address] = ok ? body : std::string();
                               if (--_nav->pendingStylesheets == 0) {
                                 startLayout();
                               }
                             });
  }
}

void WebView::fetchImage(const std::string& address) {
  if (!_nav || !isWebAddress(address) || _nav->requestedImages >= _limits.maxImages) {
    _impl->pictureSizes[address] = litehtml::size();
    return;
  }
  ++_nav->requestedImages;
  ++_nav->pendingImages;
  HttpGetOptions options;
  options.maxBodyBytes = _limits.maxImageBytes;
  options.timeouts = _limits.timeouts;
  const std::weak_ptr<bool> weak = _alive;
  const uint64_t loadId = _loadId;
  HttpClient::shared().get(address, options,
                           [this, weak, loadId, address](int status, const std::string& body) {
                             const std::shared_ptr<bool> still = weak.lock();
                             if (!still || !*still) {
                               return;
                             }
                             onImageArrived(loadId, address, status, body);
                           });
}

void WebView::onImageArrived(uint64_t loadId, const std::string& address, int status,
                             const std::string& body) {
  if (loadId != _loadId || !_nav) {
    return;
  }
  // Measured from its header before anything is decoded: its own size and
  // what the page's pictures together may hold are known before it costs.
  std::string why = "the server answered " + std::to_string(status);
  std::optional<PictureMeasure> measure;
  if (status >= 200 && status < 300) {
    measure = measurePicture(body, why);
  }
  const uint64_t side = static_cast<uint64_t>(std::max(_limits.maxImageSide, 0));
  if (measure && !fitsLimits(*measure, {_limits.maxImageSide, side * side}, why)) {
    measure.reset();
  }
  if (measure &&
      measure->pixels() > _limits.maxImagePixels - std::min(_nav->imagePixels, _limits.maxImagePixels)) {
    why = "the page's pictures have used up what a page may hold";
    measure.reset();
  }
  if (!measure) {
    --_nav->pendingImages;
    logWarning("web view: picture %s left out: %s", urlForLog(address).c_str(), why.c_str());
    putPicture(address, nullptr);
    return;
  }
  _nav->imagePixels += static_cast<size_t>(measure->pixels());
  // Decoded off the main thread: the page keeps drawing, and waits for it as for its download.
  const std::weak_ptr<bool> weak = _alive;
  PictureDecoder::shared().decode(
      body, *measure, 0, 0,
      [this, weak, loadId, address](RefPtr<Texture> texture, const std::string& failure) {
        const std::shared_ptr<bool> still = weak.lock();
        if (!still || !*still || loadId != _loadId || !_nav) {
          return;
        }
        --_nav->pendingImages;
        const bool arrived = texture != nullptr;
        if (!arrived) {
          logWarning("web view: picture %s left out: %s", urlForLog(address).c_str(), failure.c_str());
        }
        putPicture(address, std::move(texture));
      });
}

void WebView::putPicture(const std::string& address, RefPtr<Texture> texture) {
  // The layout needs only the size (0 x 0 for a picture left out); the drawing needs the texture.
  litehtml::size size;
  if (texture) {
    size.width = texture->getPixelsWide();
    size.height = texture->getPixelsHigh();
  }
  _impl->pictureSizes[address] = size;
  _impl->pictures[address] = std::move(texture);
  startLayout();
  finishIfSettled();
}

void WebView::finishIfSettled() {
  if (!_nav || !_nav->committed || !_nav->stylesSettled || _nav->pendingStylesheets > 0 ||
      _nav->pendingImages > 0 || _impl->layoutCancel || _impl->layoutDirty || !_impl->page) {
    return;
  }
  const std::string url = _nav->url;
  _nav.reset();
  const RefPtr<WebView> keep(this);
  if (_didFinish) {
    _didFinish(this, url);
  }
}

// --- layout, scrolling, taps ---------------------------------------------------

int WebView::layoutWidth() const {
  return std::max(1, static_cast<int>(std::lround(getContentSize().width)));
}

int WebView::viewHeightPx() const {
  // Shrinking the page makes more of it visible: 600 design units at scale 0.5 show 1200 page
  // pixels. The lower bounds prevent a division by zero and an empty window.
  return std::max(1, static_cast<int>(std::lround(getContentSize().height / std::max(_scale, 0.01f))));
}

void WebView::setScalesPageToFit(bool scales) {
  if (_scalesPageToFit == scales) {
    return;
  }
  _scalesPageToFit = scales;
  startLayout();
}

void WebView::setContentSize(const Size& size) {
  Node::setContentSize(size);
  startLayout();
}

float WebView::getPageHeight() const {
  return _impl->page ? static_cast<float>(_impl->page->document->height()) * _scale : 0.0f;
}

// Zero for a page shorter than the view, which also keeps the upper bound of the clamp in
// setScroll from falling below the lower one.
float WebView::getMaxScroll() const { return std::max(0.0f, getPageHeight() - getContentSize().height); }

void WebView::setScroll(float designUnits) {
  const float clamped = std::clamp(designUnits, 0.0f, getMaxScroll());
  // Kept in page pixels: 150 design units at scale 0.5 are stored as 300.
  _scrollPx = clamped / std::max(_scale, 0.01f);
}

void WebView::tapAt(const Vec2& nodePoint) {
  if (!_impl->page) {
    return;
  }
  litehtml::document& document = *_impl->page->document;
  const Size& size = getContentSize();
  const int x = static_cast<int>(std::lround(nodePoint.x / _scale));
  const int y = static_cast<int>(std::lround((size.height - nodePoint.y) / _scale + _scrollPx));
  const int clientY = y - static_cast<int>(std::lround(_scrollPx));
  litehtml::position::vector redraw;
  _pendingLink.clear();
  _impl->recorded = false;  // a tap may change how elements look (:hover, :active)
  document.on_mouse_over(x, y, x, clientY, redraw);
  document.on_lbutton_down(x, y, x, clientY, redraw);
  document.on_lbutton_up(x, y, x, clientY, redraw);
  document.on_mouse_leave(redraw);
  if (!_pendingLink.empty()) {
    const std::string link = std::move(_pendingLink);
    _pendingLink.clear();
    loadURL(link);
  }
}

void WebView::draw(Renderer& renderer, const AffineTransform& world) {
  if (!_impl->page) {
    return;
  }
  PageContainer& container = *_impl->page->container;
  const Size& size = getContentSize();
  PageCanvas canvas;
  canvas.renderer = &renderer;
  canvas.world = world;
  canvas.scale = _scale;
  canvas.viewHeight = size.height;
  canvas.opacity = getDisplayedOpacity();
  const Vec2 a = world.apply(Vec2{0, 0});
  const Vec2 b = world.apply(Vec2{size.width, size.height});
  renderer.pushClip(
      Rect{Vec2{std::min(a.x, b.x), std::min(a.y, b.y)}, Size{std::abs(b.x - a.x), std::abs(b.y - a.y)}});
  // Pages without a background of their own are white, as in a browser.
  Vertex quad[4];
  const Color4B white{255, 255, 255, canvas.opacity};
  quad[0] = {world.apply(Vec2{0, 0}), Vec2{0, 1}, white};
  quad[1] = {world.apply(Vec2{size.width, 0}), Vec2{1, 1}, white};
  quad[2] = {world.apply(Vec2{0, size.height}), Vec2{0, 0}, white};
  quad[3] = {world.apply(Vec2{size.width, size.height}), Vec2{1, 0}, white};
  renderer.drawQuad(nullptr, quad, BlendMode::Alpha);
  const int scroll = static_cast<int>(std::lround(_scrollPx));
  const litehtml::position clip(0, 0, static_cast<int>(std::lround(size.width / _scale)), viewHeightPx());
  const litehtml::position& was = _impl->recordedClip;
  if (!_impl->recorded || scroll != _impl->recordedScroll || clip.width != was.width ||
      clip.height != was.height) {
    container.beginRecording();
    _impl->page->document->draw(reinterpret_cast<litehtml::uint_ptr>(&canvas), 0, -scroll, &clip);
    container.endRecording();
    _impl->recorded = true;
    _impl->recordedScroll = scroll;
    _impl->recordedClip = clip;
  }
  container.replay(canvas);
  renderer.popClip();
}

}  // namespace pw
