/*
 * Runs the game's main loop state: it turns real time into fixed ticks, holds the running scene,
 * the waiting scene and the overlay, and maps frame pixels to design units. Input and scene
 * changes are only recorded when requested; tick() later delivers the input first and swaps the
 * scene last, so neither happens in the middle of an update. Scene and overlay pointers are
 * counted references taken with detach() and given back with release(). Ending has two stages:
 * end() sets a flag, and the next tick() or mainLoop() call runs purge(), which tears everything
 * down once.
 */
#include "engine/core/director.hpp"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/base/log.hpp"
#include "engine/base/main_thread_queue.hpp"
#include "engine/core/action_manager.hpp"
#include "engine/core/renderer.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/scheduler.hpp"
#include "engine/core/time.hpp"
#include "engine/core/transition_fade.hpp"

namespace pw {
namespace {

Director* g_director = nullptr;

}  // namespace

Director* Director::getInstance() {
  if (g_director == nullptr) {
    g_director = new Director();
  }
  return g_director;
}

Director* Director::peekInstance() { return g_director; }

void Director::resetInstance() {
  Director* director = g_director;
  if (director == nullptr) {
    return;
  }
  // Purging while g_director is still set lets exit callbacks find this director through
  // getInstance() instead of creating a second one. The purge in the destructor then returns at
  // once, because _ended is set.
  director->purge();
  // Nodes freed while the managers go away must not reach a dying director.
  g_director = nullptr;
  delete director;
}

Director::Director()
    : _scheduler(std::make_unique<Scheduler>()),
      _actionManager(std::make_unique<ActionManager>()),
      _eventDispatcher(std::make_unique<EventDispatcher>()) {
  applyDesignResolution();
}

Director::~Director() {
  // Scenes go first, while the managers their nodes call into still exist.
  purge();
  // Explicit resets fix the order. Plain member destruction would begin with the dispatcher, which
  // is declared last.
  _actionManager.reset();
  _scheduler.reset();
  _eventDispatcher.reset();
}

// --- geometry ------------------------------------------------------------------

void Director::setFrameSize(float width, float height) {
  // A zero size would reach the divisions in applyDesignResolution() and its callers' conversions,
  // so the previous size stays in force.
  if (width <= 0.0f || height <= 0.0f) {
    logError("Director::setFrameSize: invalid size %gx%g ignored", static_cast<double>(width),
             static_cast<double>(height));
    return;
  }
  _frameSize = Size(width, height);
  applyDesignResolution();
}

void Director::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
  if (width <= 0.0f || height <= 0.0f) {
    logError("Director::setDesignResolutionSize: invalid size %gx%g ignored", static_cast<double>(width),
             static_cast<double>(height));
    return;
  }
  _requestedDesignSize = Size(width, height);
  _policy = policy;
  applyDesignResolution();
}

void Director::applyDesignResolution() {
  // Starts from the requested size, not from _designSize, so that repeated frame changes do not
  // build on an earlier adjusted result.
  Size design = _requestedDesignSize;
  float scaleX = _frameSize.width / design.width;
  float scaleY = _frameSize.height / design.height;
  switch (_policy) {
    case ResolutionPolicy::FixedHeight:
      scaleX = scaleY;
      // Rounding up leaves no uncovered strip. A 1920x1080 frame with a 1366x768 request has scale
      // 1.40625 and width 1365.33, which becomes 1366; the view is then 1920.94 pixels wide and
      // its origin about -0.47.
      design.width = std::ceil(_frameSize.width / scaleX);
      break;
    case ResolutionPolicy::FixedWidth:
      scaleY = scaleX;
      design.height = std::ceil(_frameSize.height / scaleY);
      break;
    case ResolutionPolicy::ShowAll:
      // The smaller scale makes both axes fit. A 1366x1000 frame with a 1366x768 request gives
      // scale 1 and a viewport origin of (0, 116), a band above and below.
      scaleX = scaleY = std::min(scaleX, scaleY);
      break;
  }
  _designSize = design;
  _scaleX = scaleX;
  _scaleY = scaleY;
  const float viewW = design.width * scaleX;
  const float viewH = design.height * scaleY;
  _viewport = Rect((_frameSize.width - viewW) * 0.5f, (_frameSize.height - viewH) * 0.5f, viewW, viewH);
}

// Undoes the viewport offset and scale, then flips y. With an origin of (0, 116), scale 1 and
// design height 768, frame point (0, 116) becomes (0, 768). Nothing is clamped, so points in the
// bands land outside the design area.
Vec2 Director::convertFrameToDesign(const Vec2& framePoint) const {
  const float x = (framePoint.x - _viewport.origin.x) / _scaleX;
  const float yDown = (framePoint.y - _viewport.origin.y) / _scaleY;
  return {x, _designSize.height - yDown};
}

