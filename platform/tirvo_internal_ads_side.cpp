// The side strip of the main menu: the more-games tab, one framed icon per
// icon unit, the caption, and the store button beside it.

#include <string>
#include <vector>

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

struct Strip {
  static constexpr float kWidth = 130.0f;
  static constexpr float kMiddle = kWidth * 0.5f;
  // (130 - 120) / 2 + 38: the caption's inset from the strip's sides and its height.
  static constexpr float kBottomMargin = 43.0f;
  static constexpr pw::Color4B kLeft{0, 0, 0, 255};
  static constexpr pw::Color4B kRight{102, 51, 51, 255};
  static constexpr uint8_t kShownOpacity = 155;
  static constexpr float kBackgroundDelay = 0.15f;
  static constexpr float kBackgroundFade = 0.26f;
  static constexpr float kTabDelay = 0.15f;
  static constexpr float kStoreDelay = 0.17f;
  static constexpr float kIconDelay = 0.18f;
  static constexpr float kIconDelayStep = 0.1f;
  static constexpr float kGrow = 0.5f;
  static constexpr int kTopLeft = 8;
};

constexpr const char* kTab = "internal/PanelMoreGames.png";
constexpr const char* kIconMore[] = {"internal/IconMore1.png", "internal/IconMore2.png",
                                     "internal/IconMore3.png"};
constexpr pw::Vec2 kIconMoreOffset{-2.0f, 23.0f};
constexpr const char* kAdMark = "internal/AdColor.png";
constexpr const char* kCaption = "internal/PanelGameAd.png";
constexpr const char* kStore = "internal/store/menu/PanelToko.png";
constexpr const char* kStoreFront[] = {"internal/store/menu/PanelTokoDepan.png",
                                       "internal/store/menu/EN_PanelTokoDepan.png"};
constexpr pw::Vec2 kStoreFrontOffset{0.0f, -25.0f};

// The two items that take turns popping out of the shop: each swaps between
// two pictures after every cycle, tag 1 for the first and 2 for the second.
struct StoreItem {
  const char* firstLook;
  float rotation;
  float wiggle;               // first turn of the wiggle; the turns alternate
  float leadIn;               // wait before growing
  float afterGrow;            // wait between growing and the wiggle
  float afterWiggle;          // wait between the wiggle and shrinking
  float afterShrink;          // wait between shrinking and the swap
  const char* tagOnePicture;  // loaded when the tag is 1 (then tag 2)
  const char* otherPicture;   // loaded otherwise (then tag 1)
};
constexpr StoreItem kStoreItems[] = {
    {"internal/store/menu/ItemBajuB.png", -15.0f, -5.0f, 0.0f, 1.0f, 1.0f, 0.5f,
     "internal/store/menu/ItemBukuA.png", "internal/store/menu/ItemBajuA.png"},
    {"internal/store/menu/ItemBajuA.png", 15.0f, 5.0f, 0.5f, 0.5f, 1.5f, 0.0f,
     "internal/store/menu/ItemBukuB.png", "internal/store/menu/ItemBajuB.png"},
};
constexpr float kWiggleStep = 0.25f;
constexpr float kPulseStep = 0.35f;
constexpr float kPulseScale = 1.05f;

// A picture the strip swaps in on its loops, looked up once when the strip is
// built: the swap itself then changes a pointer, no name is built or looked up
// every time (the cache logs a missing file; the swap then keeps what shows).
pw::RefPtr<pw::Texture> swapPicture(const char* file) {
  return pw::TextureCache::getInstance().addImage(file);
}

void showPicture(pw::Sprite* sprite, pw::Texture* picture) {
  if (picture != nullptr) {
    (void)sprite->initWithTexture(picture);
  }
}

pw::RefPtr<pw::ActionInterval> growIn(float delay) {
  return pw::Sequence::create(pw::DelayTime::create(delay),
                              pw::EaseBackOut::create(pw::ScaleTo::create(Strip::kGrow, 1.0f)));
}

// Leaves the menu for a promotion page; a page that is not in the game leaves it as it is.
void leaveFor(pw::Node* layer, kavrolin::PromoScreen screen, float fade, bool stopMusic) {
  pw::RefPtr<pw::Scene> next = kavrolin::makePromoScreen(screen);
  if (!next) {
    return;
  }
  TirvoAudio::stopAllEffects();
  if (stopMusic) {
    TirvoAudio::stopBackgroundMusic();
  }
  GlobalVar::layerCleanup(layer);
  pw::Director::getInstance()->replaceScene(pw::TransitionFade::create(fade, std::move(next)));
}

