#pragma once
// What every screen of the game shares: the factory that wraps the screen's
// layer in a scene, the build-step helpers (screen log, rx, listeners, the
// image-button menu), the freeze flag, the destination code, and the back key
// acting as the screen's back button, keyboard and gamepad play (the focus
// ring over the screen's buttons and whatever else it adds), and the four
// lifecycle hooks every screen fills in: playOpening -> afterOpening,
// playClosing -> afterClosing.

#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "app/key_focus.hpp"
#include "app/screen_id.hpp"
#include "engine/base/log.hpp"
#include "engine/core/layer.hpp"
#include "engine/core/menu.hpp"
#include "engine/core/menu_item.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/touch.hpp"

namespace pw {
class Sprite;
}

class SceneBase : public pw::Layer {
 public:
  /// Tag of a screen's layer inside its scene.
  static constexpr int kLayerTag = 1;

  /// A scene holding a new T (tag 1) whose build step ran; empty when allocation or the build step failed.
  template <class T>
  [[nodiscard]] static pw::RefPtr<pw::Scene> createScene() {
    pw::RefPtr<pw::Scene> scene = pw::Scene::create();
    pw::RefPtr<T> layer = pw::makeRef<T>();
    if (!scene || !layer || !layer->init()) {
      pw::logError("SceneBase: a screen could not be built");
      return nullptr;
    }
    scene->addChild(layer, 0, kLayerTag);
    return scene;
  }

  /// Touches that begin anywhere are claimed (and so swallowed); screens with touch play override.
  bool onTouchBegan(pw::Touch* touch, pw::Event* event) override;
  void onTouchMoved(pw::Touch* touch, pw::Event* event) override;
  void onTouchEnded(pw::Touch* touch, pw::Event* event) override;
  /// The back key (Escape) calls the back handler with the back button as sender; other keys do nothing.
  void onKeyPressed(pw::KeyCode key, pw::Event* event) override;
  void onKeyReleased(pw::KeyCode key, pw::Event* event) override;
  /// Brings the focus ring when the player arrived with keys.
  void onEnter() override;
  /// Takes the ring away from the overlay with the screen.
  void onExit() override;

  /// Whether the opening is over, so that the ring may take its first place: by default once the freeze
  /// flag the opening set is cleared; screens that do not freeze while opening say it themselves.
  [[nodiscard]] virtual bool isOpeningOver() const { return !_freeze; }
  /// The freeze flag: while set, the screen's handlers ignore presses.
  [[nodiscard]] bool isFrozen() const { return _freeze; }
  [[nodiscard]] int getDestination() const { return _destination; }
  [[nodiscard]] pw::Menu* getButtonMenu() const { return _menu; }
  /// The layout frame's horizontal offset taken at build time.
  [[nodiscard]] float getRx() const { return rx; }

  /// The focus ring of keyboard and gamepad play on this screen.
  [[nodiscard]] const kavrolin::KeyFocus& getKeyFocus() const { return _keyFocus; }
  /// What the ring walks now, in no particular order (the ring orders them by where they stand).
  [[nodiscard]] std::vector<kavrolin::FocusTarget> getFocusTargets();
  /// The same into out (cleared), which keeps its room: the ring asks every frame.
  void fillFocusTargets(std::vector<kavrolin::FocusTarget>& out);
  /// Whether a piece is being carried with the keys (beginKeyCarry).
  [[nodiscard]] bool isCarryingWithKeys() const { return _carry.has_value(); }
  /// The id of the touches the keys make on a screen's own touch handlers.
  static constexpr int kKeyTouchId = 9000;

 protected:
  /// The opening animation, started at the end of the build step.
  virtual void playOpening() {}
  /// The end of the opening: presses are taken from here on.
  virtual void afterOpening() {}
  /// The closing animation, started once a destination code is set.
  virtual void playClosing() {}
  /// The end of the closing: the screen replaces itself with the screen of its destination code.
  virtual void afterClosing() {}

  /// The first steps of every build: the layer's own initialisation, the screen log and rx; false when the
  /// layer fails.
  [[nodiscard]] bool beginBuild(const std::string& screenName);
  /// The last steps before the opening: touch and key listeners, freeze cleared, destination 0.
  void finishBuild();

