// A child without a mouse: a bot that puts in nothing but keys, and one that
// puts in nothing but gamepad buttons, plays from the main menu through every
// module to its result and back: the sorting game, the memory game on every
// board size, the ride until its crash, a whole bus trip with a delivery, the
// car check, the motorbike lesson to its finale, both settings sliders to both
// ends, the report card and the exit question. It reads the screen as a
// player does (where the ring stands, what waits, which cards show what),
// checks on every screen that the ring stands on something worth pressing and
// is drawn whole inside the screen, and checks the stored best scores and play
// counts after each round.
//
// With KAVROLIN_RING_FRAMES set to a folder, it also saves a frame of every
// screen with its ring there, to be looked at.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/focus_ring.hpp"
#include "app/scene_base.hpp"
#include "engine/core/director.hpp"
#include "engine/render/sprite.hpp"
#include "learn/scene_belajar_mobil.hpp"
#include "learn/scene_belajar_motor.hpp"
#include "play/bus_driver.hpp"
#include "play/memory_driver.hpp"
#include "play/ride_driver.hpp"
#include "play/scene_bermain01.hpp"
#include "play/scene_bermain02.hpp"
#include "play/scene_bermain03.hpp"
#include "play/scene_bermain04.hpp"
#include "play/sorting_driver.hpp"
#include "services/custom_var.hpp"
#include "services/global_var.hpp"
#include "services/tirvo_db.hpp"
#include "support/game_harness.hpp"

namespace {

using kavrolin::test::GameHarness;
using kavrolin::test::HarnessOptions;

enum class Input { Keys, Gamepad };
struct Setup {
  Input input;
  float width;
  float height;
};

std::string nameOf(const Setup& setup) {
  return std::string(setup.input == Input::Keys ? "Keys" : "Gamepad") +
         (setup.width / setup.height > 1.5f ? "Wide" : "FourByThree");
}

// What the report card reads: per module, the best score and how often a round was finished.
struct Books {
  int best[5] = {};
  int plays[5] = {};
  static Books read() {
    Books books;
    for (int module = 1; module <= 4; ++module) {
      books.best[module] = TirvoDB::getHighScores(module);
      books.plays[module] = TirvoDB::getUsing("VAR_TOTAL_PLAY" + std::to_string(module));
    }
    return books;
  }
};

class WithoutMouse : public testing::TestWithParam<Setup> {
 protected:
  WithoutMouse() : harness(HarnessOptions{GetParam().width, GetParam().height, true}) {}

  [[nodiscard]] bool pad() const { return GetParam().input == Input::Gamepad; }

  static pw::GamepadButton buttonFor(pw::KeyCode key) {
    switch (key) {
      case pw::KeyCode::Enter:
        return pw::GamepadButton::A;
      case pw::KeyCode::Back:
        return pw::GamepadButton::B;
      case pw::KeyCode::Left:
        return pw::GamepadButton::Left;
      case pw::KeyCode::Right:
        return pw::GamepadButton::Right;
      case pw::KeyCode::Up:
        return pw::GamepadButton::Up;
      default:
        return pw::GamepadButton::Down;
    }
  }
  void press(pw::KeyCode key) {
    if (pad()) {
      harness.pressGamepad(buttonFor(key));
    } else {
      harness.pressKey(key);
    }
  }
  // Holding a direction (the ride's steering): the key, or the pad's button, stays down.
  void hold(pw::KeyCode key, bool down) {
    if (pad()) {
      pw::Director::getInstance()->handleGamepadButton(buttonFor(key), down);
    } else if (down) {
      harness.keyDown(key);
    } else {
      harness.keyUp(key);
    }
  }

