/*
 * Drives the start of the game as a timeline of actions. init reports the start, then places the
 * moving lines and the logo pieces, which carry their own delayed actions counted from the build,
 * and a flattened loading bar. A sequence on the layer plays the jingle, waits for the length that
 * addMovingLines stored in _logoDuration, and calls loadAsset. That chains bar steps with pack
 * loads and ends in finish, which swaps in the title. A piece whose picture cannot be made is left
 * out.
 */
#include "app/scene_splash.hpp"

#include <chrono>
#include <string>

#include "app/bench_report.hpp"
#include "app/scene_base.hpp"
#include "app/screen_registry.hpp"
#include "app/start_reports.hpp"
#include "engine/base/log.hpp"
#include "engine/core/actions.hpp"
#include "engine/core/director.hpp"
#include "engine/core/random.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/transition_fade.hpp"
#include "engine/render/clipping_rectangle_node.hpp"
#include "engine/render/label.hpp"
#include "engine/render/layer_color.hpp"
#include "engine/render/progress_timer.hpp"
#include "engine/render/sprite.hpp"
#include "engine/services/audio_player.hpp"
#include "engine/services/key_value_store.hpp"
#include "platform/tirvo_ads.hpp"
#include "platform/tirvo_analytics.hpp"
#include "services/global_var.hpp"
#include "services/tirvo_res.hpp"

namespace {

constexpr const char* kPictureFolder = "splash/hd_gfx/";
constexpr const char* kJingle = "splash/sfx/tirvostudio.ogg";
constexpr const char* kStatusFont = "splash/fonts/glenbold.ttf";
constexpr float kStatusFontSize = 20.0f;
constexpr pw::Color4B kStatusColor{127, 127, 127, 255};
constexpr int kStatusZ = 25;

// The logo is split at W/2 - kSplit: the logo slides out left of it, the name right of it.
constexpr float kSplit = 165.0f;

constexpr float kFirstLineStart = 1.5f;
constexpr float kLineGap = 0.2f;
constexpr int kLineLowest = 184;
constexpr int kLineHighest = 584;
constexpr float kLineEndX = 1500.0f;
constexpr uint8_t kLineOpacity = 155;
constexpr pw::Color3B kLineGrey{166, 166, 166};

constexpr float kJingleAt = 1.5f;
constexpr float kBarY = 180.0f;
constexpr float kBarStep = 0.1f;
constexpr float kFadeToTitle = 0.25f;

enum class Region { Layer, Left, Right };

// Where each picture of the logo starts: x from the middle of the screen, and the region it is drawn in.
struct LogoItem {
  const char* picture;
  float dx;
  float y;
  Region region;
};

constexpr LogoItem kDivider{"GarisTirvo.png", -kSplit, 684.0f, Region::Layer};
constexpr LogoItem kLogo{"LogoTirvo.png", -25.0f, 384.0f, Region::Left};
constexpr LogoItem kName{"TextTirvo.png", -645.0f, 384.0f, Region::Right};
constexpr LogoItem kStudio{"TextStudio.png", -345.0f, 384.0f, Region::Right};
constexpr LogoItem kSlogan{"TextSlogan.png", kSplit, 94.0f, Region::Layer};
constexpr LogoItem kWeb{"TextWeb.png", 160.0f, 124.0f, Region::Layer};

pw::RefPtr<pw::Sprite> createSplashSprite(const char* picture) {
  pw::RefPtr<pw::Sprite> sprite = pw::Sprite::create(std::string(kPictureFolder) + picture);
  if (sprite) {
    sprite->setName(picture);
  }
  return sprite;
}

pw::RefPtr<pw::FiniteTimeAction> after(float seconds, pw::RefPtr<pw::FiniteTimeAction> action) {
  return pw::Sequence::create(pw::DelayTime::create(seconds), std::move(action));
}

// Rise 200 while fading in, squash, spring back: the entry of the slogan and the web address.
pw::RefPtr<pw::FiniteTimeAction> makeRiseAndSpring() {
  // A spawn lasts as long as its longest member, so the parts add up to 0.25 + 0.1 + 0.5 = 0.85 s.
  // The last scale restores the height from 0.8 to 1, overshooting briefly.
  return pw::Sequence::create(
      pw::Spawn::create(pw::MoveBy::create(0.25f, pw::Vec2(0.0f, 200.0f)), pw::FadeIn::create(0.15f)),
      pw::ScaleTo::create(0.1f, 1.0f, 0.8f), pw::EaseBackOut::create(pw::ScaleTo::create(0.5f, 1.0f)));
}

}  // namespace

