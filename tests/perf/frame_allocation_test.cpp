// Counts heap allocations while each screen runs in its steady state: each
// frame is a tick of game time and a drawing. The whole program's operator
// new is replaced by a counting one, so this test lives in a program of its own.
// A steady frame allocates nothing; the few events that do (a voice line
// starting, a new row on the road) are named where their screen is listed,
// and bounded by the frames they may take.
//
// To find where a frame allocates, run with KAVROLIN_ALLOC_TRACE=1: every
// allocation in a counted frame prints its call stack to stderr (addresses;
// addr2line -f -C -e <program> turns the program's own offsets into names).

#include <execinfo.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <ostream>
#include <string>
#include <thread>

#include "app/screen_id.hpp"
#include "app/screen_registry.hpp"
#include "engine/core/director.hpp"
#include "engine/render/damage_redraw.hpp"
#include "engine/render/frame_record.hpp"
#include "engine/render/offscreen_target.hpp"
#include "engine/render/sdl_renderer.hpp"
#include "engine/web/web_view.hpp"
#include "platform/host_classes.hpp"
#include "platform/recording_host.hpp"
#include "platform/scene_more.hpp"
#include "platform/scene_toko_tirvo.hpp"
#include "platform/tirvo_ads.hpp"
#include "platform/web_page_site.hpp"
#include "play/bus_driver.hpp"
#include "play/memory_driver.hpp"
#include "play/ride_driver.hpp"
#include "play/sorting_driver.hpp"
#include "services/global_var.hpp"
#include "support/game_harness.hpp"

namespace {

std::atomic<long> g_allocations{0};
// Set while counted frames run with KAVROLIN_ALLOC_TRACE; the stack printer
// itself may allocate (the unwinder loads once), which must not recurse.
std::atomic<bool> g_tracing{false};
thread_local bool t_inTrace = false;

void noteAllocation(std::size_t size) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (g_tracing.load(std::memory_order_relaxed) && !t_inTrace) {
    t_inTrace = true;
    char head[64];
    const int n = std::snprintf(head, sizeof head, "--- new(%zu)\n", size);
    (void)!::write(2, head, static_cast<size_t>(n));
    void* frames[24];
    const int depth = backtrace(frames, 24);
    backtrace_symbols_fd(frames, depth, 2);
    t_inTrace = false;
  }
}

}  // namespace

