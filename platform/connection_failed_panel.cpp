/*
 * Builds a message box out of engine nodes and hangs it on the caller's screen: a tinted box with
 * a heading, a text and an OK button. Each call logs the message, takes away a panel found under
 * the shared name, then assembles the new one and adds it last. From then on the screen's tree
 * holds the panel, and pressing OK hides and removes it.
 */
#include "platform/connection_failed_panel.hpp"

#include "engine/base/log.hpp"
#include "engine/core/actions.hpp"
#include "engine/core/director.hpp"
#include "engine/core/menu.hpp"
#include "engine/core/menu_item.hpp"
#include "engine/render/label.hpp"
#include "engine/render/layer_color.hpp"

namespace kavrolin {
namespace {

constexpr const char* kFont = "fonts/Dimbo.ttf";
constexpr float kWidth = 560.0f;
constexpr float kHeight = 220.0f;
// Below the middle, so that the loader in the middle is seen turning above it.
constexpr float kCentreY = 0.25f;
// Over the page, the header, the buttons and the loader.
constexpr int kZ = 50;
// Alpha 235 of 255 lets a little of the page show through the box.
const pw::Color4B kBox{0x1D, 0x35, 0x57, 235};
const pw::Color4B kButton{0xF2, 0x5F, 0x5C, 255};
const pw::Color4B kButtonPressed{0xC4, 0x47, 0x45, 255};
const pw::Color4B kText{0xFF, 0xFF, 0xFF, 255};

// One face of the OK button, built once per colour for the normal and pressed looks. The caption
// sits at 70, 26, half of 140 x 52, so a new size needs a new centre. Without a caption the plain
// face is still returned.
pw::RefPtr<pw::Node> buttonFace(const pw::Color4B& colour) {
  pw::RefPtr<pw::LayerColor> face = pw::LayerColor::create(colour, 140.0f, 52.0f);
  if (!face) {
    return nullptr;
  }
  if (pw::RefPtr<pw::Label> caption = pw::Label::createWithTTF("OK", kFont, 30.0f)) {
    caption->setTextColor(kText);
    caption->setAnchorPoint({0.5f, 0.5f});
    caption->setPosition(70.0f, 26.0f);
    face->addChild(caption);
  }
  return face;
}

}  // namespace

void showConnectionFailedPanel(pw::Node* screen, const std::string& title, const std::string& text) {
  // Logged before the null test, so a message with no screen to show it still leaves a trace.
  pw::logInfo("message box \"%s\": %s", title.c_str(), text.c_str());
  if (screen == nullptr) {
    return;
  }
  // Found by the name set below; without this, repeated failures would stack panels on each other.
  if (pw::Node* old = screen->getChildByName(kConnectionFailedPanel)) {
    old->removeFromParent();
  }
  pw::RefPtr<pw::LayerColor> panel = pw::LayerColor::create(kBox, kWidth, kHeight);
  if (!panel) {
    return;
  }
  const pw::Director* director = pw::Director::getInstance();
  const pw::Vec2 origin = director->getVisibleOrigin();
  const pw::Size visible = director->getVisibleSize();
  panel->setName(kConnectionFailedPanel);
  // The position is the box's lower left corner: with a visible height of 768 and origin 0, 192 -
  // 110 puts the bottom at 82 and the top at 302, under the middle at 384.
  panel->setPosition(origin.x + (visible.width - kWidth) / 2.0f,
                     origin.y + visible.height * kCentreY - kHeight / 2.0f);
  if (pw::RefPtr<pw::Label> heading = pw::Label::createWithTTF(
          title, kFont, 28.0f, pw::Size{kWidth - 40.0f, 0.0f}, pw::TextHAlignment::Center)) {
    heading->setTextColor(kText);
    heading->setAnchorPoint({0.5f, 1.0f});
    heading->setPosition(kWidth / 2.0f, kHeight - 18.0f);
    panel->addChild(heading);
  }
  if (pw::RefPtr<pw::Label> message = pw::Label::createWithTTF(text, kFont, 24.0f)) {
    message->setTextColor(kText);
    message->setAnchorPoint({0.5f, 0.5f});
    message->setPosition(kWidth / 2.0f, 112.0f);
    panel->addChild(message);
  }
  // A plain pointer, because the panel holds the menu and so this callback; an owning one would
  // form a cycle that keeps the panel alive.
  pw::Node* panelNode = panel.get();
  pw::RefPtr<pw::MenuItemSprite> ok =
      pw::MenuItemSprite::create(buttonFace(kButton), buttonFace(kButtonPressed), [panelNode](pw::Ref*) {
        // Gone from the screen at once, from the tree after the menu's touch has ended.
        panelNode->setVisible(false);
        panelNode->runAction(pw::RemoveSelf::create());
      });
  if (ok) {
    ok->setAnchorPoint({0.5f, 0.5f});
    ok->setPosition(kWidth / 2.0f, 42.0f);
    if (pw::RefPtr<pw::Menu> menu = pw::Menu::create({ok})) {
      menu->setPosition(0.0f, 0.0f);
      panel->addChild(menu);
    }
  }
  screen->addChild(panel, kZ);
}

}  // namespace kavrolin