// The factory asks only for a layer with an init, so it also serves this class, which is not a
// SceneBase.
pw::RefPtr<pw::Scene> SceneSplash::scene() { return SceneBase::createScene<SceneSplash>(); }

bool SceneSplash::init() {
  if (!pw::Layer::init()) {
    return false;
  }
  sendReports();
  TirvoAnalytics::logScreen("SceneSplash");
  kavrolin::noteBenchScreen("SceneSplash");
  TirvoAds::hideBanner();
  rx = GlobalVar::relativeSize.x;
  const float width = GlobalVar::winSize.width;

  // Shares z -1 with the moving lines, so it must be added before them; the logo and the bar at
  // the default z stay above both.
  addChild(pw::LayerColor::create(pw::Color4B{255, 255, 255, 255}), -1);
  addMovingLines();
  addLogo(width);
  addLoadingBar();

  pw::logInfo("SceneSplash: logo animation %.3f s; loading starts %.3f s after the build", _logoDuration,
              kJingleAt + _logoDuration + 0.5f);
  const bool assetLoaded = pw::KeyValueStore::shared().getBoolForKey(kAssetLoadedKey, false);
  // With a _logoDuration of 3.6 the jingle comes at 1.5 s, the status text at 1.5 + 3.85 = 5.35 s
  // and loadAsset at 5.6 s, so the text has 0.25 s before loadAsset hides it. addMovingLines must
  // have run by now to set the duration.
  runAction(pw::Sequence::create(
      pw::DelayTime::create(kJingleAt),
      // Straight through the player: the jingle ignores the game's effect switch.
      pw::CallFunc::create([] { (void)pw::audioPlayer().playEffect(kJingle, false, 1.0f, 0.0f, 1.0f); }),
      pw::DelayTime::create(_logoDuration + 0.25f), pw::CallFunc::create([this, assetLoaded] {
        if (!assetLoaded && _statusLabel != nullptr) {
          _statusLabel->setString(kInitializingText);
        }
      }),
      pw::DelayTime::create(0.25f), pw::CallFunc::create([this] { loadAsset(); })));
  return true;
}

void SceneSplash::sendReports() {
  if (!GlobalVar::jniHasInternet()) {
    return;
  }
  const kavrolin::StartReportTarget target = kavrolin::readStartReportTarget();
  if (!target.isOnline()) {
    // No server to report to counts as no connection: the install report waits for a start that has one.
    return;
  }
  pw::KeyValueStore& store = pw::KeyValueStore::shared();
  const bool firstStart = store.getBoolForKey(kFirstStartKey, true);
  // A store without the key counts as a first start. The flag is changed only past both connection
  // checks above, and firstStart keeps the value read, so the report still sees true.
  if (firstStart) {
    store.setBoolForKey(kFirstStartKey, false);
  }
  kavrolin::sendStartReports(target, firstStart, GlobalVar::jniGetPackageName());
}

void SceneSplash::addMovingLines() {
  float start = kFirstLineStart;
  for (int k = 0; k < kMovingLineCount; ++k) {
    const int y = pw::randomInt(kLineLowest, kLineHighest);
    const float lineStart = start;
    // Moves on before the picture is tested, so a missing line still takes its time slot. With
    // random01 giving 0.5 each gap is 0.2 + 0.1 = 0.3 s, and seven lines bring start from 1.5 to
    // 3.6.
    start += kLineGap + pw::random01() * kLineGap;
    pw::RefPtr<pw::Sprite> line = createSplashSprite("GarisTirvo.png");
    if (!line) {
      continue;
    }
    line->setName("moving line");
    line->setScale(1.0f, 2.0f);
    // Measured after the scaling and before the rotation: this height becomes the line's length
    // across the screen, and starting at -height keeps it beyond the left edge.
    const float height = line->getBoundingBox().size.height;
    line->setRotation(90.0f);
    line->setOpacity(kLineOpacity);
    line->setColor(kLineGrey);
    line->setPosition(-height, static_cast<float>(y));
    // The fade fills the last 0.15 s of the half-second flight (0.35 + 0.15), so a line that
    // starts at 1.5 s is gone at 2.0 s.
    line->runAction(after(
        lineStart, pw::Spawn::create(pw::MoveTo::create(0.5f, pw::Vec2(kLineEndX, static_cast<float>(y))),
                                     after(0.35f, pw::FadeOut::create(0.15f)))));
    addChild(line, -1);
    _movingLines.push_back(line);
    _lineStartTimes.push_back(lineStart);
  }
  _logoDuration = start;
}

