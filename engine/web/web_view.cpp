#include "engine/web/web_view.hpp"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <optional>
#include <set>

#include "engine/base/log.hpp"
#include "engine/core/director.hpp"
#include "engine/core/event_dispatcher.hpp"
#include "engine/core/event_listener.hpp"
#include "engine/core/touch.hpp"
#include "engine/render/picture_decoder.hpp"
#include "engine/render/picture_measure.hpp"
#include "engine/services/http_client.hpp"
#include "engine/services/url_for_log.hpp"
#include "engine/web/master_stylesheet.hpp"
#include "engine/web/page_container.hpp"
#include "engine/web/page_depth.hpp"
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

litehtml::context& sharedContext() {
  static litehtml::context context;
  static const bool loaded = [] {
    context.load_master_stylesheet(webViewMasterStylesheet());
    return true;
  }();
  (void)loaded;
  return context;
}

}  // namespace

struct WebView::Impl {
  PageContainer container;
  litehtml::document::ptr document;
  // The container's recording holds what the document paints at this scroll
  // and window; anything that changes the page throws it away.
  bool recorded = false;
  int recordedScroll = 0;
  litehtml::position recordedClip;
};

/// The page on its way: its address, what it still waits for.
struct WebView::Navigation {
  std::string url;
  bool addToHistory = true;
  bool committed = false;  // the page's own body is here
  std::string html;
  int stylesheetRounds = 0;
  int pendingStylesheets = 0;
  int pendingImages = 0;
  int requestedImages = 0;
  size_t imagePixels = 0;
  int requestedStylesheets = 0;
};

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
  _impl->container.onImageWanted = [this](const std::string& address) { fetchImage(address); };
  _impl->container.onLinkTapped = [this](const std::string& address) {
    // litehtml is still inside its click handling: follow the link once it has returned.
    _pendingLink = address;
  };
}

WebView::~WebView() {
  // Completions still on their way find the view gone.
  *_alive = false;
  if (_touchListener) {
    _touchListener->onTouchBegan = nullptr;
  }
  _impl->document.reset();
}

bool WebView::init() {
  Director* director = Director::getInstance();
  if (!director) {
    return true;
  }
  _touchListener = EventListenerTouchOneByOne::create();
  _touchListener->setSwallowTouches(true);
  _touchListener->onTouchBegan = [this](Touch* touch, Event*) {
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
    navigate(_url, false);
  }
}

void WebView::stopLoading() {
  ++_loadId;
  _nav.reset();
}

bool WebView::isLoading() const { return _nav != nullptr; }

const std::string& WebView::getTitle() const { return _impl->container.getCaption(); }

void WebView::goBack() {
  if (!canGoBack()) {
    return;
  }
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
  if (ask && _shouldStart && !_shouldStart(this, url)) {
    return;
  }
  if (!*alive) {
    return;
  }
  if (!isWebAddress(url)) {
    logWarning("web view: not a web address, not loaded: %s", urlForLog(url).c_str());
    fail(url);
    return;
  }
  const uint64_t loadId = ++_loadId;
  _nav = std::make_unique<Navigation>();
  _nav->url = url;
  _nav->addToHistory = addToHistory;
  HttpGetOptions options;
  options.maxBodyBytes = _limits.maxPageBytes;
  options.timeouts = _limits.timeouts;
  const std::weak_ptr<bool> weak = _alive;
  HttpClient::shared().get(url, options, [this, weak, loadId](int status, const std::string& body) {
    const std::shared_ptr<bool> still = weak.lock();
    if (!still || !*still) {
      return;
    }
    onPageArrived(loadId, status, body);
  });
}

void WebView::fail(const std::string& address) {
  const std::string url = address;  // may name the navigation dropped here
  ++_loadId;
  _nav.reset();
  const RefPtr<WebView> keep(this);
  if (_didFail) {
    _didFail(this, url);
  }
}

void WebView::onPageArrived(uint64_t loadId, int status, const std::string& body) {
  if (loadId != _loadId || !_nav) {
    return;
  }
  if (status < 200 || status >= 300) {
    logWarning("web view: page %s did not load (status %d)", urlForLog(_nav->url).c_str(), status);
    fail(_nav->url);
    return;
  }
  if (estimateNestingDepth(body, _limits.maxNestingDepth + 1) > _limits.maxNestingDepth) {
    logWarning("web view: page %s nests deeper than %d elements", urlForLog(_nav->url).c_str(),
               _limits.maxNestingDepth);
    fail(_nav->url);
    return;
  }
  _nav->committed = true;
  _nav->html = body;
  _url = _nav->url;
  if (_nav->addToHistory) {
    _history.push_back(_url);
    if (_history.size() > kMaxHistory) {
      _history.erase(_history.begin());
    }
  }
  _scrollPx = 0;
  _impl->document.reset();
  _impl->container.reset();
  _impl->container.setPageAddress(_url);
  buildDocument();
}

