/*
 * Runs an endless ride in which the player steers a rider sideways, gathers stars and ends the
 * ride at the first obstacle hit. init builds the screen and shows the help, the start button
 * calls mulai, and mulai schedules updateGame, the tick that moves the road, spawns rows and tests
 * for hits. Steering runs apart from that tick, as tagged repeating actions on the rider. Items on
 * the road have no class of their own: their tag is how they are found and their scale tells what
 * they are. Both back and a crash end in afterClosing, which lets only the first call through.
 */
#include "play/scene_bermain03.hpp"

#include "engine/core/actions.hpp"
#include "engine/core/random.hpp"
#include "engine/core/touch.hpp"
#include "engine/render/label.hpp"
#include "engine/render/layer_color.hpp"
#include "engine/render/sprite.hpp"
#include "play/star_rule.hpp"
#include "services/global_var.hpp"
#include "services/tirvo_audio.hpp"
#include "services/tirvo_res.hpp"

// The tables pair a picture with a pointer to the member that receives it, so a new entry needs a
// matching field in the class.
struct SceneBermain03::Layout {
  using Picture = SceneBase::PictureEntry<SceneBermain03>;

  // In drawing order. The road is three copies of one 768-high tile stacked
  // from below the screen to above it; the help pictures and samples go at start.
  static constexpr Picture kPictures[] = {
      {"Background03.png", 512.0f, 1152.0f, false, kCentre, &SceneBermain03::_jalan1, 0},
      {"Background03.png", 512.0f, 384.0f, false, kCentre, &SceneBermain03::_jalan2, 0},
      {"Background03.png", 512.0f, -384.0f, false, kCentre, &SceneBermain03::_jalan3, 0},
      {"Pengendara.png", 512.0f, 245.0f, false, kCentre, &SceneBermain03::_pengendara, 1},
      {"HelpDapatBintang.png", 179.0f, 548.0f, false, kCentre, &SceneBermain03::_helpDapatBintang, 1},
      {"HelpPanah2.png", 524.0f, 192.0f, false, kCentre, &SceneBermain03::_helpPanah, 1},
      {"HelpRintangan.png", 820.0f, 386.0f, false, kCentre, &SceneBermain03::_helpRintangan, 1},
      {"Rintangan1.png", 259.0f, 325.0f, false, kCentre, &SceneBermain03::_contohRintangan1, 1},
      {"Rintangan2.png", 434.0f, 609.0f, false, kCentre, &SceneBermain03::_contohRintangan2, 1},
      {"Rintangan3.png", 600.0f, 478.0f, false, kCentre, &SceneBermain03::_contohRintangan3, 1},
      {"Bintang.png", 284.0f, 661.0f, false, kCentre, &SceneBermain03::_contohBintang, 1},
  };
  // The score panel keeps to the screen's top-left corner, whatever the width.
  static constexpr const char* kPanelSkor = "PanelSkor.png";
  // Also the place taken stars fly to when the panel could not be created.
  static constexpr pw::Vec2 kPanelSkorAt{120.0f, 732.0f};
  static constexpr pw::Color4B kDim{0, 0, 0, 150};

  // The steering buttons: the pressed picture with the normal one on top. The left one keeps to the
  // screen's left edge, the right one to the right edge.
  struct Steering {
    const char* pressed;
    const char* normal;
    float x;
    float y;
    bool tiedRight;
    // The member that receives the finished button, written through this->*slot.
    kavrolin::SteeringButton SceneBermain03::*slot;
  };
  static constexpr Steering kSteering[] = {
      {"ButtonKanan2.png", "ButtonKanan1.png", 957.0f, 185.0f, true, &SceneBermain03::_kanan},
      {"ButtonKiri2.png", "ButtonKiri1.png", 69.0f, 185.0f, false, &SceneBermain03::_kiri},
  };
  static constexpr pw::Vec2 kNormalInPressed{53.0f, 53.0f};

  using Button = SceneBase::ButtonEntry<SceneBermain03>;
  static constexpr Button kButtons[] = {
      {"ButtonKembali1.png", "ButtonKembali2.png", 965.0f, 709.0f, true,
       &SceneBermain03::ButtonKembaliCallback, &SceneBermain03::_buttonKembali},
      {"ButtonMulai1.png", "ButtonMulai2.png", 512.0f, 593.0f, false, &SceneBermain03::ButtonMulaiCallback,
       &SceneBermain03::_buttonMulai},
  };