void SceneSplash::addLogo(float width) {
  // At a width of 1024 the split is 512 - 165 = 347: the left region covers x 0 to 347, the right
  // one is 512 + 165 = 677 wide and ends at 1024.
  const float split = width * 0.5f - kSplit;
  const float height = GlobalVar::winSize.height;
  pw::RefPtr<pw::ClippingRectangleNode> left =
      pw::ClippingRectangleNode::create(pw::Rect(0.0f, 0.0f, split, height));
  pw::RefPtr<pw::ClippingRectangleNode> right =
      pw::ClippingRectangleNode::create(pw::Rect(split, 0.0f, width * 0.5f + kSplit, height));
  left->setName("left region");
  right->setName("right region");
  addChild(left);
  addChild(right);

  // The parent decides the clipping: a region cuts the sprite at the split, the layer does not.
  const auto place = [&](const LogoItem& item) -> pw::Sprite* {
    pw::RefPtr<pw::Sprite> sprite = createSplashSprite(item.picture);
    if (!sprite) {
      return nullptr;
    }
    sprite->setPosition(width * 0.5f + item.dx, item.y);
    pw::Node* parent = this;
    if (item.region == Region::Left) {
      parent = left.get();
    }
    if (item.region == Region::Right) {
      parent = right.get();
    }
    parent->addChild(sprite);
    return sprite;
  };

  if (pw::Sprite* divider = place(kDivider)) {
    divider->setScale(1.0f, 1.2f);
    divider->setOpacity(0);
    // Falls 300 to y 384 and is in place at 0.35 s, the moment the logo starts to slide.
    divider->runAction(
        after(0.1f, pw::Spawn::create(pw::FadeIn::create(0.15f), pw::EaseSineOut::create(pw::MoveBy::create(
                                                                     0.25f, pw::Vec2(0.0f, -300.0f))))));
  }
  if (pw::Sprite* logo = place(kLogo)) {
    // Slides from 487 to 187 on a 1024 wide screen; the left region shows only the part left of
    // 347, so the logo seems to come out from behind the divider.
    logo->runAction(after(0.35f, pw::EaseSineOut::create(pw::MoveBy::create(0.5f, pw::Vec2(-300.0f, 0.0f)))));
  }
  // Both words travel the same 650, which keeps their 300 spacing: at width 1024 they end at 517
  // and 817.
  for (const LogoItem* item : {&kName, &kStudio}) {
    if (pw::Sprite* word = place(*item)) {
      word->runAction(after(1.0f, pw::EaseSineOut::create(pw::MoveBy::create(0.5f, pw::Vec2(650.0f, 0.0f)))));
    }
  }
  const struct {
    const LogoItem* item;
    float at;
  } risers[] = {{&kWeb, 1.35f}, {&kSlogan, 1.5f}};
  for (const auto& riser : risers) {
    if (pw::Sprite* sprite = place(*riser.item)) {
      GlobalVar::setAnchor(sprite, pw::Vec2(0.5f, 1.0f));
      sprite->setOpacity(0);
      sprite->runAction(after(riser.at, makeRiseAndSpring()));
    }
  }
}

