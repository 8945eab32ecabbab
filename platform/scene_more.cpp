#include "platform/scene_more.hpp"

#include "app/screen_registry.hpp"
#include "engine/core/director.hpp"
#include "engine/core/event_dispatcher.hpp"
#include "engine/core/event_listener.hpp"
#include "engine/core/transition_fade.hpp"
#include "engine/render/layer_color.hpp"
#include "engine/render/sprite.hpp"
#include "engine/web/web_view.hpp"
#include "platform/connection_failed_panel.hpp"
#include "platform/host_settings.hpp"
#include "platform/tirvo_ads.hpp"
#include "platform/web_page_scene.hpp"
#include "services/global_var.hpp"
#include "services/tirvo_audio.hpp"
#include "services/tirvo_res.hpp"

namespace {
constexpr const char* kTouch = "sfx/touch";
}

pw::RefPtr<pw::Scene> SceneMore::scene() { return createScene<SceneMore>(); }

bool SceneMore::init() {
  if (!beginBuild("SceneMore")) {
    return false;
  }
  TirvoAds::hideBanner();
  (void)TirvoRes::loadTexturePack(kavrolin::kPagePack);
  const kavrolin::HostSettings settings = kavrolin::readHostSettings();
  _exitMarker = settings.pageExitMarker;
  const pw::Size win = GlobalVar::winSize;

  if (pw::RefPtr<pw::LayerColor> white = pw::LayerColor::create(pw::Color4B{255, 255, 255, 255})) {
    white->setPosition(0.0f, 0.0f);
    addChild(white);
  }

  pw::RefPtr<pw::MenuItemSprite> close = TirvoRes::createButton(
      "SceneMore/ButtonClose1.png", [this](pw::Ref* sender) { buttonSkipCallback(sender); });
  pw::RefPtr<pw::MenuItemSprite> reload = TirvoRes::createButton(
      "SceneMore/ButtonReload1.png", [this](pw::Ref* sender) { buttonHomeCallback(sender); });
  if (close) {
    close->setPosition(44.0f, 726.0f);
  }
  if (reload) {
    reload->setPosition(fromRightEdge(980.0f, 726.0f));
  }
  kavrolin::pulseForever(close.get());
  kavrolin::pulseForever(reload.get());
  _buttonClose = close.get();
  _buttonReload = reload.get();
  addButtonMenu({close, reload}, 5);

  pw::Sprite* header =
      addPicture(GlobalVar::language == 1 ? "SceneMore/ENHeader.png" : "SceneMore/IDHeader.png",
                 inFrame(512.0f, 698.0f), kCentre, 4);
  _homeAddress = kavrolin::moreAppsAddress(settings, GlobalVar::language);

  _pageLoaded = 0;
  pw::RefPtr<pw::WebView> view = pw::WebView::create();
  const pw::Vec2 origin = pw::Director::getInstance()->getVisibleOrigin();
  view->setContentSize(win);
  view->setPosition(origin.x + win.width / 2.0f, origin.y + win.height / 2.0f);
  view->setScalesPageToFit(true);
  view->setVisible(false);
  // The handlers are bound before the first address is asked about: this view asks at once.
  view->setOnShouldStartLoading(
      [this](pw::WebView* v, const std::string& url) { return onWebViewShouldStartLoading(v, url); });
  view->setOnDidFinishLoading(
      [this](pw::WebView* v, const std::string& url) { onWebViewDidFinishLoading(v, url); });
  view->setOnDidFailLoading(
      [this](pw::WebView* v, const std::string& url) { onWebViewDidFailLoading(v, url); });
  addChild(view);
  _webView = view.get();

  _loader = addPicture("SceneMore/loading.png",
                       pw::Vec2{origin.x + win.width / 2.0f, origin.y + win.height / 2.0f}, kCentre, 10);
  if (_loader) {
    _loader->setScale(0.5f);
  }

  // Nothing shows these again: the page's exit link or the back key leaves.
  if (header) {
    header->setVisible(false);
  }
  _menu->setVisible(false);

  pw::EventDispatcher* dispatcher = pw::Director::getInstance()->getEventDispatcher();
  auto keys = pw::EventListenerKeyboard::create();
  // The ring walks the page's buttons and the failed-load message's OK (not the page itself).
  keys->onKeyPressed = [this](pw::KeyCode k, pw::Event* e) {
    if (!takeKeyForRing(k)) {
      onKeyPressed(k, e);
    }
  };
  keys->onKeyReleased = [this](pw::KeyCode k, pw::Event* e) { onKeyReleased(k, e); };
  dispatcher->addEventListenerWithSceneGraphPriority(keys, this);
  attachKeyFocus();
  // Marked as the way back, so the ring goes there only when walked to; the back key has its own path.
  setBackHandler(_buttonClose, [this](pw::Ref* sender) { buttonSkipCallback(sender); });
  schedule([this](float dt) { loader(dt); }, kavrolin::kLoaderInterval, "loader");

  if (_homeAddress.empty()) {
    pw::logWarning("SceneMore: no more-apps server is set; offline");
    onWebViewDidFailLoading(_webView, _homeAddress);
  } else {
    _webView->loadURL(_homeAddress);
  }
  return true;
}

