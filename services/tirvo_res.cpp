/*
 * Turns picture names into sprites, image buttons and particle textures. A pack's frames go into
 * the shared sprite-frame cache first, and later lookups by frame name depend on them being there;
 * pictures read from a file path go round that cache. The createButton and initButton overloads
 * lead into two helpers that share makeButtonPictures, so new and already allocated buttons get
 * their looks the same way. The mode value decides only whether packs are loaded and unloaded;
 * sprite and button creation does not consult it.
 */
#include "services/tirvo_res.hpp"

#include "engine/base/log.hpp"
#include "engine/core/menu_item.hpp"
#include "engine/render/particle_system.hpp"
#include "engine/render/sprite.hpp"
#include "engine/render/sprite_frame_cache.hpp"
#include "engine/render/texture_cache.hpp"

namespace {

constexpr int kFrameMode = 1;

// The pack's base path, "tpack/%s" with the pack name.
std::string packBase(const std::string& name) { return "tpack/" + name; }

pw::RefPtr<pw::Sprite> makePicture(const char* name, int fromFile) {
  // Checked first because createSprite takes a std::string, which must not be built from a null
  // pointer.
  if (name == nullptr) {
    return nullptr;
  }
  if (fromFile != 0) {
    return pw::Sprite::create(name);
  }
  return TirvoRes::createSprite(name);
}

struct ButtonPictures {
  pw::RefPtr<pw::Sprite> normal;
  pw::RefPtr<pw::Sprite> pressed;
  pw::RefPtr<pw::Sprite> disabled;
};

// Two copies of name (the second smaller and grey, aligned by anchor) and,
// when asked for, a disabled picture; empty pictures when a name has no picture.
ButtonPictures makeButtonPictures(const char* name, const char* disabledName, int anchor, int fromFile) {
  // Normal and pressed are separate sprites because scale, colour and position are changed on the
  // pressed one alone.
  ButtonPictures pictures{makePicture(name, fromFile), makePicture(name, fromFile), nullptr};
  if (disabledName != nullptr) {
    pictures.disabled = makePicture(disabledName, fromFile);
  }
  if (pictures.pressed) {
    pictures.pressed->setScale(TirvoRes::kPressedScale);
    pictures.pressed->setColor({TirvoRes::kPressedGrey, TirvoRes::kPressedGrey, TirvoRes::kPressedGrey});
    // For a 100 x 50 picture and anchor 0 the offset is (5, 2.5), which centres the 90 x 45
    // pressed copy.
    pictures.pressed->setPosition(TirvoRes::getButtonPosition(pictures.pressed.get(), anchor));
  }
  return pictures;
}

pw::RefPtr<pw::MenuItemSprite> buildButton(const char* name, const char* disabledName,
                                           TirvoRes::Handler handler, int anchor, int fromFile) {
  ButtonPictures pictures = makeButtonPictures(name, disabledName, anchor, fromFile);
  // Only the normal picture decides failure; a disabled name that has no picture still gives a
  // button.
  if (!pictures.normal) {
    return nullptr;
  }
  return pw::MenuItemSprite::create(pictures.normal, pictures.pressed, pictures.disabled, std::move(handler));
}

bool initButtonWith(pw::MenuItemSprite* button, const char* name, const char* disabledName,
                    TirvoRes::Handler handler, int anchor, int fromFile) {
  if (button == nullptr) {
    return false;
  }
  ButtonPictures pictures = makeButtonPictures(name, disabledName, anchor, fromFile);
  // Tested before the button is touched, so on failure it keeps the images and handler it had.
  if (!pictures.normal) {
    return false;
  }
  button->setNormalImage(pictures.normal);
  button->setSelectedImage(pictures.pressed);
  button->setDisabledImage(pictures.disabled);
  button->setCallback(std::move(handler));
  return true;
}

}  // namespace

bool TirvoRes::loadTexturePack(const std::string& name) {
  // In any other mode nothing is loaded, and the call still counts as a success.
  if (mode != kFrameMode) {
    return true;
  }
  const std::string base = packBase(name);
  // The frames first, the picture after: a window's renderer gets it decoded straight into its memory.
  if (!pw::SpriteFrameCache::getInstance().addSpriteFramesUnread(base + ".plist", base + ".png")) {
    return false;
  }
  pw::Texture* picture = pw::TextureCache::getInstance().getTextureForKey(base + ".png");
  if (picture == nullptr || !picture->holdPixels()) {
    // A picture that cannot be read gives no frames: screens go on without its pictures, as without the pack.
    pw::SpriteFrameCache::getInstance().removeSpriteFramesFromFile(base + ".plist");
    pw::TextureCache::getInstance().removeTextureForKey(base + ".png");
    return false;
  }
  return true;
}

