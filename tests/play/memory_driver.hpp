#pragma once
// Plays the memory card game through the harness the way a child does: waits
// out the help, presses start, taps a board size, and turns cards by tapping
// them. It reads the dealt pictures off the cards' face sprites, as a child
// remembers them from the preview.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/node.hpp"
#include "play/scene_bermain02.hpp"
#include "services/global_var.hpp"
#include "support/game_harness.hpp"

namespace kavrolin::test {

class MemoryDriver {
 public:
  // Design places, before rx.
  static constexpr pw::Vec2 kStartButton{512.0f, 240.0f};
  static constexpr pw::Vec2 kBackButton{965.0f, 709.0f};
  /// Where the five board-size buttons rest, board mode 1 to 5.
  static constexpr pw::Vec2 kBoardButtons[5] = {
      {350.0f, 454.0f}, {685.0f, 454.0f}, {512.0f, 360.0f}, {350.0f, 270.0f}, {685.0f, 270.0f}};
  /// Cards of each board mode.
  static constexpr int kCards[5] = {4, 6, 12, 24, 28};
  /// Far from every card of every board.
  static constexpr pw::Vec2 kNowhere{30.0f, 40.0f};

  explicit MemoryDriver(GameHarness& harness) : _h(harness) {}

  /// The running memory game, or null when another screen runs.
  [[nodiscard]] SceneBermain02* game() const;
  [[nodiscard]] static float rx() { return GlobalVar::relativeSize.x; }
  [[nodiscard]] static pw::Vec2 at(const pw::Vec2& design) { return {design.x + rx(), design.y}; }
  [[nodiscard]] static pw::Vec2 backButton() { return {kBackButton.x + 2.0f * rx(), kBackButton.y}; }

  /// Waits out the opening, presses start and waits until the board-size panel rests.
  void openBoardChoice();
  /// Taps the board-size button of mode (1 to 5).
  void tapBoardButton(int mode) { _h.tap(at(kBoardButtons[mode - 1])); }
  /// The help, start, the board size, and the first preview over: cards can be turned.
  void startBoard(int mode);
  /// Steps until cards can be turned (touches on, the clock running); false after maxSeconds.
  [[nodiscard]] bool waitForTouches(double maxSeconds = 8.0);

  /// Where card i stands on screen (its centre).
  [[nodiscard]] pw::Vec2 cardCentre(int i) const;
  void tapCard(int i) { _h.tap(cardCentre(i)); }
  /// The picture card i shows, read from its face sprite ("Kartu07.png"), or "" when it has none.
  [[nodiscard]] std::string faceOf(int i) const;
  /// The other card showing card i's picture, or -1.
  [[nodiscard]] int partnerOf(int i) const;
  /// A face-down card whose pair is still face down, or -1.
  [[nodiscard]] int firstClosedCard() const;
  /// Waits (up to 3 s) until cards can be turned and returns a closed card whose pair is closed too;
  /// -1 after half a second more when there is none yet (the caller asks again, or the round is over).
  [[nodiscard]] int nextClosedCard();
  /// A face-down card with a different picture from card i, or -1.
  [[nodiscard]] int closedCardUnlike(int i) const;

  /// Turns a still closed pair and waits until the next try can start (or the next board can be turned).
  void playMatch();
  /// Turns two closed cards of different pictures and waits until they are shut again.
  void playMiss();
  /// Plays a line of tries: 'M' a match, 'x' a miss, in order.
  void playTries(const std::string& tries);
  /// Steps until the clock rings and the result screen shows; false if it does not within maxSeconds.
  [[nodiscard]] bool waitForResult(double maxSeconds = 70.0);

 private:
  GameHarness& _h;
};

}  // namespace kavrolin::test
