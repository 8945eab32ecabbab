#pragma once
// The maker's more-apps page inside the game. The home page loads in the
// web view behind a turning loader; once it is on screen, any address the
// page follows goes to the system browser and the screen starts again on its
// home page. The page's exit link, or the back key, leaves to the menu.

#include <string>

#include "app/scene_base.hpp"

namespace pw {
class Sprite;
class WebView;
}  // namespace pw

class SceneMore : public SceneBase {
 public:
  /// The more-apps page in a new scene; empty when it cannot be built.
  [[nodiscard]] static pw::RefPtr<pw::Scene> scene();

  ~SceneMore() override = default;
  bool init() override;

  /// The back key leaves (buttonSkipCallback); releasing a key does nothing.
  void onKeyPressed(pw::KeyCode key, pw::Event* event) override;
  /// The failed-load message owns the ring while it is up.
  [[nodiscard]] pw::Node* getCoveringPanel() const override;
  void onKeyReleased(pw::KeyCode key, pw::Event* event) override;
  /// Leaves once: a second call while the first leave runs does nothing.
  virtual void buttonSkipCallback(pw::Ref* sender);
  /// Loads the home page again (its button stays hidden).
  virtual void buttonHomeCallback(pw::Ref* sender);

  /// Unloads the pack and fades to the menu.
  void finish();
  /// One step of the loader.
  void loader(float dt);
  bool onWebViewShouldStartLoading(pw::WebView* view, const std::string& url);
  void onWebViewDidFinishLoading(pw::WebView* view, const std::string& url);
  void onWebViewDidFailLoading(pw::WebView* view, const std::string& url);

  [[nodiscard]] pw::WebView* getWebView() const { return _webView; }
  [[nodiscard]] pw::Sprite* getLoader() const { return _loader; }
  [[nodiscard]] const std::string& getHomeAddress() const { return _homeAddress; }
  [[nodiscard]] int getPageLoaded() const { return _pageLoaded; }

 private:
  pw::MenuItemSprite* _buttonClose = nullptr;
  pw::MenuItemSprite* _buttonReload = nullptr;
  pw::Sprite* _loader = nullptr;
  pw::WebView* _webView = nullptr;
  std::string _homeAddress;
  int _pageLoaded = 0;
  std::string _exitMarker;
};