void decorateTab(pw::MenuItemSprite* tab) {
  const pw::Size size = tab->getContentSize();
  if (pw::RefPtr<pw::Sprite> icon = pw::Sprite::create(kIconMore[0])) {
    GlobalVar::addChildNodeToButton(icon.get(), tab, false, kIconMoreOffset.x, kIconMoreOffset.y);
    pw::Sprite* shown = icon.get();
    pw::Sequence::ActionList steps;
    for (const char* next : {kIconMore[1], kIconMore[2], kIconMore[0]}) {
      steps.push_back(pw::DelayTime::create(1.0f));
      steps.push_back(
          pw::CallFunc::create([shown, picture = swapPicture(next)] { showPicture(shown, picture.get()); }));
    }
    shown->runAction(pw::RepeatForever::create(pw::Sequence::createWithArray(std::move(steps))));
  }
  if (pw::RefPtr<pw::Sprite> mark = pw::Sprite::create(kAdMark)) {
    mark->setScale(0.65f);
    GlobalVar::addChildNodeToButton(mark.get(), tab, false, 22.0f - size.width * 0.5f,
                                    size.height * 0.5f - 20.0f);
  }
}

void decorateStore(pw::MenuItemSprite* store) {
  for (const StoreItem& item : kStoreItems) {
    pw::RefPtr<pw::Sprite> sprite = pw::Sprite::create(item.firstLook);
    if (!sprite) {
      continue;
    }
    GlobalVar::addChildNodeToButton(sprite.get(), store, false);
    pw::Sprite* shown = sprite.get();
    GlobalVar::setAnchor(shown, {0.5f, 0.0f});
    shown->setRotation(item.rotation);
    shown->setScale(0.0f);
    shown->setTag(1);
    pw::Sequence::ActionList steps;
    if (item.leadIn > 0.0f) {
      steps.push_back(pw::DelayTime::create(item.leadIn));
    }
    steps.push_back(pw::EaseBackOut::create(pw::ScaleTo::create(Strip::kGrow, 1.0f)));
    steps.push_back(pw::DelayTime::create(item.afterGrow));
    for (int turn = 0; turn < 4; ++turn) {
      steps.push_back(pw::RotateBy::create(kWiggleStep, turn % 2 == 0 ? item.wiggle : -item.wiggle));
    }
    steps.push_back(pw::DelayTime::create(item.afterWiggle));
    steps.push_back(pw::EaseBackIn::create(pw::ScaleTo::create(Strip::kGrow, 0.0f)));
    if (item.afterShrink > 0.0f) {
      steps.push_back(pw::DelayTime::create(item.afterShrink));
    }
    steps.push_back(pw::CallFunc::create(
        [shown, tagOne = swapPicture(item.tagOnePicture), other = swapPicture(item.otherPicture)] {
          const bool first = shown->getTag() == 1;
          showPicture(shown, first ? tagOne.get() : other.get());
          shown->setTag(first ? 2 : 1);
        }));
    shown->runAction(pw::RepeatForever::create(pw::Sequence::createWithArray(std::move(steps))));
  }
  if (pw::RefPtr<pw::Sprite> front = pw::Sprite::create(kStoreFront[GlobalVar::language == 1 ? 1 : 0])) {
    GlobalVar::addChildNodeToButton(front.get(), store, false, kStoreFrontOffset.x, kStoreFrontOffset.y);
    front->runAction(pw::RepeatForever::create(pw::Sequence::create(
        pw::ScaleTo::create(kPulseStep, kPulseScale), pw::ScaleTo::create(kPulseStep, 1.0f))));
  }
  if (pw::RefPtr<pw::Sprite> mark = pw::Sprite::create(kAdMark)) {
    mark->setScale(0.5f);
    const pw::Size size = store->getContentSize();
    GlobalVar::addChildFromParent(mark.get(), store, size.width * 0.5f - 10.0f, size.height * 0.5f - 15.0f);
  }
}

}  // namespace

