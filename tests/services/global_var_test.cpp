/*
 * Checks the GlobalVar helpers that write numbers and times into labels, move anchors, place
 * children by a parent's centre, dress both pictures of a button, and stop a layer. The layout and
 * button tests compare positions straight after a call, with no frame run. The clean-up tests need
 * a running scene, so they use a harness and count what still moves after a few more ticks. Tests
 * that open a font use a fixture that closes it afterwards.
 */
#include "services/global_var.hpp"

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/actions.hpp"
#include "engine/core/layer.hpp"
#include "engine/core/menu_item.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/types.hpp"
#include "engine/render/label.hpp"
#include "engine/render/sprite.hpp"
#include "engine/render/text_raster.hpp"
#include "engine/render/texture.hpp"
#include "support/game_harness.hpp"

namespace {

// A system path, so the label tests depend on this font being installed; they assert the label
// before using it.
constexpr const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

pw::RefPtr<pw::Label> makeLabel() { return pw::Label::createWithTTF("", kFont, 20.0f); }

// Label tests close the fonts they opened.
class GlobalVarLabels : public testing::Test {
 protected:
  // Runs after the test body has returned, so the labels held in its local variables are already
  // released when the fonts are closed.
  void TearDown() override { pw::closeAllFonts(); }
};
using GlobalVarButtons = GlobalVarLabels;

TEST_F(GlobalVarLabels, ValuesArePaddedToTheirDigitsAndNeverCut) {
  auto label = makeLabel();
  ASSERT_TRUE(label);
  struct Case {
    int digits;
    int value;
    const char* text;
  };
  // The values sit on both sides of each width: with three digits, 99 is padded to 099, 100 fits
  // exactly and 1000 keeps its fourth digit.
  const Case cases[] = {
      {1, 0, "0"},      {1, 7, "7"},       {1, 12345, "12345"}, {2, 0, "00"},   {2, 9, "09"},
      {2, 10, "10"},    {2, 150, "150"},   {3, 7, "007"},       {3, 42, "042"}, {3, 99, "099"},
      {3, 100, "100"},  {3, 1000, "1000"}, {4, 0, "0000"},      {4, 7, "0007"}, {4, 42, "0042"},
      {4, 999, "0999"}, {4, 1000, "1000"}, {4, 12345, "12345"},
  };
  for (const Case& c : cases) {
    // Resetting the text means a call that writes nothing cannot pass on the text left by the case
    // before.
    label->setString("unchanged");
    GlobalVar::setLabelWithValue(label, c.value, c.digits);
    EXPECT_EQ(label->getString(), c.text) << c.value << " with " << c.digits << " digits";
  }
  // Only widths 1 to 4 are tried above; 0, 5 and -1 lie just outside and must leave the label as
  // it was, not blank it.
  for (int digits : {0, 5, -1}) {
    label->setString("unchanged");
    GlobalVar::setLabelWithValue(label, 42, digits);
    EXPECT_EQ(label->getString(), "unchanged") << digits << " digits";
  }
}

TEST_F(GlobalVarLabels, TimerShowsMinutesAndSecondsWithTwoDigitsEach) {
  auto label = makeLabel();
  ASSERT_TRUE(label);
  // Minutes are not carried into hours: 75 gives 1 and 15, while 6000 gives 100 minutes, so the
  // minutes part grows to three digits.
  const std::pair<int, const char*> cases[] = {{0, "00:00"},   {5, "00:05"},    {59, "00:59"},
                                               {60, "01:00"},  {75, "01:15"},   {600, "10:00"},
                                               {615, "10:15"}, {6000, "100:00"}};
  for (const auto& [seconds, text] : cases) {
    GlobalVar::setLabelTimer(label, seconds);
    EXPECT_EQ(label->getString(), text) << seconds;
  }
}

TEST(GlobalVarLayout, SetAnchorKeepsThePictureInPlace) {
  auto node = pw::Node::create();
  node->setContentSize({100.0f, 50.0f});
  node->setAnchorPoint({0.5f, 0.5f});
  node->setPosition(200.0f, 300.0f);
  const pw::Rect before = node->getBoundingBox();
  // The centre anchor is half the size away from the corner, so the position moves to 200 - 50 =
  // 150 and 300 - 25 = 275.
  GlobalVar::setAnchor(node, {0.0f, 0.0f});
  EXPECT_EQ(node->getPosition(), pw::Vec2(150.0f, 275.0f));
  EXPECT_EQ(node->getAnchorPoint(), pw::Vec2(0.0f, 0.0f));
  EXPECT_EQ(node->getBoundingBox(), before);
  // Starts from the corner anchor left by the first call, so the shift must use the current
  // anchor: 150 + 100 = 250 and 275 + 50 = 325.
  GlobalVar::setAnchor(node, {1.0f, 1.0f});
  EXPECT_EQ(node->getPosition(), pw::Vec2(250.0f, 325.0f));
  EXPECT_EQ(node->getBoundingBox(), before);
}

TEST(GlobalVarLayout, AddChildFromParentOffsetsFromTheParentsCentre) {
  auto parent = pw::Node::create();
  parent->setContentSize({80.0f, 40.0f});
  auto child = pw::Node::create();
  // A non-zero start shows that the child's own position is added to, not replaced; the result is
  // (53, 19).
  child->setPosition(3.0f, 4.0f);
  GlobalVar::addChildFromParent(child, parent, 10.0f, -5.0f);
  EXPECT_EQ(child->getParent(), parent.get());
  EXPECT_EQ(child->getPosition(), pw::Vec2(3.0f + 40.0f + 10.0f, 4.0f + 20.0f - 5.0f));
}

// A 60 x 30 button at (500, 200), its pictures plain nodes of that size.
pw::RefPtr<pw::MenuItemSprite> makeButton() {
  auto normal = pw::Node::create();
  normal->setContentSize({60.0f, 30.0f});
  auto pressed = pw::Node::create();
  pressed->setContentSize({60.0f, 30.0f});
  // This grey is what the button tests look for in displayed colours, as it multiplies the colour
  // of whatever is put on the pressed picture.
  pressed->setColor({166, 166, 166});
  auto button = pw::MenuItemSprite::create(normal, pressed);
  button->setPosition(500.0f, 200.0f);
  return button;
}

TEST_F(GlobalVarButtons, NodesGoOnBothPicturesFromTheButtonsCentre) {
  auto button = makeButton();
  auto a = pw::Node::create();
  auto b = pw::Node::create();
  // The centre of a 60 x 30 picture is (30, 15), so the offset (7, -3) gives (37, 12). The
  // button's own place at (500, 200) plays no part here.
  GlobalVar::addChildNodeToButton(a, b, button, false, 7.0f, -3.0f);
  EXPECT_EQ(a->getParent(), button->getNormalImage());
  EXPECT_EQ(b->getParent(), button->getSelectedImage());
  EXPECT_EQ(a->getPosition(), pw::Vec2(37.0f, 12.0f));
  EXPECT_EQ(b->getPosition(), pw::Vec2(37.0f, 12.0f));
  // The tint depends on cascading: without it the grey would stay on the picture itself and b
  // would still be shown white.
  EXPECT_TRUE(button->getSelectedImage()->isCascadeColorEnabled());
  EXPECT_EQ(b->getDisplayedColor(), pw::Color3B(166, 166, 166));
  EXPECT_EQ(a->getDisplayedColor(), pw::Color3B::WHITE);
}

TEST_F(GlobalVarButtons, KeepPlaceTurnsPositionsIntoTheButtonsSpace) {
  auto button = makeButton();
  auto a = pw::Node::create();
  a->setPosition(510.0f, 190.0f);
  auto b = pw::Node::create();
  b->setPosition(510.0f, 190.0f);
  // Gives 510 - 500 + 30 = 40 and 190 - 200 + 15 = 5. The offsets of 99 are large so that adding
  // them by mistake would show.
  GlobalVar::addChildNodeToButton(a, b, button, true, 99.0f, 99.0f);
  // (x - bx + bw/2, y - by + bh/2): dx and dy are not used.
  EXPECT_EQ(a->getPosition(), pw::Vec2(40.0f, 5.0f));
  EXPECT_EQ(b->getPosition(), pw::Vec2(40.0f, 5.0f));
}

TEST_F(GlobalVarButtons, SpriteFormAddsACopyOfTheSpriteToThePressedPicture) {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 8, 4, 32, SDL_PIXELFORMAT_ARGB8888);
  ASSERT_NE(surface, nullptr);
  auto texture = pw::Texture::createWithSurface(surface);  // adopts the surface
  ASSERT_TRUE(texture);
  auto sprite = pw::Sprite::createWithTexture(texture);
  // Unequal scales and three different colour channels make a swapped or forgotten value visible
  // in the copy.
  sprite->setScale(0.5f, 2.0f);
  sprite->setColor({10, 20, 30});
  auto button = makeButton();
  GlobalVar::addChildNodeToButton(sprite.get(), button, false, 0.0f, 0.0f);
  ASSERT_EQ(button->getSelectedImage()->getChildrenCount(), 1u);
  auto* copy = dynamic_cast<pw::Sprite*>(button->getSelectedImage()->getChildren().front());
  ASSERT_NE(copy, nullptr);
  // A node has one parent, so the sprite itself goes on the normal picture and a second node must
  // stand in for it on the pressed one.
  EXPECT_NE(copy, sprite.get());
  EXPECT_EQ(sprite->getParent(), button->getNormalImage());
  EXPECT_EQ(copy->getSpriteFrame(), sprite->getSpriteFrame());
  EXPECT_EQ(copy->getTexture(), sprite->getTexture());
  EXPECT_FLOAT_EQ(copy->getScaleX(), 0.5f);
  EXPECT_FLOAT_EQ(copy->getScaleY(), 2.0f);
  EXPECT_EQ(copy->getColor(), pw::Color3B(10, 20, 30));
  EXPECT_EQ(copy->getPosition(), pw::Vec2(30.0f, 15.0f));
}