  SceneBase* screen() const { return harness.getScreenAs<SceneBase>(); }
  std::string screenName() const {
    const std::vector<std::string> log = harness.getScreenLog();
    return log.empty() ? std::string() : log.back();
  }
  bool reach(const std::string& name, double seconds = 6.0) {
    const bool there = harness.stepUntil([&] { return screenName() == name; }, seconds);
    EXPECT_TRUE(there) << "still on " << screenName() << ", not " << name;
    return there;
  }
  pw::Node* focused() const {
    const SceneBase* s = screen();
    return s != nullptr && s->getKeyFocus().isShowing() ? s->getKeyFocus().getFocused() : nullptr;
  }
  bool ringOn(const pw::Node* node) const { return node != nullptr && focused() == node; }
  // Walks the ring with Right until it stands on node (the reading order visits every target); a slider's
  // knob keeps Left and Right for itself, so there Down walks on.
  bool focusOn(const pw::Node* node) {
    for (int i = 0; i < 60 && !ringOn(node); ++i) {
      const pw::Node* before = focused();
      press(pw::KeyCode::Right);
      if (before != nullptr && focused() == before && !ringOn(node)) {
        press(pw::KeyCode::Down);
      }
    }
    return ringOn(node);
  }
  bool isTarget(const pw::Node* node) {
    SceneBase* s = screen();
    if (s == nullptr || node == nullptr) {
      return false;
    }
    for (const auto& target : s->getFocusTargets()) {
      if (target.node == node && s->getKeyFocus().boxOf(node).size.width > 0.0f) {
        return true;
      }
    }
    return false;
  }
  // The image button showing the picture, once the screen lets it be pressed.
  pw::Node* button(const std::string& picture, double seconds = 10.0) {
    pw::Node* found = nullptr;
    harness.stepUntil(
        [&] {
          pw::Node* sprite = harness.findByFrameName(picture);
          found = sprite != nullptr ? sprite->getParent() : nullptr;
          const SceneBase* s = screen();
          return found != nullptr && s != nullptr && s->isOpeningOver() && !s->isFrozen() && isTarget(found);
        },
        seconds);
    return found;
  }
  pw::Node* backButton() {
    pw::Node* sprite = harness.findByFrameName("ButtonKembali1.png");
    return sprite != nullptr ? sprite->getParent() : nullptr;
  }

  // The ring as a player sees it on arriving: it comes by itself (keys brought the player here), stands on
  // something to press that is not the way back, and is drawn whole inside the screen.
  void lookAtRing(const std::string& where, const pw::Node* wanted = nullptr) {
    SCOPED_TRACE(where);
    ASSERT_TRUE(harness.stepUntil([&] { return focused() != nullptr; }, 6.0))
        << "no ring on " << screenName();
    if (wanted != nullptr) {
      EXPECT_TRUE(ringOn(wanted)) << "the ring's first place";
    }
    // The way back only when there is nothing else (the report card).
    const pw::Node* back = backButton();
    int shown = 0;
    for (const auto& target : screen()->getFocusTargets()) {
      shown += screen()->getKeyFocus().boxOf(target.node).size.width > 0.0f ? 1 : 0;
    }
    EXPECT_TRUE(back == nullptr || shown == 1 || !ringOn(back)) << "the first place is the way back";
    expectRingInside();
    // One ring over the screen: the screens left before took theirs with them.
    int rings = 0;
    for (const pw::Node* child : pw::Director::getInstance()->getOverlay()->getChildren()) {
      rings += dynamic_cast<const kavrolin::FocusRing*>(child) != nullptr ? 1 : 0;
    }
    EXPECT_EQ(rings, 1);
    const SceneBase* s = screen();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getKeyFocus().getRing()->getParent(), pw::Director::getInstance()->getOverlay());
    saveFrame(where);
  }
  void expectRingInside() {
    const SceneBase* s = screen();
    ASSERT_NE(s, nullptr);
    const kavrolin::FocusRing* ring = s->getKeyFocus().getRing();
    ASSERT_NE(ring, nullptr);
    const pw::Rect box = ring->getBox();
    const float reach = kavrolin::FocusRing::kReach;
    const pw::Vec2 low = ring->convertToWorldSpace({box.getMinX() - reach, box.getMinY() - reach});
    const pw::Vec2 high = ring->convertToWorldSpace({box.getMaxX() + reach, box.getMaxY() + reach});
    const pw::Director* director = pw::Director::getInstance();
    const pw::Vec2 origin = director->getVisibleOrigin();
    const pw::Size size = director->getVisibleSize();
    constexpr float kSlack = 0.5f;
    EXPECT_GE(low.x, origin.x - kSlack) << screenName();
    EXPECT_GE(low.y, origin.y - kSlack) << screenName();
    EXPECT_LE(high.x, origin.x + size.width + kSlack) << screenName();
    EXPECT_LE(high.y, origin.y + size.height + kSlack) << screenName();
  }
  void saveFrame(const std::string& where) const {
    const char* folder = std::getenv("KAVROLIN_RING_FRAMES");
    if (folder == nullptr || *folder == '\0') {
      return;
    }
    const std::string path = std::string(folder) + "/" + nameOf(GetParam()) + "-" + where + ".png";
    EXPECT_TRUE(harness.saveFrame(path)) << path;
  }

