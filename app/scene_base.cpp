/*
 * Gives the game's screens their common frame: building, buttons and pictures, the way back, and
 * play by touch or by keys. A screen calls beginBuild, adds its content, then calls finishBuild,
 * which connects the input listeners and the focus ring. Key presses go first to a carry in
 * progress or to the ring, and what those leave goes to onKeyPressed. Pressing and carrying by key
 * are played as made-up touches through the screen's own touch handlers, so both ways of playing
 * run the same game code.
 */
#include "app/scene_base.hpp"

#include <algorithm>

#include "app/bench_report.hpp"
#include "app/caption_strip.hpp"
#include "app/input_intent.hpp"
#include "app/screen_registry.hpp"
#include "engine/core/actions.hpp"
#include "engine/core/director.hpp"
#include "engine/core/event_dispatcher.hpp"
#include "engine/core/event_listener.hpp"
#include "engine/render/sprite.hpp"
#include "platform/tirvo_ads.hpp"
#include "platform/tirvo_analytics.hpp"
#include "platform/tirvo_internal_ads.hpp"
#include "services/global_var.hpp"
#include "services/tirvo_res.hpp"

// Claims the touch by default. The answer matters to key play too: pressWithTouch and
// beginKeyCarry go no further when it is false.
bool SceneBase::onTouchBegan(pw::Touch* /*touch*/, pw::Event* /*event*/) { return true; }

void SceneBase::onTouchMoved(pw::Touch* /*touch*/, pw::Event* /*event*/) {}

void SceneBase::onTouchEnded(pw::Touch* /*touch*/, pw::Event* /*event*/) {}

// Acts on Back alone, and only once setBackHandler has supplied a handler.
void SceneBase::onKeyPressed(pw::KeyCode key, pw::Event* /*event*/) {
  if (key != pw::KeyCode::Back || !_backHandler) {
    return;
  }
  // Hold the screen: the handler may replace it.
  pw::RefPtr<pw::Node> hold(this);
  _backHandler(_backSender);
}

void SceneBase::onKeyReleased(pw::KeyCode /*key*/, pw::Event* /*event*/) {}

void SceneBase::onEnter() {
  pw::Layer::onEnter();
  _keyFocus.showIfKeysInUse();
}

// The ring stands in the director's overlay and not under this node, so leaving the scene does not
// take it away; it has to be detached here.
void SceneBase::onExit() {
  _keyFocus.detach();
  pw::Layer::onExit();
}

// On false the layer was not set up and nothing has been logged, so the screen should give up its
// own build as well.
bool SceneBase::beginBuild(const std::string& screenName) {
  if (!pw::Layer::init()) {
    return false;
  }
  TirvoAnalytics::logScreen(screenName);
  kavrolin::noteBenchScreen(screenName);
  rx = GlobalVar::relativeSize.x;
  return true;
}

// The listeners call back through a bare this and do not keep the scene alive; they are registered
// against this node.
void SceneBase::finishBuild() {
  pw::EventDispatcher* dispatcher = pw::Director::getInstance()->getEventDispatcher();
  auto touches = pw::EventListenerTouchOneByOne::create();
  touches->setSwallowTouches(true);
  touches->onTouchBegan = [this](pw::Touch* t, pw::Event* e) { return onTouchBegan(t, e); };
  touches->onTouchMoved = [this](pw::Touch* t, pw::Event* e) { onTouchMoved(t, e); };
  touches->onTouchEnded = [this](pw::Touch* t, pw::Event* e) { onTouchEnded(t, e); };
  touches->onTouchCancelled = [this](pw::Touch* t, pw::Event* e) { onTouchCancelled(t, e); };
  dispatcher->addEventListenerWithSceneGraphPriority(touches, this);
  auto keys = pw::EventListenerKeyboard::create();
  // The ring and a carry in progress see keys first, so every screen plays with keys whatever it overrides.
  keys->onKeyPressed = [this](pw::KeyCode k, pw::Event* e) {
    if (!handleFocusKey(k)) {
      onKeyPressed(k, e);
    }
  };
  keys->onKeyReleased = [this](pw::KeyCode k, pw::Event* e) { onKeyReleased(k, e); };
  dispatcher->addEventListenerWithSceneGraphPriority(keys, this);
  attachKeyFocus();
  _freeze = false;
  _destination = 0;
}

// The ring asks for the targets again through these callbacks instead of keeping a fixed list, so
// buttons that come, go or get disabled need no notice.
void SceneBase::attachKeyFocus() {
  _keyFocus.attach(
      this, [this](std::vector<kavrolin::FocusTarget>& out) { fillFocusTargets(out); },
      [this] { return isOpeningOver(); });
}