TEST_F(GlobalVarButtons, LabelFormShowsTheSameTextOnThePressedPicture) {
  auto label = pw::Label::createWithTTF("Rate", kFont, 18.0f, {120.0f, 30.0f}, pw::TextHAlignment::Center,
                                        pw::TextVAlignment::Center);
  ASSERT_TRUE(label);
  label->enableOutline({0, 0, 0, 255}, 2);
  label->setTextColor({250, 240, 10, 255});
  // This node colour is separate from the text colour above. Under the pressed picture's grey it
  // is displayed as 200 * 166 / 255, which is 130 after the fraction is dropped.
  label->setColor({200, 200, 200});
  auto button = makeButton();
  GlobalVar::addChildNodeToButton(label.get(), button, false, 0.0f, 5.0f);
  EXPECT_EQ(label->getParent(), button->getNormalImage());
  EXPECT_EQ(label->getPosition(), pw::Vec2(30.0f, 20.0f));
  ASSERT_EQ(button->getSelectedImage()->getChildrenCount(), 1u);
  // The copy is a plain sprite that shares the label's texture, not a second label.
  auto* copy = dynamic_cast<pw::Sprite*>(button->getSelectedImage()->getChildren().front());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->getTexture(), label->getTexture());
  EXPECT_EQ(copy->getContentSize(), label->getContentSize());
  EXPECT_EQ(copy->getAnchorPoint(), label->getAnchorPoint());
  EXPECT_EQ(copy->getColor(), label->getColor());
  EXPECT_EQ(copy->getPosition(), pw::Vec2(30.0f, 20.0f));
  // The pressed picture's grey reaches the copy.
  EXPECT_EQ(copy->getDisplayedColor(), pw::Color3B(130, 130, 130));
}

