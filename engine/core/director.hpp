#pragma once
// The director: one running scene, the screen geometry, and the fixed-step
// clock. Each tick runs, in this order: queued input, actions, per-tick
// updates, interval timers, the main-thread queue, then a pending scene
// replacement. Drawing is separate (drawScene), once per display frame.
// Main thread only; other threads reach it through MainThreadQueue.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/event_dispatcher.hpp"
#include "engine/core/gamepad.hpp"
#include "engine/core/key_code.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/types.hpp"

namespace pw {

class ActionManager;
class Node;
class Renderer;
class Scene;
class Scheduler;

enum class ResolutionPolicy {
  /// The design height fills the frame; the width follows the aspect ratio.
  FixedHeight,
  /// The design width fills the frame; the height follows the aspect ratio.
  FixedWidth,
  /// The whole design area is shown, scaled to fit, with bands on two sides.
  ShowAll,
};

class Director {
 public:
  /// The process-wide director, made on first use.
  [[nodiscard]] static Director* getInstance();
  /// The director if one exists, else null (never makes one).
  [[nodiscard]] static Director* peekInstance();
  /// Ends and destroys the current director (tests call this between cases).
  static void resetInstance();

  Director();
  Director(const Director&) = delete;
  Director& operator=(const Director&) = delete;
  ~Director();

  // --- geometry ---------------------------------------------------------------
  /// The window or screen size in pixels; re-applies the design resolution.
  void setFrameSize(float width, float height);
  [[nodiscard]] const Size& getFrameSize() const { return _frameSize; }
  /// Chooses the design resolution and how it is fitted to the frame.
  void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
  /// The design resolution after the policy (fixed height widens or narrows it).
  [[nodiscard]] const Size& getDesignResolutionSize() const { return _designSize; }
  [[nodiscard]] ResolutionPolicy getResolutionPolicy() const { return _policy; }
  /// Same as the design resolution after the policy.
  [[nodiscard]] const Size& getWinSize() const { return _designSize; }
  /// The part of the design area that is on screen.
  [[nodiscard]] Size getVisibleSize() const { return _designSize; }
  /// Bottom-left corner of the visible part in design coordinates.
  [[nodiscard]] Vec2 getVisibleOrigin() const { return Vec2::ZERO; }
  /// Frame pixels per design unit, per axis.
  [[nodiscard]] Vec2 getContentScale() const { return {_scaleX, _scaleY}; }
  /// Where the design area lands in the frame, in pixels (origin top-left, y down).
  [[nodiscard]] const Rect& getViewport() const { return _viewport; }
  /// A frame pixel (y down) to design coordinates (y up).
  [[nodiscard]] Vec2 convertFrameToDesign(const Vec2& framePoint) const;
  /// Design coordinates (y up) to a frame pixel (y down).
  [[nodiscard]] Vec2 convertDesignToFrame(const Vec2& designPoint) const;

  // --- scenes ------------------------------------------------------------------
  /// Shows the first scene at once (it enters before the next tick).
  void runWithScene(RefPtr<Scene> scene);
  /// Replaces the running scene at the end of the current (or next) tick:
  /// the old scene exits and is released, the new one enters.
  void replaceScene(RefPtr<Scene> scene);
  /// The scene on screen (a transition while one runs) and the one waiting to replace it.
  [[nodiscard]] Scene* getRunningScene() const { return _runningScene; }
  [[nodiscard]] Scene* getNextScene() const { return _nextScene; }
  /// What is drawn over every screen (captions, a focus ring): a running
  /// node drawn above the running scene (and above a transition), kept
  /// across scene changes; made on first use, gone when the director ends.
  [[nodiscard]] Node* getOverlay();

  // --- clock -------------------------------------------------------------------
  /// Runs one fixed tick of 1/60 s (nothing while the loop is stopped).
  void tick();
  /// Adds real time and runs the whole ticks it covers (at most
  /// kMaxCatchUpTicks; older time is dropped); returns the ticks run.
  int mainLoop(double realSeconds);
  /// Draws the running scene, then the overlay.
  void drawScene(Renderer& renderer);
  /// Ticks run since the director was made.
  [[nodiscard]] uint64_t getTickCount() const { return _tickCount; }
  /// Game time in seconds (ticks · 1/60).
  [[nodiscard]] double getTotalTime() const;