Vec2 Director::convertDesignToFrame(const Vec2& designPoint) const {
  return {_viewport.origin.x + designPoint.x * _scaleX,
          _viewport.origin.y + (_designSize.height - designPoint.y) * _scaleY};
}

// --- scenes ----------------------------------------------------------------------

void Director::runWithScene(RefPtr<Scene> scene) {
  if (!scene) {
    logError("Director::runWithScene: no scene");
    return;
  }
  if (_runningScene != nullptr) {
    replaceScene(std::move(scene));
    return;
  }
  _runningScene = scene.detach();
  _eventDispatcher->setSceneRoot(_runningScene);
  _runningScene->onEnter();
  _runningScene->onEnterTransitionDidFinish();
}

void Director::replaceScene(RefPtr<Scene> scene) {
  if (!scene) {
    logError("Director::replaceScene: no scene; the running scene stays");
    return;
  }
  if (_runningScene == nullptr) {
    runWithScene(std::move(scene));
    return;
  }
  if (scene.get() == _runningScene) {
    // Exiting and re-entering the same scene would release it under itself.
    logError("Director::replaceScene: the scene is already running; ignored");
    return;
  }
  // The last request before the swap wins; the director drops its reference to the earlier one.
  if (_nextScene != nullptr) {
    _nextScene->release();
  }
  _nextScene = scene.detach();
}

void Director::setNextScene() {
  Scene* next = _nextScene;
  // Cleared before any callback runs, so a replaceScene() call from an exit or enter handler is
  // kept for a later tick.
  _nextScene = nullptr;
  Scene* old = _runningScene;
  auto* oldTransition = dynamic_cast<TransitionScene*>(old);
  const bool nextIsTransition = dynamic_cast<TransitionScene*>(next) != nullptr;
  // The scene a finishing transition brought in has already entered.
  const bool nextAlreadyEntered = oldTransition != nullptr && oldTransition->getInScene() == next;
  // A transition keeps the old scene running; it exits when the transition ends.
  if (!nextIsTransition && old != nullptr) {
    old->onExitTransitionDidStart();
    old->onExit();
    old->cleanup();
    if (oldTransition != nullptr && !nextAlreadyEntered && oldTransition->getInScene() != nullptr) {
      // Replaced in the middle of a transition: its incoming scene goes too.
      Scene* abandoned = oldTransition->getInScene();
      // The incoming scene may not have entered yet, and only a running one gets onExit().
      if (abandoned->isRunning()) {
        abandoned->onExit();
      }
      abandoned->cleanup();
    }
  }
  _runningScene = next;
  _eventDispatcher->setSceneRoot(next);
  // Released only after the dispatcher has its new root, so it is not left pointing at a freed
  // scene.
  if (old != nullptr) {
    old->release();
  }
  if (!nextAlreadyEntered) {
    next->onEnter();
    next->onEnterTransitionDidFinish();
  }
}

// --- clock -----------------------------------------------------------------------

double Director::getTotalTime() const { return static_cast<double>(_tickCount) * kTickSeconds; }

void Director::tick() {
  if (_ended) {
    return;
  }
  // Checked before _animating, so that end() also takes effect while the loop is stopped.
  if (_ending) {
    purge();
    return;
  }
  if (!_animating) {
    return;
  }
  ++_tickCount;
  _scheduler->beginTick();
  _actionManager->beginTick();
  dispatchQueuedInput();
  // Pausing holds back only these updates; the tick count, input and scene replacement go on.
  if (!_paused) {
    _actionManager->update(kTickSeconds);
    _scheduler->update(kTickSeconds);
    MainThreadQueue::shared().drain();
  }
  if (_nextScene != nullptr && !_ending) {
    setNextScene();
  }
}

int Director::mainLoop(double realSeconds) {
  if (_ending && !_ended) {
    purge();
    return 0;
  }
  if (!_animating || _ended) {
    return 0;
  }
  _accumulated += std::max(0.0, realSeconds);
  int ticks = 0;
  // The epsilon lets a sum that falls just short through rounding still count as a tick; the
  // remainder may then dip below zero and is clamped at the end. At 1/60 s per tick, 0.05 s gives
  // three ticks.
  while (_accumulated + kTimeEpsilon >= kTickSeconds && ticks < kMaxCatchUpTicks) {
    _accumulated -= kTickSeconds;
    tick();
    ++ticks;
    if (_ending || !_animating) {
      break;
    }
  }
  // Catch up at most a few ticks; a long stall (a slow frame, a debugger)
  // must not make the game race afterwards.
  if (ticks == kMaxCatchUpTicks) {
    // After a one-second stall five ticks run, and the remaining 55/60 s is cut to a single tick's
    // worth.
    _accumulated = std::min(_accumulated, kTickSeconds);
  }
  _accumulated = std::max(0.0, _accumulated);
  return ticks;
}

void Director::drawScene(Renderer& renderer) {
  if (_runningScene != nullptr) {
    _runningScene->visit(renderer, AffineTransform::IDENTITY);
  }
  if (_overlay != nullptr) {
    _overlay->visit(renderer, AffineTransform::IDENTITY);
  }
}