  static constexpr const char* kHitBox = "PengendaraChecker.png";
  // Measured in the rider's own coordinates, because the hit box is the rider's child and travels
  // with it.
  static constexpr pw::Vec2 kHitBoxInRider{44.0f, 65.5f};

  static constexpr const char* kFont = "fonts/Dimbo.ttf";
  static constexpr float kFontSize = 35.0f;
  static constexpr pw::Vec2 kScoreInPanel{70.0f, 35.0f};
  static constexpr int kScoreDigits = 4;

  // The road.
  static constexpr float kStartSpeed = 2.0f;
  // Added once per tick: at 60 ticks a second the speed grows by 0.09 a second, from 2.0 to about
  // 7.4 after a minute.
  static constexpr float kSpeedUpPerTick = 0.0015f;
  // updateGame moves by a fixed step per call and ignores the elapsed time, so changing this
  // changes the pace of the ride as well as its smoothness.
  static constexpr float kTickSeconds = 1.0f / 60.0f;
  static constexpr float kGoneY = -60.0f;
  static constexpr float kWrapBelowY = -1152.0f;
  // Three tiles of 768 each. Adding the whole stack height, rather than setting a fixed top
  // position, keeps the few units of overshoot and so leaves no gap between tiles.
  static constexpr float kWrapBy = 2304.0f;
  // A row is spawned when the counted distance exceeds this, not when it reaches it.
  static constexpr int kRowDistance = 249;
  static constexpr float kLaneXs[] = {250.0f, 425.0f, 600.0f, 775.0f};
  static constexpr float kStarRowY = 868.0f;
  static constexpr float kObstacleRowY = 828.0f;
  static constexpr const char* kStar = "Bintang.png";
  static constexpr const char* kObstacles[] = {"Rintangan1.png", "Rintangan2.png", "Rintangan3.png"};
  // Rows between obstacle rows, by the rows spawned so far: fewer as the ride goes on.
  struct Limit {
    // Exclusive bound on _spawnedRows, which already counts the row being spawned: 20 covers rows
    // 1 to 19.
    int belowRows;
    // An obstacle row comes once this many rows have been counted since the last one, so 4 means
    // three star rows and then an obstacle row.
    int limit;
  };
  // Must stay in ascending order, as getLimit takes the first entry that fits.
  static constexpr Limit kLimits[] = {{20, 4}, {30, 3}, {50, 2}};
  static constexpr int kLastLimit = 1;
  static constexpr int kStarPoints = 5;
  static constexpr float kStarFlySeconds = 0.3f;
  // Every child tagged up to here stops at a crash.
  static constexpr int kStopTagsUpTo = 49;

  // Steering: a step of 5 every 0.03 s between the two outer lanes.
  static constexpr float kSteerStep = 5.0f;
  // With the step of 5 this gives about 167 units a second, so the 300 units from the middle (512)
  // to either limit take 60 steps or 1.8 s.
  static constexpr float kSteerStepSeconds = 0.03f;
  // The limits lie a little outside the outer lane centres: 812 is 37 past 775, and 212 is 38
  // short of 250.
  static constexpr float kRightLimit = 812.0f;
  static constexpr float kLeftLimit = 212.0f;

  // The crash: one jump in place, a pause, then the result.
  static constexpr float kJumpSeconds = 0.6f;
  static constexpr float kJumpHeight = 50.0f;
  static constexpr float kAfterJumpSeconds = 1.0f;
  static constexpr float kBackSeconds = 0.3f;

  // Help loops, every one 3.6 s: the star hint and the star (0 to 1.2 s), the obstacle hint and one
  // obstacle (1.2 to 2.4 s), the arrow to the steering buttons (2.4 to 3.6 s).
  static constexpr float kHelpStep = 0.2f;
  static constexpr float kHelpShake = 4.0f;
  // Must equal six times kHelpStep, the length of one shake. Otherwise the loops differ in length
  // and the hints drift out of turn.
  static constexpr float kHelpPhase = 1.2f;
  static constexpr int kHelpBlinks = 3;

