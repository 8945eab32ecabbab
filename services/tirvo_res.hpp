#pragma once
// Pictures for the scenes: texture packs ("tpack/<name>.plist" + ".png")
// loaded into the engine's sprite-frame cache, sprites by frame name, image
// buttons whose pressed look is the same picture 10 % smaller and grey, and
// particle textures taken from frames.

#include <string>

#include "engine/core/menu_item.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/types.hpp"

namespace pw {
class Node;
class ParticleSystem;
class Sprite;
}  // namespace pw

namespace kavrolin {

// What TirvoRes keeps between calls, at its start-of-run values.
struct TirvoResState {
  int mode = 1;
};

}  // namespace kavrolin

class TirvoRes {
  static inline kavrolin::TirvoResState _state;

 public:
  TirvoRes() = delete;

  /// A button handler; it receives the pressed button as sender.
  using Handler = pw::MenuCallback;

  /// Resource mode; in mode 1 (the only one the game uses) pictures are frames of loaded packs.
  static inline int& mode = _state.mode;
  /// Every value above back at its start-of-run value.
  static void resetState() { _state = kavrolin::TirvoResState{}; }

  /// Scale of the pressed picture.
  static constexpr float kPressedScale = 0.9f;
  /// Grey of the pressed picture (red, green and blue).
  static constexpr unsigned char kPressedGrey = 166;

  /// Adds the frames of the pack "tpack/<name>" and reads its picture; false (and a log line) when it
  /// cannot be read.
  [[nodiscard]] static bool loadTexturePack(const std::string& name);
  /// Removes the frames the pack "tpack/<name>" added; other packs' frames stay.
  static void unloadTexturePack(const std::string& name);

  /// A new sprite showing the cached frame called name; empty when no loaded pack has it.
  [[nodiscard]] static pw::RefPtr<pw::Sprite> createSprite(const std::string& name);
  /// Initialises an allocated sprite with the cached frame called name; false when there is none.
  [[nodiscard]] static bool initSprite(pw::Sprite* sprite, const std::string& name);

  /// An image button without a handler; fromFile non-zero reads name as an image file path.
  [[nodiscard]] static pw::RefPtr<pw::MenuItemSprite> createButton(const char* name, int anchor = 0,
                                                                   int fromFile = 0);
  /// An image button that calls handler(sender) when pressed.
  [[nodiscard]] static pw::RefPtr<pw::MenuItemSprite> createButton(const char* name, Handler handler,
                                                                   int anchor = 0, int fromFile = 0);
  /// The same with a disabled picture made from disabledName.
  [[nodiscard]] static pw::RefPtr<pw::MenuItemSprite> createButton(const char* name, const char* disabledName,
                                                                   Handler handler, int anchor = 0,
                                                                   int fromFile = 0);
  /// Initialises an allocated image button; its disabled picture is a third copy of name.
  [[nodiscard]] static bool initButton(pw::MenuItemSprite* button, const char* name, Handler handler,
                                       int anchor = 0, int fromFile = 0);
  /// The same with a disabled picture made from disabledName.
  [[nodiscard]] static bool initButton(pw::MenuItemSprite* button, const char* name, const char* disabledName,
                                       Handler handler, int anchor = 0, int fromFile = 0);

  /// Offset of the 90 % pressed picture inside the normal one for an anchor code (0 centre ... 8 top-left).
  [[nodiscard]] static pw::Vec2 getButtonPosition(const pw::Node* sprite, int anchor);

  /// Makes the particles draw only the frame called name of its atlas; kind is accepted for every effect
  /// alike.
  static void setParticleTexture(pw::ParticleSystem* particles, int kind, const std::string& name);
};
