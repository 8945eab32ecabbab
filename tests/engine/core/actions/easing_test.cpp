/*
 * Checks each easing curve twice against one table: first as a plain function, then through the
 * action that wraps a move with it. The second pass reads the node's position while the harness
 * steps, so it also covers how the wrapper feeds eased time to the inner action. A last test eases
 * a whole sequence and looks at its end.
 */
#include "engine/core/actions/easing.hpp"

#include <gtest/gtest.h>

#include <array>
#include <functional>

#include "engine/core/actions.hpp"
#include "engine/core/scene.hpp"
#include "support/engine_harness.hpp"

namespace pw {
namespace {

using Values = std::array<double, 5>;  // At t = 0, 0.25, 0.5, 0.75, 1.
// Index i here belongs to index i of every expected list.
constexpr std::array<double, 5> kTimes = {0.0, 0.25, 0.5, 0.75, 1.0};

// The curve and the wrapper must be given the same exponent, since both are held to the same
// expected values.
struct EaseCase {
  const char* name;
  std::function<double(double)> curve;
  std::function<RefPtr<ActionInterval>(RefPtr<ActionInterval>)> wrap;
  Values expected;
};

const EaseCase kCases[] = {
    {"SineIn",
     easing::sineIn,
     [](auto a) { return EaseSineIn::create(a); },
     {0.0, 0.076120467, 0.292893219, 0.617316568, 1.0}},
    {"SineOut",
     easing::sineOut,
     [](auto a) { return EaseSineOut::create(a); },
     {0.0, 0.382683432, 0.707106781, 0.923879533, 1.0}},
    {"SineInOut",
     easing::sineInOut,
     [](auto a) { return EaseSineInOut::create(a); },
     {0.0, 0.146446609, 0.5, 0.853553391, 1.0}},
    {"BackIn",
     easing::backIn,
     [](auto a) { return EaseBackIn::create(a); },
     {0.0, -0.064136563, -0.0876975, 0.182590312, 1.0}},
    {"BackOut",
     easing::backOut,
     [](auto a) { return EaseBackOut::create(a); },
     {0.0, 0.817409688, 1.0876975, 1.064136563, 1.0}},
    {"BackInOut",
     easing::backInOut,
     [](auto a) { return EaseBackInOut::create(a); },
     {0.0, -0.099681844, 0.5, 1.099681844, 1.0}},
    {"BounceIn",
     easing::bounceIn,
     [](auto a) { return EaseBounceIn::create(a); },
     {0.0, 0.02734375, 0.234375, 0.52734375, 1.0}},
    {"BounceOut",
     easing::bounceOut,
     [](auto a) { return EaseBounceOut::create(a); },
     {0.0, 0.47265625, 0.765625, 0.97265625, 1.0}},
    {"BounceInOut",
     easing::bounceInOut,
     [](auto a) { return EaseBounceInOut::create(a); },
     {0.0, 0.1171875, 0.5, 0.8828125, 1.0}},
    {"EaseIn2",
     [](double t) { return easing::easeIn(t, 2.0); },
     [](auto a) { return EaseIn::create(a, 2.0f); },
     {0.0, 0.0625, 0.25, 0.5625, 1.0}},
    {"EaseOut2",
     [](double t) { return easing::easeOut(t, 2.0); },
     [](auto a) { return EaseOut::create(a, 2.0f); },
     {0.0, 0.5, 0.707106781, 0.866025404, 1.0}},
    {"EaseInOut3",
     [](double t) { return easing::easeInOut(t, 3.0); },
     [](auto a) { return EaseInOut::create(a, 3.0f); },
     {0.0, 0.0625, 0.5, 0.9375, 1.0}},
};

TEST(Easing, CurvesAtQuarterSteps) {
  for (const EaseCase& c : kCases) {
    for (size_t i = 0; i < kTimes.size(); ++i) {
      // The tolerance fits the nine decimals written in the table.
      EXPECT_NEAR(c.curve(kTimes[i]), c.expected[i], 1e-9) << c.name << " at t=" << kTimes[i];
    }
  }
}

// The wrappers drive a one-second move of 1000 units: the position at ticks
// 0, 15, 30, 45 and 60 reads the curve, overshoot included, and ends exactly.
TEST(Easing, EaseActionsMoveAlongTheirCurve) {
  for (const EaseCase& c : kCases) {
    test::EngineHarness harness;
    RefPtr<Scene> scene = Scene::create();
    harness.runScene(scene);
    RefPtr<Node> node = Node::create();
    scene->addChild(node);
    node->runAction(c.wrap(MoveBy::create(1.0f, {1000.0f, 0.0f})));
    for (size_t i = 0; i < kTimes.size(); ++i) {
      // Read before ticking, so the first pass sees the untouched start. BackIn at t = 0.5 puts
      // the node at -87.6975, behind where it began.
      EXPECT_NEAR(node->getPositionX(), 1000.0 * c.expected[i], 1e-3) << c.name << " at t=" << kTimes[i];
      harness.tick(15);
    }
    // The loop's last tick(15) runs past the end, to tick 75; the node must rest on exactly 1000
    // and the action must be gone.
    EXPECT_EQ(node->getPositionX(), 1000.0f) << c.name;
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u) << c.name;
  }
}

TEST(Easing, AnEasedSequenceStillFinishesItsLastCall) {
  test::EngineHarness harness;
  RefPtr<Scene> scene = Scene::create();
  harness.runScene(scene);
  int calls = 0;
  // The call has no length and sits at the very end of the sequence, so it is reached only if the
  // eased time gets all the way to 1.
  scene->runAction(EaseSineIn::create(
      Sequence::create(MoveBy::create(0.5f, {10.0f, 0.0f}), CallFunc::create([&] { ++calls; }))));
  harness.tick(30);
  EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace pw
