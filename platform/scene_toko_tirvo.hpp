#pragma once
// The maker's store page inside the game, under a band with its header, a
// close and a refresh button. Pages on the maker's own hosts stay in the web
// view (the loader turns while each loads); any other address goes to the
// system browser. The back key walks back through the visited pages first.

#include <string>

#include "app/scene_base.hpp"

namespace pw {
class Sprite;
class WebView;
}  // namespace pw

class SceneTokoTirvo : public SceneBase {
 public:
  /// The store page in a new scene; empty when it cannot be built.
  [[nodiscard]] static pw::RefPtr<pw::Scene> scene();

  ~SceneTokoTirvo() override = default;
  bool init() override;

  /// The back key goes back one page when it can, else leaves; releasing a key does nothing.
  void onKeyPressed(pw::KeyCode key, pw::Event* event) override;
  /// The failed-load message owns the ring while it is up.
  [[nodiscard]] pw::Node* getCoveringPanel() const override;
  void onKeyReleased(pw::KeyCode key, pw::Event* event) override;
  /// Leaves once: a second call while the first leave runs does nothing.
  virtual void buttonCloseCallback(pw::Ref* sender);
  /// Starts the store screen again from its first page.
  virtual void buttonRefreshCallback(pw::Ref* sender);

  /// Unloads the pack and fades to the menu.
  void finish();
  /// One step of the loader.
  void loader(float dt);
  bool onWebViewShouldStartLoading(pw::WebView* view, const std::string& url);
  void onWebViewDidFinishLoading(pw::WebView* view, const std::string& url);
  void onWebViewDidFailLoading(pw::WebView* view, const std::string& url);

  [[nodiscard]] pw::WebView* getWebView() const { return _webView; }
  [[nodiscard]] pw::Sprite* getLoader() const { return _loader; }
  [[nodiscard]] const std::string& getStoreAddress() const { return _storeAddress; }

 private:
  pw::MenuItemSprite* _buttonClose = nullptr;
  pw::MenuItemSprite* _buttonRefresh = nullptr;
  pw::Sprite* _loader = nullptr;
  std::string _storeAddress;
  pw::WebView* _webView = nullptr;
  std::string _makerDomain;
};
