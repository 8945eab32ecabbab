// The menu's bus as the player sees it: two pictures, the cab and the passenger body, drawn over each other.
// A touch makes the body shrink to 0.9 and swell to 1.2 about its centre while the cab only rocks, and the
// body stays at 0.9 afterwards, so the pictures must join at every size the body takes. The frames are read
// three times at the same tick: as drawn, with the cab hidden and with the whole bus hidden, which tells
// which pixels each picture puts on screen.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/node.hpp"
#include "scenes/scene_menu.hpp"
#include "services/global_var.hpp"
#include "support/game_harness.hpp"

namespace {

namespace fs = std::filesystem;
using kavrolin::test::GameHarness;

// A saved frame's pixels (x right, y down).
class Frame {
 public:
  explicit Frame(const std::string& path) {
    if (SDL_Surface* loaded = IMG_Load(path.c_str())) {
      _surface = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
      SDL_FreeSurface(loaded);
    }
  }
  ~Frame() { SDL_FreeSurface(_surface); }
  Frame(const Frame&) = delete;
  Frame& operator=(const Frame&) = delete;

  [[nodiscard]] bool isValid() const { return _surface != nullptr; }
  [[nodiscard]] int width() const { return _surface->w; }
  [[nodiscard]] int height() const { return _surface->h; }
  [[nodiscard]] SDL_Color at(int x, int y) const {
    const auto* p = static_cast<const Uint8*>(_surface->pixels) + y * _surface->pitch + x * 4;
    return SDL_Color{p[0], p[1], p[2], p[3]};
  }

 private:
  SDL_Surface* _surface = nullptr;
};

// Two frames differ at a pixel when a picture really shows there; the soft edge where an outline lets a
// picture behind it shine through a little does not count.
bool differ(const Frame& a, const Frame& b, int x, int y) {
  const SDL_Color p = a.at(x, y);
  const SDL_Color q = b.at(x, y);
  return std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 60;
}

struct Views {
  std::unique_ptr<Frame> drawn;  // everything
  std::unique_ptr<Frame> noCab;  // the cab hidden
  std::unique_ptr<Frame> noBus;  // cab and body hidden
};

class MenuBusTest : public testing::TestWithParam<float> {
 protected:
  MenuBusTest() : harness({.frameWidth = GetParam(), .frameHeight = 768.0f}) {}

  void SetUp() override {
    if (!harness.packsLoaded()) {
      GTEST_SKIP() << "the texture packs are not built";
    }
    harness.runScene(SceneMenu::scene());
    harness.stepSeconds(2.0);  // the bus has driven in
    cab = harness.findByFrameName("BusBanDadah.png");
    body = harness.findByFrameName("BusBadan.png");
    ASSERT_NE(cab, nullptr);
    ASSERT_NE(body, nullptr);
  }

  [[nodiscard]] std::unique_ptr<Frame> save(const std::string& name) const {
    const std::string path = harness.getWritablePath() + name + ".png";
    EXPECT_TRUE(harness.saveFrame(path));
    if (const char* keep = std::getenv("KAVROLIN_KEEP_FRAMES")) {
      fs::copy_file(path, std::string(keep) + "/" + name + ".png", fs::copy_options::overwrite_existing);
    }
    return std::make_unique<Frame>(path);
  }

  // The street is hidden: against the empty frame every pixel of the bus counts, even the windows, whose
  // pale blue is close to the sky's.
  [[nodiscard]] Views look(const std::string& name) const {
    pw::Node* street = harness.findByFrameName("BackgroundMenu.png");
    if (street != nullptr) {
      street->setVisible(false);
    }
    Views v;
    v.drawn = save(name);
    cab->setVisible(false);
    v.noCab = save(name + "_no_cab");
    body->setVisible(false);
    v.noBus = save(name + "_no_bus");
    cab->setVisible(true);
    body->setVisible(true);
    if (street != nullptr) {
      street->setVisible(true);
    }
    return v;
  }

  // Touches the bus and steps to `seconds` after the touch.
  void touchBusAndWait(double seconds) {
    // Near the body's left end: on narrow screens the store button stands over the rest of it.
    const pw::Rect box = GameHarness::getWorldBoundingBox(body);
    const pw::Vec2 point{box.getMinX() + box.size.width * 0.1f, box.getMidY()};
    harness.touchBegan(point);
    harness.stepTicks(1);
    const uint64_t touched = harness.getTicks();
    harness.touchEnded(point);
    const auto target = touched - 1 + static_cast<uint64_t>(std::lround(seconds * 60.0));
    harness.stepTicks(static_cast<int>(target - harness.getTicks()));
  }