void TirvoInternalAds::addSideAds(pw::Node* layer, const pw::Vec2& storePosition, int z, int layout) {
  // Layout 0, the strip down the left edge, is the only one there is.
  if (layer == nullptr || layout != 0) {
    return;
  }
  const float winH = GlobalVar::winSize.height;
  // Every icon unit is asked, even after one is missing: each one on disk sends its view ping.
  std::vector<int> icons;
  bool shown = !adsVector.empty();
  for (const AdsStruct& unit : adsVector) {
    if (unit.unitKind == kavrolin::kUnitIcon) {
      icons.push_back(unit.idUnit);
      shown = isAdLoaded(unit.idUnit) && shown;
    }
  }

  pw::RefPtr<pw::Layer> panel = pw::Layer::create();
  if (!panel) {
    return;
  }
  panel->setName(kLayerMore);
  panel->setPositionX(-layer->getPositionX());
  layer->addChild(panel, z);

  if (pw::RefPtr<pw::LayerGradient> background =
          pw::LayerGradient::create(Strip::kLeft, Strip::kRight, pw::Vec2{1.0f, 0.0f})) {
    background->changeWidthAndHeight(Strip::kWidth, winH);
    background->setPosition(0.0f, 0.0f);
    background->setOpacity(0);
    background->runAction(
        pw::Sequence::create(pw::DelayTime::create(Strip::kBackgroundDelay),
                             pw::FadeTo::create(Strip::kBackgroundFade, shown ? Strip::kShownOpacity : 0)));
    panel->addChild(background);
  }

  pw::RefPtr<pw::Menu> menu = pw::Menu::create();
  if (!menu) {
    return;
  }
  menu->setPosition(0.0f, 0.0f);
  panel->addChild(menu);

  pw::Node* layerNode = layer;
  pw::RefPtr<pw::MenuItemSprite> tab = TirvoRes::createButton(
      kTab, [layerNode](pw::Ref*) { leaveFor(layerNode, kavrolin::PromoScreen::MoreApps, 0.25f, false); },
      Strip::kTopLeft, 1);
  float tabY = winH;
  float tabHeight = 0.0f;
  if (tab) {
    const pw::Size size = tab->getContentSize();
    tabHeight = size.height;
    tabY = winH - size.height * 0.5f;
    tab->setPosition(size.width * 0.5f, tabY);
    tab->setScale(0.0f);
    tab->runAction(growIn(Strip::kTabDelay));
    decorateTab(tab.get());
    menu->addChild(tab);
  }

  pw::RefPtr<pw::MenuItemSprite> store = TirvoRes::createButton(
      kStore, [layerNode](pw::Ref*) { leaveFor(layerNode, kavrolin::PromoScreen::Store, 0.25f, false); }, 0,
      1);
  if (store) {
    store->setPosition(storePosition - panel->getPosition());
    store->setScale(0.0f);
    store->runAction(growIn(Strip::kStoreDelay));
    decorateStore(store.get());
    menu->addChild(store);
  }

  if (!shown) {
    return;
  }
  const auto count = static_cast<float>(icons.size());
  float frameHeight = 0.0f;
  if (pw::RefPtr<pw::Sprite> probe = pw::Sprite::create(TirvoInternalAds::kIconFrame)) {
    frameHeight = probe->getContentSize().height;
  }
  const float gap = (winH - Strip::kBottomMargin - tabHeight - count * frameHeight) / (count + 1.0f);
  for (size_t i = 0; i < icons.size(); ++i) {
    const int id = icons[i];
    pw::RefPtr<pw::MenuItemSprite> icon = TirvoRes::createButton(
        TirvoInternalAds::kIconFrame, [id](pw::Ref*) { openAd(id); }, 0, 1);
    if (!icon) {
      continue;
    }
    const auto index = static_cast<float>(i);
    icon->setPosition(Strip::kMiddle,
                      tabY - tabHeight * 0.5f - frameHeight * 0.5f - gap - index * (gap + frameHeight));
    icon->setTag(id);
    if (pw::RefPtr<pw::Sprite> picture = getAdSprite(id)) {
      GlobalVar::addChildNodeToButton(picture.get(), icon.get(), false);
    }
    icon->setScale(0.0f);
    icon->runAction(growIn(Strip::kIconDelay + Strip::kIconDelayStep * index));
    menu->addChild(icon);
  }

  if (pw::RefPtr<pw::Sprite> caption = pw::Sprite::create(kCaption)) {
    const pw::Size size = caption->getContentSize();
    caption->setPosition(Strip::kMiddle, (Strip::kWidth - size.width) * 0.5f + size.height * 0.5f);
    panel->addChild(caption);
  }
}

void TirvoInternalAds::setSideAdsVisible(pw::Node* layer, bool visible) {
  if (layer == nullptr) {
    return;
  }
  pw::Node* panel = layer->getChildByName(kLayerMore);
  if (panel == nullptr) {
    return;
  }
  panel->setVisible(visible);
  // A press on the strip that began before it was hidden is dropped with it.
  for (pw::Node* child : panel->getChildren()) {
    if (auto* menu = dynamic_cast<pw::Menu*>(child)) {
      menu->setEnabled(visible);
    }
  }
}
