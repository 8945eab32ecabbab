/*
 * Builds the sample's single layer and keeps it moving. scene() makes the layer and runs init(),
 * whose helpers each add one part of the picture; endless actions then do the animation. Sprites
 * are made by frame name, so the atlas must be loaded beforehand; where a frame is missing the
 * helpers skip what needs it and init() still succeeds. After setup, update() copies the bar's
 * percentage into _barLabel, and the button's callback writes _taps into _tapsLabel.
 */
#include "sample_scene.hpp"

#include <string>

#include "engine/core/actions.hpp"
#include "engine/core/director.hpp"
#include "engine/core/event_dispatcher.hpp"
#include "engine/core/event_listener.hpp"
#include "engine/core/menu.hpp"
#include "engine/core/menu_item.hpp"
#include "engine/render/clipping_rectangle_node.hpp"
#include "engine/render/label.hpp"
#include "engine/render/layer_color.hpp"
#include "engine/render/particle_system.hpp"
#include "engine/render/progress_timer.hpp"
#include "engine/render/sprite.hpp"
#include "engine/services/file_utils.hpp"

namespace sample {
namespace {

using pw::Color3B;
using pw::Color4B;
using pw::RefPtr;
using pw::Vec2;

// Falls back to a system font when the bundled one is missing. The fallback is not looked up
// first, so the callers test each label before using it.
std::string sampleFont() {
  const std::string ours = pw::FileUtils::fullPathForFilename("fonts/Dimbo.ttf");
  return pw::FileUtils::isFileExist(ours) ? ours : "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
}

// A sprite placed and added, for the layout table below.
struct SpriteSpot {
  const char* frame;
  float x, y;
  float rotation;
  float scale;
  bool flipped;
  uint8_t opacity;
};

constexpr SpriteSpot kStillSprites[] = {
    {"Car.png", 200, 250, 0, 1, false, 255},      {"Car.png", 470, 250, 0, 0.8f, true, 255},
    {"Car.png", 660, 300, 90, 0.6f, false, 255},  {"Ball.png", 820, 220, 0, 1, false, 128},
    {"Star.png", 940, 230, 20, 1.2f, false, 255},
};

}  // namespace

RefPtr<pw::Scene> SampleLayer::scene() {
  RefPtr<pw::Scene> scene = pw::Scene::create();
  RefPtr<SampleLayer> layer = pw::makeRef<SampleLayer>();
  // A layer whose init() failed is dropped here and the caller gets null, so a half-built scene is
  // not run.
  if (!scene || !layer || !layer->init()) {
    return nullptr;
  }
  scene->addChild(layer);
  return scene;
}

bool SampleLayer::init() {
  if (!Layer::init()) {
    return false;
  }
  addBackground();
  addSprites();
  addClipping();
  addBar();
  addParticles();
  addButton();

  RefPtr<pw::EventListenerKeyboard> keys = pw::EventListenerKeyboard::create();
  keys->onKeyPressed = [](pw::KeyCode key, pw::Event*) {
    if (key == pw::KeyCode::Back) {
      pw::Director::getInstance()->end();
    }
  };
  pw::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, this);
  scheduleUpdate();
  return true;
}

void SampleLayer::addBackground() {
  const pw::Size size = getContentSize();
  // Negative z puts the sky, and then the ground, behind what is added at the default 0.
  addChild(pw::LayerGradient::create(Color4B{110, 180, 250, 255}, Color4B{250, 240, 205, 255}), -2);
  RefPtr<pw::LayerColor> ground = pw::LayerColor::create(Color4B{95, 170, 90, 255}, size.width, 190);
  addChild(ground, -1);
  RefPtr<pw::Label> title = pw::Label::createWithTTF("pw engine sample", sampleFont(), 52);
  if (title) {
    title->setTextColor(Color4B{255, 255, 255, 255});
    title->enableOutline(Color4B{30, 50, 120, 255}, 4);
    title->setPosition(size.width / 2, size.height - 60);
    addChild(title);
  }
}

