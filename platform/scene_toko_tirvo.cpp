/*
 * Builds the in-game store screen and steers its web view from the first load until the player
 * leaves. init() lays out the band, the page and the loader, binds the handlers and then asks for
 * the store address. From there the web view's callbacks swap page and loader: a started load
 * shows the loader, a finished one the page, a failed one the connection message. Close fades to
 * the menu through finish(), while refresh replaces the screen with a new one. Both drop the web
 * view first, so the callbacks check _webView before they use it.
 */
#include "platform/scene_toko_tirvo.hpp"

#include "app/screen_registry.hpp"
#include "engine/core/director.hpp"
#include "engine/core/event_dispatcher.hpp"
#include "engine/core/event_listener.hpp"
#include "engine/core/transition_fade.hpp"
#include "engine/render/layer_color.hpp"
#include "engine/render/sprite.hpp"
#include "engine/web/web_address.hpp"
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
// The page's window: centred under a band 125 high that holds the header and the buttons.
constexpr float kPageCentreY = 321.5f;
// Twice kPageCentreY, so the page reaches from 0 up to 643 and the band above it ends at 643 + 125
// = 768.
constexpr float kPageHeight = 643.0f;
}  // namespace

pw::RefPtr<pw::Scene> SceneTokoTirvo::scene() { return createScene<SceneTokoTirvo>(); }

bool SceneTokoTirvo::init() {
  if (!beginBuild("SceneTokoTirvo")) {
    return false;
  }
  // This also marks the banner as unwanted, so it stays away until showBanner is called.
  TirvoAds::hideBanner();
  (void)TirvoRes::loadTexturePack(kavrolin::kPagePack);
  const kavrolin::HostSettings settings = kavrolin::readHostSettings();
  // Must be set before loadURL below, because the start handler compares each address with it.
  _makerDomain = settings.makerDomain;

  if (pw::RefPtr<pw::LayerColor> white = pw::LayerColor::create(pw::Color4B{255, 255, 255, 255})) {
    white->setPosition(0.0f, 0.0f);
    addChild(white);
  }

  pw::RefPtr<pw::MenuItemSprite> close = TirvoRes::createButton(
      "SceneMore/ButtonClose1.png", [this](pw::Ref* sender) { buttonCloseCallback(sender); });
  pw::RefPtr<pw::MenuItemSprite> refresh = TirvoRes::createButton(
      "SceneMore/ButtonReload1.png", [this](pw::Ref* sender) { buttonRefreshCallback(sender); });
  if (close) {
    close->setPosition(44.0f, 726.0f);
  }
  if (refresh) {
    refresh->setPosition(fromRightEdge(980.0f, 726.0f));
  }
  kavrolin::pulseForever(close.get());
  kavrolin::pulseForever(refresh.get());
  _buttonClose = close.get();
  _buttonRefresh = refresh.get();
  addButtonMenu({close, refresh}, 5);

  _storeAddress = kavrolin::storeAddress(settings, GlobalVar::jniGetPackageName());

  // Language 1 takes the English header; every other value takes the second picture.
  const char* headerFile =
      GlobalVar::language == 1 ? "internal/store/EN_HeaderStore.png" : "internal/store/HeaderStore.png";
  if (pw::RefPtr<pw::Sprite> header = pw::Sprite::create(headerFile)) {
    header->setPosition(inFrame(512.0f, 698.0f));
    addChild(header, 4);
  }

  pw::RefPtr<pw::WebView> view = pw::WebView::create();
  view->setContentSize(pw::Size{GlobalVar::winSize.width, kPageHeight});
  view->setPosition(inFrame(512.0f, kPageCentreY));
  view->setScalesPageToFit(true);
  // Hidden until a load finishes, so the loader is seen instead of a half-loaded page.
  view->setVisible(false);
  // The handlers are bound before the first address is asked about: this view asks at once.
  view->setOnShouldStartLoading(
      [this](pw::WebView* v, const std::string& url) { return onWebViewShouldStartLoading(v, url); });
  view->setOnDidFinishLoading(
      [this](pw::WebView* v, const std::string& url) { onWebViewDidFinishLoading(v, url); });
  view->setOnDidFailLoading(
      [this](pw::WebView* v, const std::string& url) { onWebViewDidFailLoading(v, url); });
  addChild(view);
  // A plain pointer that owns nothing: whoever removes the view from the scene must also set it to
  // null.
  _webView = view.get();

  if (pw::RefPtr<pw::Sprite> spin = pw::Sprite::create("internal/store/LoadingSpin.png")) {
    spin->setColor(pw::Color3B{128, 128, 128});
    spin->setPosition(inFrame(512.0f, 324.0f));
    addChild(spin, 10);
    _loader = spin.get();
  }

  pw::EventDispatcher* dispatcher = pw::Director::getInstance()->getEventDispatcher();
  auto keys = pw::EventListenerKeyboard::create();
  // The ring walks the page's buttons and the failed-load message's OK (not the page itself).
  keys->onKeyPressed = [this](pw::KeyCode k, pw::Event* e) {
    // A key the ring takes never reaches onKeyPressed.
    if (!takeKeyForRing(k)) {
      onKeyPressed(k, e);
    }
  };
  keys->onKeyReleased = [this](pw::KeyCode k, pw::Event* e) { onKeyReleased(k, e); };
  dispatcher->addEventListenerWithSceneGraphPriority(keys, this);
  attachKeyFocus();
  // Marked as the way back, so the ring goes there only when walked to; the back key has its own path.
  setBackHandler(_buttonClose, [this](pw::Ref* sender) { buttonCloseCallback(sender); });
  schedule([this](float dt) { loader(dt); }, kavrolin::kLoaderInterval, "loader");

  // Without an address nothing is loaded, so the failure handler is called by hand to show the
  // same message as a failed load. init still succeeds and the screen opens.
  if (_storeAddress.empty()) {
    pw::logWarning("SceneTokoTirvo: no store server is set; offline");
    onWebViewDidFailLoading(_webView, _storeAddress);
  } else {
    _webView->loadURL(_storeAddress);
  }
  return true;
}