  void pressButton(const std::string& picture, const std::string& next) {
    SCOPED_TRACE(picture);
    pw::Node* node = button(picture);
    ASSERT_NE(node, nullptr) << "no " << picture << " on " << screenName();
    ASSERT_TRUE(focusOn(node));
    press(pw::KeyCode::Enter);
    reach(next);
  }
  void backTo(const std::string& next) {
    ASSERT_TRUE(harness.stepUntil(
        [&] {
          const SceneBase* s = screen();
          return s != nullptr && !s->isFrozen();
        },
        6.0));
    harness.stepSeconds(0.2);
    press(pw::KeyCode::Back);
    reach(next);
  }
  // Starts the game; on the main menu the first key brings the ring.
  void toMenu() {
    harness.startGame();
    ASSERT_TRUE(harness.stepUntil(
        [&] {
          const SceneBase* s = screen();
          return screenName() == "SceneMenu" && s != nullptr && s->isOpeningOver();
        },
        20.0));
    EXPECT_EQ(focused(), nullptr) << "a ring before any key";
    press(pw::KeyCode::Right);
  }
  // On the result screen: the ring on a button, then the menu button back to the main menu; the round is in
  // the books by then.
  void fromResultToMenu(int module, const Books& before) {
    ASSERT_TRUE(reach("SceneResult", 20.0));
    const int score = GlobalVar::resultsScore;
    lookAtRing("SceneResult" + std::to_string(module));
    pressButton("ButtonMenu1.png", "SceneMenu");
    const Books after = Books::read();
    EXPECT_EQ(after.plays[module], before.plays[module] + 1) << "module " << module;
    EXPECT_EQ(after.best[module], std::max(before.best[module], score)) << "module " << module;
    for (int other = 1; other <= 4; ++other) {
      if (other != module) {
        EXPECT_EQ(after.plays[other], before.plays[other]) << "module " << other;
        EXPECT_EQ(after.best[other], before.best[other]) << "module " << other;
      }
    }
  }

  GameHarness harness;
};

TEST_P(WithoutMouse, TheSortingGameIsPlayedToItsResultAndBack) {
  toMenu();
  lookAtRing("SceneMenu");
  const Books before = Books::read();
  pressButton("ButtonBermain1.png", "ScenePilihBermain");
  lookAtRing("ScenePilihBermain", button("ButtonKotak1.png"));
  pressButton("ButtonKotak1.png", "SceneBermain01");
  kavrolin::test::SortingDriver sorting(harness);
  ASSERT_NE(sorting.game(), nullptr);
  pw::Node* start = button("ButtonMulai1.png");
  lookAtRing("SceneBermain01-help", start);
  ASSERT_TRUE(ringOn(start));
  press(pw::KeyCode::Enter);
  for (int tag = 0; tag < SceneBermain01::kItemCount; ++tag) {
    SCOPED_TRACE(tag);
    ASSERT_TRUE(sorting.waitForItem(tag));
    // The ring goes from START, and from each filed item, to the item waiting next, not to the way back.
    ASSERT_TRUE(harness.stepUntil([&] { return focused() != nullptr; }, 1.0));
    EXPECT_TRUE(ringOn(sorting.item(tag))) << "the ring is not on the waiting item";
    if (tag == 0) {
      lookAtRing("SceneBermain01-play", sorting.item(tag));
    }
    ASSERT_TRUE(focusOn(sorting.item(tag)));
    press(pw::KeyCode::Enter);  // picked up
    ASSERT_TRUE(sorting.game()->isDragging());
    // The first-aid box stands on the left, the tool box on the right.
    press(sorting.isTool(tag) ? pw::KeyCode::Right : pw::KeyCode::Left);
    press(pw::KeyCode::Enter);  // put in
    EXPECT_FALSE(sorting.game()->isDragging());
  }
  EXPECT_EQ(sorting.game()->getWrongCount(), 0);
  fromResultToMenu(1, before);
  EXPECT_EQ(Books::read().best[1], GlobalVar::resultsScore);
}