void SceneMore::onKeyPressed(pw::KeyCode key, pw::Event* /*event*/) {
  if (key != pw::KeyCode::Back) {
    return;
  }
  // Leaving can drop the last reference to this scene; the hold keeps it alive until the handler
  // returns.
  pw::RefPtr<pw::Node> hold(this);
  buttonSkipCallback(_buttonClose);
}

pw::Node* SceneMore::getCoveringPanel() const { return shownChild(kavrolin::kConnectionFailedPanel); }

void SceneMore::onKeyReleased(pw::KeyCode /*key*/, pw::Event* /*event*/) {}

void SceneMore::buttonSkipCallback(pw::Ref* /*sender*/) {
  if (!_menu->isEnabled()) {
    return;  // a leave is already on its way
  }
  _menu->setEnabled(false);
  TirvoAudio::playEffect(kTouch, false);
  if (_webView) {
    // The pointer is cleared with the removal because the load handlers test it before they touch
    // the view.
    removeChild(_webView);
    _webView = nullptr;
  }
  finish();
}

void SceneMore::buttonHomeCallback(pw::Ref* /*sender*/) {
  // Reset before loadURL: with the flag still at 1 the home address itself would be taken for a
  // tapped link and sent to the browser.
  _pageLoaded = 0;
  TirvoAudio::playEffect(kTouch, false);
  if (_webView && !_homeAddress.empty()) {
    _webView->loadURL(_homeAddress);
  }
}

void SceneMore::finish() {
  TirvoRes::unloadTexturePack(kavrolin::kPagePack);
  if (pw::RefPtr<pw::Scene> menu = kavrolin::makeScreen(kavrolin::ScreenId::Menu)) {
    pw::Director::getInstance()->replaceScene(
        pw::TransitionFade::create(kavrolin::kPageLeaveFade, std::move(menu)));
  }
}

void SceneMore::loader(float /*dt*/) { kavrolin::turnLoader(_loader); }

bool SceneMore::onWebViewShouldStartLoading(pw::WebView* /*view*/, const std::string& url) {
  // The exit test comes first, so the link leaves whether or not the home page has finished. An
  // empty marker is skipped because find would return 0 for it and turn each address into an exit.
  if (!_exitMarker.empty() && url.find(_exitMarker) != std::string::npos) {
    buttonSkipCallback(_buttonClose);
    return false;
  }
  if (_pageLoaded == 1) {
    // The home page is on screen: this is a link the child tapped.
    GlobalVar::jniShowUrl(url);
    _pageLoaded = 0;
    replaceWith(kavrolin::ScreenId::More);
    // NOTE: the view that asked is on its way out with this screen; it need not fetch the page too.
    return false;
  }
  // Reached only while the flag is 0, so redirects on the way to the home page also load here,
  // behind the loader.
  if (_webView) {
    _webView->setVisible(false);
  }
  if (_loader) {
    _loader->setVisible(true);
  }
  return true;
}

void SceneMore::onWebViewDidFinishLoading(pw::WebView* /*view*/, const std::string& /*url*/) {
  if (_loader) {
    _loader->setVisible(false);
  }
  if (_webView) {
    _webView->setVisible(true);
  }
  _pageLoaded = 1;
}

void SceneMore::onWebViewDidFailLoading(pw::WebView* /*view*/, const std::string& /*url*/) {
  if (_loader) {
    _loader->setVisible(true);
  }
  if (_webView) {
    _webView->setVisible(false);
  }
  // Without a page there is no exit link: a child with only a mouse or a finger needs the close button.
  if (_menu != nullptr) {
    _menu->setVisible(true);
  }
  if (_buttonReload != nullptr) {
    _buttonReload->setVisible(false);
  }
  kavrolin::showConnectionFailed(this);
}