  static constexpr const char* kPreloaded[] = {"sfx/touch", "sfx/bintang", "sfx/nubruk"};
};

namespace {

using pw::CallFunc;
using pw::DelayTime;
using pw::MoveBy;
using pw::RepeatForever;
using pw::Sequence;

// Six moves of seconds each, to and fro by (dx, dy).
pw::RefPtr<pw::Sequence> shake(float seconds, float dx, float dy) {
  // Three moves out and three back cancel out, so repeating this for ever leaves the picture where
  // it stood. The whole lasts six times the given seconds: 0.2 gives 1.2 s.
  const float s = seconds;
  return Sequence::create(MoveBy::create(s, {dx, dy}), MoveBy::create(s, {-dx, -dy}),
                          MoveBy::create(s, {dx, dy}), MoveBy::create(s, {-dx, -dy}),
                          MoveBy::create(s, {dx, dy}), MoveBy::create(s, {-dx, -dy}));
}

// Desktop players steer with the arrow keys or A and D.
enum class KeySteers { Nothing, Right, Left };

// Nothing means the key does not steer and is left to the base class.
KeySteers steeringOf(pw::KeyCode key) {
  switch (key) {
    case pw::KeyCode::Right:
    case pw::KeyCode::D:
      return KeySteers::Right;
    case pw::KeyCode::Left:
    case pw::KeyCode::A:
      return KeySteers::Left;
    default:
      return KeySteers::Nothing;
  }
}

}  // namespace

pw::RefPtr<pw::Scene> SceneBermain03::scene() { return createScene<SceneBermain03>(); }

// Only a failed beginBuild makes this fail. A missing picture or font leaves its pointer null,
// which is why later code checks these pointers before use.
bool SceneBermain03::init() {
  if (!beginBuild("SceneBermain03")) {
    return false;
  }
  preload();
  addPictures(Layout::kPictures);
  if (_pengendara != nullptr) {
    pw::RefPtr<pw::Sprite> hitBox = TirvoRes::createSprite(Layout::kHitBox);
    if (hitBox) {
      hitBox->setPosition(Layout::kHitBoxInRider);
      // Opacity 0 hides the hit box but leaves its bounding box in place for getCrashBox.
      hitBox->setOpacity(0);
      _pengendara->addChild(hitBox, 0, kHitBoxTag);
    }
  }
  _panelSkor = addPicture(Layout::kPanelSkor, Layout::kPanelSkorAt, kCentre, 1);
  pw::RefPtr<pw::LayerColor> dim = pw::LayerColor::create(Layout::kDim);
  if (dim) {
    dim->setPosition(0.0f, 0.0f);
    dim->setVisible(false);
    addChild(dim, 0);
  }
  _dim = dim.get();
  buildSteering();
  addButtons(Layout::kButtons);
  setBackButton(_buttonKembali, &SceneBermain03::ButtonKembaliCallback);
  if (_panelSkor != nullptr) {
    pw::RefPtr<pw::Label> label = pw::Label::createWithTTF("0000", Layout::kFont, Layout::kFontSize);
    if (label) {
      label->setTextColor(pw::Color4B::BLACK);
      label->setPosition(Layout::kScoreInPanel);
      _panelSkor->addChild(label, 0);
    }
    _labelSkor = label.get();
  }

  finishBuild();
  // The arrows steer here; the focus ring steps aside.
  setArrowKeysForScreen(true);
  _score = 0;
  _speed = 0.0f;
  _distance = 0;
  _riding = false;
  _crashed = false;
  _leaving = false;
  _closed = false;
  // Comes last because it animates the help pictures built above and sets _freeze.
  playOpening();
  return true;
}

