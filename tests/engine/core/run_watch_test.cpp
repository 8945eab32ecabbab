/*
 * Checks the RunWatch hooks: counting live nodes, recognising a live node by its address, and
 * reporting the target of each action and timer. These settings are static, so the fixture turns
 * them on before creating its scene and restores them afterwards.
 */
#include "engine/core/run_watch.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/core/actions.hpp"
#include "engine/core/scene.hpp"
#include "support/engine_harness.hpp"

namespace pw {
namespace {

class RunWatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RunWatch::setNodeTracking(true);
    RunWatch::setWatcher([this](const void* target) { seen.push_back(target); });
    scene = Scene::create();
    harness.runScene(scene);
  }
  void TearDown() override {
    // The watcher captures the fixture, so it must be gone before the fixture is destroyed.
    RunWatch::setWatcher({});
    RunWatch::setNodeTracking(false);
  }

  test::EngineHarness harness;
  RefPtr<Scene> scene;
  std::vector<const void*> seen;
};

TEST_F(RunWatchTest, CountsLiveNodesAndKnowsTrackedOnes) {
  const size_t before = RunWatch::getLiveNodeCount();
  RefPtr<Node> node = Node::create();
  EXPECT_EQ(RunWatch::getLiveNodeCount(), before + 1);
  EXPECT_TRUE(RunWatch::isLiveNode(node.get()));
  // Kept as a bare address: after the reset it is only looked up, not dereferenced.
  const void* address = node.get();
  node.reset();
  EXPECT_EQ(RunWatch::getLiveNodeCount(), before);
  EXPECT_FALSE(RunWatch::isLiveNode(address));
}

TEST_F(RunWatchTest, SeesTheTargetOfEveryActionUpdateAndTimerBeforeItRuns) {
  RefPtr<Node> moving = Node::create();
  RefPtr<Node> timed = Node::create();
  scene->addChild(moving);
  scene->addChild(timed);
  moving->runAction(MoveBy::create(1.0f, Vec2(10.0f, 0.0f)));
  timed->schedule([](float) {}, 0.0f, "every tick");
  harness.tick(2);
  // Other targets may be reported too, so the test only asks that these two are among them.
  EXPECT_NE(std::find(seen.begin(), seen.end(), moving.get()), seen.end());
  EXPECT_NE(std::find(seen.begin(), seen.end(), timed.get()), seen.end());
}

}  // namespace
}  // namespace pw