TEST_P(WithoutMouse, TheMemoryGameIsPlayedOnEveryBoardSizeToItsResultAndBack) {
  const char* boards[] = {"Button2x21.png", "Button3x21.png", "Button4x31.png", "Button6x31.png",
                          "Button7x41.png"};
  toMenu();
  for (int mode = 1; mode <= 5; ++mode) {
    SCOPED_TRACE("board " + std::to_string(mode));
    const Books before = Books::read();
    pressButton("ButtonBermain1.png", "ScenePilihBermain");
    pressButton("ButtonTebakGambar1.png", "SceneBermain02");
    kavrolin::test::MemoryDriver memory(harness);
    ASSERT_NE(memory.game(), nullptr);
    pw::Node* start = button("ButtonMulai1.png");
    lookAtRing("SceneBermain02-help", start);
    press(pw::KeyCode::Enter);
    pw::Node* board = button(boards[mode - 1]);
    ASSERT_NE(board, nullptr);
    if (mode == 1) {
      // With START gone the ring goes to a board size once the panel rests, not to the way back.
      lookAtRing("SceneBermain02-boards");
      EXPECT_TRUE(std::any_of(std::begin(boards), std::end(boards), [&](const char* picture) {
        return ringOn(harness.findByFrameName(picture)->getParent());
      }));
    }
    ASSERT_TRUE(focusOn(board));
    press(pw::KeyCode::Enter);
    int pairs = 0;
    while (memory.game() != nullptr && pairs < 400) {
      const int first = memory.nextClosedCard();
      if (first < 0) {
        continue;
      }
      if (pairs == 0) {
        lookAtRing("SceneBermain02-board" + std::to_string(mode));
      }
      const int second = memory.partnerOf(first);
      ASSERT_GE(second, 0);
      // The clock may ring while the ring walks, or between the two cards: then the round is over.
      const auto over = [&] { return memory.game() == nullptr || memory.game()->getSecondsLeft() <= 0; };
      if (!focusOn(memory.game()->getCard(first))) {
        ASSERT_TRUE(over()) << "card " << first << " cannot be reached";
        continue;
      }
      press(pw::KeyCode::Enter);
      if (!memory.waitForTouches(3.0)) {
        continue;
      }
      if (!focusOn(memory.game()->getCard(second))) {
        ASSERT_TRUE(over()) << "card " << second << " cannot be reached";
        continue;
      }
      press(pw::KeyCode::Enter);
      ++pairs;
      harness.stepSeconds(1.0);
    }
    EXPECT_GT(pairs, 1);
    fromResultToMenu(2, before);
    EXPECT_GT(GlobalVar::resultsScore, 0);
  }
}

