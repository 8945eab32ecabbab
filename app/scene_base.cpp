#include "app/scene_base.hpp"

#include "app/bench_report.hpp"

#include "app/screen_registry.hpp"

#include "engine/core/actions.hpp"
#include "engine/core/director.hpp"
#include "engine/core/event_dispatcher.hpp"
#include "engine/core/event_listener.hpp"
#include "engine/render/sprite.hpp"
#include "platform/tirvo_analytics.hpp"
#include "services/global_var.hpp"
#include "services/tirvo_res.hpp"

bool SceneBase::onTouchBegan(pw::Touch* /*touch*/, pw::Event* /*event*/) { return true; }

void SceneBase::onTouchMoved(pw::Touch* /*touch*/, pw::Event* /*event*/) {}

void SceneBase::onTouchEnded(pw::Touch* /*touch*/, pw::Event* /*event*/) {}

void SceneBase::onKeyPressed(pw::KeyCode key, pw::Event* /*event*/) {
  if (key != pw::KeyCode::Back || !_backHandler) {
    return;
  }
  // Hold the screen: the handler may replace it.
  pw::RefPtr<pw::Node> hold(this);
  _backHandler(_backSender);
}

void SceneBase::onKeyReleased(pw::KeyCode /*key*/, pw::Event* /*event*/) {}

bool SceneBase::beginBuild(const std::string& screenName) {
  if (!pw::Layer::init()) {
    return false;
  }
  TirvoAnalytics::logScreen(screenName);
  kavrolin::noteBenchScreen(screenName);
  rx = GlobalVar::relativeSize.x;
  return true;
}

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
  keys->onKeyPressed = [this](pw::KeyCode k, pw::Event* e) { onKeyPressed(k, e); };
  keys->onKeyReleased = [this](pw::KeyCode k, pw::Event* e) { onKeyReleased(k, e); };
  dispatcher->addEventListenerWithSceneGraphPriority(keys, this);
  _freeze = false;
  _destination = 0;
}

pw::RefPtr<pw::MenuItemSprite> SceneBase::makeButtonWith(const std::string& normal,
                                                         const std::string& pressed,
                                                         pw::MenuCallback handler) {
  pw::RefPtr<pw::Sprite> normalPicture = TirvoRes::createSprite(normal);
  if (!normalPicture) {
    return nullptr;
  }
  return pw::MenuItemSprite::create(normalPicture, TirvoRes::createSprite(pressed), std::move(handler));
}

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