  /// An image button from the frames normal ("...1.png") and pressed ("...2.png"), calling handler on this
  /// screen.
  template <class T>
  [[nodiscard]] pw::RefPtr<pw::MenuItemSprite> makeButton(const std::string& normal,
                                                          const std::string& pressed,
                                                          void (T::*handler)(pw::Ref*)) {
    T* self = static_cast<T*>(this);
    return makeButtonWith(normal, pressed, [self, handler](pw::Ref* sender) { (self->*handler)(sender); });
  }
  [[nodiscard]] pw::RefPtr<pw::MenuItemSprite> makeButtonWith(const std::string& normal,
                                                              const std::string& pressed,
                                                              pw::MenuCallback handler);
  /// The screen's image-button menu at (0, 0), added at z (1 on most screens); missing buttons are skipped.
  pw::Menu* addButtonMenu(const std::vector<pw::RefPtr<pw::MenuItem>>& buttons, int z = 1);

  /// One image button of a screen's layout table: its two pictures, its place in the 1024 x 768 frame
  /// (tiedRight: kept at its distance from the right edge), its handler and the member that keeps it.
  template <class T>
  struct ButtonEntry {
    const char* normal;
    const char* pressed;
    float x;
    float y;
    bool tiedRight;
    void (T::*handler)(pw::Ref*);
    pw::MenuItemSprite* T::*slot;
  };

  /// Builds a layout table's buttons in table order, shifted up by dy, keeps each in its member and puts
  /// them into the screen's menu at z.
  template <class T, size_t N>
  pw::Menu* addButtons(const ButtonEntry<T> (&table)[N], float dy = 0.0f, int z = 1) {
    T* self = static_cast<T*>(this);
    std::vector<pw::RefPtr<pw::MenuItem>> buttons;
    for (const ButtonEntry<T>& entry : table) {
      pw::RefPtr<pw::MenuItemSprite> button = makeButton(entry.normal, entry.pressed, entry.handler);
      if (button) {
        const pw::Vec2 at = entry.tiedRight ? fromRightEdge(entry.x, entry.y) : inFrame(entry.x, entry.y);
        button->setPosition(at.x, at.y + dy);
      }
      self->*entry.slot = button.get();
      buttons.push_back(button);
    }
    return addButtonMenu(buttons, z);
  }

  /// One picture of a screen's layout table: its frame name, its place in the 1024 x 768 frame (tiedRight:
  /// kept at its distance from the right edge), its anchor, the member that keeps it (null: none) and its z.
  template <class T>
  struct PictureEntry {
    const char* name;
    float x;
    float y;
    bool tiedRight;
    pw::Vec2 anchor;
    pw::Sprite* T::*slot;
    int z = 0;
  };
  /// The anchor of most pictures.
  static constexpr pw::Vec2 kCentre{0.5f, 0.5f};

  /// Builds a layout table's pictures in table order (later ones drawn over earlier ones at the same z),
  /// shifted up by dy, and keeps each in its member; a missing picture leaves its member null.
  template <class T, size_t N>
  void addPictures(const PictureEntry<T> (&table)[N], float dy = 0.0f) {
    T* self = static_cast<T*>(this);
    for (const PictureEntry<T>& entry : table) {
      const pw::Vec2 at = entry.tiedRight ? fromRightEdge(entry.x, entry.y) : inFrame(entry.x, entry.y);
      pw::Sprite* sprite = addPicture(entry.name, {at.x, at.y + dy}, entry.anchor, entry.z);
      if (entry.slot != nullptr) {
        self->*entry.slot = sprite;
      }
    }
  }
  /// One picture by frame name at (at, anchor, z) on this layer; null when the frame is missing.
  pw::Sprite* addPicture(const char* name, const pw::Vec2& at, const pw::Vec2& anchor, int z);

