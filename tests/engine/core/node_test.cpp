/*
 * Checks a node's transform and hit tests, the order of its children, the opacity and colour it
 * shows, and how entering and leaving a running scene governs its actions and timers. The geometry
 * and ordering tests use nodes outside any scene, since those results need no ticks. The later
 * tests put nodes into a scene run by the harness and step it at 60 ticks a second. Many nodes are
 * held by RefPtr in the test as well as by their parent, so they can still be examined after being
 * removed.
 */
#include "engine/core/node.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/action_manager.hpp"
#include "engine/core/actions.hpp"
#include "engine/core/layer.hpp"
#include "engine/core/scene.hpp"
#include "support/engine_harness.hpp"

namespace pw {
namespace {

class NodeTest : public ::testing::Test {
 protected:
  test::EngineHarness harness;
};

// Compares with a tolerance, because scaling and rotating in floating point seldom lands on exact
// values.
void expectNear(const Vec2& actual, const Vec2& expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-3) << "x";
  EXPECT_NEAR(actual.y, expected.y, 1e-3) << "y";
}

TEST_F(NodeTest, TransformHonoursAnchorScaleAndClockwiseRotation) {
  RefPtr<Node> node = Node::create();
  node->setContentSize({100.0f, 50.0f});
  node->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
  node->setPosition(200.0f, 300.0f);
  expectNear(node->convertToWorldSpace({50.0f, 25.0f}), {200.0f, 300.0f});  // Anchor sits on the position.
  // The anchor is the middle, so the local origin lies half the size away: 200 - 50 and 300 - 25.
  expectNear(node->convertToWorldSpace({0.0f, 0.0f}), {150.0f, 275.0f});

  node->setScale(2.0f);
  // Scaling works around the anchor, so the offset doubles to (100, 50) while the anchor itself
  // stays on (200, 300).
  expectNear(node->convertToWorldSpace({0.0f, 0.0f}), {100.0f, 250.0f});

  node->setScale(1.0f);
  node->setRotation(90.0f);  // Clockwise: local +x points down.
  // The middle of the right edge is 50 to the right of the anchor; a quarter turn clockwise puts
  // it 50 below, at (200, 250). The next check takes the same point back.
  expectNear(node->convertToWorldSpace({100.0f, 25.0f}), {200.0f, 250.0f});
  expectNear(node->convertToNodeSpace({200.0f, 250.0f}), {100.0f, 25.0f});

  node->setRotation(0.0f);
  node->setIgnoreAnchorPointForPosition(true);  // Position is now the bottom-left corner.
  expectNear(node->convertToWorldSpace({0.0f, 0.0f}), {200.0f, 300.0f});
}

TEST_F(NodeTest, BoundingBoxIsTheAxisAlignedBoxOfTheTransformedRectangle) {
  RefPtr<Node> node = Node::create();
  node->setContentSize({100.0f, 50.0f});
  node->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
  node->setPosition(0.0f, 0.0f);
  // Twice as wide around a centred anchor: x runs from -100 to 100 and the height stays 50.
  node->setScale(2.0f, 1.0f);
  const Rect scaled = node->getBoundingBox();
  EXPECT_NEAR(scaled.origin.x, -100.0f, 1e-3);
  EXPECT_NEAR(scaled.size.width, 200.0f, 1e-3);
  EXPECT_NEAR(scaled.size.height, 50.0f, 1e-3);
  node->setScale(1.0f);
  node->setRotation(45.0f);
  const Rect turned = node->getBoundingBox();
  // At 45 degrees both sides add to each extent: (100 + 50) · cos 45° = 150 / √2, about 106.07 in
  // width and in height.
  EXPECT_NEAR(turned.size.width, 150.0f / std::sqrt(2.0f), 1e-3);
  EXPECT_NEAR(turned.size.height, 150.0f / std::sqrt(2.0f), 1e-3);
  EXPECT_NEAR(turned.getMidX(), 0.0f, 1e-3);
}

TEST_F(NodeTest, WorldConversionGoesThroughEveryAncestor) {
  RefPtr<Node> root = Node::create();
  root->setPosition(100.0f, 100.0f);
  root->setScale(2.0f);
  RefPtr<Node> child = Node::create();
  child->setPosition(10.0f, 20.0f);
  root->addChild(child);
  // The child's own transform goes first, then the root's: (1, 1) + (10, 20) = (11, 21), doubled
  // to (22, 42), plus (100, 100) gives (122, 142).
  expectNear(child->convertToWorldSpace({1.0f, 1.0f}), {122.0f, 142.0f});
  expectNear(child->convertToNodeSpace({122.0f, 142.0f}), {1.0f, 1.0f});
}

// A 100 x 50 button centred at (300, 200) inside a parent at (100, 0): a tap at
// (6, 6) lies inside its own box in local terms, so a flattened transform that
// fell back to the identity would take it.
TEST_F(NodeTest, HitTestsMissANodeThatCoversNoArea) {
  struct Case {
    const char* what;
    float scaleX;
    float scaleY;
    float parentScale;
    Size size;
    bool hitAtCentre;
  };
  // A scale of 0.001 is tiny but can still be inverted, so the centre is hit. With 1e-30 on both
  // axes the product of the scales is 1e-60, below what a float can hold, and the node has to
  // count as flat.
  const Case cases[] = {
      {"plain", 1.0f, 1.0f, 1.0f, {100.0f, 50.0f}, true},
      {"half size", 0.5f, 0.5f, 1.0f, {100.0f, 50.0f}, true},
      {"growing from nothing", 0.001f, 0.001f, 1.0f, {100.0f, 50.0f}, true},
      {"scale 0", 0.0f, 0.0f, 1.0f, {100.0f, 50.0f}, false},
      {"flat in x", 0.0f, 1.0f, 1.0f, {100.0f, 50.0f}, false},
      {"flat in y", 1.0f, 0.0f, 1.0f, {100.0f, 50.0f}, false},
      {"parent at scale 0", 1.0f, 1.0f, 0.0f, {100.0f, 50.0f}, false},
      {"too small to invert", 1e-30f, 1e-30f, 1.0f, {100.0f, 50.0f}, false},
      {"no content", 1.0f, 1.0f, 1.0f, {0.0f, 0.0f}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RefPtr<Node> parent = Node::create();
    parent->setPosition(100.0f, 0.0f);
    parent->setScale(c.parentScale);
    RefPtr<Node> button = Node::create();
    button->setContentSize(c.size);
    button->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    button->setPosition(200.0f, 200.0f);
    button->setScale(c.scaleX, c.scaleY);
    parent->addChild(button);
    // A parent at scale 0 draws all its content together at its own position, so that is where the
    // tap is aimed in that case.
    const Vec2 centre = c.parentScale == 0.0f ? Vec2(100.0f, 0.0f) : Vec2(300.0f, 200.0f);
    EXPECT_EQ(button->hitTest(centre), c.hitAtCentre);
    // The bounding box lives in the parent's space: only the node's own scale counts there.
    EXPECT_EQ(button->boundingBoxContains({200.0f, 200.0f}), c.hitAtCentre || c.parentScale == 0.0f);
    EXPECT_FALSE(button->hitTest({6.0f, 6.0f}));
    // At full size the button covers x 150 to 250 and y 175 to 225 in its parent's space. This
    // point and the ones tested around it lie outside in each case, so they must miss whatever the
    // scale.
    EXPECT_FALSE(button->boundingBoxContains({106.0f, 6.0f}));
    EXPECT_FALSE(button->hitTest({300.0f, 300.0f}));
  }
}

TEST_F(NodeTest, HitTestFollowsRotationAndTheBoundingBoxDoesNot) {
  RefPtr<Node> node = Node::create();
  node->setContentSize({100.0f, 20.0f});
  node->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
  node->setPosition(200.0f, 200.0f);
  node->setRotation(90.0f);  // Now 20 wide and 100 tall on screen.
  // Turned upright, the node covers x 190 to 210 and y 150 to 250, so the first point is inside
  // and its mirror image (245, 200) is not.
  EXPECT_TRUE(node->hitTest({200.0f, 245.0f}));
  EXPECT_FALSE(node->hitTest({245.0f, 200.0f}));
  EXPECT_TRUE(node->boundingBoxContains({200.0f, 245.0f}));
  node->setRotation(45.0f);  // The box's corner region is not on the node.
  // At 45 degrees the box reaches (50 + 10) / √2 = 42.4 from the centre, so an offset of (40, 40)
  // is inside it. The node itself slopes down to the right, and the point lies 56.6 across its
  // narrow side, where it reaches only 10.
  EXPECT_TRUE(node->boundingBoxContains({240.0f, 240.0f}));
  EXPECT_FALSE(node->hitTest({240.0f, 240.0f}));
}

TEST_F(NodeTest, ChildrenSortByZThenArrivalAndReorderCountsAsArrival) {
  RefPtr<Node> parent = Node::create();
  std::vector<RefPtr<Node>> nodes;
  // Tags follow the order of adding. Sorted by z they give 1 at z -1, then 2 and 4 at 0, then 0
  // and 3 at 1, hence "12403".
  const int zs[] = {1, -1, 0, 1, 0};
  for (int i = 0; i < 5; ++i) {
    nodes.push_back(Node::create());
    parent->addChild(nodes.back(), zs[i], i);
  }
  const auto tags = [&] {
    std::string s;
    for (const Node* c : parent->getChildren()) {
      s += std::to_string(c->getTag());
    }
    return s;
  };
  EXPECT_EQ(tags(), "12403");
  parent->reorderChild(nodes[2], 0);  // Same z, but now the latest arrival.
  EXPECT_EQ(tags(), "14203");
  // A node given a higher z moves behind none of the others: tag 1 goes from first to last, and
  // the rest keep their order.
  nodes[1]->setLocalZOrder(5);
  EXPECT_EQ(tags(), "42031");
}

// Setting a node's z to the value it already has leaves it where it was among
// its equals: drawn (and touched) in the same order as before.
TEST_F(NodeTest, SettingTheSameZKeepsANodeBehindItsLaterEquals) {
  RefPtr<Node> parent = Node::create();
  std::vector<RefPtr<Node>> nodes;
  const int zs[] = {-1, -1, 0, 0, 0, 2};
  for (int i = 0; i < 6; ++i) {
    nodes.push_back(Node::create());
    parent->addChild(nodes.back(), zs[i], i);
  }
  const auto tags = [&] {
    std::string s;
    for (const Node* c : parent->getChildren()) {
      s += std::to_string(c->getTag());
    }
    return s;
  };
  ASSERT_EQ(tags(), "012345");
  for (int i = 0; i < 6; ++i) {
    // Treating this as a new arrival, as reorderChild does, would send node 2 past its equals 3
    // and 4 and give "013425".
    nodes[static_cast<size_t>(i)]->setLocalZOrder(zs[i]);
    EXPECT_EQ(tags(), "012345") << "node " << i << " set to its own z " << zs[i];
  }
}

// A refused addChild changes nothing on either side: the child keeps its first parent and neither
// list of children grows. To move a node, it has to be removed from its parent first.
TEST_F(NodeTest, AddingANodeUnderItselfOrASecondParentIsRefused) {
  RefPtr<Node> root = Node::create();
  RefPtr<Node> child = Node::create();
  RefPtr<Node> other = Node::create();
  root->addChild(child);
  child->addChild(root);  // Would make a cycle.
  root->addChild(root);
  other->addChild(child);  // Already has a parent.
  EXPECT_EQ(root->getParent(), nullptr);
  EXPECT_EQ(child->getParent(), root.get());
  EXPECT_EQ(child->getChildrenCount(), 0u);
  EXPECT_EQ(other->getChildrenCount(), 0u);
}

TEST_F(NodeTest, LookupByTagAndName) {
  RefPtr<Node> parent = Node::create();
  RefPtr<Node> a = Node::create();
  RefPtr<Node> b = Node::create();
  parent->addChild(a, 0, 7);
  parent->addChild(b, 0, std::string("panel"));
  EXPECT_EQ(parent->getChildByTag(7), a.get());
  EXPECT_EQ(parent->getChildByName("panel"), b.get());
  EXPECT_EQ(parent->getChildByTag(8), nullptr);
  EXPECT_EQ(parent->getChildByName<Layer>("panel"), nullptr);  // Wrong type.
  parent->removeChildByTag(7);
  // The test's own reference keeps the removed node alive, so its cleared parent can be read.
  EXPECT_EQ(a->getParent(), nullptr);
  EXPECT_EQ(parent->getChildrenCount(), 1u);
}

TEST_F(NodeTest, OpacityAndColourCascadeOnlyWhenEnabled) {
  RefPtr<Node> parent = Node::create();
  RefPtr<Node> child = Node::create();
  parent->addChild(child);
  child->setOpacity(200);
  parent->setOpacity(128);
  // Cascading is off by default, so the parent's 128 does not reach the child.
  EXPECT_EQ(child->getDisplayedOpacity(), 200);
  parent->setCascadeOpacityEnabled(true);
  // 200 · 128 / 255 is 100 in whole numbers. The child's own 200 is kept apart from what it shows,
  // which is why it returns in full once the parent is back at 255.
  EXPECT_EQ(child->getDisplayedOpacity(), 200 * 128 / 255);
  parent->setOpacity(255);
  EXPECT_EQ(child->getDisplayedOpacity(), 200);

  parent->setCascadeColorEnabled(true);
  parent->setColor(Color3B(255, 128, 0));
  child->setColor(Color3B(128, 255, 255));
  // Each channel is multiplied on its own: 128 · 255 / 255 = 128, 255 · 128 / 255 = 128 and 255 ·
  // 0 / 255 = 0.
  EXPECT_EQ(child->getDisplayedColor(), Color3B(128, 128, 0));
  EXPECT_EQ(child->getColor(), Color3B(128, 255, 255));
}

// A menu fading out with its items: the picture inside an item that sets its
// own opacity during the fade (or after it) shows the fade of the menu above
// its item, not only the item's. FadeOut over 0.5 s: 255 at t = 0, 127 at
// t = 0.5 (truncated), 0 at the end.
TEST_F(NodeTest, AChildSettingItsOpacityShowsItsGrandparentsFade) {
  struct Case {
    int setAtTick;
    uint8_t shownRightAfter;  // 200 · grandparent / 255, through a parent at 255
  };
  // The child changes its opacity before the fade moves, halfway and at the end. Halfway it shows
  // 200 · 127 / 255 = 99.
  const Case cases[] = {{0, 200}, {15, 200 * 127 / 255}, {30, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE("child opacity set at tick " + std::to_string(c.setAtTick));
    RefPtr<Scene> scene = Scene::create();
    harness.runScene(scene);
    harness.tick();  // a scene replacing another is swapped in at the end of a tick
    RefPtr<Node> grandparent = Node::create();
    RefPtr<Node> parent = Node::create();
    RefPtr<Node> child = Node::create();
    // Both levels must cascade, since the fade has to pass through the parent to reach the child.
    grandparent->setCascadeOpacityEnabled(true);
    parent->setCascadeOpacityEnabled(true);
    scene->addChild(grandparent);
    grandparent->addChild(parent);
    parent->addChild(child);
    grandparent->runAction(FadeOut::create(0.5f));
    harness.tick(c.setAtTick);
    child->setOpacity(200);
    EXPECT_EQ(child->getDisplayedOpacity(), c.shownRightAfter);
    // Runs the rest of the 30 ticks, so each case finishes the fade whenever the child was set.
    harness.tick(30 - c.setAtTick);
    EXPECT_EQ(grandparent->getOpacity(), 0);
    EXPECT_EQ(child->getDisplayedOpacity(), 0) << "at the end of the fade";
    // The direct parent's own opacity is 255 throughout. A child that looked only at that value
    // would show up again here at full strength.
    child->setOpacity(255);
    EXPECT_EQ(child->getDisplayedOpacity(), 0) << "set again after the fade";
  }
}

TEST_F(NodeTest, RunningFlagFollowsTheSceneAndRemovalCleansUp) {
  RefPtr<Scene> scene = Scene::create();
  harness.runScene(scene);
  RefPtr<Node> node = Node::create();
  RefPtr<Node> grandChild = Node::create();
  // Joined before either node is in the scene, so adding the upper one has to set the whole
  // subtree running.
  node->addChild(grandChild);
  EXPECT_FALSE(node->isRunning());
  scene->addChild(node);
  EXPECT_TRUE(node->isRunning());
  EXPECT_TRUE(grandChild->isRunning());

  int calls = 0;
  grandChild->runAction(Sequence::create(DelayTime::create(0.1f), CallFunc::create([&] { ++calls; })));
  node->schedule([&](float) { ++calls; }, 0.0f, "tick");
  // Plain removal cleans up all the way down, dropping the grandchild's action as well as the
  // node's timer. The test still holds both nodes, so it is the cleanup that ends the work, not
  // their destruction.
  node->removeFromParent();
  EXPECT_FALSE(grandChild->isRunning());
  EXPECT_EQ(grandChild->getNumberOfRunningActions(), 0u);
  EXPECT_FALSE(node->isScheduled("tick"));
  // The delayed call was due after 6 ticks, so 20 would bring out anything that survived.
  harness.tick(20);
  EXPECT_EQ(calls, 0);
}

TEST_F(NodeTest, RemovalWithoutCleanupPausesAndReaddingResumes) {
  RefPtr<Scene> scene = Scene::create();
  harness.runScene(scene);
  RefPtr<Node> node = Node::create();
  scene->addChild(node);
  node->runAction(MoveBy::create(1.0f, {60.0f, 0.0f}));
  harness.tick(10);
  // Passing false keeps the action but leaves it paused. At one unit per tick, the ten ticks
  // outside the scene add nothing, and after the return the move goes on from 10 to 20 rather than
  // starting over.
  node->removeFromParentAndCleanup(false);
  harness.tick(10);
  EXPECT_FLOAT_EQ(node->getPositionX(), 10.0f);
  scene->addChild(node);
  harness.tick(10);
  EXPECT_FLOAT_EQ(node->getPositionX(), 20.0f);
}

TEST_F(NodeTest, ActionsOnANodeNotYetRunningWaitForItsEntry) {
  RefPtr<Scene> scene = Scene::create();
  harness.runScene(scene);
  RefPtr<Node> node = Node::create();
  // The action is accepted at once but held until the node enters a running scene. Its time starts
  // then: five ticks after entry the node has moved 5, not 10.
  node->runAction(MoveBy::create(1.0f, {60.0f, 0.0f}));
  harness.tick(5);
  EXPECT_FLOAT_EQ(node->getPositionX(), 0.0f);
  scene->addChild(node);
  harness.tick(5);
  EXPECT_FLOAT_EQ(node->getPositionX(), 5.0f);
}

TEST_F(NodeTest, ChildrenCanBeRemovedAndAddedFromInsideCallbacks) {
  RefPtr<Scene> scene = Scene::create();
  harness.runScene(scene);
  RefPtr<Node> parent = Node::create();
  scene->addChild(parent);
  // A plain pointer that owns nothing. The callback below removes this node from its parent while
  // the node's own action is being stepped, and it does not use the pointer afterwards.
  Node* first = nullptr;
  for (int i = 0; i < 3; ++i) {
    RefPtr<Node> child = Node::create();
    if (i == 0) {
      first = child.get();
    }
    parent->addChild(child, 0, i);
  }
  // The first child removes itself and its siblings, then adds a new child.
  first->runAction(CallFunc::create([&] {
    parent->removeAllChildren();
    parent->addChild(Node::create(), 0, 99);
  }));
  // The siblings get endless actions, so any that outlived their removal would still be counted at
  // the end.
  for (int i = 1; i < 3; ++i) {
    parent->getChildByTag(i)->runAction(RepeatForever::create(RotateBy::create(1.0f, 90.0f)));
  }
  harness.tick(3);
  ASSERT_EQ(parent->getChildrenCount(), 1u);
  EXPECT_EQ(parent->getChildren()[0]->getTag(), 99);
  // The removed nodes have left no targets behind, and the child added by the callback has no
  // actions of its own.
  EXPECT_EQ(harness.director().getActionManager()->getTargetCount(), 0u);
}

}  // namespace
}  // namespace pw
