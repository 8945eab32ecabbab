/*
 * Drives the headless game through a table of keyframes and compares the running screen with each
 * row. play() turns a row's seconds into a tick counted from _origin, steps the harness there,
 * then has check() look the node up through find() and compare it. Time only moves forward, so
 * rows must come in time order. The press and touch methods move _origin to the tick on which the
 * input was taken, so call them before playing the rows timed from that input.
 */
#include "support/timeline.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/core/director.hpp"
#include "engine/core/menu_item.hpp"
#include "engine/core/node.hpp"
#include "engine/render/layer_color.hpp"
#include "engine/render/progress_timer.hpp"
#include "engine/render/sprite.hpp"
#include "engine/render/sprite_frame_cache.hpp"
#include "engine/services/recording_audio_player.hpp"
#include "engine/spine/skeleton_animation.hpp"
#include "support/frames.hpp"
#include "support/game_harness.hpp"

namespace kavrolin::test {

namespace {

// Depth first below root, root itself left out (the screen's layer has a tag of its own).
pw::Node* firstBelow(pw::Node* root, const std::function<bool(pw::Node*)>& match) {
  if (root == nullptr) {
    return nullptr;
  }
  // Each child is tested before its own subtree, and that subtree before the next sibling, so the
  // first match in child order wins.
  for (pw::Node* child : root->getChildren()) {
    if (match(child)) {
      return child;
    }
    if (pw::Node* found = firstBelow(child, match)) {
      return found;
    }
  }
  return nullptr;
}

// Text for the failure trace: a row at 0.5 s on Title.png reads "at 0.500000 s, Title.png".
std::string describe(const Keyframe& row) {
  std::string text = "at " + std::to_string(row.at) + " s";
  if (row.node != nullptr) {
    text += std::string(", ") + row.node;
  }
  if (row.sound != nullptr) {
    text += std::string(", sound ") + row.sound;
  }
  if (row.screen != nullptr) {
    text += std::string(", screen ") + row.screen;
  }
  return text;
}

}  // namespace

Timeline::Timeline(GameHarness& harness) : _h(harness), _origin(harness.getTicks()) {}

uint64_t Timeline::tickOf(double seconds) const {
  // Rounding instead of truncating keeps a product that lands just under a whole number on its
  // tick: 0.55 s is tick 33 after the origin.
  return _origin + static_cast<uint64_t>(std::llround(seconds * 60.0));
}

void Timeline::stepTo(double seconds) {
  const uint64_t target = tickOf(seconds);
  // The subtraction below is unsigned and would wrap to a huge count if the target had passed. A
  // target equal to the current tick steps zero ticks, so several rows may share one time.
  ASSERT_LE(_h.getTicks(), target) << "the timeline is already past " << seconds << " s";
  _h.stepTicks(static_cast<int>(target - _h.getTicks()));
}

void Timeline::play(const std::vector<Keyframe>& rows, Tolerance tolerance) {
  for (const Keyframe& row : rows) {
    stepTo(row.at);
    // A failed ASSERT only leaves the function it stands in, so the loop has to ask. This also
    // ends the run after a fatal failure in the previous row's check.
    if (testing::Test::HasFatalFailure()) {
      return;
    }
    SCOPED_TRACE(describe(row));
    check(row, tolerance);
    if (row.keep != nullptr && !_frames.empty()) {
      EXPECT_TRUE(keepFrame(_h, _frames, row.keep)) << row.keep;
    }
  }
}

void Timeline::pressAt(const pw::Vec2& at) {
  _h.touchBegan(at);
  _h.stepTicks(1);
  _h.touchEnded(at);
  _h.stepTicks(1);
  _origin = _h.getTicks();
}

void Timeline::touchAt(const pw::Vec2& at) {
  _h.touchBegan(at);
  _h.stepTicks(1);
  _origin = _h.getTicks();
  _h.touchEnded(at);
}

void Timeline::pressBack() {
  _h.pressBack();
  // Taken on the first of the two ticks (the press), not the release.
  _origin = _h.getTicks() - 1;
}

float Timeline::width() { return pw::Director::getInstance()->getVisibleSize().width; }

float Timeline::rx() { return (width() - 1024.0f) * 0.5f; }

// With a visible width of 1366, rx() is 171. An x of 1000 then stays 1000 for Screen, becomes 1171
// for Frame and 1342 for RightEdge, which is 24 from the right edge, just as 1000 is in a 1024
// frame.
float Timeline::placed(float x, Place place) {
  switch (place) {
    case Place::Screen:
      return x;
    case Place::Frame:
      return x + rx();
    case Place::RightEdge:
      return x + 2.0f * rx();
  }
  return x;
}

pw::Node* Timeline::find(const std::string& selector) const {
  pw::Node* screen = _h.getScreen();
  if (screen == nullptr) {
    return nullptr;
  }
  // The text after # must start with a number, because std::stoi throws otherwise. A lone "#" is
  // looked up as a name.
  if (selector.size() > 1 && selector.front() == '#') {
    const int tag = std::stoi(selector.substr(1));
    return firstBelow(screen, [tag](pw::Node* n) { return n->getTag() == tag; });
  }
  if (selector == kSkeleton) {
    return firstBelow(screen, [](pw::Node* n) { return dynamic_cast<pw::SkeletonAnimation*>(n) != nullptr; });
  }
  if (selector == kColourLayer) {
    return firstBelow(screen, [](pw::Node* n) { return dynamic_cast<pw::LayerColor*>(n) != nullptr; });
  }
  // A sprite matches when it holds the very frame object from the cache. If no sprite does, the
  // search goes on to node names.
  if (const pw::SpriteFrame* frame = pw::SpriteFrameCache::getInstance().getSpriteFrameByName(selector)) {
    pw::Node* sprite = firstBelow(screen, [frame](pw::Node* n) {
      const auto* s = dynamic_cast<const pw::Sprite*>(n);
      return s != nullptr && s->getSpriteFrame() == frame;
    });
    // An image button's picture is the button: it is the button that moves and grows.
    if (sprite != nullptr && dynamic_cast<pw::MenuItem*>(sprite->getParent()) != nullptr) {
      return sprite->getParent();
    }
    if (sprite != nullptr) {
      return sprite;
    }
  }
  return firstBelow(screen, [&selector](pw::Node* n) { return n->getName() == selector; });
}

void Timeline::check(const Keyframe& row, Tolerance tolerance) const {
  if (row.screen != nullptr) {
    const std::vector<std::string> screens = _h.getScreenLog();
    ASSERT_FALSE(screens.empty());
    EXPECT_EQ(screens.back(), row.screen);
  }
  if (row.sound != nullptr) {
    // The count must match exactly, so heard = 0 checks that the sound has not played yet.
    EXPECT_EQ(_h.countAudio(row.sound), static_cast<size_t>(row.heard)) << row.sound;
  }
  // The condition asks whether the row gives a value, not what it is, so a row with false is
  // checked too.
  if (row.musicPlaying) {
    EXPECT_EQ(_h.audio().isBackgroundMusicPlaying(), *row.musicPlaying);
  }
  if (row.node == nullptr) {
    return;
  }
  pw::Node* node = find(row.node);
  if (row.gone) {
    EXPECT_EQ(node, nullptr) << row.node << " is still on screen";
    return;
  }
  ASSERT_NE(node, nullptr) << "no " << row.node << " on screen";
  const pw::Vec2 at = GameHarness::getWorldPosition(node);
  if (row.x) {
    EXPECT_NEAR(at.x, placed(*row.x, row.place), tolerance.position) << "x";
  }
  if (row.y) {
    EXPECT_NEAR(at.y, *row.y, tolerance.position) << "y";
  }
  if (row.scale) {
    EXPECT_NEAR(node->getScaleX(), *row.scale, tolerance.scale) << "scale x";
    EXPECT_NEAR(node->getScaleY(), *row.scale, tolerance.scale) << "scale y";
  }
  if (row.scaleX) {
    EXPECT_NEAR(node->getScaleX(), *row.scaleX, tolerance.scale) << "scale x";
  }
  if (row.scaleY) {
    EXPECT_NEAR(node->getScaleY(), *row.scaleY, tolerance.scale) << "scale y";
  }
  if (row.rotation) {
    EXPECT_NEAR(node->getRotation(), *row.rotation, tolerance.rotation) << "rotation";
  }
  if (row.opacity) {
    EXPECT_NEAR(static_cast<float>(node->getOpacity()), *row.opacity, tolerance.opacity) << "opacity";
  }
  if (row.percent) {
    const auto* bar = dynamic_cast<const pw::ProgressTimer*>(node);
    ASSERT_NE(bar, nullptr) << row.node << " is no progress bar";
    EXPECT_NEAR(bar->getPercentage(), *row.percent, 0.01f) << "percent";
  }
  if (row.visible) {
    EXPECT_EQ(node->isVisible(), *row.visible) << "visible";
  }
}

}  // namespace kavrolin::test