  /// What the focus ring can stand on: every enabled, visible image button of the screen's menus. Screens
  /// with other things to press (cards, pieces) add them after calling this.
  virtual void collectFocusTargets(std::vector<kavrolin::FocusTarget>& out);
  /// A screen that steers with the arrow keys (and its own letters) takes them for itself; Enter still
  /// presses what the ring stands on (START, the turbo) and the back key still goes back.
  void setArrowKeysForScreen(bool screenTakesThem) { _screenTakesArrows = screenTakesThem; }
  /// A panel covering the screen (the cross-promotion exit panel, a failure message) owns the ring: only
  /// its buttons are targets while it is up. Null when none is up.
  [[nodiscard]] virtual pw::Node* getCoveringPanel() const;
  /// The child of that name when it shows, else null.
  [[nodiscard]] pw::Node* shownChild(const char* name) const;

  /// Presses node as a tap on its centre would, through this screen's own touch handlers (for pieces the
  /// screen handles itself, such as cards).
  void pressWithTouch(const pw::Node* node);
  /// Picks node up with the keys: a touch begins on its centre through the screen's own handlers; Left and
  /// Right then carry it onto the drop targets (collectDropTargets, left to right), Enter lets go there and
  /// Escape puts it back (the touch is cancelled).
  void beginKeyCarry(const pw::Node* node);
  /// Where a piece carried with the keys can go, e.g. the boxes of a sorting game.
  virtual void collectDropTargets(std::vector<pw::Node*>& /*out*/) {}

  /// The ring for a screen that registers its own key listener instead of finishBuild's (the web pages):
  /// attach it at build time and offer every key to takeKeyForRing first.
  void attachKeyFocus();
  [[nodiscard]] bool takeKeyForRing(pw::KeyCode key) { return handleFocusKey(key); }

  /// Makes the back key press sender through handler.
  template <class T>
  void setBackButton(pw::Node* sender, void (T::*handler)(pw::Ref*)) {
    T* self = static_cast<T*>(this);
    setBackHandler(sender, [self, handler](pw::Ref* s) { (self->*handler)(s); });
  }
  void setBackHandler(pw::Node* sender, pw::MenuCallback handler);

  /// Where an item designed at (x, y) of the 1024 x 768 frame stands: (x + rx, y).
  [[nodiscard]] pw::Vec2 inFrame(float x, float y) const { return {x + rx, y}; }
  /// Where an item tied to the right edge stands: (x + 2 rx, y), keeping its distance from that edge.
  [[nodiscard]] pw::Vec2 fromRightEdge(float x, float y) const { return {x + 2 * rx, y}; }

  /// Runs on this layer a delay of seconds followed by fn (the end of an opening or closing).
  void runAfter(float seconds, std::function<void()> fn);
  /// Replaces the running scene with next; an empty scene replaces nothing.
  static void replaceWith(pw::RefPtr<pw::Scene> next);
  /// Replaces the running scene with a new screen of id; a screen not built yet replaces nothing (one log
  /// line).
  static void replaceWith(kavrolin::ScreenId id);
  /// Takes a node off the screen for good (a help overlay once the round starts) and clears its member.
  template <class T>
  static void removeForGood(T*& slot) {
    if (slot != nullptr) {
      slot->removeFromParentAndCleanup(true);
      slot = nullptr;
    }
  }
  /// A play module's way back: an interstitial request, then the play selection.
  static void leaveToPlaySelection();
  /// A play module's end of round: the result hand-over (module, score, stars), then the result screen.
  static void handOverToResult(int module, int score, int stars);

  // Plan of every screen: the menu first, then the screen's own members, the
  // freeze flag, the destination code (0 the default way back) and rx.
  pw::Menu* _menu = nullptr;
  bool _freeze = false;
  int _destination = 0;
  float rx = 0.0f;

 private:
  /// Keys before the screen's own handler: a carry in progress, then the ring; true when used.
  [[nodiscard]] bool handleFocusKey(pw::KeyCode key);
  [[nodiscard]] bool handleCarryKey(pw::KeyCode key);

  pw::Node* _backSender = nullptr;
  pw::MenuCallback _backHandler;
  kavrolin::KeyFocus _keyFocus;
  bool _screenTakesArrows = false;
  std::optional<pw::Touch> _carry;
  int _carrySpot = -1;
};
