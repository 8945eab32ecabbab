#pragma once
// Play module 1, the sorting game: twenty pictures, ten travel tools and ten
// medicines, drop one by one into the middle of the screen in a random order
// and are dragged into the tool box (right) or the first-aid box (left). The
// wrong drops of the round become its score and stars.
//
// NOTE: an item's kind is carried by its exact x while it waits in the middle
// column: a tool stands at rx + 512, a medicine at rx + 512.1. A filed item
// stands at its spot and matches neither, so it cannot be picked up again.

#include <array>
#include <string>

#include "app/scene_base.hpp"
#include "app/touch_owner.hpp"
#include "engine/core/types.hpp"

namespace pw {
class LayerColor;
class Sprite;
}  // namespace pw

class SceneBermain01 : public SceneBase {
 public:
  static constexpr int kItemCount = 20;
  /// Picture indexes 0 to 9 are tools, 10 to 19 medicines.
  static constexpr int kToolCount = 10;
  /// Destination codes: back to the play selection, or the round is over.
  static constexpr int kToPilihBermain = 0;
  static constexpr int kToResult = 1;
  /// Frozen while the title voice plays.
  static constexpr float kOpeningSeconds = 2.6f;
  /// Module number of this game on the result screen and in the store.
  static constexpr int kModule = 1;

  /// The sorting game in a new scene, showing its help; empty when it cannot be built.
  [[nodiscard]] static pw::RefPtr<pw::Scene> scene();

  ~SceneBermain01() override = default;
  bool init() override;
  /// Picks up the waiting item under the finger; not claimed while frozen. The drag then belongs to this
  /// touch: other fingers' moves, ends and cancels do nothing to it.
  bool onTouchBegan(pw::Touch* touch, pw::Event* event) override;
  void onTouchMoved(pw::Touch* touch, pw::Event* event) override;
  /// Files the item, counts a wrong drop, or sends it back to the column.
  void onTouchEnded(pw::Touch* touch, pw::Event* event) override;
  /// A touch the system takes away (a call, a notification) sends the dragged item back, counting nothing.
  void onTouchCancelled(pw::Touch* touch, pw::Event* event) override;
  /// With the keys, the items waiting in view in the columns are focusable too: Enter picks the focused one
  /// up, Left and Right carry it over the boxes, Enter puts it in, Escape puts it back.
  void collectFocusTargets(std::vector<kavrolin::FocusTarget>& out) override;
  void collectDropTargets(std::vector<pw::Node*>& out) override;

  /// Leaves at once to the play selection (also the back key); ignored while frozen.
  virtual void ButtonKembaliCallback(pw::Ref* sender);
  /// Takes the help away and drops the round's twenty items; ignored while frozen.
  virtual void ButtonMulaiCallback(pw::Ref* sender);

  void playOpening() override;
  void afterOpening() override;
  /// The game leaves without a closing animation.
  void playClosing() override;
  /// Stops everything and opens the play selection (0) or the result screen (1).
  void afterClosing() override;

  /// Picture index shown by the item of the tag (the round's shuffled order).
  [[nodiscard]] int getOrder(int tag) const { return _order[static_cast<size_t>(tag)]; }
  /// Where a filed picture of the index rests (rx included).
  [[nodiscard]] pw::Vec2 getSpotPosition(int index) const;
  [[nodiscard]] int getWrongCount() const { return _wrongCount; }
  /// The round's score and stars for a number of wrong drops (200 less 10 a drop; 3 stars up to 5 wrong).
  [[nodiscard]] static int getScore(int wrongDrops);
  [[nodiscard]] static int getStars(int wrongDrops);
  [[nodiscard]] bool isTouchEnabled() const { return _touchEnabled; }
  [[nodiscard]] bool isDragging() const { return _dragging; }

 private:
  struct Layout;

  void initSrc();
  void preload();
  void unload();
  void startHelpAnimations();
  void mulai();
  void resetMain();
  void bTouchFinish();
  void cekSelesai();
  void generateParticle(int index);
  void sTouch();
  void sBenar();
  void sSalah();
  /// The item of the tag still waits in the middle column (its x is one of the two kind values).
  [[nodiscard]] bool isWaiting(const pw::Node* item) const;
  /// Some item of the round still waits in the column.
  [[nodiscard]] bool isAnyWaiting() const;
  /// Every item is filed: the result screen follows after a second.
  void finishRound();
  /// The mark ("Benar.png" or "Salah.png") that rises from the drop point with its sound.
  void showMark(const char* picture, const pw::Vec2& at, bool correct);
  /// The dragged item goes back to where it waited, at full size, and touches come back on.
  void returnToColumn(pw::Node* item);
  /// Ends the drag of touch: the dragged item, or nothing when touch drags nothing (or its item is gone,
  /// touches back on).
  [[nodiscard]] pw::Node* releaseDraggedItem(const pw::Touch* touch);

  pw::Sprite* _background = nullptr;
  pw::LayerColor* _dim = nullptr;
  pw::Sprite* _kotakAlat = nullptr;
  pw::Sprite* _kotakP3K = nullptr;
  pw::Sprite* _sampleAlat = nullptr;
  pw::Sprite* _sampleObat = nullptr;
  pw::Sprite* _panahKeAlat = nullptr;
  pw::Sprite* _panahKeP3K = nullptr;
  pw::Sprite* _helpTeks = nullptr;
  std::array<pw::Vec2, kItemCount> _spots{};
  pw::MenuItemSprite* _buttonKembali = nullptr;
  pw::MenuItemSprite* _buttonMulai = nullptr;
  std::array<std::string, kItemCount> _pictureNames;
  bool _touchEnabled = false;
  std::array<int, kItemCount> _order{};
  int _selectedTag = -1;
  pw::Vec2 _dragOffset;
  bool _dragging = false;
  kavrolin::TouchOwner _dragTouch;
  pw::Vec2 _startPosition;
  int _wrongCount = 0;
};