TEST_P(WithoutMouse, TheRideIsStartedSteeredAndRiddenUntilItsCrash) {
  toMenu();
  const Books before = Books::read();
  pressButton("ButtonBermain1.png", "ScenePilihBermain");
  pressButton("ButtonBerkendara1.png", "SceneBermain03");
  kavrolin::test::RideDriver ride(harness);
  ASSERT_NE(ride.game(), nullptr);
  // The arrows steer here, and Enter still presses START.
  pw::Node* start = button("ButtonMulai1.png");
  lookAtRing("SceneBermain03", start);
  press(pw::KeyCode::Enter);
  ASSERT_TRUE(harness.stepUntil([&] { return ride.game() != nullptr && ride.game()->isRiding(); }, 2.0));
  EXPECT_EQ(focused(), nullptr) << "with START gone the ring waits, off the way back";
  // Steer into the nearest obstacle ahead, as a child who has not learnt yet would.
  pw::KeyCode held = pw::KeyCode::None;
  const float startX = ride.riderX();
  bool moved = false;
  for (int tick = 0; tick < 60 * 90 && ride.game() != nullptr && !ride.game()->isCrashed(); ++tick) {
    float target = 512.0f;
    float nearest = 1e9f;
    for (const auto& item : ride.items()) {
      if (item.kind == kavrolin::test::RideDriver::Kind::Obstacle && item.y > 200.0f && item.y < nearest) {
        nearest = item.y;
        target = item.x;
      }
    }
    const float x = ride.riderX();
    const pw::KeyCode want = x < target - 8.0f   ? pw::KeyCode::Right
                             : x > target + 8.0f ? pw::KeyCode::Left
                                                 : pw::KeyCode::None;
    if (want != held) {
      if (held != pw::KeyCode::None) {
        hold(held, false);
      }
      if (want != pw::KeyCode::None) {
        hold(want, true);
      }
      held = want;
    }
    harness.stepTicks(1);
    moved = moved || std::abs(ride.riderX() - startX) > 20.0f;
  }
  if (held != pw::KeyCode::None) {
    hold(held, false);
  }
  EXPECT_TRUE(moved) << "the arrows did not steer";
  fromResultToMenu(3, before);
}

// The bot's next stop: the nearest destination of a passenger aboard, else the nearest stop with someone
// waiting (not the one it stands on), else the next stop round the town.
int nextStop(const kavrolin::test::BusDriver& driver) {
  const SceneBermain04* g = driver.game();
  const int at = g->getWaypoint();
  auto cost = [at](int stop) { return static_cast<int>(kavrolin::test::BusDriver::route(at, stop).size()); };
  int best = -1;
  for (int d = 0; d < 8; ++d) {
    if (d != at && g->getAboard(d) > 0 && (best < 0 || cost(d) < cost(best))) {
      best = d;
    }
  }
  for (int seat : driver.waitingSeats()) {
    const int s = seat / 3;
    if (best < 0 && s != at) {
      best = s;
    }
  }
  return best >= 0 ? best : (at >= 0 && at < 8 ? (at + 1) % 8 : 0);
}

TEST_P(WithoutMouse, AWholeBusTripIsDrivenWithADeliveryAndTheTurbo) {
  toMenu();
  const Books before = Books::read();
  pressButton("ButtonBermain1.png", "ScenePilihBermain");
  pressButton("ButtonKavrolin1.png", "SceneBermain04");
  kavrolin::test::BusDriver bus(harness);
  ASSERT_NE(bus.game(), nullptr);
  pw::Node* start = button("ButtonMulai1.png");
  lookAtRing("SceneBermain04-help", start);
  press(pw::KeyCode::Enter);
  ASSERT_TRUE(harness.stepUntil([&] { return bus.game() != nullptr && bus.game()->isPlaying(); }, 2.0));
  // With START gone the ring goes to the turbo: Enter (or A) fires it once charged.
  ASSERT_TRUE(harness.stepUntil([&] { return focused() != nullptr; }, 1.0));
  EXPECT_TRUE(ringOn(bus.game()->getTurboButton()));
  lookAtRing("SceneBermain04-play", bus.game()->getTurboButton());
  bool turboUsed = false;
  int lastScore = 0;
  while (bus.game() != nullptr && !HasFatalFailure()) {
    SceneBermain04* g = bus.game();
    if (g->isTurboReady() && ringOn(g->getTurboButton())) {
      press(pw::KeyCode::Enter);
      if (bus.game() == nullptr) {
        break;
      }
      turboUsed = turboUsed || bus.game()->isTurboActive();
    }
    lastScore = bus.game()->getScore();
    const std::vector<int> steps = kavrolin::test::BusDriver::route(bus.game()->getWaypoint(), nextStop(bus));
    if (steps.empty() || !bus.waitUntilCanMove(3.0)) {
      harness.stepTicks(1);
      continue;
    }
    const pw::KeyCode keys[] = {pw::KeyCode::Right, pw::KeyCode::Left, pw::KeyCode::Up, pw::KeyCode::Down};
    press(keys[steps.front() - 1]);
  }
  EXPECT_TRUE(turboUsed);
  EXPECT_GE(lastScore, 10) << "no passenger was delivered";
  fromResultToMenu(4, before);
  EXPECT_GE(GlobalVar::resultsScore, 10);
}