// Builds both steering buttons from the table. The normal picture is a child of the pressed one,
// so hiding or showing that child is enough to change the look.
void SceneBermain03::buildSteering() {
  for (const auto& entry : Layout::kSteering) {
    pw::RefPtr<pw::Sprite> pressed = TirvoRes::createSprite(entry.pressed);
    if (!pressed) {
      // An empty button stands in for one whose picture is missing, so the touch code can go on
      // asking both buttons.
      this->*entry.slot = kavrolin::SteeringButton();
      continue;
    }
    pressed->setPosition(entry.tiedRight ? fromRightEdge(entry.x, entry.y) : pw::Vec2{entry.x, entry.y});
    if (pw::RefPtr<pw::Sprite> normal = TirvoRes::createSprite(entry.normal)) {
      normal->setPosition(Layout::kNormalInPressed);
      pressed->addChild(normal, 0, kavrolin::SteeringButton::kNormalTag);
    }
    addChild(pressed, 1);
    // The button is given a plain pointer. The layer keeps the sprite alive after the local
    // reference ends, so the sprite has to be added first.
    this->*entry.slot = kavrolin::SteeringButton(pressed.get());
  }
}

void SceneBermain03::preload() {
  for (const char* name : Layout::kPreloaded) {
    TirvoAudio::preloadEffect(name);
  }
}

void SceneBermain03::unload() {
  for (const char* name : Layout::kPreloaded) {
    TirvoAudio::unloadEffect(name);
  }
}

// Freezes the back and start buttons while the title voice plays; afterOpening lifts the freeze.
void SceneBermain03::playOpening() {
  TirvoAudio::playBackgroundMusic("sfx/gameplay", true);
  TirvoAudio::playVoice("sfx/title_bermain_berkendara_motor");
  startHelpAnimations();
  _freeze = true;
  runAfter(kOpeningSeconds, [this] { afterOpening(); });
}

// Starts five endless loops that take turns. Each adds up to three phases, 3.6 s, with delays
// filling the phases that belong to the others: the arrow waits 2.4 s and then shakes for 1.2 s.
void SceneBermain03::startHelpAnimations() {
  const float phase = Layout::kHelpPhase;
  const float d = Layout::kHelpShake;
  if (_helpDapatBintang != nullptr) {
    _helpDapatBintang->runAction(RepeatForever::create(
        Sequence::create(shake(Layout::kHelpStep, d, d), DelayTime::create(2.0f * phase))));
  }
  if (_contohBintang != nullptr) {
    _contohBintang->runAction(RepeatForever::create(
        Sequence::create(pw::Blink::create(phase, Layout::kHelpBlinks), DelayTime::create(2.0f * phase))));
  }
  if (_helpRintangan != nullptr) {
    _helpRintangan->runAction(RepeatForever::create(Sequence::create(
        DelayTime::create(phase), shake(Layout::kHelpStep, -d, d), DelayTime::create(phase))));
  }
  if (_contohRintangan3 != nullptr) {
    _contohRintangan3->runAction(RepeatForever::create(Sequence::create(
        DelayTime::create(phase), pw::Blink::create(phase, Layout::kHelpBlinks), DelayTime::create(phase))));
  }
  if (_helpPanah != nullptr) {
    _helpPanah->runAction(RepeatForever::create(
        Sequence::create(DelayTime::create(2.0f * phase), shake(Layout::kHelpStep, 0.0f, -d))));
  }
}

void SceneBermain03::afterOpening() { _freeze = false; }

void SceneBermain03::playClosing() {}

// Leaves after a short delay and does not stop the ride, so a crash can still happen in between.
// _leaving refuses a second press and tells nubruk to keep this destination.
void SceneBermain03::ButtonKembaliCallback(pw::Ref* /*sender*/) {
  if (_freeze || _leaving) {
    return;
  }
  _leaving = true;
  sTouch();
  // After a crash the ride is over: back only hurries on to its result.
  if (!_crashed) {
    _destination = kToPilihBermain;
  }
  runAfter(Layout::kBackSeconds, [this] { afterClosing(); });
}

void SceneBermain03::ButtonMulaiCallback(pw::Ref* /*sender*/) {
  // A second start during a ride would play another motor loop and lose the id of the first, and
  // one after a crash would restart a ride that is already on its way to the result.
  if (_freeze || _riding || _crashed || _leaving) {
    return;
  }
  sTouch();
  mulai();
}

void SceneBermain03::ButtonKananCallback(pw::Ref* /*sender*/) {}

void SceneBermain03::ButtonKiriCallback(pw::Ref* /*sender*/) {}

