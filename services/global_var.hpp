#pragma once
// Process-wide values that pass between scenes, small label and layout
// helpers, and the platform operations (jni...) that reach the host layer.
// A class of static members only; it is never instantiated.

#include <string>

namespace pw {
struct Vec2;
struct Size;
class Node;
class Label;
class Sprite;
class Layer;
class MenuItemSprite;
}  // namespace pw

class GlobalVar {
  // The values below, at their start-of-run values (global_var.cpp).
  struct State;
  static State _state;

 public:
  GlobalVar() = delete;

  // Screen geometry, written once at start-up: the visible area in design
  // units and the offset (rx, 0) of the 1024 x 768 layout frame.
  static pw::Size& winSize;
  static pw::Vec2& relativeSize;

  /// The game's language, 0 or 1; starts at 0 and is set by the title screen.
  static int& language;

  // Hand-over from a play module to the result screen: module number 1 to 4,
  // the round's score and its stars 0 to 3.
  static int& resultsGame;
  static int& resultsScore;
  static int& resultsStar;

  /// Every value above back at its start-of-run value.
  static void resetState();

  /// Writes value with leading zeros up to digits (1 to 4) characters; other digits leave the label
  /// unchanged.
  static void setLabelWithValue(pw::Label* label, int value, int digits);
  /// Writes seconds as minutes and seconds, each with at least two digits ("01:15").
  static void setLabelTimer(pw::Label* label, int seconds);

  /// Changes the node's anchor point without moving its picture on screen.
  static void setAnchor(pw::Node* node, const pw::Vec2& anchor);
  /// Adds child to parent, moving it by (dx, dy) taken from the parent's centre.
  static void addChildFromParent(pw::Node* child, pw::Node* parent, float dx, float dy);
  /// Shows normalNode on the button's normal picture and pressedNode on its pressed one.
  static void addChildNodeToButton(pw::Node* normalNode, pw::Node* pressedNode, pw::MenuItemSprite* button,
                                   bool keepPlace, float dx = 0.0f, float dy = 0.0f);
  /// Decorates the button with the label and a copy of it for the pressed picture.
  static void addChildNodeToButton(pw::Label* label, pw::MenuItemSprite* button, bool keepPlace,
                                   float dx = 0.0f, float dy = 0.0f);
  /// Decorates the button with the sprite and a copy of it for the pressed picture.
  static void addChildNodeToButton(pw::Sprite* sprite, pw::MenuItemSprite* button, bool keepPlace,
                                   float dx = 0.0f, float dy = 0.0f);

  /// Stops the timers and actions of the layer and of its direct children only.
  static void layerCleanup(pw::Node* layer);

  // Platform operations; each makes at most one host call (see platform/).
  static void jniShowMail();
  static void jniShowRate();
  static void jniShowMore();
  /// Ends the sound player and the engine's main loop; no host call.
  static void jniExitApp();
  [[nodiscard]] static bool jniIsTablet();
  [[nodiscard]] static bool jniHasInternet();
  [[nodiscard]] static std::string jniGetPackageName();
  /// Hands the address to the engine's open-URL service.
  static void jniShowUrl(const std::string& url);
  static void jniShowFB();
  static void jniShowInstagram();
  static void jniShowTwitter();
  static void jniShowGooglePlus();
  /// Copies the named file of the writable folder to shared storage.
  static void jniCopyScreenshot(const std::string& name);
  static void jniOpenOtherApps(const std::string& package);
  static void jniDisplayToast(const std::string& text, int duration);
  [[nodiscard]] static std::string jniGetUUID();
  [[nodiscard]] static std::string jniGetCountry();
  [[nodiscard]] static std::string jniGetStringFromURL(const std::string& url);
  /// Always the empty string; no host call.
  [[nodiscard]] static std::string jniGetName();
  /// The app's version string.
  [[nodiscard]] static std::string jniGetVersion();
};