TEST_P(WithoutMouse, TheCarCheckAndTheMotorbikeLessonArePlayedToTheirFinale) {
  toMenu();
  const Books before = Books::read();
  pressButton("ButtonBelajar1.png", "ScenePilihBelajar");
  lookAtRing("ScenePilihBelajar");
  pressButton("ButtonBelajarMobil1.png", "SceneBelajarMobil");
  const char* checks[] = {"ButtonSabukPengaman1.png", "ButtonTidur1.png", "ButtonBan1.png",
                          "ButtonPerkakas1.png",      "ButtonP3K1.png",   "ButtonMesin1.png"};
  lookAtRing("SceneBelajarMobil", button(checks[0]));
  for (const char* check : checks) {
    SCOPED_TRACE(check);
    pw::Node* node = button(check, 30.0);
    ASSERT_NE(node, nullptr);
    ASSERT_TRUE(focusOn(node));
    press(pw::KeyCode::Enter);
    harness.stepTicks(2);
    const SceneBase* s = screen();
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->isFrozen()) << "the check did not start";
  }
  // After the sixth the car check goes back by itself.
  ASSERT_TRUE(reach("ScenePilihBelajar", 40.0));

  pressButton("ButtonBelajarMotor1.png", "SceneBelajarMotor");
  auto* lesson = harness.getScreenAs<SceneBelajarMotor>();
  ASSERT_NE(lesson, nullptr);
  // The first in reading order: the gloves, left of the helmet on the top row.
  lookAtRing("SceneBelajarMotor", harness.findByFrameName("ButtonSarungTangan.png"));
  for (int done = 0; done < SceneBelajarMotor::kItems; ++done) {
    SCOPED_TRACE(done);
    ASSERT_TRUE(harness.stepUntil([&] { return !lesson->isFrozen() && focused() != nullptr; }, 30.0));
    // After each explanation the ring stands on an icon still to do.
    const pw::Node* on = focused();
    ASSERT_NE(on, backButton());
    press(pw::KeyCode::Enter);
    harness.stepTicks(2);
    EXPECT_EQ(lesson->getCompletedCount() + (lesson->isFrozen() ? 1 : 0), done + 1);
  }
  // The finale: the rider rides off and the screen goes back to the learn selection.
  ASSERT_TRUE(
      harness.stepUntil([&] { return lesson->getCompletedCount() == SceneBelajarMotor::kItems; }, 30.0));
  ASSERT_TRUE(reach("ScenePilihBelajar", 40.0));
  backTo("SceneMenu");
  // Learning counts no round.
  const Books after = Books::read();
  for (int module = 1; module <= 4; ++module) {
    EXPECT_EQ(after.plays[module], before.plays[module]);
  }
}

