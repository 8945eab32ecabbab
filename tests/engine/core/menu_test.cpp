/*
 * Drives a menu of two sprite buttons with simulated touches and checks which callbacks run. The
 * fixture puts the menu and a claiming touch listener on one layer, and both the buttons and that
 * listener append a word to a shared log. Comparing the log therefore shows who got a touch as
 * well as whether a button fired. Presses, moves and releases go through the harness, so the tests
 * exercise event dispatch as well as the menu itself.
 */
#include "engine/core/menu.hpp"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/layer.hpp"
#include "engine/core/scene.hpp"
#include "support/engine_harness.hpp"

namespace pw {
namespace {

// Item images are plain nodes, since only their size matters here: the item takes its own 100 x 50
// box from the normal image.
RefPtr<Node> image(const char* name) {
  RefPtr<Node> node = Node::create();
  node->setName(name);
  node->setContentSize({100.0f, 50.0f});
  return node;
}

// A layer like a game screen: a menu with two buttons at z 1 and the
// layer's own claiming touch listener.
class MenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RefPtr<Scene> scene = Scene::create();
    layer = Layer::create();
    scene->addChild(layer);
    harness.runScene(scene);
    play = MenuItemSprite::create(image("play1"), image("play2"), [this](Ref*) { log += "play "; });
    play->setPosition(200.0f, 200.0f);  // Covers x 150..250, y 175..225.
    // Only this button gets a third image, which the test for disabled items looks at.
    back = MenuItemSprite::create(image("back1"), image("back2"), image("back3"),
                                  [this](Ref*) { log += "back "; });
    back->setPosition(400.0f, 200.0f);
    menu = Menu::create({play, back});
    // With the menu at the origin, item positions can be read directly as touch coordinates.
    menu->setPosition(0.0f, 0.0f);
    layer->addChild(menu, 1);
    RefPtr<EventListenerTouchOneByOne> listener = EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    // Claims every touch it is offered, so "layer " in the log means that the menu let the touch
    // pass.
    listener->onTouchBegan = [this](Touch*, Event*) {
      log += "layer ";
      return true;
    };
    harness.director().getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, layer);
  }

  test::EngineHarness harness;
  RefPtr<Layer> layer;
  RefPtr<Menu> menu;
  RefPtr<MenuItemSprite> play;
  RefPtr<MenuItemSprite> back;
  std::string log;
};

TEST_F(MenuTest, TheMenuTakesTouchesOnItsButtonsBeforeTheLayer) {
  harness.tap({200.0f, 200.0f});
  EXPECT_EQ(log, "play ");
  log.clear();
  // Clear of both buttons: they span x 150..250 and 350..450, and y only up to 225.
  harness.tap({600.0f, 600.0f});
  EXPECT_EQ(log, "layer ");
}

TEST_F(MenuTest, AButtonActivatesOnlyOnReleaseInsideIt) {
  harness.touchBegan({200.0f, 200.0f});
  EXPECT_TRUE(play->isSelected());
  EXPECT_TRUE(play->getSelectedImage()->isVisible());
  EXPECT_FALSE(play->getNormalImage()->isVisible());
  EXPECT_EQ(log, "");
  // y 300 is above the button's top edge at 225, so the press is still held but no longer shown.
  harness.touchMoved({200.0f, 300.0f});
  EXPECT_FALSE(play->isSelected());
  EXPECT_TRUE(play->getNormalImage()->isVisible());
  harness.touchEnded({200.0f, 300.0f});
  // "layer " is absent too: the menu claimed this touch at its start and keeps it, even outside
  // the button.
  EXPECT_EQ(log, "");

  harness.touchBegan({200.0f, 200.0f});
  harness.touchMoved({200.0f, 300.0f});
  harness.touchMoved({210.0f, 210.0f});  // Back inside before release.
  harness.touchEnded({210.0f, 210.0f});
  EXPECT_EQ(log, "play ");
}

TEST_F(MenuTest, ReleaseActivatesTheItemUnderTheFinger) {
  // The item under the finger at release fires, not the one first pressed.
  harness.drag({200.0f, 200.0f}, {400.0f, 200.0f});
  EXPECT_EQ(log, "back ");
  EXPECT_FALSE(play->isSelected());
  EXPECT_FALSE(back->isSelected());
}