void SceneTokoTirvo::onKeyPressed(pw::KeyCode key, pw::Event* /*event*/) {
  if (key != pw::KeyCode::Back) {
    return;
  }
  // Keeps the scene alive until this function returns, since closing can replace it.
  pw::RefPtr<pw::Node> hold(this);
  // With one earlier page in the history, the first press returns to that page and the second,
  // finding none, closes the screen.
  if (_webView && _webView->canGoBack()) {
    _webView->goBack();
    return;
  }
  buttonCloseCallback(_buttonClose);
}

pw::Node* SceneTokoTirvo::getCoveringPanel() const { return shownChild(kavrolin::kConnectionFailedPanel); }

void SceneTokoTirvo::onKeyReleased(pw::KeyCode /*key*/, pw::Event* /*event*/) {}

void SceneTokoTirvo::buttonCloseCallback(pw::Ref* /*sender*/) {
  if (!_menu->isEnabled()) {
    return;  // a leave is already on its way
  }
  // This is the mark the check above reads, so it has to be set before finish() starts the fade.
  _menu->setEnabled(false);
  TirvoAudio::playEffect(kTouch, false);
  if (_webView) {
    removeChild(_webView);
    _webView = nullptr;
  }
  finish();
}

void SceneTokoTirvo::buttonRefreshCallback(pw::Ref* /*sender*/) {
  TirvoAudio::playEffect(kTouch, false);
  if (_webView) {
    removeChild(_webView);
    _webView = nullptr;
  }
  // A new screen brings a new web view, so the old page history is gone and Back leaves at once
  // from the first page.
  replaceWith(kavrolin::ScreenId::TokoTirvo);
}

void SceneTokoTirvo::finish() {
  TirvoRes::unloadTexturePack(kavrolin::kPagePack);
  if (pw::RefPtr<pw::Scene> menu = kavrolin::makeScreen(kavrolin::ScreenId::Menu)) {
    pw::Director::getInstance()->replaceScene(
        pw::TransitionFade::create(kavrolin::kPageLeaveFade, std::move(menu)));
  }
}

void SceneTokoTirvo::loader(float /*dt*/) { kavrolin::turnLoader(_loader); }

bool SceneTokoTirvo::onWebViewShouldStartLoading(pw::WebView* /*view*/, const std::string& url) {
  // The host decides, not the text: "maker.example.evil.test" or "?from=maker.example" is another site.
  if (!pw::isHostInDomain(pw::addressHost(url), _makerDomain)) {
    GlobalVar::jniShowUrl(url);
    return false;
  }
  // The old page makes way for the loader until the finish or fail handler runs.
  if (_webView) {
    _webView->setVisible(false);
  }
  if (_loader) {
    _loader->setVisible(true);
  }
  return true;
}

void SceneTokoTirvo::onWebViewDidFinishLoading(pw::WebView* /*view*/, const std::string& /*url*/) {
  if (_loader) {
    _loader->setVisible(false);
  }
  if (_webView) {
    _webView->setVisible(true);
  }
}

// Also called straight from init, when no store address is set. The loader stays visible behind
// the message, and the page stays hidden until a later load finishes.
void SceneTokoTirvo::onWebViewDidFailLoading(pw::WebView* /*view*/, const std::string& /*url*/) {
  if (_loader) {
    _loader->setVisible(true);
  }
  if (_webView) {
    _webView->setVisible(false);
  }
  kavrolin::showConnectionFailed(this);
}