Node* Director::getOverlay() {
  // Once the director has ended this returns null, so exit callbacks during purge() cannot create
  // a new overlay.
  if (_overlay == nullptr && !_ended) {
    RefPtr<Node> overlay = Node::create();
    if (!overlay) {
      return nullptr;
    }
    _overlay = overlay.detach();
    // Running from the start, so that its children's actions and timers run.
    _overlay->onEnter();
    _overlay->onEnterTransitionDidFinish();
  }
  return _overlay;
}

void Director::stopAnimation() { _animating = false; }

void Director::startAnimation() {
  _animating = true;
  _accumulated = 0.0;
}

void Director::pause() { _paused = true; }

void Director::resume() {
  _paused = false;
  _accumulated = 0.0;
}

void Director::end() { _ending = true; }

void Director::purge() {
  if (_ended) {
    return;
  }
  // Set before any callback, so a nested purge() returns at once.
  _ended = true;
  _input.clear();
  if (_nextScene != nullptr) {
    Scene* next = _nextScene;
    _nextScene = nullptr;
    next->cleanup();
    next->release();
  }
  if (_runningScene != nullptr) {
    Scene* running = _runningScene;
    _runningScene = nullptr;
    _eventDispatcher->setSceneRoot(nullptr);
    running->onExitTransitionDidStart();
    running->onExit();
    running->cleanup();
    running->release();
  }
  if (_overlay != nullptr) {
    Node* overlay = _overlay;
    _overlay = nullptr;
    overlay->onExitTransitionDidStart();
    overlay->onExit();
    overlay->cleanup();
    overlay->release();
  }
  // Managers are emptied last, which also drops whatever the exit callbacks above added.
  _actionManager->removeAllActions();
  _scheduler->unscheduleAll();
  _eventDispatcher->removeAllEventListeners();
  MainThreadQueue::shared().clear();
}

// --- input -------------------------------------------------------------------------

void Director::handleTouch(TouchPhase phase, int touchId, const Vec2& designLocation) {
  InputEvent event;
  event.phase = phase;
  event.touchId = touchId;
  event.location = designLocation;
  _input.push_back(event);
}

void Director::cancelAllTouches() {
  std::map<int, Vec2> down;
  for (const auto& [id, at] : _eventDispatcher->getTouchesDown()) {
    down[id] = at;
  }
  for (const InputEvent& queued : _input) {
    if (queued.isKey) {
      continue;
    }
    if (queued.phase == TouchPhase::Began || queued.phase == TouchPhase::Moved) {
      down[queued.touchId] = queued.location;
    } else {
      down.erase(queued.touchId);
    }
  }
  // A separate loop, because handleTouch() appends to _input and would upset the iteration above.
  // The cancellations land behind all input already queued.
  for (const auto& [id, at] : down) {
    handleTouch(TouchPhase::Cancelled, id, at);
  }
}

void Director::handleKey(KeyCode key, bool pressed) {
  InputEvent event;
  event.isKey = true;
  event.key = key;
  event.pressed = pressed;
  _input.push_back(event);
}

void Director::handleGamepadButton(GamepadButton button, bool pressed) {
  const KeyCode key = keyForGamepadButton(button);
  if (key != KeyCode::None) {
    handleKey(key, pressed);
  }
}

void Director::handleScroll(const Vec2& designLocation, float scrollX, float scrollY) {
  InputEvent event;
  event.isScroll = true;
  event.location = designLocation;
  event.scroll = Vec2{scrollX, scrollY};
  _input.push_back(event);
}

void Director::dispatchQueuedInput() {
  if (_input.empty()) {
    return;
  }
  // The queue's storage goes back and forth with a spare one, so input every
  // tick (a finger moving) allocates nothing; what handlers queue meanwhile waits for the next tick.
  std::vector<InputEvent> batch = std::move(_spareInput);
  batch.clear();
  batch.swap(_input);
  for (const InputEvent& event : batch) {
    // When a handler calls end(), the rest of the batch is dropped.
    if (_ending) {
      break;
    }
    // The kind flags are tested before the phase: key and scroll events keep the default phase
    // Began and would otherwise go out as touches.
    if (event.isKey) {
      if (event.pressed) {
        _lastInput = InputKind::Keys;
      }
      _eventDispatcher->dispatchKey(event.key, event.pressed);
    } else if (event.isScroll) {
      _lastInput = InputKind::Pointer;
      _eventDispatcher->dispatchScroll(event.location, event.scroll.x, event.scroll.y);
    } else {
      if (event.phase == TouchPhase::Began) {
        _lastInput = InputKind::Pointer;
      }
      _eventDispatcher->dispatchTouch(event.phase, event.touchId, event.location);
    }
  }
  batch.clear();
  _spareInput = std::move(batch);
}

}  // namespace pw
