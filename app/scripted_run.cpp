/*
 * Runs a play script against the game with the director's tick count as its clock. Once start()
 * has hooked onTick() into the scheduler, each tick saves the frames that are due, then asks to
 * quit if the end is reached, then queues input for the tick after. Wall-clock time here only
 * feeds the durations in the log.
 */
#include "app/scripted_run.hpp"

#include <algorithm>
#include <climits>
#include <utility>

#include "engine/base/log.hpp"
#include "engine/core/director.hpp"
#include "engine/core/scheduler.hpp"

namespace kavrolin {
namespace {

// Set during static initialisation, so getLaunchTime() has a usable value even before
// markLaunchTime() replaces it.
std::chrono::steady_clock::time_point g_launch = std::chrono::steady_clock::now();

double millisecondsSince(std::chrono::steady_clock::time_point from) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - from).count();
}

}  // namespace

std::chrono::steady_clock::time_point getLaunchTime() { return g_launch; }

void markLaunchTime() { g_launch = std::chrono::steady_clock::now(); }

ScriptedRun::ScriptedRun(PlayScript script, std::vector<ScreenshotRequest> screenshots,
                         std::optional<double> quitAfter, Actions actions)
    : _input(std::move(script.commands)),
      _screenshots(std::move(screenshots)),
      _quitAfter(quitAfter),
      _actions(std::move(actions)) {
  // onTick() walks this list with one index and stops at the first entry not yet due, so the order
  // must be by time. Requests for the same second keep the order they were given in.
  std::stable_sort(
      _screenshots.begin(), _screenshots.end(),
      [](const ScreenshotRequest& a, const ScreenshotRequest& b) { return a.seconds < b.seconds; });
}

ScriptedRun::~ScriptedRun() {
  // The scheduled callback holds this, so it must be removed before the object goes; a director
  // that is already gone leaves nothing to remove.
  if (pw::Director* director = pw::Director::peekInstance(); director != nullptr && _started) {
    director->getScheduler()->unscheduleUpdate(this);
  }
}

void ScriptedRun::start() {
  pw::Director* director = pw::Director::getInstance();
  // Last in the tick's updates: the frame saved shows the tick's actions and updates done.
  director->getScheduler()->scheduleUpdate([this](float) { onTick(); }, this, INT_MAX, false);
  _started = true;
  // onTick() queues only for the tick after its own, so the first tick's input has to be queued
  // here.
  queueInputUpTo(director->getTickCount() + 1);
}

void ScriptedRun::onTick() {
  pw::Director* director = pw::Director::getInstance();
  const uint64_t tick = director->getTickCount();
  // A loop, because several requests can fall due on one tick.
  while (_nextScreenshot < _screenshots.size() &&
         tickAtSeconds(_screenshots[_nextScreenshot].seconds) <= tick) {
    // The index moves on before the save, so a frame that fails is recorded once and not tried
    // again.
    const ScreenshotRequest& shot = _screenshots[_nextScreenshot++];
    const auto began = std::chrono::steady_clock::now();
    if (_actions.saveFrame && _actions.saveFrame(shot.path)) {
      _saved.push_back(shot.path);
      pw::logInfo(
          "kavrolin: frame of tick %llu saved to %s, %.1f ms after launch (drawing and writing %.1f ms)",
          static_cast<unsigned long long>(tick), shot.path.c_str(), millisecondsSince(g_launch),
          millisecondsSince(began));
    } else {
      // The writer has said why in its one line; the run ends with an error status.
      _failed.push_back(shot.path);
    }
  }
  // Ticks may still come after the request to quit; the flag keeps it to one. Frames due on this
  // same tick are already saved above.
  if (!_quitting && _quitAfter && tickAtSeconds(*_quitAfter) <= tick) {
    _quitting = true;
    pw::logInfo("kavrolin: quitting after %.2f s of game time", static_cast<double>(tick) / 60.0);
    if (_actions.quit) {
      _actions.quit();
    }
  }
  // Input queued now is dispatched at the start of the next tick.
  queueInputUpTo(tick + 1);
}

void ScriptedRun::queueInputUpTo(uint64_t tick) {
  pw::Director* director = pw::Director::getInstance();
  using Kind = PlayInput::Kind;
  while (const std::optional<PlayInput> input = _input.next(tick)) {
    switch (input->kind) {
      case Kind::TouchBegan:
        director->handleTouch(pw::TouchPhase::Began, input->touchId, input->at);
        break;
      case Kind::TouchMoved:
        director->handleTouch(pw::TouchPhase::Moved, input->touchId, input->at);
        break;
      case Kind::TouchEnded:
        director->handleTouch(pw::TouchPhase::Ended, input->touchId, input->at);
        break;
      case Kind::BackPressed:
        director->handleKey(pw::KeyCode::Back, true);
        break;
      case Kind::BackReleased:
        director->handleKey(pw::KeyCode::Back, false);
        break;
      case Kind::KeyPressed:
      case Kind::KeyReleased:
        // The script's number is cast unchanged, so it must already be the engine's own key value.
        director->handleKey(static_cast<pw::KeyCode>(input->code), input->kind == Kind::KeyPressed);
        break;
      case Kind::PadPressed:
      case Kind::PadReleased:
        director->handleGamepadButton(static_cast<pw::GamepadButton>(input->code),
                                      input->kind == Kind::PadPressed);
        break;
    }
  }
}

}  // namespace kavrolin
