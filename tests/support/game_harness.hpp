#pragma once
// Boots the real game headless for tests: a chosen frame size, the recording
// host, a recording sound player, a private writable folder with an empty
// key-value store, and the built texture packs. Time moves only when the
// test steps it (fixed ticks of 1/60 s); taps, drags and the back key go in
// through the director's input queue in design coordinates.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/gamepad.hpp"
#include "engine/core/key_code.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/types.hpp"

namespace pw {
class Node;
class RecordingAudioPlayer;
class KeyValueStore;
class Scene;
}  // namespace pw

namespace kavrolin {
class AppDelegate;
class RecordingHost;
}  // namespace kavrolin

namespace kavrolin::test {

struct HarnessOptions {
  /// Screen size in pixels (the design resolution follows the game's policy).
  float frameWidth = 1366.0f;
  float frameHeight = 768.0f;
  /// Load the five game packs from the asset root (PW_ASSET_ROOT).
  bool loadPacks = true;
};

class GameHarness {
 public:
  explicit GameHarness(HarnessOptions options = {});
  ~GameHarness();
  GameHarness(const GameHarness&) = delete;
  GameHarness& operator=(const GameHarness&) = delete;

  // --- starting ------------------------------------------------------------------
  /// Runs the game's start-up (geometry, feed, first scene) as the engine would.
  void startGame();
  /// Shows scene as the running scene (the start-up geometry is applied when the harness is made).
  void runScene(pw::RefPtr<pw::Scene> scene);
  /// The application object (background and foreground hooks).
  [[nodiscard]] AppDelegate& app() { return *_app; }
  /// True when all five packs were found and loaded.
  [[nodiscard]] bool packsLoaded() const { return _packsLoaded; }

  // --- time ------------------------------------------------------------------------
  void stepTicks(int ticks);
  /// Steps the whole ticks nearest to seconds.
  void stepSeconds(double seconds);
  /// Steps until done() is true or maxSeconds passed; true when done() became true.
  bool stepUntil(const std::function<bool()>& done, double maxSeconds);
  /// Game time since the harness started, in ticks.
  [[nodiscard]] uint64_t getTicks() const;

  // --- input (design coordinates) -------------------------------------------------
  /// A touch down and up at the point, one tick apart, then one more tick.
  void tap(const pw::Vec2& at);
  void touchBegan(const pw::Vec2& at, int id = 0);
  void touchMoved(const pw::Vec2& at, int id = 0);
  void touchEnded(const pw::Vec2& at, int id = 0);
  /// The system takes the touch away (a call comes in): the claimer gets a cancel instead of an end.
  void touchCancelled(const pw::Vec2& at, int id = 0);
  /// A tap at the centre of the node's box on screen (a button, a picture).
  void tapNode(const pw::Node* node);
  /// A finger down at from, moving every tick along the line, up at to after seconds.
  void drag(const pw::Vec2& from, const pw::Vec2& to, double seconds);
  /// Presses and releases the back key (the game acts on the press).
  void pressBack();
  /// Presses and releases a key, one tick apart, then one more tick.
  void pressKey(pw::KeyCode key);
  /// Presses and releases a gamepad button the same way (through the engine's gamepad mapping).
  void pressGamepad(pw::GamepadButton button);
  /// A key goes down or comes up (queued like a touch: the game sees it on the next tick).
  void keyDown(pw::KeyCode key);
  void keyUp(pw::KeyCode key);
  /// The app goes to the background and comes back (the engine's two hooks).
  void enterBackground();
  void enterForeground();

  // --- reading ---------------------------------------------------------------------
  [[nodiscard]] pw::Scene* getRunningScene() const;
  /// The running screen's layer (tag 1 of the scene), or null.
  [[nodiscard]] pw::Node* getScreen() const;
  template <class T>
  [[nodiscard]] T* getScreenAs() const {
    return dynamic_cast<T*>(getScreen());
  }
  /// First node of the running scene (depth first) with the tag, name or picture, or null.
  [[nodiscard]] pw::Node* findByTag(int tag) const;
  [[nodiscard]] pw::Node* findByName(const std::string& name) const;
  [[nodiscard]] pw::Node* findByFrameName(const std::string& frameName) const;
  /// Every node of the running scene showing the picture.
  [[nodiscard]] std::vector<pw::Node*> findAllByFrameName(const std::string& frameName) const;
  /// The node's position in design coordinates of the screen (its anchor point).
  [[nodiscard]] static pw::Vec2 getWorldPosition(const pw::Node* node);
  /// The node's box on screen, in design coordinates (scale and rotation included).
  [[nodiscard]] static pw::Rect getWorldBoundingBox(const pw::Node* node);

  /// Screen names the game logged (TirvoAnalytics::logScreen), oldest first.
  [[nodiscard]] std::vector<std::string> getScreenLog() const;
  [[nodiscard]] pw::RecordingAudioPlayer& audio() const { return *_audio; }
  /// The recorded sound commands as text lines ("playEffect sfx/touch.ogg loop=0").
  [[nodiscard]] std::vector<std::string> getAudioLines() const;
  /// How many recorded sound commands read exactly line.
  [[nodiscard]] size_t countAudio(const std::string& line) const;
  [[nodiscard]] RecordingHost& host() const { return *_host; }
  [[nodiscard]] pw::KeyValueStore& store() const;
  /// The private writable folder (ends in '/').
  [[nodiscard]] const std::string& getWritablePath() const { return _writable; }
  /// Debug-log lines since the harness started.
  /// Debug-log lines so far (a copy: worker threads, such as the network's, log too).
  [[nodiscard]] std::vector<std::string> getLog() const;
  [[nodiscard]] size_t countLog(const std::string& text) const;

  /// Draws the running scene headless at the frame size and writes a PNG; false when it cannot.
  [[nodiscard]] bool saveFrame(const std::string& path) const;
  /// Draws the running scene headless at the frame size and returns the pixels of a box of the screen
  /// (design coordinates), row by row from its top; empty when it cannot draw.
  [[nodiscard]] std::vector<pw::Color4B> drawPixels(const pw::Rect& designBox) const;

 private:
  HarnessOptions _options;
  std::unique_ptr<AppDelegate> _app;
  std::shared_ptr<RecordingHost> _host;
  pw::RecordingAudioPlayer* _audio = nullptr;
  struct LogBook;
  std::shared_ptr<LogBook> _log;
  std::string _root;
  std::string _writable;
  bool _packsLoaded = false;
};

}  // namespace kavrolin::test
