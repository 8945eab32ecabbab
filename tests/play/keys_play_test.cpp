// The whole game with keys only, and with a gamepad only: every screen is
// reached through the focus ring, and a round of the sorting game and of the
// memory cards is played to its result. The test looks at the screen as a
// player does (where the ring stands, which items wait, which cards show
// what) but puts in nothing but keys or gamepad buttons.

#include <gtest/gtest.h>

#include <string>

#include "app/focus_ring.hpp"
#include "app/scene_base.hpp"
#include "engine/core/director.hpp"
#include "engine/render/sprite.hpp"
#include "play/memory_driver.hpp"
#include "play/scene_bermain01.hpp"
#include "play/scene_bermain02.hpp"
#include "play/sorting_driver.hpp"
#include "support/game_harness.hpp"

namespace {

using kavrolin::test::GameHarness;

enum class Input { Keys, Gamepad };

class KeysOnlyPlay : public testing::TestWithParam<Input> {
 protected:
  void press(pw::KeyCode key) {
    if (GetParam() == Input::Keys) {
      harness.pressKey(key);
      return;
    }
    const pw::GamepadButton button = key == pw::KeyCode::Enter   ? pw::GamepadButton::A
                                     : key == pw::KeyCode::Back  ? pw::GamepadButton::B
                                     : key == pw::KeyCode::Left  ? pw::GamepadButton::Left
                                     : key == pw::KeyCode::Right ? pw::GamepadButton::Right
                                     : key == pw::KeyCode::Up    ? pw::GamepadButton::Up
                                                                 : pw::GamepadButton::Down;
    harness.pressGamepad(button);
  }

  SceneBase* screen() const { return harness.getScreenAs<SceneBase>(); }
  std::string screenName() const {
    const std::vector<std::string> log = harness.getScreenLog();
    return log.empty() ? std::string() : log.back();
  }
  bool ringOn(const pw::Node* node) const {
    const SceneBase* s = screen();
    return s != nullptr && node != nullptr && s->getKeyFocus().getFocused() == node &&
           s->getKeyFocus().isShowing();
  }
  // Walks the ring with Right until it stands on node (the reading order visits every target); a slider's
  // knob keeps Left and Right for itself, so there Down walks on.
  bool focusOn(const pw::Node* node) {
    for (int i = 0; i < 60 && !ringOn(node); ++i) {
      const SceneBase* s = screen();
      const pw::Node* before = s != nullptr ? s->getKeyFocus().getFocused() : nullptr;
      press(pw::KeyCode::Right);
      if (before != nullptr && ringOn(before)) {
        press(pw::KeyCode::Down);
      }
    }
    return ringOn(node);
  }
  // The image button showing the picture, once the screen lets it be pressed.
  pw::Node* button(const std::string& picture) {
    pw::Node* found = nullptr;
    harness.stepUntil(
        [&] {
          pw::Node* sprite = harness.findByFrameName(picture);
          found = sprite != nullptr ? sprite->getParent() : nullptr;
          SceneBase* s = screen();
          // The ring takes its first place once the screen's opening is over.
          if (found == nullptr || s == nullptr || s->isFrozen() || !s->isOpeningOver()) {
            return false;
          }
          for (const auto& target : s->getFocusTargets()) {
            if (target.node == found && s->getKeyFocus().boxOf(found).size.width > 0.0f) {
              return true;
            }
          }
          return false;
        },
        10.0);
    return found;
  }
  void pressButton(const std::string& picture, const std::string& next) {
    SCOPED_TRACE(picture);
    pw::Node* node = button(picture);
    ASSERT_NE(node, nullptr);
    ASSERT_TRUE(focusOn(node));
    press(pw::KeyCode::Enter);
    EXPECT_TRUE(harness.stepUntil([&] { return screenName() == next; }, 5.0)) << "still on " << screenName();
  }
  void pressBackTo(const std::string& next) {
    // Screens take the back key once their opening is over.
    harness.stepSeconds(3.0);
    press(pw::KeyCode::Back);
    EXPECT_TRUE(harness.stepUntil([&] { return screenName() == next; }, 5.0)) << "still on " << screenName();
  }

  void playSortingRound() {
    kavrolin::test::SortingDriver sorting(harness);
    ASSERT_NE(sorting.game(), nullptr);
    pw::Node* start = button("ButtonMulai1.png");
    ASSERT_TRUE(focusOn(start));
    press(pw::KeyCode::Enter);
    for (int tag = 0; tag < SceneBermain01::kItemCount; ++tag) {
      SCOPED_TRACE(tag);
      ASSERT_TRUE(sorting.waitForItem(tag));
      ASSERT_TRUE(focusOn(sorting.item(tag)));
      press(pw::KeyCode::Enter);  // picked up
      ASSERT_TRUE(sorting.game()->isDragging());
      // The first-aid box stands on the left, the tool box on the right.
      press(sorting.isTool(tag) ? pw::KeyCode::Right : pw::KeyCode::Left);
      press(pw::KeyCode::Enter);  // put in
      EXPECT_FALSE(sorting.game()->isDragging());
      harness.stepSeconds(0.4);
    }
    EXPECT_EQ(sorting.game()->getWrongCount(), 0);
  }

