#pragma once
// The bus trip's layout, times and tables, shared by its two source files
// (the board in scene_bermain04.cpp, the driving in bermain04_jalan.cpp).

#include "play/scene_bermain04.hpp"

// Which edge an item keeps its distance to: the map and the controls sit at
// the left edge of the screen, the clock and the score in the middle frame,
// the turbo and back at the right edge.
struct SceneBermain04::LayoutItem {
  enum class Edge { Left, Frame, Right };
  const char* name;
  pw::Vec2 at;
  Edge edge;
  pw::Vec2 anchor;
  pw::Sprite* SceneBermain04::*slot;
  int z;
};

struct SceneBermain04::Layout {
  using Item = LayoutItem;
  using Edge = LayoutItem::Edge;

  static constexpr Item kPad[] = {
      {"ButtonPanah2.png", {79.0f, 80.0f}, Edge::Left, kCentre, &SceneBermain04::_pad, 0},
  };
  static constexpr const char* kKnob = "Bunderan.png";
  static constexpr pw::Vec2 kKnobRest{66.0f, 66.0f};
  static constexpr pw::Color4B kDim{0, 0, 0, 150};
  static constexpr Item kHelp[] = {
      {"PanelPenumpang.png", {84.0f, 460.0f}, Edge::Left, kCentre, &SceneBermain04::_panelPenumpang, 0},
      {"HelpAntarPenumpang.png", {350.0f, 548.0f}, Edge::Left, kCentre, &SceneBermain04::_helpPenumpang, 0},
      {"HelpPanah.png", {312.0f, 145.0f}, Edge::Left, kCentre, &SceneBermain04::_helpPanah, 0},
      {"HelpTurbo.png", {789.0f, 149.0f}, Edge::Right, kCentre, &SceneBermain04::_helpTurbo, 3},
  };
  struct Legend {
    const char* name;
    pw::Vec2 at;
  };
  static constexpr Legend kLegend[8] = {
      {"IkonPenumpangA1.png", {102.0f, 744.0f}}, {"IkonPenumpangA2.png", {102.0f, 744.0f}},
      {"IkonPenumpangB1.png", {132.0f, 744.0f}}, {"IkonPenumpangB2.png", {132.0f, 744.0f}},
      {"IkonPenumpangC1.png", {102.0f, 715.0f}}, {"IkonPenumpangC2.png", {102.0f, 715.0f}},
      {"IkonPenumpangD1.png", {132.0f, 715.0f}}, {"IkonPenumpangD2.png", {132.0f, 715.0f}},
  };
  static constexpr Item kPanels[] = {
      {"PanelTimer.png", {347.0f, 732.0f}, Edge::Frame, kCentre, &SceneBermain04::_panelTimer, 0},
      {"PanelSkor.png", {678.0f, 732.0f}, Edge::Frame, kCentre, &SceneBermain04::_panelSkor, 0},
  };
  // The four views of the bus standing on roads of the map's left view.
  static constexpr Legend kBusSamples[4] = {
      {"BisBelakang.png", {940.0f, 269.0f}},
      {"BisDepan.png", {498.0f, 592.0f}},
      {"BisKanan.png", {714.0f, 532.0f}},
      {"BisKiri.png", {981.0f, 374.0f}},
  };
  static constexpr float kBusSampleScale = 0.75f;
  static constexpr int kTurboZ = 2;
  static constexpr pw::Vec2 kTurboAt{949.0f, 88.0f};
  static constexpr Item kTurbo[] = {
      {"ButtonTurboFull1.png", kTurboAt, Edge::Right, kCentre, &SceneBermain04::_buttonTurbo, kTurboZ},
  };
  static constexpr const char* kCharging = "ButtonTurboCharging.png";
  // The zones meet at the pad's middle, each reaching out to its side.
  static constexpr Item kZones[] = {
      {"ButtonSetirhitamKanan.png", {80.0f, 80.0f}, Edge::Left, {0.0f, 0.5f}, &SceneBermain04::_zoneRight, 1},
      {"ButtonSetirhitamKiri.png", {80.0f, 80.0f}, Edge::Left, {1.0f, 0.5f}, &SceneBermain04::_zoneLeft, 1},
      {"ButtonSetirhitamAtas.png", {80.0f, 80.0f}, Edge::Left, {0.5f, 0.0f}, &SceneBermain04::_zoneUp, 1},
      {"ButtonSetirhitamBawah.png", {80.0f, 80.0f}, Edge::Left, {0.5f, 1.0f}, &SceneBermain04::_zoneDown, 1},
  };