// Resets the counters, clears the help away and starts the tick. Everything the tick reads is set
// before it is scheduled.
void SceneBermain03::mulai() {
  // The id is kept so that the crash can stop this loop alone, without cutting off other effects.
  _motorSound = TirvoAudio::playEffectLoop("sfx/motor_loop");
  _distance = 0;
  _score = 0;
  _rowsSinceObstacle = 0;
  _spawnedRows = 0;
  _speed = Layout::kStartSpeed;
  // The loop runs over the addresses of the fields, so removeForGood is handed the members
  // themselves and not copies of the pointers.
  for (pw::Sprite** help : {&_helpPanah, &_helpDapatBintang, &_contohBintang, &_contohRintangan1,
                            &_contohRintangan2, &_contohRintangan3, &_helpRintangan}) {
    removeForGood(*help);
  }
  removeForGood(_dim);
  if (_buttonMulai != nullptr) {
    _buttonMulai->setVisible(false);
  }
  _nextTag = kFirstItemTag;
  _riding = true;
  schedule(&SceneBermain03::updateGame, Layout::kTickSeconds);
}

// One step of the ride: move the tiles and items, wrap the tiles, spawn a row if one is due, then
// test for hits. The hit test follows the moves so that it judges the positions about to be drawn.
// The speed grows last, so the new value counts from the next tick.
void SceneBermain03::updateGame(float /*dt*/) {
  const auto tiles = getRoadTiles();
  for (pw::Sprite* tile : tiles) {
    if (tile != nullptr) {
      tile->setPositionY(tile->getPositionY() - _speed);
    }
  }
  // Goes through tags rather than the list of children, so removing an item on the way does not
  // disturb the loop.
  for (int tag = 0; tag <= kLastItemTag; ++tag) {
    pw::Node* item = getChildByTag(tag);
    // NOTE: a taken star has left the road for the score panel; moving it
    // with the road as well would make it fall short of the panel.
    if (item == nullptr || item->getScale() == kTakenStarScale) {
      continue;
    }
    item->setPositionY(item->getPositionY() - _speed);
    if (item->getPositionY() <= Layout::kGoneY) {
      item->removeFromParentAndCleanup(true);
    }
  }
  for (pw::Sprite* tile : tiles) {
    if (tile != nullptr && tile->getPositionY() <= Layout::kWrapBelowY) {
      tile->setPositionY(tile->getPositionY() + Layout::kWrapBy);
    }
  }
  // The sum is cut to a whole number on every tick, so fractions of the speed do not count: 2.0
  // and 2.9 both add 2. The first row therefore comes on tick 125, when the count reaches 250,
  // although the road has by then moved about 261 units.
  const int distance = static_cast<int>(static_cast<float>(_distance) + _speed);
  if (distance > Layout::kRowDistance) {
    // Starts again from zero; what went beyond the row distance is not carried over.
    _distance = 0;
    randomStarObstacle();
  } else {
    _distance = distance;
  }
  cekCollision();
  _speed += Layout::kSpeedUpPerTick;
}

// Gives the row count at which the next obstacle row is due. It falls from 4 to 1, and at 1, from
// row 50 on, no row is without an obstacle.
int SceneBermain03::getLimit() const {
  for (const auto& step : Layout::kLimits) {
    if (_spawnedRows < step.belowRows) {
      return step.limit;
    }
  }
  return Layout::kLastLimit;
}

// Spawns either four stars or one obstacle among three stars, so three lanes stay free of
// obstacles in any row. Both counters go up before the limit is read: rows 1 to 3 are stars, and
// row 4 has the first obstacle. Row 20 has one too, as four rows have passed since row 16 and the
// limit has just dropped to 3.
void SceneBermain03::randomStarObstacle() {
  ++_spawnedRows;
  ++_rowsSinceObstacle;
  if (_rowsSinceObstacle < getLimit()) {
    for (const float x : Layout::kLaneXs) {
      addItem(Layout::kStar, x, Layout::kStarRowY, kStarScale);
    }
    return;
  }
  _rowsSinceObstacle = 0;
  // Lane and picture are drawn separately, so any obstacle can turn up in any lane.
  const auto lane = static_cast<size_t>(pw::randomEngine()() % std::size(Layout::kLaneXs));
  const auto picture = static_cast<size_t>(pw::randomEngine()() % std::size(Layout::kObstacles));
  for (size_t i = 0; i < std::size(Layout::kLaneXs); ++i) {
    if (i == lane) {
      addItem(Layout::kObstacles[picture], Layout::kLaneXs[i], Layout::kObstacleRowY, kObstacleScale);
    } else {
      addItem(Layout::kStar, Layout::kLaneXs[i], Layout::kObstacleRowY, kStarScale);
    }
  }
}