void SampleLayer::addSprites() {
  for (const SpriteSpot& spot : kStillSprites) {
    RefPtr<pw::Sprite> sprite = pw::Sprite::createWithSpriteFrameName(spot.frame);
    if (!sprite) {
      continue;
    }
    sprite->setPosition(spot.x, spot.y);
    sprite->setRotation(spot.rotation);
    sprite->setScale(spot.scale);
    sprite->setFlippedX(spot.flipped);
    sprite->setOpacity(spot.opacity);
    addChild(sprite);
  }
  // Moving ones: a car driving to and fro, a jumping ball, a spinning tinted star, a blinking star.
  if (RefPtr<pw::Sprite> car = pw::Sprite::createWithSpriteFrameName("Car.png")) {
    car->setPosition(120, 110);
    car->setScale(0.7f);
    // The two moves cancel out, so each 6-second round starts again at x = 120, with the turn at
    // 820. The flips come between the moves, so the mirrored picture is used only on the way back.
    // The cast holds because the action is run on this sprite.
    car->runAction(pw::RepeatForever::create(pw::Sequence::create(
        pw::EaseSineInOut::create(pw::MoveBy::create(3.0f, Vec2{700, 0})),
        pw::CallFuncN::create([](pw::Node* n) { static_cast<pw::Sprite*>(n)->setFlippedX(true); }),
        pw::EaseSineInOut::create(pw::MoveBy::create(3.0f, Vec2{-700, 0})),
        pw::CallFuncN::create([](pw::Node* n) { static_cast<pw::Sprite*>(n)->setFlippedX(false); }))));
    addChild(car, 2);
  }
  if (RefPtr<pw::Sprite> ball = pw::Sprite::createWithSpriteFrameName("Ball.png")) {
    ball->setPosition(1040, 230);
    ball->runAction(pw::RepeatForever::create(pw::JumpBy::create(1.0f, Vec2{0, 0}, 120, 1)));
    addChild(ball);
  }
  if (RefPtr<pw::Sprite> star = pw::Sprite::createWithSpriteFrameName("Star.png")) {
    star->setPosition(1160, 260);
    star->runAction(pw::RepeatForever::create(pw::RotateBy::create(2.0f, 360)));
    // Runs beside the spin as a second action. Its last tint is white, which brings the picture's
    // own colours back before the next round.
    star->runAction(pw::RepeatForever::create(pw::Sequence::create(
        pw::TintTo::create(1.0f, Color3B{255, 90, 90}), pw::TintTo::create(1.0f, Color3B{255, 255, 255}))));
    addChild(star);
  }
  if (RefPtr<pw::Sprite> star = pw::Sprite::createWithSpriteFrameName("Star.png")) {
    star->setPosition(1260, 230);
    star->runAction(
        pw::RepeatForever::create(pw::Sequence::create(pw::FadeOut::create(0.8f), pw::FadeIn::create(0.8f))));
    addChild(star);
  }
}

void SampleLayer::addClipping() {
  // A window onto a strip of tiles sliding past, like the splash's logo regions.
  const pw::Rect region{0, 0, 420, 200};
  RefPtr<pw::LayerColor> frame = pw::LayerColor::create(Color4B{40, 40, 60, 255}, 436, 216);
  frame->setPosition(882, 422);
  addChild(frame);
  RefPtr<pw::ClippingRectangleNode> clip = pw::ClippingRectangleNode::create(region);
  clip->setPosition(890, 430);
  addChild(clip);
  RefPtr<pw::Node> strip = pw::Node::create();
  for (int i = 0; i < 5; ++i) {
    if (RefPtr<pw::Sprite> tile = pw::Sprite::createWithSpriteFrameName("Tile.png")) {
      tile->setAnchorPoint(Vec2::ZERO);
      tile->setPosition(static_cast<float>(i) * 210.0f - 420.0f, 0);
      strip->addChild(tile);
    }
  }
  // The strip moves 420, exactly two tile steps of 210, before jumping back to 0. At the end the
  // first two tiles stand at 0 and 210, where the third and fourth began, so the jump does not
  // show. Changing the spacing means changing this distance too.
  strip->runAction(pw::RepeatForever::create(
      pw::Sequence::create(pw::MoveBy::create(4.0f, Vec2{420, 0}), pw::Place::create(Vec2{0, 0}))));
  clip->addChild(strip);
}

