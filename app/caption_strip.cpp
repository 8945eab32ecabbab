/*
 * Shows one caption at a time as a text label on a coloured band in the director's overlay. show
 * takes down the old band, measures the text, wraps or shrinks it to the visible width, sizes the
 * band around the result and lets an action remove it when its time is up. No pointer to the band
 * is kept: current finds it by name, so a band that has removed itself leaves nothing stale
 * behind.
 */
#include "app/caption_strip.hpp"

#include <algorithm>

#include "engine/core/actions.hpp"
#include "engine/core/director.hpp"
#include "engine/render/label.hpp"
#include "engine/render/layer_color.hpp"
#include "services/voice_captions.hpp"

namespace kavrolin {
namespace {

constexpr const char* kFont = "fonts/Dimbo.ttf";
constexpr float kFontSize = 34.0f;
// One line of text; a long caption on a narrow screen takes two.
constexpr float kOneLineBandHeight = 70.0f;
constexpr float kLinePadding = 10.0f;

void removeCurrent() {
  if (pw::Node* old = CaptionStrip::current()) {
    old->removeFromParent();
  }
}

}  // namespace

pw::Node* CaptionStrip::current() {
  pw::Node* overlay = pw::Director::getInstance()->getOverlay();
  return overlay != nullptr ? overlay->getChildByName(kName) : nullptr;
}

void CaptionStrip::show(const std::string& text, float seconds) {
  pw::Director* director = pw::Director::getInstance();
  pw::Node* overlay = director->getOverlay();
  // Empty text leaves a caption already showing in place.
  if (overlay == nullptr || text.empty()) {
    return;
  }
  removeCurrent();
  const pw::Vec2 origin = director->getVisibleOrigin();
  const pw::Size visible = director->getVisibleSize();
  const float widestBand = std::max(0.0f, visible.width - 2 * kMargin);
  // With 1366 units visible the band may take 1318 and the text 1270; the lower limits keep both
  // from going negative on a tiny screen.
  const float widestText = std::max(1.0f, widestBand - 2 * kPadding);
  pw::RefPtr<pw::Label> label = pw::Label::createWithTTF(text, kFont, kFontSize);
  if (!label) {
    return;  // the label said why
  }
  label->setTextColor(pw::Color4B{0xFF, 0xFF, 0xFF, 255});
  label->enableOutline(pw::Color4B{0x3B, 0x2A, 0x20, 255}, 3);
  if (label->getContentSize().width > widestText) {
    // Too long for one line on this screen: broken between words, centred.
    label->setDimensions(widestText, 0.0f);
    label->setHorizontalAlignment(pw::TextHAlignment::Center);
  }
  // Measured again, since wrapping changes the size. A word 1500 wide against 1270 gives a scale
  // of about 0.85.
  const pw::Size textSize = label->getContentSize();
  // A single word longer than the band still fits: the text shrinks.
  const float scale = textSize.width > widestText ? widestText / textSize.width : 1.0f;
  label->setScale(scale);
  const float width = std::min(widestBand, textSize.width * scale + 2 * kPadding);
  // Text 40 high needs 60 with its padding and gets the 70 minimum; text 80 high gets 100.
  const float height = std::max(kOneLineBandHeight, textSize.height * scale + 2 * kLinePadding);
  pw::RefPtr<pw::LayerColor> band = pw::LayerColor::create(pw::Color4B{0x1D, 0x35, 0x57, 190}, width, height);
  if (!band) {
    return;
  }
  band->setName(kName);
  band->setPosition(origin.x + (visible.width - width) / 2.0f, origin.y + kMargin);
  label->setAnchorPoint({0.5f, 0.5f});
  label->setPosition(width / 2.0f, height / 2.0f);
  band->addChild(label);
  overlay->addChild(band, kZ);
  band->runAction(
      pw::Sequence::create(pw::DelayTime::create(std::max(0.5f, seconds)), pw::RemoveSelf::create()));
}

void CaptionStrip::toggle() {
  const bool on = !areCaptionsOn();
  setCaptionsOn(on);
  if (on) {
    show("Teks suara: nyala", 1.5f);
  } else {
    removeCurrent();
  }
}

}  // namespace kavrolin
