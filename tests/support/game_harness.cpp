/*
 * Takes over the engine's process-wide services for one test, drives the game tick by tick and
 * reads back what it did. The constructor points the log, storage, sound, host and director at
 * objects the test can inspect, and the destructor takes them down again. In between, input calls
 * queue events on the director, ticks deliver them, and lookups walk the running scene's tree.
 * Since these services belong to the whole process, one harness must be gone before the next is
 * made.
 */
#include "support/game_harness.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <mutex>

#include "app/app_delegate.hpp"
#include "app/game_screens.hpp"
#include "engine/base/log.hpp"
#include "engine/core/director.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/time.hpp"
#include "engine/render/offscreen_target.hpp"
#include "engine/render/sprite.hpp"
#include "engine/render/sprite_frame_cache.hpp"
#include "engine/render/text_raster.hpp"
#include "engine/render/texture_cache.hpp"
#include "engine/services/audio_player.hpp"
#include "engine/services/file_utils.hpp"
#include "engine/services/key_value_store.hpp"
#include "engine/services/recording_audio_player.hpp"
#include "platform/host_classes.hpp"
#include "platform/recording_host.hpp"
#include "platform/tirvo_ads.hpp"
#include "platform/tirvo_internal_ads.hpp"
#include "services/global_var.hpp"
#include "services/tirvo_audio.hpp"
#include "services/tirvo_res.hpp"