// Returns null when the normal picture cannot be made. A missing pressed picture does not stop the
// button; it is passed on as null.
pw::RefPtr<pw::MenuItemSprite> SceneBase::makeButtonWith(const std::string& normal,
                                                         const std::string& pressed,
                                                         pw::MenuCallback handler) {
  pw::RefPtr<pw::Sprite> normalPicture = TirvoRes::createSprite(normal);
  if (!normalPicture) {
    return nullptr;
  }
  return pw::MenuItemSprite::create(normalPicture, TirvoRes::createSprite(pressed), std::move(handler));
}

// Null buttons are skipped, so results of makeButtonWith can be passed in unchecked. _menu points
// to the latest menu: a second call adds another one to the scene and leaves the first in place.
pw::Menu* SceneBase::addButtonMenu(const std::vector<pw::RefPtr<pw::MenuItem>>& buttons, int z) {
  pw::RefPtr<pw::Menu> menu = pw::Menu::create();
  for (const auto& button : buttons) {
    if (button) {
      menu->addChild(button);
    }
  }
  menu->setPosition(0.0f, 0.0f);
  addChild(menu, z);
  _menu = menu;
  return _menu;
}

// The pointer returned does not own the sprite, which lives on as a child of this scene. It is
// null when the picture cannot be made, so check it before use.
pw::Sprite* SceneBase::addPicture(const char* name, const pw::Vec2& at, const pw::Vec2& anchor, int z) {
  pw::RefPtr<pw::Sprite> sprite = TirvoRes::createSprite(name);
  if (!sprite) {
    return nullptr;
  }
  sprite->setAnchorPoint(anchor);
  sprite->setPosition(at);
  addChild(sprite, z);
  return sprite.get();
}

// sender has two uses: it is handed to the handler, and fillFocusTargets compares it with each
// target's node to mark the way back for the ring.
void SceneBase::setBackHandler(pw::Node* sender, pw::MenuCallback handler) {
  _backSender = sender;
  _backHandler = std::move(handler);
}

void SceneBase::runAfter(float seconds, std::function<void()> fn) {
  runAction(pw::Sequence::create(pw::DelayTime::create(seconds), pw::CallFunc::create(std::move(fn))));
}

void SceneBase::replaceWith(pw::RefPtr<pw::Scene> next) {
  if (!next) {
    pw::logError("SceneBase: no scene to replace the running one with");
    return;
  }
  pw::Director::getInstance()->replaceScene(std::move(next));
}

void SceneBase::replaceWith(kavrolin::ScreenId id) {
  // makeScreen has said why when there is no scene; one line is enough.
  if (pw::RefPtr<pw::Scene> next = kavrolin::makeScreen(id)) {
    pw::Director::getInstance()->replaceScene(std::move(next));
  }
}

namespace {

// Walks the tree depth first. A hidden node cuts off everything beneath it and a disabled menu
// gives nothing, so a button inside a hidden panel is not offered even if it is itself visible.
void collectMenuItems(pw::Node* node, std::vector<kavrolin::FocusTarget>& out) {
  if (!node->isVisible()) {
    return;
  }
  if (auto* menu = dynamic_cast<pw::Menu*>(node)) {
    if (!menu->isEnabled()) {
      return;
    }
    for (pw::Node* child : menu->getChildren()) {
      auto* item = dynamic_cast<pw::MenuItem*>(child);
      if (item == nullptr || !item->isEnabled() || !item->isVisible()) {
        continue;
      }
      out.push_back({item, [item] {
                       // Hold the item: its handler may replace the screen.
                       pw::RefPtr<pw::MenuItem> hold(item);
                       // The item is back in its unselected state before activate hands control to
                       // its handler, which may replace the screen.
                       item->selected();
                       item->unselected();
                       item->activate();
                     }});
    }
    return;
  }
  for (pw::Node* child : node->getChildren()) {
    collectMenuItems(child, out);
  }
}

}  // namespace

pw::Node* SceneBase::getCoveringPanel() const { return shownChild(TirvoInternalAds::kLayerExit); }

// A hidden child counts as absent, so a panel that is kept but not shown does not block the
// targets of the screen.
pw::Node* SceneBase::shownChild(const char* name) const {
  pw::Node* child = getChildByName(name);
  return child != nullptr && child->isVisible() ? child : nullptr;
}

std::vector<kavrolin::FocusTarget> SceneBase::getFocusTargets() {
  std::vector<kavrolin::FocusTarget> targets;
  fillFocusTargets(targets);
  return targets;
}

void SceneBase::fillFocusTargets(std::vector<kavrolin::FocusTarget>& out) {
  // clear keeps the vector's capacity, so filling the same list every frame need not allocate
  // again.
  out.clear();
  if (pw::Node* panel = getCoveringPanel()) {
    // Nothing under the panel can be reached while it is up.
    collectMenuItems(panel, out);
  } else {
    collectFocusTargets(out);
  }
  for (kavrolin::FocusTarget& target : out) {
    // A flag already set by collectFocusTargets is kept. The null test stops a target without a
    // node from matching a _backSender that is not set.
    target.isBack = target.isBack || (target.node != nullptr && target.node == _backSender);
  }
}

