// The helpers of GlobalVar that work on labels and sprites.
#include <cstdio>
#include <string>

#include "engine/core/menu_item.hpp"
#include "engine/render/label.hpp"
#include "engine/render/sprite.hpp"
#include "services/global_var.hpp"

namespace {

// Zero-padding of the counter labels: the value is never cut, only padded.
const char* valueFormat(int value, int digits) {
  switch (digits) {
    case 1:
      return "%d";
    case 2:
      return value < 10 ? "0%d" : "%d";
    case 3:
      return value < 10 ? "00%d" : value < 100 ? "0%d" : "%d";
    case 4:
      return value < 10 ? "000%d" : value < 100 ? "00%d" : value < 1000 ? "0%d" : "%d";
    default:
      return nullptr;
  }
}

std::string formatInt(const char* format, int value) {
  char text[32];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

}  // namespace

void GlobalVar::setLabelWithValue(pw::Label* label, int value, int digits) {
  const char* format = valueFormat(value, digits);
  if (format == nullptr) {
    return;
  }
  label->setString(formatInt(format, value));
}

void GlobalVar::setLabelTimer(pw::Label* label, int seconds) {
  const int m = seconds / 60;
  const int s = seconds % 60;
  char text[48];
  std::snprintf(text, sizeof text, "%s%d:%s%d", m < 10 ? "0" : "", m, s < 10 ? "0" : "", s);
  label->setString(text);
}

void GlobalVar::addChildNodeToButton(pw::Label* label, pw::MenuItemSprite* button, bool keepPlace, float dx,
                                     float dy) {
  // NOTE: the engine's label does not hand out its font settings, so the
  // pressed picture gets a sprite of the label's rendered text instead of a
  // second label: the same picture at the same place, size and colour.
  pw::RefPtr<pw::Node> copy;
  if (label->getTexture() != nullptr) {
    copy = pw::Sprite::createWithTexture(label->getTexture());
  } else {
    copy = pw::Node::create();
  }
  if (!copy) {
    return;
  }
  copy->setContentSize(label->getContentSize());
  copy->setAnchorPoint(label->getAnchorPoint());
  copy->setScaleX(label->getScaleX());
  copy->setScaleY(label->getScaleY());
  copy->setColor(label->getColor());
  copy->setOpacity(label->getOpacity());
  copy->setPosition(label->getPosition());
  addChildNodeToButton(label, copy.get(), button, keepPlace, dx, dy);
}

void GlobalVar::addChildNodeToButton(pw::Sprite* sprite, pw::MenuItemSprite* button, bool keepPlace, float dx,
                                     float dy) {
  // A sprite of a plain picture file has no frame; it is copied from its texture.
  pw::RefPtr<pw::Sprite> copy =
      sprite->getSpriteFrame() != nullptr
          ? pw::Sprite::createWithSpriteFrame(sprite->getSpriteFrame())
          : pw::Sprite::createWithTexture(sprite->getTexture(), sprite->getTextureRect());
  if (!copy) {
    return;
  }
  copy->setScaleX(sprite->getScaleX());
  copy->setScaleY(sprite->getScaleY());
  copy->setPosition(sprite->getPosition());
  copy->setColor(sprite->getColor());
  addChildNodeToButton(sprite, copy.get(), button, keepPlace, dx, dy);
}