  /// Stops the frame loop: no ticks, actions or timers until startAnimation.
  void stopAnimation();
  /// Restarts the frame loop; time spent stopped is not caught up.
  void startAnimation();
  [[nodiscard]] bool isAnimating() const { return _animating; }
  /// Pauses the game clock (input is still delivered; nothing is updated).
  void pause();
  void resume();
  [[nodiscard]] bool isPaused() const { return _paused; }
  /// Asks the loop to finish: the next tick exits the running scene, stops
  /// every timer and listener, and hasEnded() turns true.
  void end();
  [[nodiscard]] bool isEnding() const { return _ending; }
  [[nodiscard]] bool hasEnded() const { return _ended; }

  /// The display frame interval the render loop aims for (ticks stay 1/60 s).
  void setAnimationInterval(double seconds) { _animationInterval = seconds; }
  [[nodiscard]] double getAnimationInterval() const { return _animationInterval; }
  /// Whether the render loop shows its frame statistics.
  void setDisplayStats(bool show) { _displayStats = show; }
  [[nodiscard]] bool isDisplayStats() const { return _displayStats; }

  // --- input -------------------------------------------------------------------
  /// Queues a touch phase at a design-space location for the next tick.
  void handleTouch(TouchPhase phase, int touchId, const Vec2& designLocation);
  /// Ends every touch that is down, and every one queued to begin, as
  /// cancelled on the next tick. For the app leaving the screen: the ends
  /// of the fingers on it may never come, and a claimer left waiting for
  /// one would ignore every touch after.
  void cancelAllTouches();
  /// Queues a key press or release for the next tick.
  void handleKey(KeyCode key, bool pressed);
  /// Queues the key a gamepad button stands for (keyForGamepadButton); buttons without one are dropped.
  void handleGamepadButton(GamepadButton button, bool pressed);

  /// What the player used last, so that key-only helpers (a focus ring) can step aside for the mouse.
  enum class InputKind { None, Pointer, Keys };
  [[nodiscard]] InputKind getLastInputKind() const { return _lastInput; }
  /// The mouse moved without a button: the pointer is in use again.
  void notePointerMoved() { _lastInput = InputKind::Pointer; }

  /// Queues a mouse-wheel turn at a design-space location for the next tick.
  void handleScroll(const Vec2& designLocation, float scrollX, float scrollY);

  /// The director's managers; they live as long as the director.
  [[nodiscard]] Scheduler* getScheduler() const { return _scheduler.get(); }
  [[nodiscard]] ActionManager* getActionManager() const { return _actionManager.get(); }
  [[nodiscard]] EventDispatcher* getEventDispatcher() const { return _eventDispatcher.get(); }

  static constexpr int kMaxCatchUpTicks = 5;

 private:
  struct InputEvent {
    bool isKey = false;
    bool isScroll = false;
    Vec2 scroll;
    TouchPhase phase = TouchPhase::Began;
    int touchId = 0;
    Vec2 location;
    KeyCode key = KeyCode::None;
    bool pressed = false;
  };
  void applyDesignResolution();
  void dispatchQueuedInput();
  void setNextScene();
  void purge();

  std::unique_ptr<Scheduler> _scheduler;
  std::unique_ptr<ActionManager> _actionManager;
  std::unique_ptr<EventDispatcher> _eventDispatcher;
  Scene* _runningScene = nullptr;  // Retained.
  Scene* _nextScene = nullptr;     // Retained.
  Node* _overlay = nullptr;        // Retained.
  std::vector<InputEvent> _input;
  std::vector<InputEvent> _spareInput;  // the queue's other storage, empty between ticks
  Size _frameSize{1366.0f, 768.0f};
  Size _requestedDesignSize{1366.0f, 768.0f};
  Size _designSize{1366.0f, 768.0f};
  ResolutionPolicy _policy = ResolutionPolicy::ShowAll;
  float _scaleX = 1.0f;
  float _scaleY = 1.0f;
  Rect _viewport{0.0f, 0.0f, 1366.0f, 768.0f};
  uint64_t _tickCount = 0;
  double _accumulated = 0.0;
  double _animationInterval = 1.0 / 60.0;
  bool _animating = true;
  bool _paused = false;
  bool _ending = false;
  InputKind _lastInput = InputKind::None;
  bool _ended = false;
  bool _displayStats = false;
};

}  // namespace pw