  using Button = SceneBase::ButtonEntry<SceneBermain04>;
  static constexpr Button kButtons[] = {
      {"ButtonKembali1.png", "ButtonKembali2.png", 965.0f, 709.0f, true,
       &SceneBermain04::ButtonKembaliCallback, &SceneBermain04::_buttonKembali},
      {"ButtonMulai1.png", "ButtonMulai2.png", 512.0f, 384.0f, false, &SceneBermain04::ButtonMulaiCallback,
       &SceneBermain04::_buttonMulai},
  };

  struct Text {
    pw::Sprite* SceneBermain04::*panel;
    const char* text;
    pw::Vec2 inPanel;
    pw::Label* SceneBermain04::*slot;
  };
  static constexpr Text kLabels[] = {
      {&SceneBermain04::_panelTimer, "00:00", {120.0f, 35.0f}, &SceneBermain04::_labelTimer},
      {&SceneBermain04::_panelSkor, "0000", {90.0f, 35.0f}, &SceneBermain04::_labelSkor},
  };
  static constexpr const char* kFont = "fonts/Dimbo.ttf";
  static constexpr float kFontSize = 35.0f;
  static constexpr int kScoreDigits = 4;

  static constexpr const char* kPreloaded[] = {"sfx/touch", "sfx/koin", "sfx/timering", "sfx/timetick"};

  // Help loops: six nudges of 4 units, 0.2 s each, in a 3.6 s cycle.
  static constexpr float kNudge = 4.0f;
  static constexpr float kNudgeSeconds = 0.2f;

  // Joystick: a movement drives once the knob is this far from its rest, inside a band this wide.
  static constexpr float kKnobReach = 25.0f;
  static constexpr float kZoneBand = 15.0f;

  // Turbo: 100 steps of charge 0.1 s each (10 s), of boost 0.05 s each (5 s); the ready button pulses.
  static constexpr unsigned kChargeSteps = 100;
  static constexpr float kChargeStepSeconds = 0.1f;
  static constexpr float kBoostStepSeconds = 0.05f;
  static constexpr float kPulseSeconds = 0.3f;
  static constexpr float kPulseScale = 0.8f;

  static constexpr float kSpawnSeconds = 2.0f;
  static constexpr float kBackSeconds = 0.3f;
  static constexpr int kLastSeconds = 10;
  static constexpr float kRingSeconds = 0.2f;
  static constexpr float kTimeUpSeconds = 1.0f;

  // Bus views inside the holder, all standing at one point.
  static constexpr const char* kBusViews[4] = {"BisKanan.png", "BisKiri.png", "BisBelakang.png",
                                               "BisDepan.png"};
  static constexpr pw::Vec2 kViewInHolder{43.5f, 3.15f};
  static constexpr int kBusZ = 2;
  static constexpr int kWaitingZ = 1;
  static constexpr int kParticleZ = 3;
  static constexpr float kParticleSeconds = 0.2f;
  static constexpr float kParticleSpeed = 200.5f;

  // Waiting seats: three in a row 17 apart, 60 above their stop.
  static constexpr float kSeatGap = 17.0f;
  static constexpr float kSeatRise = 60.0f;
  static constexpr const char* kWaitingNames[3] = {"IkonPenumpangA1.png", "IkonPenumpangB1.png",
                                                   "IkonPenumpangC1.png"};
  static constexpr const char* kAboardNames[3] = {"IkonPenumpangA2.png", "IkonPenumpangB2.png",
                                                  "IkonPenumpangC2.png"};
  static constexpr float kPopSeconds = 0.3f;
  static constexpr float kBlinkSeconds = 2.0f;
  static constexpr int kBlinks = 2;
  static constexpr pw::Vec2 kBoardJump{0.0f, -100.0f};
  static constexpr float kBoardJumpSeconds = 0.2f;
  static constexpr float kBoardJumpHeight = 30.0f;

  // Panel slots of destination 0 (the top row); each further stop is a row lower.
  struct Slot {
    float x;
    float y;
  };
  static constexpr Slot kSlotRow[3] = {{98.0f, 713.0f}, {115.0f, 737.0f}, {132.0f, 713.0f}};
  static constexpr float kRowStep = 75.0f;

  // Delivery: 10 points each, their sprites 0.5 s apart, each jumping to the score in 0.5 s.
  static constexpr int kPoints = 10;
  static constexpr float kDeliveryGap = 0.5f;
  static constexpr float kLeaveSeconds = 0.3f;
  static constexpr const char* kPointsPicture = "PoinPlus10.png";
  static constexpr int kPointsZ = 2;
  static constexpr float kPointsJumpSeconds = 0.5f;
  static constexpr float kPointsHeight = 20.0f;
  // A delivered icon keeps fading out under this tag, so it is never counted or delivered again.
  static constexpr int kGoneTag = 1000;
};