void* operator new(std::size_t size) {
  noteAllocation(size);
  if (void* p = std::malloc(size == 0 ? 1 : size)) {
    return p;
  }
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  noteAllocation(size);
  return std::malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void* operator new(std::size_t size, std::align_val_t align) {
  noteAllocation(size);
  const std::size_t alignment = static_cast<std::size_t>(align);
  if (void* p = std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment)) {
    return p;
  }
  throw std::bad_alloc();
}
void* operator new[](std::size_t size, std::align_val_t align) { return operator new(size, align); }
// Out of line, so the compiler does not pair malloc and free across the replaced operators.
__attribute__((noinline)) void releaseBlock(void* p) noexcept { std::free(p); }
void operator delete(void* p) noexcept { releaseBlock(p); }
void operator delete[](void* p) noexcept { releaseBlock(p); }
void operator delete(void* p, std::size_t) noexcept { releaseBlock(p); }
void operator delete[](void* p, std::size_t) noexcept { releaseBlock(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { releaseBlock(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { releaseBlock(p); }
void operator delete(void* p, std::align_val_t) noexcept { releaseBlock(p); }
void operator delete[](void* p, std::align_val_t) noexcept { releaseBlock(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { releaseBlock(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { releaseBlock(p); }

namespace {

using kavrolin::ScreenId;
using kavrolin::test::BusDriver;
using kavrolin::test::GameHarness;
using kavrolin::test::MemoryDriver;
using kavrolin::test::RideDriver;
using kavrolin::test::SortingDriver;
using kavrolin::test::WebPageSite;

constexpr int kSettleFrames = 60;
constexpr int kMaxFrames = 240;

struct FrameCounts {
  long first120 = 0;  // allocations in the first 120 counted frames
  long all = 0;       // in all of them
  int allocatingFrames = 0;
};

// Runs frames of the running screen (a tick and a drawing each) after settling frames: the target's
// renderer sees the screen first then, and what it keeps (turned pictures, its batch) is made then.
using FrameInput = void (*)(GameHarness&, int frame);

FrameCounts countFrames(GameHarness& harness, pw::OffscreenTarget& target, int frames,
                        int settleFrames = kSettleFrames, FrameInput eachFrame = nullptr) {
  pw::Director* director = pw::Director::getInstance();
  pw::SdlRenderer& renderer = target.getRenderer();
  renderer.setView(pw::Rect(director->getVisibleOrigin(), director->getVisibleSize()), target.getWidth(),
                   target.getHeight());
  pw::FrameRecord record;
  pw::DamageRedraw damage;
  int frameNumber = 0;
  auto frame = [&] {
    if (eachFrame != nullptr) {
      eachFrame(harness, frameNumber);
    }
    ++frameNumber;
    harness.stepTicks(1);
    // As the window draws: the scene recorded, then drawn again where it changed.
    record.clear();
    director->drawScene(record);
    damage.draw(renderer, record, pw::Color4B{0, 0, 0, 255});
    target.flush();
  };
  for (int i = 0; i < settleFrames; ++i) {
    frame();
  }
  static const bool trace = std::getenv("KAVROLIN_ALLOC_TRACE") != nullptr;
  FrameCounts counts;
  for (int i = 0; i < frames && i < kMaxFrames; ++i) {
    g_tracing = trace;
    const long before = g_allocations.load();
    frame();
    const long made = g_allocations.load() - before;
    g_tracing = false;
    if (trace && made > 0) {
      std::fprintf(stderr, "=== frame %d: %ld allocations\n", i, made);
    }
    counts.all += made;
    counts.first120 += i < 120 ? made : 0;
    counts.allocatingFrames += made > 0 ? 1 : 0;
  }
  return counts;
}

// --- the way to each screen's steady state ------------------------------------------

void openScreen(GameHarness& harness, ScreenId id, double seconds) {
  harness.runScene(kavrolin::makeScreen(id));
  harness.stepSeconds(seconds);
}

void menu(GameHarness& harness) {
  harness.startGame();  // splash, loading, the menu's opening
  harness.stepSeconds(12.0);
}
// After an arrow key the focus ring stands on a button and follows it.
void menuWithKeyFocus(GameHarness& harness) {
  menu(harness);
  harness.pressKey(pw::KeyCode::Right);
  harness.stepSeconds(1.0);
}
void playSelectionWithKeyFocus(GameHarness& harness) {
  openScreen(harness, ScreenId::PilihBermain, 3.0);
  harness.pressKey(pw::KeyCode::Right);
  harness.stepSeconds(1.0);
}
void playSelection(GameHarness& harness) { openScreen(harness, ScreenId::PilihBermain, 3.0); }
void learnSelection(GameHarness& harness) { openScreen(harness, ScreenId::PilihBelajar, 3.0); }
void settings(GameHarness& harness) { openScreen(harness, ScreenId::Setting, 3.0); }
void reportCard(GameHarness& harness) { openScreen(harness, ScreenId::Rapor, 3.0); }
void exitQuestion(GameHarness& harness) { openScreen(harness, ScreenId::Exit, 3.0); }
// The farewell ends the game after two seconds: counted from its sound to just before the end.
void farewell(GameHarness& harness) { openScreen(harness, ScreenId::Bye, 0.0); }
void resultThreeStars(GameHarness& harness) {
  GlobalVar::resultsGame = 1;
  GlobalVar::resultsScore = 180;
  GlobalVar::resultsStar = 3;
  openScreen(harness, ScreenId::Result, 4.0);
}
void resultNoStar(GameHarness& harness) {
  GlobalVar::resultsGame = 3;
  GlobalVar::resultsScore = 0;
  GlobalVar::resultsStar = 0;
  openScreen(harness, ScreenId::Result, 4.0);
}

void sortingHelp(GameHarness& harness) { openScreen(harness, ScreenId::Bermain01, 4.0); }
void sortingRound(GameHarness& harness) {
  openScreen(harness, ScreenId::Bermain01, 4.0);
  harness.tap({SortingDriver::kStartButton.x + GlobalVar::relativeSize.x, SortingDriver::kStartButton.y});
  harness.stepSeconds(3.0);
}
// A finger held down and moving in a small circle: every frame brings a touch move.
pw::Vec2 circleAt(pw::Vec2 centre, int frame) {
  const float turn = static_cast<float>(frame) * 0.1f;
  return {centre.x + 40.0f * std::cos(turn), centre.y + 40.0f * std::sin(turn)};
}
constexpr pw::Vec2 kColumn{SortingDriver::kColumn};
void sortingDragStart(GameHarness& harness) {
  sortingRound(harness);
  harness.touchBegan({kColumn.x + GlobalVar::relativeSize.x, kColumn.y});
  harness.stepTicks(1);
  const SceneBermain01* game = harness.getScreenAs<SceneBermain01>();
  ASSERT_TRUE(game != nullptr && game->isDragging()) << "no item was taken up";
}
void sortingDragMove(GameHarness& harness, int frame) {
  harness.touchMoved(circleAt({kColumn.x + GlobalVar::relativeSize.x, kColumn.y}, frame));
}
void memoryHelp(GameHarness& harness) { openScreen(harness, ScreenId::Bermain02, 3.0); }
void memoryBoardChoice(GameHarness& harness) {
  openScreen(harness, ScreenId::Bermain02, 0.0);
  MemoryDriver(harness).openBoardChoice();
  harness.stepSeconds(1.0);
}
void memoryBoard(GameHarness& harness) {
  openScreen(harness, ScreenId::Bermain02, 0.0);
  MemoryDriver(harness).startBoard(5);
}
void rideHelp(GameHarness& harness) { openScreen(harness, ScreenId::Bermain03, 3.0); }
void ride(GameHarness& harness) {
  openScreen(harness, ScreenId::Bermain03, 0.0);
  RideDriver(harness).startRide();
  harness.stepSeconds(1.0);
}
// The rider held to the right for the whole count (the button held down, no touch moving).
void rideSteering(GameHarness& harness) {
  ride(harness);
  RideDriver(harness).holdRight();
}
void busHelp(GameHarness& harness) { openScreen(harness, ScreenId::Bermain04, 3.0); }
void busRound(GameHarness& harness) {
  openScreen(harness, ScreenId::Bermain04, 0.0);
  BusDriver(harness).start();
  harness.stepSeconds(1.0);
}
void carCheck(GameHarness& harness) { openScreen(harness, ScreenId::BelajarMobil, 4.0); }
void motorbikeGear(GameHarness& harness) { openScreen(harness, ScreenId::BelajarMotor, 4.0); }
// Inside an explanation: the bonnet opens on the engine (3.1 s), the helmet flies on (3.55 s).
void carCheckExplaining(GameHarness& harness) {
  openScreen(harness, ScreenId::BelajarMobil, 4.0);
  harness.tap({844.0f + GlobalVar::relativeSize.x, 700.0f});
}
void motorbikeGearExplaining(GameHarness& harness) {
  openScreen(harness, ScreenId::BelajarMotor, 4.0);
  harness.tap({182.0f, 641.0f});
}
// No page server is set here: the page screens show their turning loader over the connection notice.
void moreAppsOffline(GameHarness& harness) { openScreen(harness, ScreenId::More, 2.0); }
void storeOffline(GameHarness& harness) { openScreen(harness, ScreenId::TokoTirvo, 2.0); }
// The maker's sample pages on a loopback server, for as long as the program runs.
WebPageSite& pageSite() {
  static WebPageSite site;
  return site;
}

// Opens a page screen on the sample site and waits (in real time: the page
// comes over the network) until its page shows.
template <class Screen>
void openPage(GameHarness& harness) {
  const std::string root = pageSite().root();
  setenv("KAVROLIN_MORE_APPS_SERVER", root.c_str(), 1);
  setenv("KAVROLIN_STORE_SERVER", root.c_str(), 1);
  setenv("KAVROLIN_MAKER_DOMAIN", "localhost", 1);
  harness.host().setAnswer(kavrolin::host::kCreativeWrapper, "getPackageName",
                           std::string("com.tirvostudio.kavrolin"));
  GlobalVar::language = 0;
  harness.runScene(Screen::scene());
  harness.stepTicks(1);
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(6);
  auto shown = [&] {
    const auto* screen = harness.getScreenAs<Screen>();
    const pw::WebView* view = screen != nullptr ? screen->getWebView() : nullptr;
    return view != nullptr && view->isVisible() && !view->isLoading();
  };
  while (!shown() && std::chrono::steady_clock::now() < end) {
    harness.stepTicks(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  for (const char* name : {"KAVROLIN_MORE_APPS_SERVER", "KAVROLIN_STORE_SERVER", "KAVROLIN_MAKER_DOMAIN"}) {
    unsetenv(name);
  }
  ASSERT_TRUE(shown()) << "the page did not show";
  harness.stepSeconds(1.0);
}
void moreAppsPage(GameHarness& harness) { openPage<SceneMore>(harness); }
void storePage(GameHarness& harness) { openPage<SceneTokoTirvo>(harness); }

struct SteadyScreen {
  const char* name;
  void (*reach)(GameHarness&);
  int frames;         // counted frames (at most kMaxFrames)
  int settleSeconds;  // drawn before counting
  // Frames that may allocate: events that come now and then, never every
  // frame, each explained where the screen is listed.
  int eventFrames;
  // What the player does in every frame, before its tick (a finger moving), if anything.
  void (*eachFrame)(GameHarness&, int frame) = nullptr;
};

// The splash and the loading screen have no steady state: they move on by themselves.
const SteadyScreen kScreens[] = {
    // Drawn for 10 s first: the strip's loops (the more-games icon every 3 s,
    // the two shop items every 9 s) have all come round once, so every turn
    // the shop items rest at has been kept by the renderer and its batch has
    // grown to the largest frame.
    {"Menu", &menu, 240, 10, 0},
    {"MenuWithKeyFocus", &menuWithKeyFocus, 240, 10, 0},
    {"PlaySelection", &playSelection, 240, 1, 0},
    {"PlaySelectionWithKeyFocus", &playSelectionWithKeyFocus, 240, 1, 0},
    {"LearnSelection", &learnSelection, 240, 1, 0},
    {"Settings", &settings, 240, 1, 0},
    // Not counted: a volume knob being dragged. Each move of the finger starts
    // the music's fade anew (its step actions and its two log lines, about 10
    // allocations a move); that is how the volume follows the finger.
    {"ReportCard", &reportCard, 240, 1, 0},
    {"ExitQuestion", &exitQuestion, 240, 1, 0},
    // 1 s to 1.83 s of its 2 s: at 2 s the game ends.
    {"Farewell", &farewell, 50, 1, 0},
    {"ResultThreeStars", &resultThreeStars, 240, 1, 0},
    {"ResultNoStar", &resultNoStar, 240, 1, 0},
    {"SortingHelp", &sortingHelp, 240, 1, 0},
    {"SortingRound", &sortingRound, 240, 1, 0},
    // An item held and moved about in every frame.
    {"SortingDrag", &sortingDragStart, 240, 1, 0, &sortingDragMove},
    {"MemoryHelp", &memoryHelp, 240, 1, 0},
    {"MemoryBoardChoice", &memoryBoardChoice, 240, 1, 0},
    // The clock's label gets new text once a second: laid out and drawn anew
    // into the picture it has, with nothing allocated. Once, the list of
    // rectangles to draw again grows to its largest.
    {"MemoryBoard", &memoryBoard, 240, 1, 1},
    {"RideHelp", &rideHelp, 240, 1, 0},
    // A new row of stars, or of stars and an obstacle, enters the road every
    // 249 px of road, 125 ticks at this speed (four new sprites): at most 2 in
    // 240 frames; with more on the road than ever before, the frame's record
    // grows once to its largest, in the frame after.
    {"Ride", &ride, 240, 1, 3},
    // The rows as above, and a star taken on the way: its chime and its flight to the panel.
    {"RideSteering", &rideSteering, 240, 1, 4},
    {"BusHelp", &busHelp, 240, 1, 0},
    // A new passenger waits at a stop every 2 s (its icon, its grow and its
    // blink); the clock as in the memory game: at most 2 such frames in 240.
    {"BusRound", &busRound, 240, 1, 2},
    {"CarCheck", &carCheck, 240, 1, 0},
    // The engine check completes: its mark grows, "benar" sounds, the batch grows once for the mark.
    {"CarCheckExplaining", &carCheckExplaining, 120, 1, 2},
    {"MotorbikeGear", &motorbikeGear, 240, 1, 0},
    // The helmet is on: its mark grows and "benar" sounds.
    {"MotorbikeGearExplaining", &motorbikeGearExplaining, 120, 1, 1},
    {"MoreAppsOffline", &moreAppsOffline, 240, 1, 0},
    {"StoreOffline", &storeOffline, 240, 1, 0},
    {"MoreAppsPage", &moreAppsPage, 240, 1, 0},
    {"StorePage", &storePage, 240, 1, 0},
};

void PrintTo(const SteadyScreen& screen, std::ostream* out) { *out << screen.name; }

class FrameAllocations : public testing::TestWithParam<SteadyScreen> {};

TEST_P(FrameAllocations, SteadyStateAllocatesNothingPerFrame) {
  const SteadyScreen& screen = GetParam();
  GameHarness harness;
  ASSERT_TRUE(harness.packsLoaded());
  pw::OffscreenTarget target(1366, 768);
  ASSERT_TRUE(target.isValid());
  // The first interstitial of a session is never shown; screens ask for one as they would later on.
  TirvoAds::_isFirstAd = false;
  screen.reach(harness);
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_NE(harness.getScreen(), nullptr) << "no screen runs";
  const FrameCounts counts =
      countFrames(harness, target, screen.frames, screen.settleSeconds * 60, screen.eachFrame);
  std::printf("%-18s %4ld heap allocations in 120 frames, %4ld in %d, %d frames allocating\n", screen.name,
              counts.first120, counts.all, screen.frames, counts.allocatingFrames);
  RecordProperty("allocations_120", static_cast<int>(counts.first120));
  RecordProperty("allocations_all", static_cast<int>(counts.all));
  EXPECT_LE(counts.allocatingFrames, screen.eventFrames)
      << counts.all << " allocations in " << screen.frames << " frames (KAVROLIN_ALLOC_TRACE=1 shows where)";
}

INSTANTIATE_TEST_SUITE_P(EveryScreen, FrameAllocations, testing::ValuesIn(kScreens),
                         [](const testing::TestParamInfo<SteadyScreen>& param) { return param.param.name; });

// The start of the walk of every screen (scripts/walk-every-screen.play), at
// its own moments: each screen reached by the taps a player makes, not made
// afresh, so what the way there leaves behind (transitions, the screen
// before) is counted too.
TEST(FrameAllocations, TheWalkOfEveryScreenAllocatesOnlyAtEvents) {
  GameHarness harness;
  ASSERT_TRUE(harness.packsLoaded());
  pw::OffscreenTarget target(1366, 768);
  ASSERT_TRUE(target.isValid());
  harness.startGame();
  const struct {
    const char* screen;
    double at;
    pw::Vec2 tap;
    int eventFrames;
  } steps[] = {// The menu's first round of its loops: the renderer's batch grows once to its largest.
               {"menu", 12.0, {0, 0}, 1},
               // A picture's region is checked for opacity once, the first time it is drawn.
               {"play choice", 15.0, {809, 324}, 1},
               // The help's voice line starts.
               {"round start", 20.0, {297, 384}, 1},
               {"round, later", 26.0, {683, 223}, 0}};
  double now = 0.0;
  for (const auto& step : steps) {
    if (step.tap.x > 0) {
      harness.tap(step.tap);
    }
    harness.stepSeconds(step.at - now);
    now = step.at + 3.0;
    const FrameCounts counts = countFrames(harness, target, 120);
    std::printf("%-14s %ld heap allocations in 120 frames, %d frames allocating (%s)\n", step.screen,
                counts.all, counts.allocatingFrames,
                harness.getScreenLog().empty() ? "" : harness.getScreenLog().back().c_str());
    EXPECT_LE(counts.allocatingFrames, step.eventFrames)
        << step.screen << ": " << counts.all << " allocations";
  }
}

}  // namespace