namespace kavrolin::test {

// The lines the engine logged; the network worker logs from its own thread.
struct GameHarness::LogBook {
  // Guards lines: the sink appends under it, and getLog and countLog read under it.
  std::mutex mutex;
  std::vector<std::string> lines;
};

namespace {

namespace fs = std::filesystem;

constexpr const char* kPacks[] = {"QuorviKavrolin-0", "QuorviKavrolin-1", "QuorviKavrolin-2",
                                  "QuorviKavrolin-3", "QuorviKavrolin-4"};

// Builds a folder name from the running test plus a counter that lasts for the process, so two
// harnesses in one test get "Suite.Case-0" and "Suite.Case-1". Outside a running test the info
// pointer is null and the name stays "harness".
std::string makeRoot() {
  static std::atomic<int> counter{0};
  const char* base = std::getenv("XDG_DATA_HOME");
  std::string name = "harness";
  if (const auto* info = testing::UnitTest::GetInstance()->current_test_info()) {
    name = std::string(info->test_suite_name()) + "." + info->name();
  }
  fs::path root = fs::path(base ? base : "/tmp") / "harness" / (name + "-" + std::to_string(counter++));
  // The counter restarts at 0 in each process, so an earlier run may have left a folder of the
  // same name; its files must not leak into this test.
  fs::remove_all(root);
  fs::create_directories(root / "writable");
  return root.string();
}

// The game's process-wide values back at their start-of-run state.
void resetGameState() {
  GlobalVar::resetState();
  TirvoInternalAds::resetState();
  TirvoRes::resetState();
  TirvoAudio::resetState();
  TirvoAds::resetState();
}

// Walks the tree parent before children and appends the matches to out. A null node adds nothing,
// so a search with no running scene ends up empty.
void collectNodes(pw::Node* node, const std::function<bool(pw::Node*)>& match, std::vector<pw::Node*>& out,
                  bool firstOnly) {
  // With firstOnly, a match found deep in one branch makes the calls for the remaining siblings
  // return here at once.
  if (node == nullptr || (firstOnly && !out.empty())) {
    return;
  }
  if (match(node)) {
    out.push_back(node);
    if (firstOnly) {
      return;
    }
  }
  for (pw::Node* child : node->getChildren()) {
    collectNodes(child, match, out, firstOnly);
  }
}

}  // namespace

GameHarness::GameHarness(HarnessOptions options)
    : _options(options),
      _app(std::make_unique<AppDelegate>()),
      _host(std::make_shared<RecordingHost>()),
      _log(std::make_shared<LogBook>()) {
  _root = makeRoot();
  _writable = (fs::path(_root) / "writable").string() + "/";
  // The sink holds its own share of the log book, not the harness, so a worker thread still inside
  // the sink keeps the book alive even if the harness is gone.
  auto log = _log;
  pw::setLogSink(
      [log](pw::LogLevel, const std::string& line) {
        std::lock_guard lock(log->mutex);
        log->lines.push_back(line);
      },
      true);
  // The path has to be set before the store is reopened, so that the store works in this test's
  // folder and removeAllValues does not touch other data.
  pw::FileUtils::setWritablePath(_writable);
  pw::KeyValueStore::reopenShared();
  pw::KeyValueStore::shared().removeAllValues();
  auto player = std::make_unique<pw::RecordingAudioPlayer>();
  // The engine takes ownership of the player on the next line. This borrowed pointer is good for
  // as long as that player stays installed, which the destructor ends.
  _audio = player.get();
  pw::setAudioPlayer(std::move(player));
  setHostTransport(_host);
  resetGameState();
  // Screens built by hand go on to the game's screens, as after start-up.
  installGameScreens();
  // The order matters from here: a fresh director first, then its frame size, then the geometry.
  pw::Director::resetInstance();
  pw::Director::getInstance()->setFrameSize(_options.frameWidth, _options.frameHeight);
  // Screens read the geometry while they are built, before runScene is reached.
  AppDelegate::applyScreenGeometry();
  // Pictures left by an earlier test go before the packs load, so a lookup by frame name meets
  // this harness's frames.
  pw::SpriteFrameCache::getInstance().removeSpriteFrames();
  pw::TextureCache::getInstance().removeAllTextures();
  if (_options.loadPacks) {
    _packsLoaded = true;
    for (const char* pack : kPacks) {
      // The load call stands left of && so that it runs even after a failure: if the second pack
      // fails, the other three still load and the result stays false.
      _packsLoaded = TirvoRes::loadTexturePack(pack) && _packsLoaded;
    }
  }
}

GameHarness::~GameHarness() {
  // The retry timer and the feed's transfers end with the game.
  TirvoInternalAds::resetState();
  // The director goes before the caches and fonts, so the scene is let go before the pictures and
  // text resources it draws with.
  pw::Director::resetInstance();
  pw::SpriteFrameCache::getInstance().removeSpriteFrames();
  pw::TextureCache::getInstance().removeAllTextures();
  pw::closeAllFonts();
  pw::setAudioPlayer(nullptr);
  setHostTransport(nullptr);
  pw::setLogSink({});
  pw::FileUtils::setWritablePath({});
  pw::KeyValueStore::reopenShared();
  // The error code form keeps a failed delete from throwing out of the destructor, which would end
  // the test program.
  std::error_code ignored;
  fs::remove_all(_root, ignored);
}

void GameHarness::startGame() { (void)_app->applicationDidFinishLaunching(); }

void GameHarness::runScene(pw::RefPtr<pw::Scene> scene) {
  if (scene) {
    pw::Director::getInstance()->runWithScene(std::move(scene));
  }
}

void GameHarness::stepTicks(int ticks) {
  pw::Director* director = pw::Director::getInstance();
  for (int i = 0; i < ticks; ++i) {
    director->tick();
  }
}

// Rounds to the nearest tick: 0.5 s gives 30 ticks, 0.02 s (1.2 ticks) gives 1, and less than half
// a tick gives none.
void GameHarness::stepSeconds(double seconds) {
  stepTicks(static_cast<int>(std::lround(seconds / pw::kTickSeconds)));
}

// Checks done before each tick, so a condition that already holds costs no time. With a limit of 3
// ticks it is asked up to four times, the last after the third tick.
bool GameHarness::stepUntil(const std::function<bool()>& done, double maxSeconds) {
  const auto limit = static_cast<int>(std::lround(maxSeconds / pw::kTickSeconds));
  for (int i = 0; i < limit; ++i) {
    if (done()) {
      return true;
    }
    stepTicks(1);
  }
  return done();
}

uint64_t GameHarness::getTicks() const { return pw::Director::getInstance()->getTickCount(); }

void GameHarness::tap(const pw::Vec2& at) {
  touchBegan(at);
  stepTicks(1);
  touchEnded(at);
  stepTicks(1);
}

// Aims at the middle of the on-screen box, so the node's anchor, scale and rotation need no care
// from the caller. The node must not be null.
void GameHarness::tapNode(const pw::Node* node) {
  const pw::Rect box = getWorldBoundingBox(node);
  tap({box.getMidX(), box.getMidY()});
}

void GameHarness::touchBegan(const pw::Vec2& at, int id) {
  pw::Director::getInstance()->handleTouch(pw::TouchPhase::Began, id, at);
}

void GameHarness::touchMoved(const pw::Vec2& at, int id) {
  pw::Director::getInstance()->handleTouch(pw::TouchPhase::Moved, id, at);
}

void GameHarness::touchEnded(const pw::Vec2& at, int id) {
  pw::Director::getInstance()->handleTouch(pw::TouchPhase::Ended, id, at);
}

void GameHarness::touchCancelled(const pw::Vec2& at, int id) {
  pw::Director::getInstance()->handleTouch(pw::TouchPhase::Cancelled, id, at);
}

void GameHarness::drag(const pw::Vec2& from, const pw::Vec2& to, double seconds) {
  touchBegan(from);
  stepTicks(1);
  // At least one move, so zero seconds still reaches the end point and the division below is never
  // by zero.
  const int steps = std::max(1, static_cast<int>(std::lround(seconds / pw::kTickSeconds)));
  for (int i = 1; i <= steps; ++i) {
    // For 0.1 s there are 6 steps and t runs 1/6, 2/6 up to 1, so the last move lands exactly on
    // the end point. With the press and the release the drag takes 8 ticks.
    const float t = static_cast<float>(i) / static_cast<float>(steps);
    touchMoved(from + (to - from) * t);
    stepTicks(1);
  }
  touchEnded(to);
  stepTicks(1);
}

void GameHarness::pressBack() {
  pw::Director* director = pw::Director::getInstance();
  director->handleKey(pw::KeyCode::Back, true);
  stepTicks(1);
  director->handleKey(pw::KeyCode::Back, false);
  stepTicks(1);
}

void GameHarness::pressKey(pw::KeyCode key) {
  pw::Director* director = pw::Director::getInstance();
  director->handleKey(key, true);
  stepTicks(1);
  director->handleKey(key, false);
  stepTicks(1);
}

void GameHarness::pressGamepad(pw::GamepadButton button) {
  pw::Director* director = pw::Director::getInstance();
  director->handleGamepadButton(button, true);
  stepTicks(1);
  director->handleGamepadButton(button, false);
  stepTicks(1);
}

void GameHarness::keyDown(pw::KeyCode key) { pw::Director::getInstance()->handleKey(key, true); }

void GameHarness::keyUp(pw::KeyCode key) { pw::Director::getInstance()->handleKey(key, false); }

void GameHarness::enterBackground() { _app->applicationDidEnterBackground(); }

void GameHarness::enterForeground() { _app->applicationWillEnterForeground(); }

pw::Scene* GameHarness::getRunningScene() const { return pw::Director::getInstance()->getRunningScene(); }

pw::Node* GameHarness::getScreen() const {
  pw::Scene* scene = getRunningScene();
  return scene != nullptr ? scene->getChildByTag(1) : nullptr;
}

pw::Node* GameHarness::findByTag(int tag) const {
  std::vector<pw::Node*> found;
  collectNodes(
      getRunningScene(), [tag](pw::Node* n) { return n->getTag() == tag; }, found, true);
  return found.empty() ? nullptr : found.front();
}

pw::Node* GameHarness::findByName(const std::string& name) const {
  std::vector<pw::Node*> found;
  collectNodes(
      getRunningScene(), [&name](pw::Node* n) { return n->getName() == name; }, found, true);
  return found.empty() ? nullptr : found.front();
}

pw::Node* GameHarness::findByFrameName(const std::string& frameName) const {
  std::vector<pw::Node*> found = findAllByFrameName(frameName);
  return found.empty() ? nullptr : found.front();
}

// Resolves the name to a frame once, then compares pointers, so a sprite matches when it holds the
// very frame object the cache has now. An unknown name gives an empty list.
std::vector<pw::Node*> GameHarness::findAllByFrameName(const std::string& frameName) const {
  std::vector<pw::Node*> found;
  const pw::SpriteFrame* frame = pw::SpriteFrameCache::getInstance().getSpriteFrameByName(frameName);
  if (frame == nullptr) {
    return found;
  }
  collectNodes(
      getRunningScene(),
      [frame](pw::Node* n) {
        const auto* sprite = dynamic_cast<const pw::Sprite*>(n);
        return sprite != nullptr && sprite->getSpriteFrame() == frame;
      },
      found, false);
  return found;
}

// A node's position is given in its parent's space, so the parent does the conversion. A node
// without a parent is already at the top and its position is returned as it is.
pw::Vec2 GameHarness::getWorldPosition(const pw::Node* node) {
  const pw::Node* parent = node->getParent();
  return parent != nullptr ? parent->convertToWorldSpace(node->getPosition()) : node->getPosition();
}

// Converts all four corners, because rotation can make any of them the outermost. A 100 by 50 node
// turned by 90 degrees gives a box 50 wide and 100 high.
pw::Rect GameHarness::getWorldBoundingBox(const pw::Node* node) {
  const pw::Size size = node->getContentSize();
  const pw::Vec2 corners[] = {
      node->convertToWorldSpace({0.0f, 0.0f}), node->convertToWorldSpace({size.width, 0.0f}),
      node->convertToWorldSpace({0.0f, size.height}), node->convertToWorldSpace({size.width, size.height})};
  // Starts from a real corner rather than zero, which would stretch the box to the origin.
  pw::Vec2 low = corners[0];
  pw::Vec2 high = corners[0];
  for (const pw::Vec2& corner : corners) {
    low = {std::min(low.x, corner.x), std::min(low.y, corner.y)};
    high = {std::max(high.x, corner.x), std::max(high.y, corner.y)};
  }
  return {low, pw::Size(high.x - low.x, high.y - low.y)};
}

std::vector<std::string> GameHarness::getScreenLog() const {
  std::vector<std::string> screens;
  for (const auto& call : _host->getCalls()) {
    if (call.classPath == host::kFirebaseWrapper && call.method == "logScreen" && !call.args.empty()) {
      // A call whose first argument is not a string is skipped.
      if (const auto* name = std::get_if<std::string>(&call.args.front())) {
        screens.push_back(*name);
      }
    }
  }
  return screens;
}

std::vector<std::string> GameHarness::getAudioLines() const { return _audio->getLines(); }

size_t GameHarness::countAudio(const std::string& line) const {
  const std::vector<std::string> lines = getAudioLines();
  return static_cast<size_t>(std::count(lines.begin(), lines.end(), line));
}

pw::KeyValueStore& GameHarness::store() const { return pw::KeyValueStore::shared(); }

std::vector<std::string> GameHarness::getLog() const {
  std::lock_guard lock(_log->mutex);
  return _log->lines;
}

// Counts lines containing text, not occurrences: a line holding it twice counts once. countAudio,
// by contrast, needs the whole line to be equal.
size_t GameHarness::countLog(const std::string& text) const {
  size_t n = 0;
  std::lock_guard lock(_log->mutex);
  for (const auto& line : _log->lines) {
    n += line.find(text) != std::string::npos ? 1 : 0;
  }
  return n;
}

bool GameHarness::saveFrame(const std::string& path) const {
  const int width = static_cast<int>(_options.frameWidth);
  const int height = static_cast<int>(_options.frameHeight);
  pw::OffscreenTarget target(width, height);
  if (!target.isValid()) {
    return false;
  }
  pw::Director* director = pw::Director::getInstance();
  pw::SdlRenderer& renderer = target.getRenderer();
  // Maps the visible part of the design area onto the whole target, as on a screen of that size.
  // No tick runs here, so taking a picture does not advance game time.
  renderer.setView(pw::Rect(director->getVisibleOrigin(), director->getVisibleSize()), width, height);
  renderer.beginFrame();
  director->drawScene(renderer);
  renderer.endFrame();
  target.flush();
  return target.savePng(path);
}

std::vector<pw::Color4B> GameHarness::drawPixels(const pw::Rect& designBox) const {
  const int width = static_cast<int>(_options.frameWidth);
  const int height = static_cast<int>(_options.frameHeight);
  pw::OffscreenTarget target(width, height);
  if (!target.isValid()) {
    return {};
  }
  pw::Director* director = pw::Director::getInstance();
  pw::SdlRenderer& renderer = target.getRenderer();
  renderer.setView(pw::Rect(director->getVisibleOrigin(), director->getVisibleSize()), width, height);
  renderer.beginFrame();
  director->drawScene(renderer);
  renderer.endFrame();
  target.flush();
  // Design y grows upward while pixel rows grow downward, so the box's top left (min x, max y)
  // becomes the first pixel and its bottom right the end.
  const pw::Vec2 from = director->convertDesignToFrame({designBox.getMinX(), designBox.getMaxY()});
  const pw::Vec2 to = director->convertDesignToFrame({designBox.getMaxX(), designBox.getMinY()});
  std::vector<pw::Color4B> pixels;
  // Rounds outward so that partly covered pixels count: an edge range of 10.2 to 12.5 reads pixels
  // 10, 11 and 12.
  for (int y = static_cast<int>(std::floor(from.y)); y < static_cast<int>(std::ceil(to.y)); ++y) {
    for (int x = static_cast<int>(std::floor(from.x)); x < static_cast<int>(std::ceil(to.x)); ++x) {
      pixels.push_back(target.readPixel(x, y));
    }
  }
  return pixels;
}

}  // namespace kavrolin::test