void SceneBase::collectFocusTargets(std::vector<kavrolin::FocusTarget>& out) {
  for (pw::Node* child : getChildren()) {
    collectMenuItems(child, out);
  }
}

// Plays a whole tap at the node's centre. The end is sent only if the beginning was claimed, and
// the event is null, so touch handlers must not rely on it.
void SceneBase::pressWithTouch(const pw::Node* node) {
  if (node == nullptr) {
    return;
  }
  pw::RefPtr<pw::Node> hold(this);
  pw::Touch touch(kKeyTouchId, kavrolin::KeyFocus::centreOf(node));
  if (onTouchBegan(&touch, nullptr)) {
    onTouchEnded(&touch, nullptr);
  }
}

// Starts a touch that stays down until Enter or Back. A second carry is refused while one is under
// way, and if the screen does not claim the touch the carry is dropped at once. A _carrySpot of -1
// means no drop target has been chosen yet.
void SceneBase::beginKeyCarry(const pw::Node* node) {
  if (node == nullptr || _carry) {
    return;
  }
  _carry.emplace(kKeyTouchId, kavrolin::KeyFocus::centreOf(node));
  _carrySpot = -1;
  if (!onTouchBegan(&*_carry, nullptr)) {
    _carry.reset();
  }
}

// True means the key is used up and onKeyPressed does not see it. The order counts: C switches the
// captions even during a carry, and a carry takes its keys before the ring can move.
bool SceneBase::handleFocusKey(pw::KeyCode key) {
  if (key == pw::KeyCode::C) {
    kavrolin::CaptionStrip::toggle();
    return true;
  }
  if (_carry) {
    return handleCarryKey(key);
  }
  switch (kavrolin::intentOf(key, _screenTakesArrows)) {
    case kavrolin::Intent::Confirm:
    case kavrolin::Intent::Move:
      return _keyFocus.handleKey(key);
    case kavrolin::Intent::Back:
    case kavrolin::Intent::Steer:
    case kavrolin::Intent::None:
      return false;  // the screen's own: its back handler, its steering
  }
  return false;
}

bool SceneBase::handleCarryKey(pw::KeyCode key) {
  pw::RefPtr<pw::Node> hold(this);
  if (key == pw::KeyCode::Enter || key == pw::KeyCode::Back) {
    // The touch is copied and _carry cleared before the handler runs, so a handler may start a new
    // carry. Back cancels the carry and goes no further, so it does not also leave the screen.
    pw::Touch touch = *_carry;
    _carry.reset();
    if (key == pw::KeyCode::Enter) {
      onTouchEnded(&touch, nullptr);
    } else {
      onTouchCancelled(&touch, nullptr);
    }
    return true;
  }
  if (key != pw::KeyCode::Left && key != pw::KeyCode::Right) {
    return key == pw::KeyCode::Up || key == pw::KeyCode::Down;  // nothing to do while carrying
  }
  std::vector<pw::Node*> spots;
  collectDropTargets(spots);
  if (spots.empty()) {
    return true;
  }
  // Sorted by world x so that Left and Right follow what the player sees; targets with equal x
  // keep the order in which they were collected.
  std::stable_sort(spots.begin(), spots.end(), [](const pw::Node* a, const pw::Node* b) {
    return kavrolin::KeyFocus::centreOf(a).x < kavrolin::KeyFocus::centreOf(b).x;
  });
  const int last = static_cast<int>(spots.size()) - 1;
  // With three targets the first Left picks 0 and the first Right picks 2. After that each press
  // moves one place and stops at the end: Right from 0 gives 1, and Right from 2 stays at 2.
  if (key == pw::KeyCode::Left) {
    _carrySpot = _carrySpot < 0 ? 0 : std::max(0, _carrySpot - 1);
  } else {
    _carrySpot = _carrySpot < 0 ? last : std::min(last, _carrySpot + 1);
  }
  // The carried touch itself is moved, so a later Enter drops the piece at this target. If no
  // arrow was pressed, it ends where it began.
  _carry->moveTo(kavrolin::KeyFocus::centreOf(spots[static_cast<size_t>(_carrySpot)]));
  onTouchMoved(&*_carry, nullptr);
  return true;
}

void SceneBase::leaveToPlaySelection() {
  TirvoAds::showInterstitial(true);
  replaceWith(kavrolin::ScreenId::PilihBermain);
}

// The result travels through GlobalVar, so the values must be stored before replaceWith, which
// calls makeScreen for the next screen straight away.
void SceneBase::handOverToResult(int module, int score, int stars) {
  GlobalVar::resultsGame = module;
  GlobalVar::resultsScore = score;
  GlobalVar::resultsStar = stars;
  replaceWith(kavrolin::ScreenId::Result);
}