TEST(GlobalVarCleanup, StopsTheLayerAndItsChildrenButNotGrandchildren) {
  kavrolin::test::GameHarness harness({.loadPacks = false});
  auto scene = pw::Scene::create();
  auto layer = pw::Layer::create();
  scene->addChild(layer);
  harness.runScene(scene);
  auto child = pw::Node::create();
  auto grandchild = pw::Node::create();
  child->addChild(grandchild);
  layer->addChild(child);
  int layerTimer = 0;
  int childTimer = 0;
  int grandchildTimer = 0;
  layer->schedule([&](float) { ++layerTimer; }, "t");
  child->schedule([&](float) { ++childTimer; }, "t");
  grandchild->schedule([&](float) { ++grandchildTimer; }, "t");
  // Ten seconds is far longer than the few ticks run here, so an action that is gone afterwards
  // was stopped and did not simply finish.
  layer->runAction(pw::MoveBy::create(10.0f, {100.0f, 0.0f}));
  child->runAction(pw::MoveBy::create(10.0f, {100.0f, 0.0f}));
  grandchild->runAction(pw::MoveBy::create(10.0f, {100.0f, 0.0f}));
  harness.stepTicks(2);
  GlobalVar::layerCleanup(layer);
  // Taken after the clean-up, so the later comparison counts only calls made in the three ticks
  // that follow.
  const int before[] = {layerTimer, childTimer, grandchildTimer};
  const float grandchildX = grandchild->getPositionX();
  harness.stepTicks(3);
  EXPECT_EQ(layer->getNumberOfRunningActions(), 0u);
  EXPECT_EQ(child->getNumberOfRunningActions(), 0u);
  EXPECT_EQ(grandchild->getNumberOfRunningActions(), 1u);
  EXPECT_EQ(layerTimer, before[0]);
  EXPECT_EQ(childTimer, before[1]);
  // One call per tick proves that the scene was still running, so the unchanged counters above
  // come from the clean-up.
  EXPECT_EQ(grandchildTimer, before[2] + 3);
  EXPECT_GT(grandchild->getPositionX(), grandchildX);
}

