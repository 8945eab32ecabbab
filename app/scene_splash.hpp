#pragma once
// The first screen: reports the start to the content server, plays the
// maker's logo animation with its jingle, loads the five texture packs behind
// a progress bar and fades over to the title. It takes no input and has no
// opening or closing of its own: actions started in the build drive it.

#include <array>
#include <vector>

#include "engine/core/layer.hpp"
#include "engine/core/ref.hpp"

namespace pw {
class Label;
class ProgressTimer;
class Scene;
class Sprite;
}  // namespace pw

class SceneSplash : public pw::Layer {
 public:
  /// Stored flag: true until a start with a connection has sent the install report.
  static constexpr const char* kFirstStartKey = "f_st";
  /// Stored flag read before loading; false shows "Initializing..." (nothing in the game writes it).
  static constexpr const char* kAssetLoadedKey = "assetLoaded";
  static constexpr const char* kInitializingText = "Initializing...";
  static constexpr int kMovingLineCount = 7;
  /// The texture packs that hold every picture of the game, in loading order.
  static constexpr std::array<const char*, 5> kTexturePacks{
      "QuorviKavrolin-0", "QuorviKavrolin-1", "QuorviKavrolin-2", "QuorviKavrolin-3", "QuorviKavrolin-4"};

  /// The splash screen in a new scene; empty when it cannot be built. Called only by start-up.
  [[nodiscard]] static pw::RefPtr<pw::Scene> scene();

  /// The build step: reports, logo timeline, the hidden bar and the status text.
  bool init() override;
  /// Starts the loading sequence: the bar grows, then fills in five steps, loading one pack before each.
  void loadAsset();
  /// Replaces the running scene with the title screen through a 0.25 s fade.
  void finish();

  [[nodiscard]] pw::Sprite* getLoadingBarPanel() const { return _loadingBarPanel; }
  [[nodiscard]] pw::ProgressTimer* getLoadingBar() const { return _loadingBar; }
  [[nodiscard]] pw::Label* getStatusLabel() const { return _statusLabel; }
  /// The moving lines, first to start first.
  [[nodiscard]] const std::vector<pw::Sprite*>& getMovingLines() const { return _movingLines; }
  /// Seconds after the build at which each moving line starts.
  [[nodiscard]] const std::vector<float>& getLineStartTimes() const { return _lineStartTimes; }
  /// The start an eighth line would get; it sets the length of the logo animation.
  [[nodiscard]] float getLogoDuration() const { return _logoDuration; }

 private:
  void sendReports();
  void addMovingLines();
  void addLogo(float width);
  void addLoadingBar();

  pw::Sprite* _loadingBarPanel = nullptr;
  pw::ProgressTimer* _loadingBar = nullptr;
  pw::Label* _statusLabel = nullptr;
  std::vector<pw::Sprite*> _movingLines;
  std::vector<float> _lineStartTimes;
  float _logoDuration = 0.0f;
  float rx = 0.0f;
};