void SceneSplash::addLoadingBar() {
  const pw::Vec2 at(512.0f + rx, kBarY);
  if (pw::RefPtr<pw::Sprite> panel = createSplashSprite("LoadingBarPanel.png")) {
    panel->setPosition(at);
    // No height until loadAsset scales it to 1; the same holds for the bar below.
    panel->setScale(1.0f, 0.0f);
    addChild(panel);
    _loadingBarPanel = panel;
  }
  if (pw::RefPtr<pw::Sprite> barPicture = createSplashSprite("LoadingBar.png")) {
    if (pw::RefPtr<pw::ProgressTimer> bar = pw::ProgressTimer::create(barPicture)) {
      bar->setName("LoadingBar");
      bar->setType(pw::ProgressTimer::Type::Bar);
      // The left midpoint and a change rate along x alone make the bar fill from left to right at
      // full height.
      bar->setMidpoint(pw::Vec2(0.0f, 0.0f));
      bar->setBarChangeRate(pw::Vec2(1.0f, 0.0f));
      bar->setPercentage(0.0f);
      bar->setPosition(at);
      bar->setScale(1.0f, 0.0f);
      addChild(bar);
      _loadingBar = bar;
    }
  }
  if (pw::RefPtr<pw::Label> status =
          pw::Label::createWithTTF("", kStatusFont, kStatusFontSize, pw::Size::ZERO,
                                   pw::TextHAlignment::Center, pw::TextVAlignment::Center)) {
    status->setName("status");
    status->setTextColor(kStatusColor);
    status->setPosition(at);
    addChild(status, kStatusZ);
    _statusLabel = status;
  }
}

void SceneSplash::loadAsset() {
  if (_statusLabel != nullptr) {
    _statusLabel->setVisible(false);
  }
  if (_loadingBarPanel != nullptr) {
    _loadingBarPanel->runAction(pw::EaseSineOut::create(pw::ScaleTo::create(0.15f, 1.0f)));
  }
  // Without a bar the packs still load and the title still comes, on the same steps.
  pw::Node* driver = _loadingBar != nullptr ? static_cast<pw::Node*>(_loadingBar) : this;
  if (_loadingBar != nullptr) {
    _loadingBar->runAction(pw::EaseSineOut::create(pw::ScaleTo::create(0.15f, 1.0f)));
  }
  pw::Sequence::ActionList steps;
  for (size_t i = 0; i < kTexturePacks.size(); ++i) {
    // Percentages run 0, 20, 40, 60, 80 in front of the five packs, and the step after the loop
    // reaches 100, so the bar shows the share of packs already gone through.
    const float percentage = 20.0f * static_cast<float>(i);
    steps.push_back(_loadingBar != nullptr
                        ? pw::RefPtr<pw::FiniteTimeAction>(pw::ProgressTo::create(kBarStep, percentage))
                        : pw::RefPtr<pw::FiniteTimeAction>(pw::DelayTime::create(kBarStep)));
    const char* pack = kTexturePacks[i];
    steps.push_back(pw::CallFunc::create([pack] {
      // Real time only for the log: how long the bar stands still while the pack loads.
      const auto began = std::chrono::steady_clock::now();
      // The result goes only to the log: a pack that fails does not stop the steps after it.
      const bool loaded = TirvoRes::loadTexturePack(pack);
      const std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - began;
      pw::logInfo("SceneSplash: pack %s %s in %.1f ms", pack, loaded ? "loaded" : "not loaded",
                  spent.count());
    }));
  }
  steps.push_back(_loadingBar != nullptr
                      ? pw::RefPtr<pw::FiniteTimeAction>(pw::ProgressTo::create(kBarStep, 100.0f))
                      : pw::RefPtr<pw::FiniteTimeAction>(pw::DelayTime::create(kBarStep)));
  // Last in the sequence because the title's pictures come from the packs loaded before it.
  steps.push_back(pw::CallFunc::create([this] { finish(); }));
  driver->runAction(pw::Sequence::createWithArray(std::move(steps)));
}

void SceneSplash::finish() {
  // Built before the splash is replaced, so on failure the splash simply stays.
  pw::RefPtr<pw::Scene> title = kavrolin::makeScreen(kavrolin::ScreenId::Loading);
  if (!title) {
    pw::logError("SceneSplash: the title screen could not be built");
    return;
  }
  pw::Director::getInstance()->replaceScene(pw::TransitionFade::create(kFadeToTitle, std::move(title)));
}