// Adds one item to the road at z-order 0, under the rider at 1. The scale passed in is also the
// item's kind, so it must be exactly one of the scale constants that cekCollision compares with.
void SceneBermain03::addItem(const char* picture, float x, float y, float scale) {
  const int tag = _nextTag;
  // Tags go round in a ring and are used up even when the picture fails to load. A lookup returns
  // one child per tag, so the ring must be longer than the number of items present at once: about
  // four rows of four, plus stars in flight.
  _nextTag = _nextTag >= kLastItemTag ? kFirstItemTag : _nextTag + 1;
  pw::RefPtr<pw::Sprite> item = TirvoRes::createSprite(picture);
  if (!item) {
    return;
  }
  item->setPosition(inFrame(x, y));
  item->setScale(scale);
  addChild(item, 0, tag);
}

// Gives the box that counts for obstacles. Without a hit box the rider's whole box is used, so
// obstacles still end the ride.
pw::Rect SceneBermain03::getCrashBox() const {
  if (_pengendara == nullptr) {
    return {};
  }
  const pw::Rect rider = _pengendara->getBoundingBox();
  const pw::Node* hitBox = _pengendara->getChildByTag(kHitBoxTag);
  if (hitBox == nullptr) {
    return rider;
  }
  // The hit box's own box, in the rider's coordinates, carried onto the layer.
  const pw::Rect inRider = hitBox->getBoundingBox();
  // Only offsets are added, which holds as long as the rider is neither scaled nor rotated. A
  // rider box starting at (400, 180) with an inner box starting at (10, 20) gives (410, 200).
  return {rider.getMinX() + inRider.getMinX(), rider.getMinY() + inRider.getMinY(), inRider.size.width,
          inRider.size.height};
}

// Stars are taken on touching the rider's whole box, while an obstacle must also touch the crash
// box, so grazing the edge of the rider's picture is not a crash.
void SceneBermain03::cekCollision() {
  if (_pengendara == nullptr) {
    return;
  }
  const pw::Rect rider = _pengendara->getBoundingBox();
  for (int tag = 0; tag <= kLastItemTag; ++tag) {
    pw::Node* item = getChildByTag(tag);
    if (item == nullptr || !item->getBoundingBox().intersectsRect(rider)) {
      continue;
    }
    // Exact float comparison works here because the scale is set from these same constants. An
    // action that scales an item on the road would make it match neither kind.
    const float kind = item->getScale();
    if (kind == kStarScale) {
      ambilBintang(item);
    } else if (kind == kObstacleScale && item->getBoundingBox().intersectsRect(getCrashBox())) {
      nubruk();
      // The ride is over, so later tags are not looked at. Stars with lower tags touched in this
      // same tick have already scored.
      return;
    }
  }
}

void SceneBermain03::ambilBintang(pw::Node* star) {
  // Must change at once: the new scale stops updateGame from moving the star with the road and
  // stops the next tick from scoring it again.
  star->setScale(kTakenStarScale);
  // The points count immediately, while the label follows 0.3 s later when the star arrives. A
  // crash during the flight therefore loses nothing.
  _score += Layout::kStarPoints;
  sBintang();
  const pw::Vec2 panel = _panelSkor != nullptr ? _panelSkor->getPosition() : Layout::kPanelSkorAt;
  star->runAction(Sequence::create(pw::MoveTo::create(Layout::kStarFlySeconds, panel),
                                   CallFunc::create([this] { updateSkor(); }), pw::RemoveSelf::create()));
}

