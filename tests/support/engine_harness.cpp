/*
 * Drives the process-wide director rather than one of its own: the constructor and destructor both
 * reset it, so two harnesses alive at once would share it. An input call passes one event to the
 * director and then runs a tick; taps, drags and the back key are built from those calls, so their
 * ticks add up. Lookups and the text dump walk the running scene from its root.
 */
#include "support/engine_harness.hpp"

#include <cmath>
#include <cstdio>
#include <typeinfo>

#include "engine/core/time.hpp"

namespace pw::test {
namespace {

// A node is tested before its children, and a whole branch before the next sibling, so the first
// match in that order wins. A null node gives null, which covers a director with no running scene.
Node* findNode(Node* node, const auto& matches) {
  if (node == nullptr) {
    return nullptr;
  }
  if (matches(*node)) {
    return node;
  }
  for (Node* child : node->getChildren()) {
    if (Node* found = findNode(child, matches)) {
      return found;
    }
  }
  return nullptr;
}

void dumpNode(const Node& node, int depth, std::string& out) {
  char line[256];
  // Padding an empty string to depth * 2 columns makes the indent: a node at depth 3 starts six
  // spaces in.
  std::snprintf(line, sizeof line, "%*s%s name='%s' tag=%d pos=(%.2f,%.2f) z=%d %s opacity=%u\n", depth * 2,
                "", typeid(node).name(), node.getName().c_str(), node.getTag(),
                static_cast<double>(node.getPositionX()), static_cast<double>(node.getPositionY()),
                node.getLocalZOrder(), node.isVisible() ? "visible" : "hidden",
                static_cast<unsigned>(node.getOpacity()));
  out += line;
  for (const Node* child : node.getChildren()) {
    dumpNode(*child, depth + 1, out);
  }
}

}  // namespace

EngineHarness::EngineHarness(Size frame, Size design, ResolutionPolicy policy) {
  // The reset comes first, so getInstance below cannot hand back the director of an earlier test.
  Director::resetInstance();
  Director* director = Director::getInstance();
  director->setFrameSize(frame.width, frame.height);
  director->setDesignResolutionSize(design.width, design.height, policy);
}

EngineHarness::~EngineHarness() { Director::resetInstance(); }

void EngineHarness::runScene(RefPtr<Scene> scene) { director().runWithScene(std::move(scene)); }

void EngineHarness::tick(int n) {
  for (int i = 0; i < n; ++i) {
    director().tick();
  }
}

// Rounding keeps a quotient just under a whole number from losing a tick: 0.5 s gives 30.
void EngineHarness::advance(double seconds) { tick(static_cast<int>(std::lround(seconds / kTickSeconds))); }

void EngineHarness::touchBegan(const Vec2& location, int touchId) {
  director().handleTouch(TouchPhase::Began, touchId, location);
  tick();
}

void EngineHarness::touchMoved(const Vec2& location, int touchId) {
  director().handleTouch(TouchPhase::Moved, touchId, location);
  tick();
}

void EngineHarness::touchEnded(const Vec2& location, int touchId) {
  director().handleTouch(TouchPhase::Ended, touchId, location);
  tick();
}

void EngineHarness::touchCancelled(const Vec2& location, int touchId) {
  director().handleTouch(TouchPhase::Cancelled, touchId, location);
  tick();
}

void EngineHarness::tap(const Vec2& location, int touchId) {
  touchBegan(location, touchId);
  touchEnded(location, touchId);
}

void EngineHarness::drag(const Vec2& from, const Vec2& to, int steps, int touchId) {
  touchBegan(from, touchId);
  // With 4 steps the moves land at 1/4, 1/2, 3/4 and the end, so the whole drag takes 6 ticks.
  for (int i = 1; i <= steps; ++i) {
    const float f = static_cast<float>(i) / static_cast<float>(steps);
    touchMoved(from + (to - from) * f, touchId);
  }
  touchEnded(to, touchId);
}

void EngineHarness::pressKey(KeyCode key) {
  director().handleKey(key, true);
  tick();
}

void EngineHarness::releaseKey(KeyCode key) {
  director().handleKey(key, false);
  tick();
}

void EngineHarness::pressBack() {
  pressKey(KeyCode::Back);
  releaseKey(KeyCode::Back);
}

Node* EngineHarness::findByName(const std::string& name) const {
  return findNode(runningScene(), [&](const Node& n) { return n.getName() == name; });
}

Node* EngineHarness::findByTag(int tag) const {
  return findNode(runningScene(), [&](const Node& n) { return n.getTag() == tag; });
}

std::string EngineHarness::dumpTree() const {
  std::string out;
  if (const Scene* scene = runningScene()) {
    dumpNode(*scene, 0, out);
  }
  return out;
}

}  // namespace pw::test