  void playMemoryRound() {
    kavrolin::test::MemoryDriver memory(harness);
    ASSERT_NE(memory.game(), nullptr);
    pw::Node* start = button("ButtonMulai1.png");
    ASSERT_TRUE(focusOn(start));
    press(pw::KeyCode::Enter);
    pw::Node* smallest = button("Button2x21.png");
    ASSERT_TRUE(focusOn(smallest));
    press(pw::KeyCode::Enter);
    int pairs = 0;
    while (memory.game() != nullptr && pairs < 200) {
      const int first = memory.nextClosedCard();
      if (first < 0) {
        continue;
      }
      const int second = memory.partnerOf(first);
      ASSERT_GE(second, 0);
      SCOPED_TRACE("pair " + std::to_string(pairs) + ": cards " + std::to_string(first) + " and " +
                   std::to_string(second));
      ASSERT_TRUE(focusOn(memory.game()->getCard(first)));
      press(pw::KeyCode::Enter);
      // The clock may ring between the two cards: then the round is over.
      if (!memory.waitForTouches(3.0)) {
        continue;
      }
      ASSERT_TRUE(focusOn(memory.game()->getCard(second)));
      press(pw::KeyCode::Enter);
      ++pairs;
      harness.stepSeconds(1.0);
    }
    EXPECT_GT(pairs, 2);
    EXPECT_TRUE(memory.waitForResult());
  }

  GameHarness harness;
};

TEST_P(KeysOnlyPlay, EveryScreenAndARoundOfEachGameWithoutTheMouse) {
  harness.startGame();
  ASSERT_TRUE(harness.stepUntil([&] { return screenName() == "SceneMenu"; }, 20.0));
  // Keys were used before: the ring is not there while nothing has been pressed on the menu yet.
  pressButton("ButtonSetting1.png", "SceneSetting");
  pressButton("ButtonClose1.png", "SceneMenu");
  pressButton("ButtonSetting1.png", "SceneSetting");
  pressButton("ButtonRapor1.png", "SceneRapor");
  pressBackTo("SceneMenu");

  pressButton("ButtonBermain1.png", "ScenePilihBermain");
  pressButton("ButtonKotak1.png", "SceneBermain01");
  playSortingRound();
  ASSERT_TRUE(harness.stepUntil([&] { return screenName() == "SceneResult"; }, 10.0));
  pressButton("ButtonPlayAgain1.png", "SceneBermain01");
  pressBackTo("ScenePilihBermain");

  pressButton("ButtonTebakGambar1.png", "SceneBermain02");
  playMemoryRound();
  ASSERT_EQ(screenName(), "SceneResult");
  pressButton("ButtonMenu1.png", "SceneMenu");

  pressBackTo("SceneExit");
  pressButton("ButtonNantiSaja1.png", "SceneBye");
}

TEST_P(KeysOnlyPlay, TheRingFollowsKeysAndStepsAsideForTheMouse) {
  harness.startGame();
  ASSERT_TRUE(harness.stepUntil([&] { return screenName() == "SceneMenu"; }, 20.0));
  pw::Node* belajar = button("ButtonBelajar1.png");
  pw::Node* bermain = button("ButtonBermain1.png");
  pw::Node* setting = button("ButtonSetting1.png");
  SceneBase* menu = screen();
  ASSERT_NE(menu, nullptr);
  ASSERT_NE(belajar, nullptr);
  const kavrolin::KeyFocus& focus = menu->getKeyFocus();
  EXPECT_FALSE(focus.isShowing()) << "no key yet";
  // The first key only brings the ring, on the first button in reading order; Right walks that order, in
  // which Bermain follows Belajar on their row and the settings button comes after them.
  std::vector<pw::Node*> nodes;
  std::vector<pw::Rect> boxes;
  for (const auto& target : menu->getFocusTargets()) {
    if (focus.boxOf(target.node).size.width > 0.0f) {
      nodes.push_back(target.node);
      boxes.push_back(focus.boxOf(target.node));
    }
  }
  ASSERT_GE(nodes.size(), 3u);
  const std::vector<int> order = kavrolin::readingOrder(boxes);
  const auto place = [&](const pw::Node* node) {
    for (size_t i = 0; i < order.size(); ++i) {
      if (nodes[static_cast<size_t>(order[i])] == node) {
        return static_cast<int>(i);
      }
    }
    return -1;
  };
  EXPECT_EQ(place(bermain), place(belajar) + 1);
  EXPECT_GT(place(setting), place(bermain));
  press(pw::KeyCode::Right);
  EXPECT_TRUE(ringOn(nodes[static_cast<size_t>(order[0])]));
  press(pw::KeyCode::Right);
  EXPECT_TRUE(ringOn(nodes[static_cast<size_t>(order[1])]));
  ASSERT_TRUE(focusOn(bermain));
  press(pw::KeyCode::Down);
  EXPECT_FALSE(ringOn(bermain)) << "a row below exists";
  press(pw::KeyCode::Up);
  EXPECT_TRUE(ringOn(bermain) || ringOn(belajar));
  const kavrolin::FocusRing* ring = focus.getRing();
  ASSERT_NE(ring, nullptr);
  const pw::Node* before = focus.getFocused();
  ASSERT_NE(before, nullptr);
  EXPECT_EQ(ring->getBox(), focus.boxOf(before));
  // A touch anywhere hides it; the next key brings it back where it was, without moving.
  harness.tap({30.0f, 30.0f});
  harness.stepTicks(1);
  EXPECT_FALSE(focus.isShowing());
  press(pw::KeyCode::Left);
  EXPECT_TRUE(ringOn(before));
  pw::Director::getInstance()->notePointerMoved();
  harness.stepTicks(1);
  EXPECT_FALSE(ring->isVisible()) << "moving the mouse is using it";
}

INSTANTIATE_TEST_SUITE_P(, KeysOnlyPlay, testing::Values(Input::Keys, Input::Gamepad),
                         [](const testing::TestParamInfo<Input>& param) {
                           return param.param == Input::Keys ? std::string("Keys") : std::string("Gamepad");
                         });

}  // namespace
