#pragma once
// The report card: for each of the four play modules, how many rounds were
// finished and the best score, read from the progress store when the card
// opens. Its one button leads back to the main menu.

#include <array>

#include "app/scene_base.hpp"

namespace pw {
class Label;
class Sprite;
}  // namespace pw

class SceneRapor : public SceneBase {
 public:
  /// Destination code: the main menu, the only way out.
  static constexpr int kToMenu = 0;
  /// Number of play modules on the card.
  static constexpr int kModules = 4;
  /// Length of the opening (frozen, numbers hidden) and of the closing.
  static constexpr float kOpeningSeconds = 1.0f;
  static constexpr float kClosingSeconds = 1.0f;

  /// The report card in a new scene; empty when it cannot be built.
  [[nodiscard]] static pw::RefPtr<pw::Scene> scene();

  ~SceneRapor() override = default;
  bool init() override;

  /// Back to the main menu (also the back key); ignored while frozen.
  virtual void ButtonKembaliCallback(pw::Ref* sender);

  /// Reads the numbers once and brings the card in; the numbers show after 1.0 s.
  void playOpening() override;
  /// Unfrozen, the numbers shown.
  void afterOpening() override;
  /// The numbers hidden, the card goes; the menu opens after 1.0 s.
  void playClosing() override;
  void afterClosing() override;

  /// The play count label (module 1 to 4), or null.
  [[nodiscard]] pw::Label* getPlayCountLabel(int module) const;
  /// The best score label (module 1 to 4), or null.
  [[nodiscard]] pw::Label* getBestScoreLabel(int module) const;

 private:
  struct Layout;

  /// The eight number labels shown or hidden.
  void setLabelsVisible(bool visible);

  pw::Sprite* _background = nullptr;
  pw::Sprite* _panelRapor = nullptr;
  pw::Sprite* _raporPermainan = nullptr;
  pw::Sprite* _title = nullptr;
  pw::MenuItemSprite* _buttonKembali = nullptr;
  // Index = module number - 1.
  std::array<pw::Label*, kModules> _playCount{};
  std::array<pw::Label*, kModules> _bestScore{};
};
