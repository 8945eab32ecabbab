/*
 * Puts a voice's text in a band at the bottom of the running scene and takes it away when its time
 * is up. show holds no state of its own: it finds an earlier band by its name in the scene, and
 * each new band carries the timer that removes it. toggle flips the shared captions setting and
 * reuses show for the confirmation.
 */
#include "app/caption_strip.hpp"

#include <algorithm>

#include "engine/core/actions.hpp"
#include "engine/core/director.hpp"
#include "engine/core/scene.hpp"
#include "engine/render/label.hpp"
#include "engine/render/layer_color.hpp"
#include "services/voice_captions.hpp"

namespace kavrolin {
namespace {

constexpr const char* kFont = "fonts/Dimbo.ttf";
constexpr float kFontSize = 34.0f;
constexpr float kBandHeight = 70.0f;
constexpr float kMargin = 24.0f;

}  // namespace

void CaptionStrip::show(const std::string& text, float seconds) {
  pw::Director* director = pw::Director::getInstance();
  pw::Scene* scene = director->getRunningScene();
  if (scene == nullptr || text.empty()) {
    return;
  }
  // Removing the old band first keeps at most one caption under this name, which getChildByName
  // relies on.
  if (pw::Node* old = scene->getChildByName(kName)) {
    old->removeFromParent();
  }
  const pw::Vec2 origin = director->getVisibleOrigin();
  const pw::Size visible = director->getVisibleSize();
  pw::RefPtr<pw::Label> label = pw::Label::createWithTTF(text, kFont, kFontSize);
  if (!label) {
    return;  // the label said why
  }
  label->setTextColor(pw::Color4B{0xFF, 0xFF, 0xFF, 255});
  label->enableOutline(pw::Color4B{0x3B, 0x2A, 0x20, 255}, 3);
  // The band fits the text plus a margin on both sides, but stays within the screen's margins. On
  // a view 1366 wide, a label of 400 gives 448, and the cap is 1318.
  const float width = std::min(visible.width - 2 * kMargin, label->getContentSize().width + 2 * kMargin);
  pw::RefPtr<pw::LayerColor> band =
      pw::LayerColor::create(pw::Color4B{0x1D, 0x35, 0x57, 190}, width, kBandHeight);
  if (!band) {
    return;
  }
  band->setName(kName);
  // The visible origin is added because the visible area need not start at (0, 0).
  band->setPosition(origin.x + (visible.width - width) / 2.0f, origin.y + kMargin);
  label->setAnchorPoint({0.5f, 0.5f});
  label->setPosition(width / 2.0f, kBandHeight / 2.0f);
  band->addChild(label);
  scene->addChild(band, kZ);
  // Even a zero or negative duration leaves the caption up for half a second.
  band->runAction(
      pw::Sequence::create(pw::DelayTime::create(std::max(0.5f, seconds)), pw::RemoveSelf::create()));
}

void CaptionStrip::toggle() {
  // show does not look at this setting itself, so the check for voice captions has to lie with its
  // callers.
  const bool on = !areCaptionsOn();
  setCaptionsOn(on);
  if (on) {
    show("Teks suara: nyala", 1.5f);
  } else if (pw::Scene* scene = pw::Director::getInstance()->getRunningScene()) {
    if (pw::Node* old = scene->getChildByName(kName)) {
      old->removeFromParent();
    }
  }
}

}  // namespace kavrolin
