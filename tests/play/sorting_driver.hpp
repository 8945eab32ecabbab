#pragma once
// Plays the sorting game through the harness the way a child does: waits
// out the help, presses start, and drags each item that falls into the
// column to a box.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/node.hpp"
#include "play/scene_bermain01.hpp"
#include "services/global_var.hpp"
#include "support/game_harness.hpp"

namespace kavrolin::test {

class SortingDriver {
 public:
  // Design places, before rx.
  static constexpr pw::Vec2 kStartButton{512.0f, 223.0f};
  static constexpr pw::Vec2 kBackButton{965.0f, 709.0f};
  static constexpr pw::Vec2 kToolBox{804.0f, 397.0f};
  static constexpr pw::Vec2 kFirstAidBox{220.0f, 397.0f};
  static constexpr pw::Vec2 kColumn{512.0f, 384.0f};
  /// Far from both boxes and from the column.
  static constexpr pw::Vec2 kNowhere{512.0f, 80.0f};

  /// Where each filed picture rests in the 1024 frame, by picture index (Alat1 to Alat10, Obat1 to Obat10).
  static constexpr pw::Vec2 kSpots[SceneBermain01::kItemCount] = {
      {717, 485}, {780, 484}, {717, 380}, {792, 379}, {830, 467}, {694, 295}, {875, 313},
      {748, 295}, {901, 469}, {817, 325}, {129, 517}, {134, 435}, {130, 340}, {133, 267},
      {224, 508}, {222, 421}, {217, 303}, {292, 490}, {290, 391}, {307, 292},
  };

  explicit SortingDriver(GameHarness& harness) : _h(harness) {}

  /// The running sorting game, or null when another screen runs.
  [[nodiscard]] SceneBermain01* game() const;
  /// The frame offset the screens copy at build time.
  [[nodiscard]] static float rx() { return GlobalVar::relativeSize.x; }
  [[nodiscard]] pw::Vec2 at(const pw::Vec2& design) const { return {design.x + rx(), design.y}; }
  [[nodiscard]] pw::Vec2 backButton() const { return {kBackButton.x + 2.0f * rx(), kBackButton.y}; }
  [[nodiscard]] pw::Node* item(int tag) const { return game()->getChildByTag(tag); }
  [[nodiscard]] bool isTool(int tag) const { return game()->getOrder(tag) < SceneBermain01::kToolCount; }
  /// Where the item of the tag rests once filed, on this screen.
  [[nodiscard]] pw::Vec2 spot(int tag) const { return at(kSpots[game()->getOrder(tag)]); }
  [[nodiscard]] pw::Vec2 rightBox(int tag) const { return at(isTool(tag) ? kToolBox : kFirstAidBox); }
  [[nodiscard]] pw::Vec2 wrongBox(int tag) const { return at(isTool(tag) ? kFirstAidBox : kToolBox); }

  /// Waits out the opening, presses start and waits for the first item to land.
  void startRound() {
    _h.stepSeconds(SceneBermain01::kOpeningSeconds + 0.1);
    _h.tap(at(kStartButton));
    ASSERT_TRUE(waitForItem(0));
  }

  /// Steps until the item rests in the column and can be taken.
  [[nodiscard]] bool waitForItem(int tag) {
    return _h.stepUntil(
        [this, tag] {
          pw::Node* node = item(tag);
          return game() != nullptr && node != nullptr && game()->isTouchEnabled() &&
                 node->getNumberOfRunningActions() == 0 && std::abs(node->getPositionY() - kColumn.y) < 0.01f;
        },
        3.0);
  }

  /// Drags the item from its centre to target in 0.2 s and lets it settle.
  void dropAt(int tag, const pw::Vec2& target) {
    const pw::Vec2 from = item(tag)->getPosition();
    _h.drag(from, target, 0.2);
    _h.stepSeconds(0.3);
  }

  /// A whole round: wrongDrops wrong drops spread over the items, then every item filed.
  void playRound(int wrongDrops) {
    startRound();
    for (int tag = 0; tag < SceneBermain01::kItemCount; ++tag) {
      const int wrongHere =
          wrongDrops / SceneBermain01::kItemCount + (tag < wrongDrops % SceneBermain01::kItemCount ? 1 : 0);
      for (int i = 0; i < wrongHere; ++i) {
        ASSERT_TRUE(waitForItem(tag)) << "item " << tag;
        dropAt(tag, wrongBox(tag));
      }
      ASSERT_TRUE(waitForItem(tag)) << "item " << tag;
      dropAt(tag, rightBox(tag));
    }
  }

 private:
  GameHarness& _h;
};

}  // namespace kavrolin::test