  GameHarness harness;
  pw::Node* cab = nullptr;
  pw::Node* body = nullptr;
};

// Where the cab meets the body on screen: the body's front edge and, column by column behind it, its roof
// and floor rows.
struct Joint {
  int front = -1;
  int firstColumn = 0;
  int lastColumn = 0;
  std::vector<int> roof;   // index column - firstColumn
  std::vector<int> floor;  // index column - firstColumn
};

Joint findJoint(const Views& v, const pw::Rect& bodyBox) {
  const Frame& noCab = *v.noCab;
  const Frame& noBus = *v.noBus;
  const int h = noCab.height();
  const int top = std::max(0, static_cast<int>(h - bodyBox.getMaxY()));
  const int bottom = std::min(h - 1, static_cast<int>(h - bodyBox.getMinY()));
  const int middle = static_cast<int>(h - bodyBox.getMidY());
  Joint j;
  for (int x = std::max(0, static_cast<int>(bodyBox.getMinX())); x < noCab.width(); ++x) {
    if (differ(noCab, noBus, x, middle)) {
      j.front = x;
      break;
    }
  }
  if (j.front < 0) {
    return j;
  }
  j.firstColumn = j.front + 6;
  j.lastColumn = std::min(noCab.width() - 1, j.front + 160);
  for (int x = j.firstColumn; x <= j.lastColumn; ++x) {
    int roof = -1;
    int floor = -1;
    for (int y = top; y <= bottom; ++y) {
      if (differ(noCab, noBus, x, y)) {
        if (roof < 0) {
          roof = y;
        }
        floor = y;
      }
    }
    j.roof.push_back(roof);
    j.floor.push_back(floor);
  }
  return j;
}

// The cab and the body read as one bus: nothing of the cab rises above the body's roof behind its front,
// below the body's floor the cab shows no more than a wheel, and between the cab and the body's front
// nothing behind the bus shows through.
void expectJoined(const Views& v, const pw::Rect& bodyBox) {
  ASSERT_TRUE(v.drawn->isValid() && v.noCab->isValid() && v.noBus->isValid());
  const Frame& drawn = *v.drawn;
  const Frame& noCab = *v.noCab;
  const Frame& noBus = *v.noBus;
  const Joint j = findJoint(v, bodyBox);
  ASSERT_GE(j.front, 20) << "the body's front is not on screen";
  const int h = drawn.height();

  int above = 0;
  int widestBelow = 0;
  for (int x = j.firstColumn; x <= j.lastColumn; ++x) {
    const auto i = static_cast<size_t>(x - j.firstColumn);
    ASSERT_GE(j.roof[i], 0) << "column " << x;
    for (int y = std::max(0, j.roof[i] - 40); y <= j.roof[i] - 3; ++y) {
      above += differ(drawn, noCab, x, y) ? 1 : 0;
    }
  }
  EXPECT_EQ(above, 0) << "pixels of the cab above the body's roof, right of its front at x " << j.front;
  const int lowestFloor = *std::min_element(j.floor.begin(), j.floor.end());
  for (int y = lowestFloor + 3; y <= std::min(h - 1, lowestFloor + 40); ++y) {
    int run = 0;
    for (int x = j.firstColumn; x <= j.lastColumn; ++x) {
      const auto i = static_cast<size_t>(x - j.firstColumn);
      const bool cabShows = y > j.floor[i] + 2 && differ(drawn, noCab, x, y);
      run = cabShows ? run + 1 : 0;
      widestBelow = std::max(widestBelow, run);
    }
  }
  EXPECT_LE(widestBelow, 90) << "the cab runs on under the body's floor, right of its front at x " << j.front;

  // The seam: every row that both pictures cover, from 20 pixels in front of the body up to its front; the
  // rows next to the cab's roof and floor are left out, since those slope by up to 10° while it rocks.
  const int probe = j.front - 20;
  int cabTop = -1;
  int cabBottom = -1;
  for (int y = 0; y < h; ++y) {
    if (differ(drawn, noBus, probe, y)) {
      if (cabTop < 0) {
        cabTop = y;
      }
      cabBottom = y;
    }
  }
  ASSERT_GE(cabTop, 0) << "no cab in front of the body";
  const int from = std::max(cabTop + 8, j.roof.front() + 3);
  const int to = std::min(cabBottom - 8, j.floor.front() - 3);
  EXPECT_LT(from, to) << "the cab and the body share no height";
  int through = 0;
  std::string first;
  for (int y = from; y <= to; ++y) {
    for (int x = probe; x <= j.front + 2; ++x) {
      if (differ(drawn, noBus, x, y)) {
        continue;
      }
      if (through++ == 0) {
        first = " (first at " + std::to_string(x) + ", " + std::to_string(y) + ")";
      }
    }
  }
  EXPECT_EQ(through, 0) << "pixels behind the bus show in the seam between the cab and the body at x "
                        << j.front << first;
}

TEST_P(MenuBusTest, CabAndBodyJoinAtEverySizeTheTouchGivesTheBody) {
  const int width = static_cast<int>(GetParam());
  {
    SCOPED_TRACE("before the touch");
    EXPECT_FLOAT_EQ(body->getScale(), 1.0f);
    expectJoined(look("bus_" + std::to_string(width) + "_untouched"), GameHarness::getWorldBoundingBox(body));
  }
  // The body's steps end at 0.3 s (0.9), 0.6 s (1.2), 0.9, 1.2 and 1.5 s (0.9); the cab rocks meanwhile
  // and is still again from 2.5 s.
  struct Moment {
    double seconds;
    float scale;
  };
  double elapsed = 0;
  bool touched = false;
  for (const Moment m : {Moment{0.3, 0.9f}, Moment{0.6, 1.2f}, Moment{0.9, 0.9f}, Moment{1.2, 1.2f},
                         Moment{1.5, 0.9f}, Moment{3.0, 0.9f}}) {
    SCOPED_TRACE(m.seconds);
    if (!touched) {
      touchBusAndWait(m.seconds);
      touched = true;
    } else {
      harness.stepTicks(static_cast<int>(std::lround((m.seconds - elapsed) * 60.0)));
    }
    elapsed = m.seconds;
    EXPECT_NEAR(body->getScale(), m.scale, 0.02f);
    char name[64];
    std::snprintf(name, sizeof name, "bus_%d_after_%.1f", width, m.seconds);
    expectJoined(look(name), GameHarness::getWorldBoundingBox(body));
  }
  EXPECT_FLOAT_EQ(cab->getRotation(), 0.0f);
}

// The settings button stands over the bus's rear end; no tyre may be under it, before or after a touch.
TEST_P(MenuBusTest, TheSettingsButtonCoversNoWheel) {
  pw::Node* gear = harness.findByFrameName("ButtonSetting1.png");
  ASSERT_NE(gear, nullptr);
  const auto tyre = [](SDL_Color c) {  // the tyres' dark grey, #2F3237
    return std::abs(c.r - 0x2F) + std::abs(c.g - 0x32) + std::abs(c.b - 0x37) < 20;
  };
  for (const bool touchedFirst : {false, true}) {
    SCOPED_TRACE(touchedFirst ? "after a touch" : "before a touch");
    if (touchedFirst) {
      touchBusAndWait(3.0);
    }
    const std::string withGear = harness.getWritablePath() + "gear.png";
    const std::string withoutGear = harness.getWritablePath() + "no_gear.png";
    ASSERT_TRUE(harness.saveFrame(withGear));
    gear->setVisible(false);
    ASSERT_TRUE(harness.saveFrame(withoutGear));
    gear->setVisible(true);
    const Frame shown(withGear);
    const Frame under(withoutGear);
    ASSERT_TRUE(shown.isValid() && under.isValid());
    // Only where the button's own pixels are: its box's corners are clear.
    const pw::Rect box = GameHarness::getWorldBoundingBox(gear);
    const int h = under.height();
    int hidden = 0;
    for (int y = std::max(0, static_cast<int>(h - box.getMaxY()));
         y < std::min(h, static_cast<int>(h - box.getMinY())); ++y) {
      for (int x = std::max(0, static_cast<int>(box.getMinX()));
           x < std::min(under.width(), static_cast<int>(box.getMaxX())); ++x) {
        hidden += differ(shown, under, x, y) && tyre(under.at(x, y)) ? 1 : 0;
      }
    }
    EXPECT_EQ(hidden, 0) << "tyre pixels under the settings button";
  }
}

// 16:9 and 4:3, and the narrow 5:4 whose layout frame is cut at both sides.
INSTANTIATE_TEST_SUITE_P(Screens, MenuBusTest, testing::Values(1366.0f, 1024.0f, 960.0f),
                         [](const testing::TestParamInfo<float>& screen) {
                           return "Width" + std::to_string(static_cast<int>(screen.param));
                         });

}  // namespace
