/*
 * Checks the test harness itself: finding nodes by name and tag, turning seconds into ticks,
 * dumping the scene tree as text, and starting each harness with an unused director.
 */
#include "support/engine_harness.hpp"

#include <gtest/gtest.h>

#include "engine/core/actions.hpp"
#include "engine/core/layer.hpp"

namespace pw {
namespace {

TEST(EngineHarness, FindsNodesAdvancesTimeAndDumpsTheTree) {
  test::EngineHarness harness({1920.0f, 1080.0f});
  EXPECT_EQ(harness.director().getVisibleSize(), Size(1366.0f, 768.0f));
  RefPtr<Scene> scene = Scene::create();
  RefPtr<Layer> layer = Layer::create();
  scene->addChild(layer, 0, 1);
  RefPtr<Node> star = Node::create();
  star->setName("star");
  layer->addChild(star, 2, 42);
  harness.runScene(scene);
  EXPECT_EQ(harness.findByName("star"), star.get());
  EXPECT_EQ(harness.findByTag(42), star.get());
  EXPECT_EQ(harness.findByTag(7), nullptr);

  star->runAction(MoveBy::create(1.0f, {60.0f, 0.0f}));
  // Half a second becomes 30 ticks, which carries the star half of its 60.
  harness.advance(0.5);
  EXPECT_EQ(harness.tickCount(), 30u);
  EXPECT_FLOAT_EQ(star->getPositionX(), 30.0f);
  star->setVisible(false);
  const std::string tree = harness.dumpTree();
  EXPECT_NE(tree.find("name='star' tag=42 pos=(30.00,0.00) z=2 hidden opacity=255"), std::string::npos)
      << tree;
  // The first double space must directly follow the first line break, so the root line has no
  // indent and its child does.
  EXPECT_EQ(tree.find("  "), tree.find('\n') + 1) << "children are indented:\n" << tree;
}

TEST(EngineHarness, ANewHarnessStartsFromAFreshDirector) {
  {
    test::EngineHarness first;
    first.runScene(Scene::create());
    first.tick(5);
  }
  test::EngineHarness second;
  EXPECT_EQ(second.runningScene(), nullptr);
  EXPECT_EQ(second.tickCount(), 0u);
}

}  // namespace
}  // namespace pw