// Ends the ride: stops everything that moves, fixes the destination, then lets the rider jump once
// before the result. It uses _pengendara without a check because cekCollision has already returned
// if the rider is null.
void SceneBermain03::nubruk() {
  for (pw::Sprite* tile : getRoadTiles()) {
    if (tile != nullptr) {
      tile->stopAllActions();
    }
  }
  // A leave taken just before the crash still goes where it was going.
  if (!_leaving) {
    // Clears the layer's own pending actions. It is skipped during a leave, whose delayed call to
    // afterClosing must still run.
    stopAllActions();
    _destination = kToResult;
  }
  for (int tag = 0; tag <= Layout::kStopTagsUpTo; ++tag) {
    if (pw::Node* child = getChildByTag(tag)) {
      child->stopAllActions();
    }
  }
  _riding = false;
  _crashed = true;
  // Stops any steering under way, so the jump stays in place even with a button held down.
  _pengendara->stopAllActions();
  unschedule(&SceneBermain03::updateGame);
  sNubruk();
  // Stars stopped on their way would leave the panel behind the ride's points.
  updateSkor();
  // Leaves 1.6 s after the crash, 0.6 for the jump and 1.0 for the pause, unless back gets there
  // first with its 0.3 s.
  _pengendara->runAction(Sequence::create(
      pw::JumpBy::create(Layout::kJumpSeconds, {0.0f, 0.0f}, Layout::kJumpHeight, 1),
      DelayTime::create(Layout::kAfterJumpSeconds), CallFunc::create([this] { afterClosing(); })));
}

// Returns true even when no button is hit, because the move and end events arrive only for a
// claimed touch.
bool SceneBermain03::onTouchBegan(pw::Touch* touch, pw::Event* /*event*/) {
  const pw::Vec2 point = convertTouchToNodeSpace(touch);
  const auto holder = kavrolin::SteeringHolder::touch(touch->getId());
  if (_kanan.contains(point)) {
    pressSide(Side::Right, holder);
  }
  if (_kiri.contains(point)) {
    pressSide(Side::Left, holder);
  }
  return true;
}

// Sliding off a held button stops the steering as lifting the finger would. The holder is compared
// first, so a second finger moving elsewhere does not let go of a button it never held.
void SceneBermain03::onTouchMoved(pw::Touch* touch, pw::Event* /*event*/) {
  const pw::Vec2 point = convertTouchToNodeSpace(touch);
  const auto holder = kavrolin::SteeringHolder::touch(touch->getId());
  if (_kanan.isHeldBy(holder) && !_kanan.contains(point)) {
    _kanan.showUp();
    if (_pengendara != nullptr) {
      _pengendara->stopActionByTag(kRightActionTag);
    }
  } else if (_kiri.isHeldBy(holder) && !_kiri.contains(point)) {
    _kiri.showUp();
    if (_pengendara != nullptr) {
      _pengendara->stopActionByTag(kLeftActionTag);
    }
  }
}

// Offers the release to both sides without looking at the position, since a finger may be lifted
// far from where it went down; the holder decides which button reacts.
void SceneBermain03::onTouchEnded(pw::Touch* touch, pw::Event* /*event*/) {
  const auto holder = kavrolin::SteeringHolder::touch(touch->getId());
  releaseSide(Side::Right, holder);
  releaseSide(Side::Left, holder);
}

// A cancelled touch gets no end event, so without this the rider would keep steering on its own.
void SceneBermain03::onTouchCancelled(pw::Touch* touch, pw::Event* event) { onTouchEnded(touch, event); }

// Steering keys stop here and do not reach the base class, which handles the remaining keys.
void SceneBermain03::onKeyPressed(pw::KeyCode key, pw::Event* event) {
  const KeySteers steers = steeringOf(key);
  if (steers == KeySteers::Nothing) {
    SceneBase::onKeyPressed(key, event);
    return;
  }
  pressSide(steers == KeySteers::Right ? Side::Right : Side::Left, kavrolin::SteeringHolder::key(key));
}

void SceneBermain03::onKeyReleased(pw::KeyCode key, pw::Event* /*event*/) {
  const KeySteers steers = steeringOf(key);
  if (steers != KeySteers::Nothing) {
    releaseSide(steers == KeySteers::Right ? Side::Right : Side::Left, kavrolin::SteeringHolder::key(key));
  }
}