TEST_P(WithoutMouse, BothSlidersGoToBothEndsThenTheReportCardAndTheExitQuestion) {
  toMenu();
  pressButton("ButtonSetting1.png", "SceneSetting");
  lookAtRing("SceneSetting");
  std::vector<pw::Node*> knobs = harness.findAllByFrameName("Kursor.png");
  ASSERT_EQ(knobs.size(), 2u);
  // The music knob is the upper one.
  std::sort(knobs.begin(), knobs.end(),
            [](const pw::Node* a, const pw::Node* b) { return a->getPositionY() > b->getPositionY(); });
  const auto volumes = [] { return std::pair{CustomVar::getMusicVolume(), CustomVar::getSoundVolume()}; };
  for (int k = 0; k < 2; ++k) {
    SCOPED_TRACE(k == 0 ? "music" : "sound");
    ASSERT_TRUE(focusOn(knobs[static_cast<size_t>(k)]));
    for (int i = 0; i < 12; ++i) {
      press(pw::KeyCode::Left);
    }
    EXPECT_FLOAT_EQ(k == 0 ? volumes().first : volumes().second, 0.0f);
    EXPECT_TRUE(ringOn(knobs[static_cast<size_t>(k)])) << "Left at the end left the knob";
    for (int i = 0; i < 12; ++i) {
      press(pw::KeyCode::Right);
    }
    EXPECT_FLOAT_EQ(k == 0 ? volumes().first : volumes().second, 1.0f);
  }
  // The stored values, as the next start reads them.
  EXPECT_FLOAT_EQ(CustomVar::getMusicVolume(), 1.0f);
  EXPECT_FLOAT_EQ(CustomVar::getSoundVolume(), 1.0f);
  pressButton("ButtonRapor1.png", "SceneRapor");
  lookAtRing("SceneRapor");
  backTo("SceneMenu");

  // The exit question: its close button stays, "not now" says goodbye.
  backTo("SceneExit");
  lookAtRing("SceneExit");
  pressButton("ButtonClose1.png", "SceneMenu");
  backTo("SceneExit");
  pressButton("ButtonNantiSaja1.png", "SceneBye");
}

// The gamepad's Start presses what the ring stands on, as Enter and A do: here the ride's START.
class GamepadStart : public WithoutMouse {};
TEST_P(GamepadStart, PressesLikeEnter) {
  toMenu();
  pressButton("ButtonBermain1.png", "ScenePilihBermain");
  pressButton("ButtonBerkendara1.png", "SceneBermain03");
  kavrolin::test::RideDriver ride(harness);
  ASSERT_NE(ride.game(), nullptr);
  ASSERT_TRUE(focusOn(button("ButtonMulai1.png")));
  harness.pressGamepad(pw::GamepadButton::Start);
  EXPECT_TRUE(ride.game()->isRiding());
}
INSTANTIATE_TEST_SUITE_P(, GamepadStart, testing::Values(Setup{Input::Gamepad, 1366.0f, 768.0f}),
                         [](const testing::TestParamInfo<Setup>& param) { return nameOf(param.param); });

// A knob that was dragged by a finger still takes the arrows once the finger is gone.
TEST_P(WithoutMouse, AKnobDraggedByTouchStillStepsWithTheArrows) {
  toMenu();
  pressButton("ButtonSetting1.png", "SceneSetting");
  ASSERT_TRUE(harness.stepUntil(
      [&] {
        const SceneBase* s = screen();
        return s != nullptr && !s->isFrozen();
      },
      5.0));
  std::vector<pw::Node*> knobs = harness.findAllByFrameName("Kursor.png");
  ASSERT_EQ(knobs.size(), 2u);
  pw::Node* sound = knobs[0]->getPositionY() < knobs[1]->getPositionY() ? knobs[0] : knobs[1];
  const pw::Vec2 at = GameHarness::getWorldPosition(sound);
  harness.drag(at, {at.x - 60.0f, at.y}, 0.3);
  harness.stepTicks(2);
  const float dragged = CustomVar::getSoundVolume();
  ASSERT_TRUE(focusOn(sound));
  press(pw::KeyCode::Right);
  EXPECT_GT(CustomVar::getSoundVolume(), dragged + 0.05f);
}

INSTANTIATE_TEST_SUITE_P(, WithoutMouse,
                         testing::Values(Setup{Input::Keys, 1366.0f, 768.0f},
                                         Setup{Input::Gamepad, 1366.0f, 768.0f},
                                         Setup{Input::Keys, 1024.0f, 768.0f}),
                         [](const testing::TestParamInfo<Setup>& param) { return nameOf(param.param); });

}  // namespace