void SampleLayer::addBar() {
  RefPtr<pw::Sprite> panel = pw::Sprite::createWithSpriteFrameName("BarPanel.png");
  RefPtr<pw::Sprite> barPicture = pw::Sprite::createWithSpriteFrameName("Bar.png");
  if (!panel || !barPicture) {
    return;
  }
  panel->setPosition(300, 560);
  addChild(panel);
  RefPtr<pw::ProgressTimer> bar = pw::ProgressTimer::create(barPicture);
  bar->setType(pw::ProgressTimer::Type::Bar);
  // Midpoint x 0 with a change rate along x alone makes the bar grow from its left end while its
  // height stays full.
  bar->setMidpoint(Vec2{0, 0});
  bar->setBarChangeRate(Vec2{1, 0});
  bar->setPosition(300, 560);
  // Fills in 3 seconds, then rests half a second at 100 so the full bar can be seen before the
  // next round sets it to 0.
  bar->runAction(pw::RepeatForever::create(
      pw::Sequence::create(pw::ProgressFromTo::create(3.0f, 0, 100), pw::DelayTime::create(0.5f))));
  addChild(bar);
  _bar = bar.get();
  RefPtr<pw::Label> label =
      pw::Label::createWithTTF("0 %", sampleFont(), 24, pw::Size{200, 0}, pw::TextHAlignment::Center);
  if (label) {
    label->setTextColor(Color4B{60, 60, 80, 255});
    label->setPosition(300, 610);
    addChild(label);
    _barLabel = label.get();
  }
}

void SampleLayer::addParticles() {
  if (RefPtr<pw::ParticleFlower> flower = pw::ParticleFlower::create()) {
    // Particles drawn with one atlas frame, as the result screen's sparkles are.
    if (RefPtr<pw::Sprite> star = pw::Sprite::createWithSpriteFrameName("Star.png")) {
      // The frame is only a part of the atlas texture, so its rectangle goes along, and so does
      // the turned flag, since an atlas may store a frame on its side. Without the star the flower
      // keeps the look create() gave it.
      flower->setTextureWithRect(star->getTexture(), star->getTextureRect(), star->isTextureRectRotated());
    }
    flower->setPosition(640, 500);
    flower->setStartSize(26);
    addChild(flower, 3);
  }
  if (RefPtr<pw::ParticleFire> fire = pw::ParticleFire::create()) {
    fire->setPosition(380, 60);
    fire->setScale(0.7f);
    addChild(fire, 1);
  }
  if (RefPtr<pw::ParticleSmoke> smoke = pw::ParticleSmoke::create()) {
    smoke->setPosition(1180, 60);
    addChild(smoke, 1);
  }
}

void SampleLayer::addButton() {
  RefPtr<pw::Sprite> normal = pw::Sprite::createWithSpriteFrameName("ButtonPlay1.png");
  RefPtr<pw::Sprite> pressed = pw::Sprite::createWithSpriteFrameName("ButtonPlay2.png");
  if (!normal || !pressed) {
    return;
  }
  RefPtr<pw::MenuItemSprite> button = pw::MenuItemSprite::create(normal, pressed, [this](pw::Ref*) {
    ++_taps;
    if (_tapsLabel) {
      _tapsLabel->setString("Taps: " + std::to_string(_taps));
    }
  });
  button->setPosition(160, 420);
  RefPtr<pw::Menu> menu = pw::Menu::create({button});
  menu->setPosition(0, 0);
  addChild(menu, 5);
  RefPtr<pw::Label> taps = pw::Label::createWithTTF("Taps: 0", sampleFont(), 30);
  if (taps) {
    // Anchored at its left edge, so the text grows to the right, away from the button, as the
    // number gets longer.
    taps->setAnchorPoint(Vec2{0, 0.5f});
    taps->setTextColor(Color4B{40, 40, 40, 255});
    taps->setPosition(270, 420);
    addChild(taps);
    _tapsLabel = taps.get();
  }
}

void SampleLayer::update(float) {
  if (!_bar || !_barLabel) {
    return;
  }
  // Cut to a whole number, so 41.9 shows as "41 %". The text is set only when that number changes,
  // which spares a new string on the frames in between, and the comparison also catches the fall
  // from 100 to 0.
  const int percent = static_cast<int>(_bar->getPercentage());
  if (percent == _shownPercent) {
    return;
  }
  _shownPercent = percent;
  _barLabel->setString(std::to_string(percent) + " %");
}

}  // namespace sample