void WebView::buildDocument() {
  _impl->container.clearMissingStylesheets();
  _impl->container.setClientSize(layoutWidth(), viewHeightPx());
  _impl->document =
      litehtml::document::createFromUTF8(_nav->html.c_str(), &_impl->container, &sharedContext());
  relayout();
  if (!_nav) {
    return;
  }
  if (!_impl->container.getMissingStylesheets().empty() &&
      _nav->stylesheetRounds < _limits.maxStylesheetRounds) {
    fetchStylesheets();
    if (_nav && _nav->pendingStylesheets > 0) {
      return;
    }
  }
  _nav->stylesheetRounds = _limits.maxStylesheetRounds;  // no more rounds: the page stands as it is
  finishIfSettled();
}

void WebView::fetchStylesheets() {
  ++_nav->stylesheetRounds;
  const std::set<std::string> wanted = _impl->container.getMissingStylesheets();
  for (const std::string& address : wanted) {
    if (_nav->requestedStylesheets >= _limits.maxStylesheets) {
      _impl->container.putStylesheet(address, {});  // left out: the page has too many
      continue;
    }
    ++_nav->requestedStylesheets;
    ++_nav->pendingStylesheets;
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
                               _impl->container.putStylesheet(address, ok ? body : std::string());
                               if (--_nav->pendingStylesheets == 0) {
                                 buildDocument();
                               }
                             });
  }
}

void WebView::fetchImage(const std::string& address) {
  if (!_nav || !isWebAddress(address) || _nav->requestedImages >= _limits.maxImages) {
    _impl->container.putImage(address, nullptr);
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
    _impl->container.putImage(address, nullptr);
    relayout();
    finishIfSettled();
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
        if (!texture) {
          logWarning("web view: picture %s left out: %s", urlForLog(address).c_str(), failure.c_str());
        }
        _impl->container.putImage(address, std::move(texture));
        relayout();
        finishIfSettled();
      });
}

void WebView::finishIfSettled() {
  if (!_nav || !_nav->committed || _nav->pendingStylesheets > 0 || _nav->pendingImages > 0 ||
      _nav->stylesheetRounds < _limits.maxStylesheetRounds) {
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
  return std::max(1, static_cast<int>(std::lround(getContentSize().height / std::max(_scale, 0.01f))));
}

void WebView::relayout() {
  _impl->recorded = false;
  if (!_impl->document) {
    return;
  }
  const int width = layoutWidth();
  _impl->document->render(width);
  const int pageWidth = _impl->document->width();
  _scale = (_scalesPageToFit && pageWidth > width) ? static_cast<float>(width) / static_cast<float>(pageWidth)
                                                   : 1.0f;
  _impl->container.setClientSize(static_cast<int>(std::lround(width / _scale)), viewHeightPx());
  setScroll(getScroll());
}

void WebView::setScalesPageToFit(bool scales) {
  if (_scalesPageToFit == scales) {
    return;
  }
  _scalesPageToFit = scales;
  relayout();
}

void WebView::setContentSize(const Size& size) {
  Node::setContentSize(size);
  relayout();
}

float WebView::getPageHeight() const {
  return _impl->document ? static_cast<float>(_impl->document->height()) * _scale : 0.0f;
}

float WebView::getMaxScroll() const { return std::max(0.0f, getPageHeight() - getContentSize().height); }

void WebView::setScroll(float designUnits) {
  const float clamped = std::clamp(designUnits, 0.0f, getMaxScroll());
  _scrollPx = clamped / std::max(_scale, 0.01f);
}

void WebView::tapAt(const Vec2& nodePoint) {
  if (!_impl->document) {
    return;
  }
  const Size& size = getContentSize();
  const int x = static_cast<int>(std::lround(nodePoint.x / _scale));
  const int y = static_cast<int>(std::lround((size.height - nodePoint.y) / _scale + _scrollPx));
  const int clientY = y - static_cast<int>(std::lround(_scrollPx));
  litehtml::position::vector redraw;
  _pendingLink.clear();
  _impl->recorded = false;  // a tap may change how elements look (:hover, :active)
  _impl->document->on_mouse_over(x, y, x, clientY, redraw);
  _impl->document->on_lbutton_down(x, y, x, clientY, redraw);
  _impl->document->on_lbutton_up(x, y, x, clientY, redraw);
  _impl->document->on_mouse_leave(redraw);
  if (!_pendingLink.empty()) {
    const std::string link = std::move(_pendingLink);
    _pendingLink.clear();
    loadURL(link);
  }
}

void WebView::draw(Renderer& renderer, const AffineTransform& world) {
  if (!_impl->document) {
    return;
  }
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
    _impl->container.beginRecording();
    _impl->document->draw(reinterpret_cast<litehtml::uint_ptr>(&canvas), 0, -scroll, &clip);
    _impl->container.endRecording();
    _impl->recorded = true;
    _impl->recordedScroll = scroll;
    _impl->recordedClip = clip;
  }
  _impl->container.replay(canvas);
  renderer.popClip();
}

}  // namespace pw
