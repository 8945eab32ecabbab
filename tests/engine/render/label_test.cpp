/*
 * Checks labels by their reported size, by how often they render their text and by the pixels they
 * leave in an offscreen frame. Text is drawn on the black background of drawTree, so a bright
 * enough pixel counts as part of it. The tests compare labels with each other or look at halves of
 * the frame instead of exact glyph shapes, which keeps them free of the font's details.
 */
#include "engine/render/label.hpp"

#include <gtest/gtest.h>

#include "engine/base/log.hpp"
#include "engine/render/frame_fixture.hpp"

namespace {

// Has to exist on the machine: without it createWithTTF gives no label and the tests stop at their
// first ASSERT_TRUE.
constexpr const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Columns of the frame that hold any lit pixel: [first, last].
std::pair<int, int> litColumns(pw::OffscreenTarget& target) {
  // With nothing lit these stay as they are, so a frame 300 wide gives {300, -1}; last below first
  // means empty.
  int first = target.getWidth(), last = -1;
  for (int y = 0; y < target.getHeight(); ++y) {
    for (int x = 0; x < target.getWidth(); ++x) {
      // The sum of the three channels must pass 60, so the faintest edge pixels are left out.
      if (target.readPixel(x, y).r + target.readPixel(x, y).g + target.readPixel(x, y).b > 60) {
        first = std::min(first, x);
        last = std::max(last, x);
      }
    }
  }
  return {first, last};
}

TEST(Label, AnOutlineMakesTheTextWiderOnScreenAndInSize) {
  pw::RefPtr<pw::Label> plain = pw::Label::createWithTTF("Kavrolin 0123", kFont, 24);
  pw::RefPtr<pw::Label> outlined = pw::Label::createWithTTF("Kavrolin 0123", kFont, 24);
  ASSERT_TRUE(plain && outlined);
  outlined->enableOutline(pw::Color4B{255, 0, 0, 255}, 3);
  // An outline of 3 adds 3 on each side, so 6 in both directions.
  EXPECT_EQ(outlined->getContentSize().width, plain->getContentSize().width + 6);
  EXPECT_EQ(outlined->getContentSize().height, plain->getContentSize().height + 6);

  pw::OffscreenTarget a(300, 60);
  pw::OffscreenTarget b(300, 60);
  for (pw::Label* label : {plain.get(), outlined.get()}) {
    label->setPosition(150, 30);
  }
  pw::test::drawTree(a, *plain);
  pw::test::drawTree(b, *outlined);
  const auto [plainLeft, plainRight] = litColumns(a);
  const auto [outlineLeft, outlineRight] = litColumns(b);
  ASSERT_GT(plainRight, plainLeft);
  // The size grows by 6, but 4 is enough here, as faint outer columns may fall below the threshold
  // of litColumns.
  EXPECT_GE((outlineRight - outlineLeft) - (plainRight - plainLeft), 4)
      << "plain " << plainLeft << ".." << plainRight << ", outlined " << outlineLeft << ".." << outlineRight;
  pw::test::keepFrame(b, "label-outlined");
}

TEST(Label, TheTextureIsMadeAgainOnlyWhenTextOrStyleChange) {
  pw::RefPtr<pw::Label> label = pw::Label::createWithTTF("0000", kFont, 20);
  ASSERT_TRUE(label);
  // Later counts are compared with this one, so it does not matter how many renders creating the
  // label took.
  const int made = label->getRenderCount();
  // Setting values the label already has must cost nothing; the last of the three relies on Left
  // being the default.
  label->setString("0000");
  label->setTextColor(label->getTextColor());
  label->setAlignment(pw::TextHAlignment::Left);
  EXPECT_EQ(label->getRenderCount(), made);
  pw::OffscreenTarget target(100, 40);
  for (int i = 0; i < 3; ++i) {
    pw::test::drawTree(target, *label);
  }
  EXPECT_EQ(label->getRenderCount(), made) << "drawing never re-renders";
  label->setString("0150");
  EXPECT_EQ(label->getRenderCount(), made + 1);
  EXPECT_EQ(label->getString(), "0150");
  label->setTextColor(pw::Color4B{127, 127, 127, 255});
  EXPECT_EQ(label->getRenderCount(), made + 2);
}

TEST(Label, ABoxAlignsAndWrapsTheText) {
  struct Case {
    pw::TextHAlignment h;
    pw::TextVAlignment v;
    bool litLeft, litRight, litTop, litBottom;
  };
  const Case cases[] = {
      {pw::TextHAlignment::Left, pw::TextVAlignment::Top, true, false, true, false},
      {pw::TextHAlignment::Right, pw::TextVAlignment::Bottom, false, true, false, true},
  };
  for (const Case& c : cases) {
    pw::RefPtr<pw::Label> label = pw::Label::createWithTTF("ab", kFont, 16, pw::Size{200, 100}, c.h, c.v);
    ASSERT_TRUE(label);
    EXPECT_EQ(label->getContentSize(), (pw::Size{200, 100}));
    // With its corner at the origin and the size of the frame, the box covers the frame exactly,
    // so halves of the frame are halves of the box.
    label->setAnchorPoint(pw::Vec2::ZERO);
    pw::OffscreenTarget target(200, 100);
    pw::test::drawTree(target, *label);
    // Looks for one lit pixel with x0 <= x < x1 and y0 <= y < y1, where y counts down from the top
    // of the frame.
    auto lit = [&](int x0, int x1, int y0, int y1) {
      for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
          if (target.readPixel(x, y).r > 60) {
            return true;
          }
        }
      }
      return false;
    };
    EXPECT_EQ(lit(0, 100, 0, 100), c.litLeft);
    EXPECT_EQ(lit(100, 200, 0, 100), c.litRight);
    EXPECT_EQ(lit(0, 200, 0, 50), c.litTop);
    EXPECT_EQ(lit(0, 200, 50, 100), c.litBottom);
  }
  // A width of 80 makes the text wrap, and a height of 0 leaves the height to the text; the check
  // asks for at least three lines' worth.
  pw::RefPtr<pw::Label> wrapped = pw::Label::createWithTTF("one two three four five six", kFont, 16,
                                                           pw::Size{80, 0}, pw::TextHAlignment::Center);
  pw::RefPtr<pw::Label> single = pw::Label::createWithTTF("one", kFont, 16);
  ASSERT_TRUE(wrapped && single);
  EXPECT_EQ(wrapped->getContentSize().width, 80);
  EXPECT_GE(wrapped->getContentSize().height, 3 * single->getContentSize().height);
}

TEST(Label, AMissingFontGivesNoLabelAndLogsOnce) {
  std::vector<std::string> lines;
  pw::setLogSink([&](pw::LogLevel, const std::string& line) { lines.push_back(line); }, true);
  EXPECT_FALSE(pw::Label::createWithTTF("x", "fonts/none.ttf", 20));
  // Text and size differ from the first call but the path does not, so the single line expected
  // shows that a new size does not bring a second report.
  EXPECT_FALSE(pw::Label::createWithTTF("y", "fonts/none.ttf", 30));
  // The sink holds a reference to lines, so it must be replaced before lines goes out of scope.
  pw::setLogSink({});
  EXPECT_EQ(lines.size(), 1u);
}

}  // namespace
