// The exit panel offered by the main menu's back key: a dimmed screen, the
// exit unit's picture on a panel, and the close, exit and install buttons.

#include <string>

#include "engine/core/actions.hpp"
#include "engine/core/director.hpp"
#include "engine/core/layer.hpp"
#include "engine/core/menu.hpp"
#include "engine/core/transition_fade.hpp"
#include "engine/render/layer_color.hpp"
#include "engine/render/sprite.hpp"
#include "engine/render/texture_cache.hpp"
#include "platform/promo_screens.hpp"
#include "platform/tirvo_internal_ads.hpp"
#include "services/global_var.hpp"
#include "services/tirvo_audio.hpp"
#include "services/tirvo_res.hpp"

namespace {

// Builds the panel as one overlay inside the caller's layer and later takes it apart. showExitAds
// sets the flags, then stacks the dimmer, the panel and a menu of buttons, each with its entrance
// action. hideExitAds lowers the showing flag, fires the close button and lets the pieces leave
// before the overlay removes itself. The two share no pointers: hideExitAds finds the pieces again
// by the names and tag set here. The unit's picture must already be in the texture cache when the
// panel opens.
struct Panel {
  static constexpr int kOverlayZ = 99;
  static constexpr int kDimmerTag = 5;
  static constexpr uint8_t kDimmed = 125;
  static constexpr float kDimSeconds = 0.35f;
  static constexpr pw::Size kSize{723.0f, 547.0f};
  static constexpr float kDrop = 768.0f;
  static constexpr float kDropDelay = 0.15f;
  static constexpr float kDropSeconds = 0.25f;
  // Heights from the overlay's bottom, while the panel and close button follow the window's
  // centre: in a window 768 high, 434 is 50 above the centre at 384.
  static constexpr float kUnitY = 434.0f;
  static constexpr float kButtonsY = 212.0f;
  static constexpr float kButtonsApart = 120.0f;
  static constexpr float kCloseInset = 25.0f;
  static constexpr float kButtonDelay = 0.25f;
  static constexpr float kButtonGrow = 0.25f;
  static constexpr float kLeaveSeconds = 0.35f;
  static constexpr float kFarewellFade = 0.2f;
};

constexpr const char* kExitButton = "internal/ButtonExit.png";
constexpr const char* kInstallButton = "internal/ButtonInstall.png";
constexpr const char* kAdMark = "internal/AdColor.png";
constexpr int kExitUnitIndonesian = 5;
constexpr int kExitUnitEnglish = 6;

// Language 1 gives unit 6; every other value falls back to unit 5.
int exitUnit() { return GlobalVar::language == 1 ? kExitUnitEnglish : kExitUnitIndonesian; }

}  // namespace

void TirvoInternalAds::showExitAds(pw::Node* layer, pw::MenuCallback closeCallback,
                                   const std::string& panelPicture, const std::string& closePicture) {
  showExitAds(layer, std::move(closeCallback), TirvoRes::createSprite(panelPicture), closePicture);
}

