#pragma once
// Drives the engine headless for tests: a fresh director with a chosen frame
// size, a virtual clock stepped tick by tick, touches and keys at design
// coordinates, and lookups in the node tree. One harness per test; it resets
// the director when made and when destroyed.

#include <cstdint>
#include <string>

#include "engine/core/director.hpp"
#include "engine/core/key_code.hpp"
#include "engine/core/node.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/types.hpp"

namespace pw::test {

class EngineHarness {
 public:
  /// A director for a frame of the given pixel size, design resolution and policy.
  explicit EngineHarness(Size frame = {1024.0f, 768.0f}, Size design = {1366.0f, 768.0f},
                         ResolutionPolicy policy = ResolutionPolicy::FixedHeight);
  EngineHarness(const EngineHarness&) = delete;
  EngineHarness& operator=(const EngineHarness&) = delete;
  ~EngineHarness();

  [[nodiscard]] Director& director() const { return *Director::getInstance(); }
  /// Runs the scene as the first scene (or replaces the running one next tick).
  void runScene(RefPtr<Scene> scene);
  [[nodiscard]] Scene* runningScene() const { return director().getRunningScene(); }

  /// Steps n ticks of 1/60 s.
  void tick(int n = 1);
  /// Steps the ticks covering the given seconds (rounded to whole ticks).
  void advance(double seconds);
  [[nodiscard]] uint64_t tickCount() const { return director().getTickCount(); }

  /// Each input call queues the event and runs one tick, so it is delivered.
  void touchBegan(const Vec2& location, int touchId = 0);
  void touchMoved(const Vec2& location, int touchId = 0);
  void touchEnded(const Vec2& location, int touchId = 0);
  void touchCancelled(const Vec2& location, int touchId = 0);
  /// Began then ended at one point (two ticks).
  void tap(const Vec2& location, int touchId = 0);
  /// Began at from, `steps` moves along the line, ended at to.
  void drag(const Vec2& from, const Vec2& to, int steps = 4, int touchId = 0);
  void pressKey(KeyCode key);
  void releaseKey(KeyCode key);
  /// Press then release of the back key (Escape).
  void pressBack();

  /// Depth-first search of the running scene for a node by name or tag.
  [[nodiscard]] Node* findByName(const std::string& name) const;
  [[nodiscard]] Node* findByTag(int tag) const;
  /// The tree as text: one line per node, indented, with name, tag, position,
  /// visibility and opacity; for failure messages and golden checks.
  [[nodiscard]] std::string dumpTree() const;
};

}  // namespace pw::test