// The shared path for fingers and keys. It repeats a short step followed by a limit check until
// releaseSide or the limit stops it.
void SceneBermain03::pressSide(Side side, const kavrolin::SteeringHolder& holder) {
  const bool right = side == Side::Right;
  kavrolin::SteeringButton& button = right ? _kanan : _kiri;
  // A press the button does not accept ends here. Otherwise a second action would be stacked on
  // the first and the rider would move at double speed.
  if (!button.press(holder)) {
    return;
  }
  sBelok();
  if (_pengendara == nullptr) {
    return;
  }
  const float step = right ? Layout::kSteerStep : -Layout::kSteerStep;
  pw::RefPtr<pw::RepeatForever> steer = RepeatForever::create(Sequence::create(
      MoveBy::create(Layout::kSteerStepSeconds, {step, 0.0f}), CallFunc::create([this, right] {
        if (right) {
          cekKanan();
        } else {
          cekKiri();
        }
      })));
  // Each side has its own tag, so letting go of one button leaves the other side's steering
  // running.
  steer->setTag(right ? kRightActionTag : kLeftActionTag);
  _pengendara->runAction(steer);
}

void SceneBermain03::releaseSide(Side side, const kavrolin::SteeringHolder& holder) {
  const bool right = side == Side::Right;
  kavrolin::SteeringButton& button = right ? _kanan : _kiri;
  if (button.release(holder) && _pengendara != nullptr) {
    _pengendara->stopActionByTag(right ? kRightActionTag : kLeftActionTag);
  }
}

// Called after every step to the right. A step may overshoot by less than 5 units, so the rider is
// set back onto the limit. This also ends the steering action that made the call, and a new press
// is needed to start another.
void SceneBermain03::cekKanan() {
  if (_pengendara != nullptr && _pengendara->getPositionX() >= rx + Layout::kRightLimit) {
    _pengendara->setPositionX(rx + Layout::kRightLimit);
    _pengendara->stopActionByTag(kRightActionTag);
  }
}

void SceneBermain03::cekKiri() {
  if (_pengendara != nullptr && _pengendara->getPositionX() <= rx + Layout::kLeftLimit) {
    _pengendara->setPositionX(rx + Layout::kLeftLimit);
    _pengendara->stopActionByTag(kLeftActionTag);
  }
}

// Shows the score as it stands now, so with several stars in flight the first to arrive already
// shows the points of all of them.
void SceneBermain03::updateSkor() {
  if (_labelSkor != nullptr) {
    GlobalVar::setLabelWithValue(_labelSkor, _score, Layout::kScoreDigits);
  }
}

int SceneBermain03::getStars(int score) { return kavrolin::starsForScore(score); }

// Can be reached twice, from the delayed back press and from the end of the crash jump. _closed
// lets the first through, so the next screen is opened once.
void SceneBermain03::afterClosing() {
  if (_closed) {
    return;
  }
  _closed = true;
  stopAllActions();
  // Needed when back is pressed in the middle of a ride, since the tick is then still running.
  unschedule(&SceneBermain03::updateGame);
  _riding = false;
  // Also silences the motor loop when the ride is left without a crash.
  TirvoAudio::stopAllEffects();
  TirvoAudio::stopBackgroundMusic();
  unload();
  // Keeps the back and start buttons from reacting while the next screen takes over.
  _freeze = true;
  if (_destination == kToPilihBermain) {
    leaveToPlaySelection();
  } else if (_destination == kToResult) {
    handOverToResult(kModule, _score, getStars(_score));
  }
}

void SceneBermain03::sTouch() { TirvoAudio::playEffect("sfx/touch", false); }

void SceneBermain03::sBintang() { TirvoAudio::playEffect("sfx/koin", false); }

void SceneBermain03::sNubruk() {
  // Effects off gives no id; there is then no engine sound to stop.
  if (_motorSound >= 0) {
    TirvoAudio::stop(_motorSound);
    // Forgets the id so that a loop already stopped is not stopped again.
    _motorSound = -1;
  }
  TirvoAudio::playEffect("sfx/nubruk", false);
}

void SceneBermain03::sBelok() { TirvoAudio::playEffect("sfx/motor_belok", false); }