TEST_F(MenuTest, DisabledItemsAndMenusLetTouchesFallThrough) {
  back->setEnabled(false);
  EXPECT_TRUE(back->getDisabledImage()->isVisible());
  harness.tap({400.0f, 200.0f});
  EXPECT_EQ(log, "layer ");
  log.clear();
  menu->setEnabled(false);
  harness.tap({200.0f, 200.0f});
  EXPECT_EQ(log, "layer ");
  log.clear();
  menu->setEnabled(true);
  layer->setVisible(false);  // An invisible ancestor: the menu claims nothing.
  harness.tap({200.0f, 200.0f});
  // The layer's own listener still answers while the layer is hidden, so it is the menu that
  // checks visibility.
  EXPECT_EQ(log, "layer ");
}

// (6, 6) lies inside a button's own 100 x 50 box in local terms: a flattened
// transform must not read it as the identity.
TEST_F(MenuTest, AButtonOrMenuAtScaleZeroIsHitNowhere) {
  struct Case {
    const char* what;
    Node* squashed;
    float scaleX;
    float scaleY;
  };
  const Case cases[] = {
      {"button at scale 0", play.get(), 0.0f, 0.0f},
      {"button flat in y", play.get(), 1.0f, 0.0f},
      {"menu at scale 0", menu.get(), 0.0f, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.squashed->setScale(c.scaleX, c.scaleY);
    // Besides (6, 6), the points are the middle of the button's own box in local terms, its place
    // on screen when whole, and the origin, onto which a menu at scale 0 collapses.
    for (const Vec2 at : {Vec2(6.0f, 6.0f), Vec2(50.0f, 25.0f), Vec2(200.0f, 200.0f), Vec2(0.0f, 0.0f)}) {
      log.clear();
      harness.tap(at);
      EXPECT_EQ(log, "layer ") << at.x << ", " << at.y;
    }
    // Pressed while whole, released after shrinking to nothing: no activation.
    c.squashed->setScale(1.0f);
    log.clear();
    harness.touchBegan({200.0f, 200.0f});
    c.squashed->setScale(c.scaleX, c.scaleY);
    harness.touchEnded({6.0f, 6.0f});
    EXPECT_EQ(log, "");
    c.squashed->setScale(1.0f);
    // The failed release must leave no press behind, or the menu would still be busy and this tap
    // would go to the layer.
    harness.tap({200.0f, 200.0f});
    EXPECT_EQ(log, "play ");
  }
}

// A press belongs to the finger that began it: a second finger neither
// presses another button nor moves or releases the first one's.
TEST_F(MenuTest, APressBelongsToTheFingerThatBeganIt) {
  harness.touchBegan({200.0f, 200.0f}, 0);
  harness.touchBegan({400.0f, 200.0f}, 1);  // taken by the layer, not the busy menu
  EXPECT_EQ(log, "layer ");
  harness.touchMoved({600.0f, 600.0f}, 1);
  EXPECT_TRUE(play->isSelected());
  EXPECT_FALSE(back->isSelected());
  // Finger 1 lifts right over the pressed button, yet nothing fires until finger 0 lifts.
  harness.touchEnded({200.0f, 200.0f}, 1);
  EXPECT_EQ(log, "layer ");
  EXPECT_TRUE(play->isSelected());
  harness.touchEnded({200.0f, 200.0f}, 0);
  EXPECT_EQ(log, "layer play ");
}

TEST_F(MenuTest, ACallbackMayTearDownTheMenu) {
  play->setCallback([this](Ref* sender) {
    log += sender == play.get() ? "self " : "other ";
    // Detaches the menu while it is still handling the release; the fixture's references keep the
    // menu and its items alive.
    menu->removeFromParent();
  });
  harness.tap({200.0f, 200.0f});
  EXPECT_EQ(log, "self ");
  EXPECT_EQ(menu->getParent(), nullptr);
}

TEST_F(MenuTest, ItemsAreSizedToTheirNormalImageAndCascade) {
  EXPECT_EQ(play->getContentSize(), Size(100.0f, 50.0f));
  EXPECT_EQ(play->getNormalImage()->getAnchorPoint(), Vec2::ANCHOR_BOTTOM_LEFT);
  menu->setOpacity(100);
  // No cascade is switched on here, so menu and item must pass opacity down to the image by
  // themselves.
  EXPECT_EQ(play->getNormalImage()->getDisplayedOpacity(), 100);
}

}  // namespace
}  // namespace pw