// Stopping a child may run code that changes the layer's children: here the
// first child's pending call-back owns a guard that takes that child out of
// the layer as it is let go. Every other child must still be stopped.
TEST(GlobalVarCleanup, StopsEveryChildEvenWhenStoppingOneChangesTheChildList) {
  kavrolin::test::GameHarness harness({.loadPacks = false});
  auto scene = pw::Scene::create();
  auto layer = pw::Layer::create();
  scene->addChild(layer);
  harness.runScene(scene);
  // These references keep the removed child alive, so it can still be checked after it has left
  // the layer.
  std::vector<pw::RefPtr<pw::Node>> children;
  for (int i = 0; i < 4; ++i) {
    children.push_back(pw::Node::create());
    layer->addChild(children.back());
    children.back()->runAction(pw::MoveBy::create(10.0f, {100.0f, 0.0f}));
  }
  struct LeaveOnRelease {
    LeaveOnRelease(pw::Layer* l, pw::Node* n) : layer(l), node(n) {}
    LeaveOnRelease(const LeaveOnRelease&) = delete;
    LeaveOnRelease& operator=(const LeaveOnRelease&) = delete;
    // Runs when the last owner lets go, which changes the child list in the middle of the
    // clean-up. The raw pointers hold because the test's own references outlive the guard.
    ~LeaveOnRelease() { layer->removeChild(node, false); }
    pw::Layer* layer;
    pw::Node* node;
  };
  // Shared ownership lets the call-back be copied while there is still one guard, so the removal
  // happens once.
  auto guard = std::make_shared<LeaveOnRelease>(layer.get(), children[0].get());
  children[0]->runAction(
      pw::Sequence::create(pw::DelayTime::create(5.0f), pw::CallFunc::create([guard] { (void)guard; })));
  // Leaves the pending call-back as the only owner. If this reference stayed, stopping the action
  // would not destroy the guard and the child list would not change during the clean-up.
  guard.reset();
  harness.stepTicks(2);
  // The five-second delay has not passed after two ticks, so the guard must still be waiting.
  ASSERT_EQ(children[0]->getParent(), layer.get());
  GlobalVar::layerCleanup(layer);
  EXPECT_EQ(children[0]->getParent(), nullptr) << "the guard did not run during the clean-up";
  // Taking out child 0 moves child 1 into its slot, so a plain index loop going on to slot 1 would
  // pass over child 1 and leave it running.
  for (size_t i = 0; i < children.size(); ++i) {
    EXPECT_EQ(children[i]->getNumberOfRunningActions(), 0u) << "child " << i;
  }
  std::vector<float> xs;
  for (const auto& child : children) {
    xs.push_back(child->getPositionX());
  }
  harness.stepTicks(3);
  for (size_t i = 0; i < children.size(); ++i) {
    // Exact equality is right here, since a stopped node's position is not computed again.
    EXPECT_EQ(children[i]->getPositionX(), xs[i]) << "child " << i;
  }
}

}  // namespace
