/*
 * Plays memory rounds by stepping the harness clock and tapping, while reading the cards straight
 * from the scene. The scene is looked up again for every query, since it is gone once another
 * screen runs, and the searches then answer -1. Faces give pairs, pairs give the next card to
 * turn, and playMatch and playMiss tap what those searches return, waiting for touches before each
 * card.
 */
#include "play/memory_driver.hpp"

#include "engine/render/sprite.hpp"
#include "engine/render/sprite_frame_cache.hpp"

namespace kavrolin::test {

SceneBermain02* MemoryDriver::game() const { return _h.getScreenAs<SceneBermain02>(); }

void MemoryDriver::openBoardChoice() {
  _h.stepSeconds(SceneBermain02::kOpeningSeconds + 0.1);
  _h.tap(at(kStartButton));
  _h.stepSeconds(0.6);
}

void MemoryDriver::startBoard(int mode) {
  openBoardChoice();
  tapBoardButton(mode);
  // A failed ASSERT leaves only this method, so the caller runs on unless it checks for a fatal
  // failure.
  ASSERT_TRUE(waitForTouches()) << "board " << mode << " never took touches";
}

bool MemoryDriver::waitForTouches(double maxSeconds) {
  return _h.stepUntil(
      [this] {
        const SceneBermain02* g = game();
        return g != nullptr && g->isTouchEnabled() && g->isRunning();
      },
      maxSeconds);
}

pw::Vec2 MemoryDriver::cardCentre(int i) const {
  const SceneBermain02* g = game();
  const pw::Node* card = g != nullptr ? g->getCard(i) : nullptr;
  return card != nullptr ? GameHarness::getWorldPosition(card) : pw::Vec2{};
}

std::string MemoryDriver::faceOf(int i) const {
  const SceneBermain02* g = game();
  const pw::Node* card = g != nullptr ? g->getCard(i) : nullptr;
  const auto* face = card != nullptr
                         ? dynamic_cast<const pw::Sprite*>(card->getChildByTag(SceneBermain02::kFaceTag))
                         : nullptr;
  if (face == nullptr) {
    return "";
  }
  // The sprite holds a frame, not a name, so each picture's cached frame is compared until one
  // equals it.
  for (int picture = 0; picture < SceneBermain02::kPictureCount; ++picture) {
    const char* name = SceneBermain02::getPictureName(picture);
    if (face->getSpriteFrame() == pw::SpriteFrameCache::getInstance().getSpriteFrameByName(name)) {
      return name;
    }
  }
  return "";
}

int MemoryDriver::partnerOf(int i) const {
  const SceneBermain02* g = game();
  const std::string face = faceOf(i);
  for (int j = 0; g != nullptr && j < g->getCardCount(); ++j) {
    if (j != i && faceOf(j) == face) {
      return j;
    }
  }
  return -1;
}

int MemoryDriver::firstClosedCard() const {
  const SceneBermain02* g = game();
  for (int i = 0; g != nullptr && i < g->getCardCount(); ++i) {
    const int j = partnerOf(i);
    // A closed card whose partner is already up is passed over: with card 2 up and its partner 5
    // down, 5 is not returned.
    if (!g->isFaceUp(i) && j >= 0 && !g->isFaceUp(j)) {
      return i;
    }
  }
  return -1;
}

int MemoryDriver::nextClosedCard() {
  if (!waitForTouches(3.0)) {
    _h.stepSeconds(0.5);
    return -1;
  }
  const int first = firstClosedCard();
  if (first < 0) {
    // Game time must move here too, or a caller that asks again in a loop could spin without the
    // board ever changing.
    _h.stepSeconds(0.5);
  }
  return first;
}

int MemoryDriver::closedCardUnlike(int i) const {
  const SceneBermain02* g = game();
  for (int j = 0; g != nullptr && j < g->getCardCount(); ++j) {
    if (j != i && !g->isFaceUp(j) && faceOf(j) != faceOf(i)) {
      return j;
    }
  }
  return -1;
}

void MemoryDriver::playMatch() {
  ASSERT_TRUE(waitForTouches()) << "no touches for the next try";
  const int first = firstClosedCard();
  ASSERT_GE(first, 0);
  // Needs no check of its own, because firstClosedCard returns only cards that have a partner.
  const int second = partnerOf(first);
  tapCard(first);
  ASSERT_TRUE(waitForTouches(0.5)) << "the first card did not give touches back";
  tapCard(second);
  // The check comes 0.7 s after the second tap; then touches come back, or the next board is dealt.
  _h.stepSeconds(0.75);
}

void MemoryDriver::playMiss() {
  ASSERT_TRUE(waitForTouches()) << "no touches for the next try";
  const int first = firstClosedCard();
  ASSERT_GE(first, 0);
  const int second = closedCardUnlike(first);
  ASSERT_GE(second, 0) << "no card left to miss with";
  tapCard(first);
  ASSERT_TRUE(waitForTouches(0.5)) << "the first card did not give touches back";
  tapCard(second);
  ASSERT_TRUE(waitForTouches(1.5)) << "the missed pair did not turn back";
}

void MemoryDriver::playTries(const std::string& tries) {
  for (const char t : tries) {
    // Any letter but 'M' is a miss, so "MxM" plays match, miss, match.
    if (t == 'M') {
      playMatch();
    } else {
      playMiss();
    }
    // The ASSERTs inside a try end only that try; without this check the next one would start on a
    // board in an unknown state.
    if (testing::Test::HasFatalFailure()) {
      return;
    }
  }
}

bool MemoryDriver::waitForResult(double maxSeconds) {
  // Any screen other than the game ends the wait, not just the result.
  return _h.stepUntil([this] { return game() == nullptr; }, maxSeconds);
}

}  // namespace kavrolin::test