void TirvoRes::unloadTexturePack(const std::string& name) {
  if (mode != kFrameMode) {
    return;
  }
  // Only the frames are dropped here; the pack's texture entry is left alone, unlike on the
  // failure path of loadTexturePack.
  pw::SpriteFrameCache::getInstance().removeSpriteFramesFromFile(packBase(name) + ".plist");
}

pw::RefPtr<pw::Sprite> TirvoRes::createSprite(const std::string& name) {
  // The engine logs a missing frame once per name.
  return pw::Sprite::createWithSpriteFrameName(name);
}

bool TirvoRes::initSprite(pw::Sprite* sprite, const std::string& name) {
  // The null test comes first, so a failed allocation ends as false instead of a call through a
  // null pointer.
  return sprite != nullptr && sprite->initWithSpriteFrameName(name);
}

pw::RefPtr<pw::MenuItemSprite> TirvoRes::createButton(const char* name, int anchor, int fromFile) {
  // The first null leaves out the disabled picture, the second the handler.
  return buildButton(name, nullptr, nullptr, anchor, fromFile);
}

pw::RefPtr<pw::MenuItemSprite> TirvoRes::createButton(const char* name, Handler handler, int anchor,
                                                      int fromFile) {
  return buildButton(name, nullptr, std::move(handler), anchor, fromFile);
}

pw::RefPtr<pw::MenuItemSprite> TirvoRes::createButton(const char* name, const char* disabledName,
                                                      Handler handler, int anchor, int fromFile) {
  return buildButton(name, disabledName, std::move(handler), anchor, fromFile);
}

bool TirvoRes::initButton(pw::MenuItemSprite* button, const char* name, Handler handler, int anchor,
                          int fromFile) {
  // Passing name twice makes the disabled picture a plain copy, neither shrunk nor greyed like the
  // pressed one.
  return initButtonWith(button, name, name, std::move(handler), anchor, fromFile);
}

bool TirvoRes::initButton(pw::MenuItemSprite* button, const char* name, const char* disabledName,
                          Handler handler, int anchor, int fromFile) {
  return initButtonWith(button, name, disabledName, std::move(handler), anchor, fromFile);
}

pw::Vec2 TirvoRes::getButtonPosition(const pw::Node* sprite, int anchor) {
  // This has to be the unscaled size, since the sums below apply kPressedScale themselves; a size
  // already scaled would make the offset too small.
  const pw::Size size = sprite->getContentSize();
  // The free space the 90 % picture leaves, whole or halved per side.
  const float fullX = size.width * (1.0f - kPressedScale);
  const float fullY = size.height * (1.0f - kPressedScale);
  const float halfX = fullX * 0.5f;
  const float halfY = fullY * 0.5f;
  // With y up, codes 1 to 8 run clockwise from the top. A 100 x 50 picture leaves 10 by 5 free, so
  // code 2 gives (10, 5), flush with the top right corner, and code 6 gives (0, 0), the bottom
  // left.
  switch (anchor) {
    case 0:
      return {halfX, halfY};
    case 1:
      return {halfX, fullY};
    case 2:
      return {fullX, fullY};
    case 3:
      return {fullX, halfY};
    case 4:
      return {fullX, 0.0f};
    case 5:
      return {halfX, 0.0f};
    case 6:
      return {0.0f, 0.0f};
    case 7:
      return {0.0f, halfY};
    // Code 8 lands here, and so does any code outside 0 to 7.
    default:
      return {0.0f, fullY};
  }
}

void TirvoRes::setParticleTexture(pw::ParticleSystem* particles, int /*kind*/, const std::string& name) {
  pw::SpriteFrame* frame = pw::SpriteFrameCache::getInstance().getSpriteFrameByName(name);
  if (particles == nullptr || frame == nullptr) {
    pw::logDebug("TirvoRes: no frame \"%s\" for the particles", name.c_str());
    return;
  }
  // The rotation goes along with the rectangle because a packed frame can lie turned in its atlas.
  particles->setTextureWithRect(frame->getTexture(), frame->getRect(), frame->isRotated());
}