// A null layer changes nothing, not even the flags. closeCallback runs on a tap and once more from
// hideExitAds, so it must check isShowingExitAds before calling hideExitAds, or the two would call
// each other without end.
void TirvoInternalAds::showExitAds(pw::Node* layer, pw::MenuCallback closeCallback,
                                   const pw::RefPtr<pw::Sprite>& panel, const std::string& closePicture) {
  if (layer == nullptr) {
    return;
  }
  // hideExitAds clears only isShowingExitAds, so shouldShowExitAds stays false after the panel has
  // closed.
  shouldShowExitAds = false;
  isShowingExitAds = true;
  const pw::Size win = GlobalVar::winSize;
  const float middle = win.width * 0.5f;

  pw::RefPtr<pw::Layer> overlay = pw::Layer::create();
  if (!overlay) {
    return;
  }
  // Cancels the layer's own horizontal offset: with the layer at x = -200 the overlay sits at +200
  // and still covers the window.
  overlay->setPositionX(-layer->getPositionX());
  overlay->setName(kLayerExit);
  layer->addChild(overlay, Panel::kOverlayZ);

  if (pw::RefPtr<pw::LayerColor> dimmer =
          pw::LayerColor::create(pw::Color4B{0, 0, 0, 255}, win.width, win.height)) {
    dimmer->setOpacity(0);
    dimmer->setTag(Panel::kDimmerTag);
    dimmer->runAction(pw::FadeTo::create(Panel::kDimSeconds, Panel::kDimmed));
    overlay->addChild(dimmer);
  }

  if (panel) {
    const pw::Size size = panel->getContentSize();
    // Width and height are scaled separately to fill 723 x 547, so a 1446 x 547 picture gets 0.5
    // and 1. The test avoids dividing by zero.
    if (size.width > 0.0f && size.height > 0.0f) {
      panel->setScaleX(Panel::kSize.width / size.width);
      panel->setScaleY(Panel::kSize.height / size.height);
    }
    panel->setPosition(middle, win.height * 0.5f + Panel::kDrop);
    panel->runAction(pw::Sequence::create(
        pw::DelayTime::create(Panel::kDropDelay),
        pw::EaseSineOut::create(pw::MoveBy::create(Panel::kDropSeconds, {0.0f, -Panel::kDrop}))));
    overlay->addChild(panel);
  }

  pw::RefPtr<pw::Menu> menu = pw::Menu::create();
  if (!menu) {
    return;
  }
  menu->setName(kExitMenu);
  menu->setPosition(0.0f, 0.0f);
  overlay->addChild(menu, 1);

  const int unit = exitUnit();
  // A plain pointer on purpose: a counted reference held by a button inside the layer would keep
  // the layer alive through its own child.
  pw::Node* layerNode = layer;
  struct Button {
    pw::RefPtr<pw::MenuItemSprite> item;
    pw::Vec2 at;
  };
  // The same path is readAdPicture's cache key. A picture decoded after this check is not added to
  // the open panel.
  const std::string unitPicture = getAdImagePath(unit);
  // Only a decoded picture is shown: the file itself is never read here.
  const bool unitDecoded = pw::TextureCache::getInstance().hasTexture(unitPicture);
  // The order matters: the code below reaches the close button as index 1 and install as index 3.
  Button buttons[] = {
      {unitDecoded ? TirvoRes::createButton(
                         unitPicture.c_str(), [unit](pw::Ref*) { openAd(unit); }, 0, 1)
                   : nullptr,
       {middle, Panel::kUnitY}},
      {TirvoRes::createButton(closePicture.c_str(), std::move(closeCallback)),
       {middle + Panel::kSize.width * 0.5f - Panel::kCloseInset,
        win.height * 0.5f + Panel::kSize.height * 0.5f - Panel::kCloseInset}},
      {TirvoRes::createButton(
           kExitButton,
           [layerNode](pw::Ref*) {
             // Made before anything is stopped, so that if it fails the menu stays as it was,
             // music included.
             pw::RefPtr<pw::Scene> farewell = kavrolin::makePromoScreen(kavrolin::PromoScreen::Farewell);
             if (!farewell) {
               return;
             }
             GlobalVar::layerCleanup(layerNode);
             TirvoAudio::stopAllEffects();
             TirvoAudio::stopBackgroundMusic();
             pw::Director::getInstance()->replaceScene(
                 pw::TransitionFade::create(Panel::kFarewellFade, std::move(farewell)));
           },
           0, 1),
       {middle - Panel::kButtonsApart, Panel::kButtonsY}},
      {TirvoRes::createButton(
           kInstallButton, [unit](pw::Ref*) { openAd(unit); }, 0, 1),
       {middle + Panel::kButtonsApart, Panel::kButtonsY}},
  };
  if (buttons[1].item) {
    buttons[1].item->setName(kExitClose);
  }
  if (pw::MenuItemSprite* install = buttons[3].item.get()) {
    if (pw::RefPtr<pw::Sprite> mark = pw::Sprite::create(kAdMark)) {
      mark->setScale(0.65f);
      const pw::Size size = install->getContentSize();
      GlobalVar::addChildNodeToButton(mark.get(), install, false, size.width * 0.5f - 15.0f,
                                      size.height * 0.5f - 10.0f);
    }
  }
  // A missing item leaves a gap and the others keep their places. Buttons reach full size at 0.5
  // s, just after the panel lands at 0.4 s.
  for (Button& button : buttons) {
    if (!button.item) {
      continue;
    }
    button.item->setPosition(button.at);
    button.item->setScale(0.0f);
    button.item->runAction(
        pw::Sequence::create(pw::DelayTime::create(Panel::kButtonDelay),
                             pw::EaseBackOut::create(pw::ScaleTo::create(Panel::kButtonGrow, 1.0f))));
    menu->addChild(button.item);
  }
}

void TirvoInternalAds::hideExitAds(pw::Node* layer) {
  isShowingExitAds = false;
  if (layer == nullptr) {
    return;
  }
  pw::RefPtr<pw::Node> overlay(layer->getChildByName(kLayerExit));
  if (!overlay) {
    return;
  }
  // The close button's action once more, as a tap would; the caller's handler
  // now finds the panel no longer showing.
  if (auto* menu = overlay->getChildByName<pw::Menu>(kExitMenu)) {
    if (auto* close = menu->getChildByName<pw::MenuItem>(kExitClose)) {
      // Keeps the item alive until activate returns, even if the handler removes it from the menu.
      pw::RefPtr<pw::MenuItem> hold(close);
      close->activate();
    }
    // A press on the panel that is still down goes with it.
    menu->setEnabled(false);
  }
  // Renamed so that a second hideExitAds during the 0.35 s exit finds nothing, and a newly opened
  // panel is not mistaken for this one.
  overlay->setName(kLayerUsed);
  for (pw::Node* child : overlay->getChildren()) {
    if (child->getTag() == Panel::kDimmerTag) {
      child->runAction(pw::FadeOut::create(Panel::kLeaveSeconds));
    } else {
      child->runAction(pw::MoveBy::create(Panel::kLeaveSeconds, {0.0f, Panel::kDrop}));
    }
  }
  // Waits as long as the children's actions last, so the overlay goes once they have finished.
  overlay->runAction(
      pw::Sequence::create(pw::DelayTime::create(Panel::kLeaveSeconds), pw::RemoveSelf::create()));
}
