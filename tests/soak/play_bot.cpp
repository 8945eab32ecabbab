/*
 * Plays the game through a GameHarness with random touches and checks it after each tick. run()
 * calls playOne() over and over; playOne() lists what the running scene shows, rolls one action
 * and lets time pass through step(). That method ticks the harness once, then has observe() look
 * for new scenes and stuck screens, and starts a new session if the game has ended. Meanwhile
 * RunWatch calls onRun() for what the engine runs. The findings and the digest gather in one
 * BotReport, which outlives the sessions. Random choices come from one seeded generator, so an
 * added or moved roll changes the rest of the run.
 */
#include "soak/play_bot.hpp"

#include <cxxabi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <typeinfo>

#include "app/scene_base.hpp"
#include "engine/core/director.hpp"
#include "engine/core/menu.hpp"
#include "engine/core/menu_item.hpp"
#include "engine/core/random.hpp"
#include "engine/core/run_watch.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/transition_fade.hpp"
#include "engine/render/sprite.hpp"
#include "engine/services/key_value_format.hpp"
#include "engine/services/key_value_store.hpp"
#include "services/custom_var.hpp"
#include "support/game_harness.hpp"

namespace kavrolin::test {
namespace {

// Only the list of lines is capped. The counters in the report go on past 40, so they can be
// larger than the number of lines.
constexpr size_t kMaxFaultLines = 40;
// Two ticks after a new scene is on: its onEnter work and first frame are done.
constexpr int kSettleTicks = 2;

// Turns a typeid name into the bare class name, so "kavrolin::ScenePilihBermain" becomes
// "ScenePilihBermain". A name that cannot be demangled is used as it is.
std::string demangle(const char* name) {
  int status = 0;
  char* out = abi::__cxa_demangle(name, nullptr, nullptr, &status);
  std::string text = status == 0 && out ? out : name;
  // __cxa_demangle allocates the buffer with malloc, so free() is its match. On failure the
  // pointer is null, which free() accepts.
  std::free(out);
  const auto colon = text.rfind("::");
  return colon == std::string::npos ? text : text.substr(colon + 2);
}

std::string screenNameOf(pw::Scene* scene) {
  if (scene == nullptr) {
    return "none";
  }
  // The child with tag 1 stands for the screen; a scene without one is named by its own class.
  // typeid needs the reference, not the pointer, to give the class of the object itself.
  const pw::Node* screen = scene->getChildByTag(1);
  const pw::Node& shown = screen ? *screen : *scene;
  return demangle(typeid(shown).name());
}

// Counts the node itself and all its descendants, hidden ones too. Null counts as 0, so the caller
// can pass an overlay that is not there.
size_t countTree(const pw::Node* node) {
  if (node == nullptr) {
    return 0;
  }
  size_t n = 1;
  for (const pw::Node* child : node->getChildren()) {
    n += countTree(child);
  }
  return n;
}

// Walks up to the root, because a visible node under a hidden parent is not on the screen either.
bool shownOnScreen(const pw::Node* node) {
  for (const pw::Node* n = node; n != nullptr; n = n->getParent()) {
    if (!n->isVisible() || n->getDisplayedOpacity() == 0) {
      return false;
    }
  }
  return true;
}

// Picks the keys whose numbers may only rise: names that start with "highscore" and the four play
// counts. Other numbers in the store may go down without a fault.
bool isProgressKey(const std::string& key) {
  static const std::string kPlays[] = {CustomVar::VAR_TOTAL_PLAY1, CustomVar::VAR_TOTAL_PLAY2,
                                       CustomVar::VAR_TOTAL_PLAY3, CustomVar::VAR_TOTAL_PLAY4};
  return key.rfind("highscore", 0) == 0 ||
         std::find(std::begin(kPlays), std::end(kPlays), key) != std::end(kPlays);
}

// Goes by the prefix of the class name, so renaming such a screen changes both the count of rounds
// and the way the bot plays there.
bool isRoundScreen(const std::string& name) {
  return name.rfind("SceneBermain", 0) == 0 || name.rfind("SceneBelajar", 0) == 0;
}

// exists is false whenever the file cannot be opened; the text is then empty.
std::string readWhole(const std::string& path, bool& exists) {
  std::ifstream in(path, std::ios::binary);
  exists = static_cast<bool>(in);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// One Bot is one run. The harness is replaced at each restart, while the report, the generator,
// the store floors and the node levels carry on, so that faults across a restart are seen.
class Bot {
 public:
  explicit Bot(const BotOptions& options) : _options(options), _rng(options.seed) {
    _report.seed = options.seed;
  }

  BotReport run() {
    // Tracking and the watcher are on before the first session builds a node, so the live count
    // covers the nodes from the start.
    pw::RunWatch::setNodeTracking(true);
    pw::RunWatch::setWatcher([this](const void* target) { onRun(target); });
    startSession({});
    // A simulated second is 60 ticks, so 3 minutes are 3 * 60 * 60 = 10800 ticks. The limit is
    // tested between actions, and the last action may run past it.
    const auto limit = static_cast<uint64_t>(_options.minutes * 60.0 * 60.0);
    while (_report.ticks < limit && (_options.rounds == 0 || _report.rounds < _options.rounds)) {
      if (_stopped) {
        break;
      }
      playOne();
    }
    // The watcher holds a pointer to this Bot, so it goes first; tearing down the harness then
    // reports nothing into the run. Tracking stays on until the nodes are gone.
    pw::RunWatch::setWatcher({});
    _harness.reset();
    pw::RunWatch::setNodeTracking(false);
    return _report;
  }

 private:
  // --- sessions ----------------------------------------------------------------
  void startSession(const std::string& storeText) {
    // The old harness must be gone before the new one is built. The assignment alone would
    // construct the second while the first is still alive.
    _harness.reset();
    _harness = std::make_unique<GameHarness>();
    if (!storeText.empty()) {
      // The child's progress carries over to the next start, as on a phone.
      std::ofstream(_harness->store().getPath(), std::ios::binary | std::ios::trunc) << storeText;
      // The file could be written only once the new harness gave its path, so the shared store is
      // opened again to read it. The temporary stream has closed by then, and the text is on disk.
      pw::KeyValueStore::reopenShared();
    }
    // Both of the game's random sources get fresh seeds from the bot's generator: sessions differ
    // from one another, yet replay the same from one seed.
    pw::seedRandom(_rng());
    std::srand(_rng());
    // A new scene may get the address of a freed one. Forgetting the old pointer makes observe()
    // take it for a change.
    _lastScene = nullptr;
    _settle = -1;
    if (_options.requirePacks && !_harness->packsLoaded()) {
      // Without pictures there is little to touch: such a run proves nothing.
      fault("the texture packs did not load (PW_ASSET_ROOT?)");
      _stopped = true;
    }
    _harness->startGame();
    // The floors come from earlier sessions, so this check finds progress that was lost in the
    // restart.
    checkStore("start");
  }

  void restartIfEnded() {
    pw::Director* director = pw::Director::getInstance();
    if (!director->isEnding() && !director->hasEnded()) {
      return;
    }
    bool exists = false;
    // The text is read before startSession() drops the harness that knows the path. With no file
    // it is empty, and the new session starts without progress.
    const std::string text = readWhole(_harness->store().getPath(), exists);
    ++_report.restarts;
    mix(0xB7E);
    startSession(text);
  }

  // --- time and checks -----------------------------------------------------------
  void step(int ticks) {
    for (int i = 0; i < ticks && !_stopped; ++i) {
      pw::Director* director = pw::Director::getInstance();
      const uint64_t before = director->getTickCount();
      _harness->stepTicks(1);
      ++_report.ticks;
      // The director's own count must rise with each harness tick. A game that is ending or in the
      // background may stand still, and _clockStopSeen keeps a frozen clock to one report per run.
      if (director->getTickCount() == before && !director->isEnding() && !director->hasEnded() &&
          !_inBackground && !_clockStopSeen) {
        // The app is in the foreground: a clock that stands still is a frozen game.
        _clockStopSeen = true;
        ++_report.stuck;
        fault(std::string("the game clock stands still (") +
              (director->isAnimating() ? "animating" : "not animating") +
              (director->isPaused() ? ", paused)" : ")"));
      }
      observe();
      restartIfEnded();
    }
  }

  void observe() {
    pw::Director* director = pw::Director::getInstance();
    pw::Scene* running = director->getRunningScene();
    if (running != _lastScene) {
      _lastScene = running;
      // A transition is not a screen of its own, so it starts no countdown. When it hands over to
      // the next scene the pointer changes again, and the countdown starts there.
      _settle = dynamic_cast<pw::TransitionScene*>(running) ? -1 : kSettleTicks;
    }
    // The tick that first sees the scene already takes the countdown from 2 to 1; the next one
    // brings it to 0 and calls onSceneSettled() once.
    if (_settle > 0 && --_settle == 0) {
      onSceneSettled(running);
    }
    // With 300 seconds the limit is 18000 ticks since the last settled scene.
    if (_report.ticks - _lastChangeTick > static_cast<uint64_t>(_options.stuckSeconds * 60.0)) {
      ++_report.stuck;
      fault("stuck: no change of screen for " + std::to_string(static_cast<int>(_options.stuckSeconds)) +
            " s" + describeScreen());
      // Starts the wait again, so a screen that stays stuck is reported once per interval and not
      // on every tick.
      _lastChangeTick = _report.ticks;
    }
  }

  // What the bot could touch, for the line of a stuck screen.
  [[nodiscard]] std::string describeScreen() const {
    pw::Director* director = pw::Director::getInstance();
    std::vector<pw::Node*> buttons;
    std::vector<pw::Node*> pictures;
    if (pw::Scene* scene = director->getRunningScene()) {
      // Uses the same filter as playOne(), but leaves out the focus targets that addPlayedWith()
      // would bring in.
      collect(scene, buttons, pictures);
    }
    std::string text = " (" + std::to_string(buttons.size()) + " buttons, " +
                       std::to_string(pictures.size()) + " pictures" +
                       (director->isPaused() ? ", the director paused" : "") + ")";
    if (const auto* screen = _harness->getScreenAs<SceneBase>()) {
      text += screen->isFrozen() ? " frozen" : " not frozen";
    }
    for (const pw::Node* button : buttons) {
      const pw::Rect box = GameHarness::getWorldBoundingBox(button);
      const auto* menu = dynamic_cast<const pw::Menu*>(button->getParent());
      text += " [" + std::to_string(static_cast<int>(box.getMidX())) + "," +
              std::to_string(static_cast<int>(box.getMidY())) +
              (menu && !menu->isEnabled() ? " menu off" : "") + "]";
    }
    return text;
  }

  void onSceneSettled(pw::Scene* scene) {
    _screen = screenNameOf(scene);
    ++_report.sceneChanges;
    ++_report.visits[_screen];
    _lastChangeTick = _report.ticks;
    if (isRoundScreen(_screen)) {
      ++_report.rounds;
    }
    for (char c : _screen) {
      mix(static_cast<uint8_t>(c));
    }
    // With the tick in the digest, two runs that visit the same screens at different times do not
    // pass for equal.
    mix(_report.ticks);
    // Live nodes that belong neither to the scene nor to the overlay. The counts are made signed
    // first, since an unsigned difference below zero would wrap to a huge number.
    const long outside = static_cast<long>(pw::RunWatch::getLiveNodeCount()) -
                         static_cast<long>(countTree(scene)) -
                         static_cast<long>(countTree(pw::Director::getInstance()->getOverlay()));
    // emplace() keeps the value of the first visit and hands it back on later ones. If that was 12
    // and now 15 nodes are outside, the growth is 3. The level is not raised, so a steady leak is
    // measured from the start.
    const auto [level, first] = _outsideLevel.emplace(_screen, outside);
    if (!first && outside > level->second) {
      _report.nodeGrowth = std::max(_report.nodeGrowth, outside - level->second);
      fault("node growth: " + std::to_string(outside) + " nodes alive outside the scene, " +
            std::to_string(level->second) + " on the first visit");
    }
    checkStore("scene change");
  }

  // Compares the file with the running store and with the highest values seen so far. It runs at
  // the start of a session and after each settled scene.
  void checkStore(const char* when) {
    bool exists = false;
    const std::string path = _harness->store().getPath();
    const std::string text = readWhole(path, exists);
    if (!exists) {
      return;  // Nothing stored yet.
    }
    pw::StoredValues values;
    if (!pw::parseStoreText(text, values)) {
      ++_report.storeFaults;
      fault(std::string("store unreadable at ") + when);
      return;
    }
    for (const auto& [key, value] : values) {
      const int* number = std::get_if<int>(&value);
      if (number == nullptr) {
        continue;
      }
      // The fallback is one less than the expected number, so a key the running store lacks cannot
      // match by chance: for 40 in the file it would answer 39.
      if (_harness->store().getIntegerForKey(key, *number - 1) != *number) {
        ++_report.storeFaults;
        fault("store file and running store differ on " + key);
      }
      if (!isProgressKey(key)) {
        continue;
      }
      // A key seen for the first time starts with a floor of 0.
      int& floor = _floor[key];
      if (*number < floor) {
        ++_report.storeFaults;
        fault(key + " went down from " + std::to_string(floor) + " to " + std::to_string(*number));
      }
      // The floor keeps the highest value. After a drop from 150 to 40 it stays 150, and the next
      // check reports the drop again.
      floor = std::max(floor, *number);
    }
    // The loop above sees only keys that are in the file, so a key that has gone needs this second
    // pass over the floors.
    for (const auto& [key, floor] : _floor) {
      if (floor > 0 && !values.contains(key)) {
        ++_report.storeFaults;
        fault(key + " vanished from the store");
      }
    }
  }

  void onRun(const void* target) {
    // The watcher gets a bare pointer that need not be a node. The cast below is valid only after
    // this check.
    if (!pw::RunWatch::isLiveNode(target)) {
      return;
    }
    const auto* node = static_cast<const pw::Node*>(target);
    // A node belongs to the scene at the top of its parents. One that was taken out of its tree is
    // its own root and so counts as stale.
    const pw::Node* root = node;
    while (root->getParent() != nullptr) {
      root = root->getParent();
    }
    pw::Scene* running = pw::Director::getInstance()->getRunningScene();
    if (root == running || root == pw::Director::getInstance()->getOverlay()) {
      return;  // the overlay (captions) is drawn over every screen and runs with it
    }
    // While a transition runs, the scene coming in and the one going out may both be active,
    // though neither is the running scene.
    if (const auto* transition = dynamic_cast<const pw::TransitionScene*>(running)) {
      if (root == transition->getInScene() || root == transition->getOutScene()) {
        return;
      }
    }
    ++_report.staleRuns;
    const std::string what = demangle(typeid(*node).name()) + " in " + demangle(typeid(*root).name());
    // staleRuns counts each run, but one pair of node class and root class gives a single line.
    // Otherwise one forgotten timer would fill the list.
    if (_staleSeen.insert(what).second) {
      fault("ran outside the running scene: " + what);
    }
  }

  // _screen is the last settled screen, so a fault during a transition is filed under the screen
  // being left.
  void fault(const std::string& what) {
    if (_report.faults.size() < kMaxFaultLines) {
      _report.faults.push_back("tick " + std::to_string(_report.ticks) + " on " + _screen + ": " + what);
    }
  }

  // The multiplication after each xor makes the order of the values count, not only their sum.
  // Overflow wraps at 64 bits, which is well defined for unsigned numbers.
  void mix(uint64_t value) { _report.digest = (_report.digest ^ value) * 0x100000001B3ull; }

  // --- input ---------------------------------------------------------------------
  [[nodiscard]] int roll(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(_rng); }
  [[nodiscard]] float rollf(float lo, float hi) {
    return std::uniform_real_distribution<float>(lo, hi)(_rng);
  }

  [[nodiscard]] pw::Size screenSize() const { return pw::Director::getInstance()->getWinSize(); }

  [[nodiscard]] pw::Vec2 anywhere(float margin) {
    const pw::Size size = screenSize();
    // Braces evaluate from left to right, so x is drawn before y and a seed gives the same point.
    // A margin of 200 reaches 200 units past each edge.
    return {rollf(-margin, size.width + margin), rollf(-margin, size.height + margin)};
  }

  // Sorts the visible nodes into buttons and pictures. A hidden node ends the search of its
  // branch, while one that is off the screen or has no size does not, as its children may still be
  // seen.
  void collect(pw::Node* node, std::vector<pw::Node*>& buttons, std::vector<pw::Node*>& pictures) const {
    if (!node->isVisible()) {
      return;
    }
    const pw::Size size = screenSize();
    const pw::Rect box = GameHarness::getWorldBoundingBox(node);
    const bool onScreen = box.size.width > 1.0f && box.size.height > 1.0f && box.getMaxX() > 0.0f &&
                          box.getMaxY() > 0.0f && box.getMinX() < size.width && box.getMinY() < size.height;
    if (onScreen && shownOnScreen(node)) {
      // A disabled menu item ends up in neither list, because the picture test belongs to nodes
      // that are no menu items.
      if (const auto* item = dynamic_cast<pw::MenuItem*>(node)) {
        if (item->isEnabled()) {
          buttons.push_back(node);
        }
      } else if (dynamic_cast<pw::Sprite*>(node) &&
                 box.size.width * box.size.height < 0.5f * size.width * size.height) {
        // Sprites of half the screen's area or more are left out, so backdrops do not draw the
        // touches.
        pictures.push_back(node);
      }
    }
    if (dynamic_cast<pw::MenuItem*>(node) != nullptr) {
      return;  // A button's pictures are the button.
    }
    for (pw::Node* child : node->getChildren()) {
      collect(child, buttons, pictures);
    }
  }

  // In a game the screen's own targets (the checks of the car, the cards)
  // are what is played with, even when they are buttons: they join the
  // pictures, so that every one of them is touched as often as a picture is.
  // The back button stays only a button, which leads out.
  void addPlayedWith(std::vector<pw::Node*>& pictures) const {
    auto* screen = _harness->getScreenAs<SceneBase>();
    if (screen == nullptr) {
      return;
    }
    const pw::Node* backPicture = _harness->findByFrameName("ButtonKembali1.png");
    // The frame belongs to the button's picture, while the focus target is the node above it. If
    // there is no back button this is null and excludes nothing.
    const pw::Node* back = backPicture != nullptr ? backPicture->getParent() : nullptr;
    for (const kavrolin::FocusTarget& target : screen->getFocusTargets()) {
      pw::Node* node = target.node;
      // A node listed twice would be touched twice as often.
      const bool listed = std::find(pictures.begin(), pictures.end(), node) != pictures.end();
      if (node != nullptr && node != back && !listed && shownOnScreen(node) &&
          GameHarness::getWorldBoundingBox(node).size.width > 1.0f) {
        pictures.push_back(node);
      }
    }
  }

  // Picks a point in the middle 60 percent each way, away from the edges. A box from x = 100 with
  // width 50 gives 110 to 140.
  [[nodiscard]] pw::Vec2 inside(const pw::Node* node) {
    const pw::Rect box = GameHarness::getWorldBoundingBox(node);
    return {box.getMinX() + box.size.width * rollf(0.2f, 0.8f),
            box.getMinY() + box.size.height * rollf(0.2f, 0.8f)};
  }

  [[nodiscard]] pw::Vec2 target(const std::vector<pw::Node*>& buttons,
                                const std::vector<pw::Node*>& pictures) {
    // In a game most touches go to what is played with, not to the buttons that leave it.
    const bool toButton = isRoundScreen(_screen) ? roll(0, 9) == 0 : roll(0, 2) > 0;
    // On a round screen a button is chosen once in ten, elsewhere twice in three. An empty list
    // passes the choice to the other one, and with both empty any point on the screen will do.
    if (!buttons.empty() && (pictures.empty() || toButton)) {
      return inside(buttons[roll(0, int(buttons.size()) - 1)]);
    }
    if (!pictures.empty()) {
      return inside(pictures[roll(0, int(pictures.size()) - 1)]);
    }
    return anywhere(0.0f);
  }

  // Sends one finger event and adds it to the digest. Phase 0 is down, 1 move, 2 up, and anything
  // else a cancel. Positions count in sixteenths of a unit, so 10.5 is mixed in as 168.
  void touch(pw::Vec2 at, int phase, int id) {
    // Off-screen points are negative: through a signed integer on the way.
    const auto x = static_cast<uint64_t>(static_cast<int64_t>(at.x * 16.0f));
    const auto y = static_cast<uint64_t>(static_cast<int64_t>(at.y * 16.0f));
    mix(x * 31 + y + static_cast<uint64_t>(phase * 7 + id));
    switch (phase) {
      case 0:
        _harness->touchBegan(at, id);
        break;
      case 1:
        _harness->touchMoved(at, id);
        break;
      case 2:
        _harness->touchEnded(at, id);
        break;
      default:
        _harness->touchCancelled(at, id);
        break;
    }
  }

  void slide(pw::Vec2 from, pw::Vec2 to, int ticks, int id) {
    // Starting at 1 makes the last move land exactly on the goal: 4 ticks give 0.25, 0.5, 0.75 and
    // 1.
    for (int t = 1; t <= ticks && !_stopped; ++t) {
      const float k = static_cast<float>(t) / static_cast<float>(ticks);
      touch(from + (to - from) * k, 1, id);
      step(1);
    }
  }

  // Rolls one action from 0 to 99 and carries it out. Points are worked out before the first
  // step(), because a tick can replace the scene and leave the node pointers in both lists
  // dangling.
  void playOne() {
    pw::Scene* scene = pw::Director::getInstance()->getRunningScene();
    std::vector<pw::Node*> buttons;
    std::vector<pw::Node*> pictures;
    if (scene != nullptr) {
      collect(scene, buttons, pictures);
    }
    if (isRoundScreen(_screen)) {
      addPlayedWith(pictures);
    }
    int pick = roll(0, 99);
    if (isRoundScreen(_screen) && pick < 36 && roll(0, 5) != 0) {
      // In a game the buttons mostly lead out of it: play the game instead, so that rounds get to their
      // result.
      pick = 36 + roll(0, 47);
    }
    mix(static_cast<uint64_t>(pick));
    if (pick < 36) {  // a button
      const pw::Vec2 at =
          buttons.empty() ? anywhere(0.0f) : inside(buttons[roll(0, int(buttons.size()) - 1)]);
      touch(at, 0, 0);
      step(roll(1, 8));
      touch(at, 2, 0);
    } else if (pick < 52) {  // a picture: a card, an item, a steering button
      const pw::Vec2 at =
          pictures.empty() ? anywhere(0.0f) : inside(pictures[roll(0, int(pictures.size()) - 1)]);
      touch(at, 0, 0);
      step(roll(1, 4));
      touch(at, 2, 0);
    } else if (pick < 64) {  // a drag, sometimes off the screen
      const pw::Vec2 from = target(buttons, pictures);
      // One drag in five may end up to 300 units off the screen. The others are dropped on a
      // picture, since the list of buttons is passed empty.
      const pw::Vec2 to = roll(0, 4) == 0 ? anywhere(300.0f) : target({}, pictures);
      touch(from, 0, 0);
      step(1);
      slide(from, to, roll(6, 90), 0);
      // One drag in ten ends in a cancel instead of a lift.
      touch(to, roll(0, 9) == 0 ? 3 : 2, 0);
    } else if (pick < 70) {  // anywhere, off the screen too
      const pw::Vec2 at = anywhere(200.0f);
      touch(at, 0, 0);
      step(1);
      touch(at, 2, 0);
    } else if (pick < 76) {  // two fingers at once
      const pw::Vec2 a = target(buttons, pictures);
      const pw::Vec2 b = target(buttons, pictures);
      touch(a, 0, 0);
      touch(b, 0, 1);
      step(roll(1, 30));
      touch(b + pw::Vec2(rollf(-80, 80), rollf(-80, 80)), 1, 1);
      step(roll(0, 10));
      // Every finger comes up once, in either order, as on a real screen.
      if (roll(0, 1) == 0) {
        touch(a, 2, 0);
        touch(b, 2, 1);
      } else {
        touch(b, 2, 1);
        step(roll(0, 5));
        touch(a, 2, 0);
      }
    } else if (pick < 84) {  // a hold (the ride's steering wants it)
      const pw::Vec2 at =
          pictures.empty() ? anywhere(0.0f) : inside(pictures[roll(0, int(pictures.size()) - 1)]);
      touch(at, 0, 0);
      // Holds for a third of a second up to four seconds.
      step(roll(20, 240));
      touch(at, 2, 0);
    } else if (pick < 88 && (buttons.empty() ||
                             roll(0, 2) == 0)) {  // rare, so that games end; always where no button shows
      _harness->pressBack();
      mix(0xBAC);
    } else if (pick < 89) {
      // Besides 88, the picks 84 to 87 that did not press back arrive here.
      if (roll(0, 1) == 0) {
        // A finger on a button as a call comes in: its end is never seen.
        touch(target(buttons, pictures), 0, 2);
        step(1);
      }
      _harness->enterBackground();
      // Tells step() that a clock standing still is expected until the game is back in front.
      _inBackground = true;
      step(roll(1, 30));
      _harness->enterForeground();
      _inBackground = false;
      mix(0xF0E);
    }
    // Follows each action. For picks from 89 up it is all that happens, so the game also runs
    // untouched.
    step(roll(1, 60));
  }

  BotOptions _options;
  std::mt19937 _rng;
  BotReport _report;
  std::unique_ptr<GameHarness> _harness;
  // Only compared, not followed, as the scene may already be freed.
  pw::Scene* _lastScene = nullptr;
  // Ticks left until the new scene counts as settled; 0 or less means no countdown is running.
  int _settle = -1;
  uint64_t _lastChangeTick = 0;
  bool _stopped = false;
  bool _clockStopSeen = false;
  bool _inBackground = false;
  // Stands in fault lines until the first scene has settled.
  std::string _screen = "start";
  std::map<std::string, long> _outsideLevel;
  std::map<std::string, int> _floor;
  std::set<std::string> _staleSeen;
};

}  // namespace

// The temporary Bot lives until run() returns, and by then run() has cleared the watcher that
// points to it.
BotReport runPlayBot(const BotOptions& options) { return Bot(options).run(); }

std::string describe(const BotReport& report) {
  std::ostringstream out;
  // Ticks become minutes at 3600 each. std::hex stays set on a stream, so std::dec must follow the
  // digest or the visit counts would print in hexadecimal.
  out << "seed " << report.seed << ": " << report.ticks / 3600.0 << " simulated minutes, " << report.rounds
      << " rounds, " << report.sceneChanges << " scene changes, " << report.restarts << " restarts; faults "
      << report.faults.size() << " (stuck " << report.stuck << ", stale runs " << report.staleRuns
      << ", store " << report.storeFaults << ", node growth " << report.nodeGrowth << "); digest " << std::hex
      << report.digest << std::dec << "\n  screens:";
  for (const auto& [name, count] : report.visits) {
    out << ' ' << name << '=' << count;
  }
  out << '\n';
  for (const std::string& line : report.faults) {
    out << "  " << line << '\n';
  }
  return out.str();
}

}  // namespace kavrolin::test
