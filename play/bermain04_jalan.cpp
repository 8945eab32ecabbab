// The bus trip's driving and passengers: the map container's contents, one
// driving step between neighbouring waypoints, the passengers appearing at
// the stops, boarding, their destinations on the passenger panel, and the
// points of every delivery flying to the score.
#include <array>

#include "engine/core/actions.hpp"
#include "engine/core/random.hpp"
#include "engine/render/particle_system.hpp"
#include "engine/render/sprite.hpp"
#include "play/bermain04_layout.hpp"
#include "play/bus_map.hpp"
#include "play/scene_bermain04.hpp"
#include "services/tirvo_audio.hpp"
#include "services/tirvo_res.hpp"

namespace {

using pw::CallFunc;
using pw::DelayTime;
using pw::ScaleTo;
using pw::Sequence;

// A waiting passenger that has started to board: still on its seat for the jump, but no longer waiting.
constexpr const char* kBoarding = "naik";

}  // namespace

// Fills the map container: the town picture scaled to the container's height, then the bus.
// Without a container or a bus picture, _bus is not set here, and the driving methods check for
// that.
void SceneBermain04::buildMap() {
  if (_map == nullptr) {
    return;
  }
  if (pw::RefPtr<pw::Sprite> peta = TirvoRes::createSprite("Peta.png")) {
    const pw::Size size = _map->getContentSize();
    peta->setPosition(size.width / 2.0f, size.height / 2.0f);
    const float h = peta->getContentSize().height;
    if (h > 0.0f) {
      peta->setScale(size.height / h);
    }
    _map->addChild(peta, 0);
  }
  pw::RefPtr<pw::Sprite> holder = TirvoRes::createSprite(Layout::kBusViews[0]);
  if (!holder) {
    return;
  }
  // The holder only carries the four views and moves as one node; its bottom centre is what stands
  // on a waypoint.
  holder->setOpacity(0);
  holder->setAnchorPoint({0.5f, 0.0f});
  holder->setPosition(_waypointPositions[0]);
  // Tags 1 to 4 equal the Direction values, and kBusViews is in the same order, so a direction can
  // be used directly as a view's tag.
  for (int tag = 1; tag <= 4; ++tag) {
    if (pw::RefPtr<pw::Sprite> view = TirvoRes::createSprite(Layout::kBusViews[tag - 1])) {
      view->setPosition(Layout::kViewInHolder);
      holder->addChild(view, 0, tag);
    }
  }
  _map->addChild(holder, Layout::kBusZ);
  _bus = holder.get();
  // All four views stand at the same point, so one has to be chosen now or they would cover each
  // other. This needs _bus to be set already.
  animasiKanan();
}

int SceneBermain04::getShownView() const {
  if (_bus == nullptr) {
    return 0;
  }
  for (int tag = 1; tag <= 4; ++tag) {
    const pw::Node* view = _bus->getChildByTag(tag);
    if (view != nullptr && view->isVisible()) {
      return tag;
    }
  }
  return 0;
}

// Shows the view with this tag and hides the other three. The engine sound plays even when there
// is no bus.
void SceneBermain04::showView(int tag) {
  TirvoAudio::playEffect("sfx/mobil_normal", false);
  if (_bus == nullptr) {
    return;
  }
  for (int t = 1; t <= 4; ++t) {
    if (pw::Node* view = _bus->getChildByTag(t)) {
      view->setVisible(t == tag);
    }
  }
}

void SceneBermain04::animasiKanan() { showView(kavrolin::bus::kRight); }

void SceneBermain04::animasiKiri() { showView(kavrolin::bus::kLeft); }

void SceneBermain04::animasiAtas() { showView(kavrolin::bus::kUp); }

void SceneBermain04::animasiBawah() { showView(kavrolin::bus::kDown); }

// Drives one road from _waypoint in _direction. Without a road it returns before touching
// _canMove, so the controls stay free; otherwise _canMove stays false until bJalanF runs at the
// far end.
void SceneBermain04::jalan() {
  const kavrolin::bus::Road road = kavrolin::bus::roadFrom(_waypoint, _direction);
  if (road.to == kavrolin::bus::kNoRoad) {
    return;
  }
  _canMove = false;
  switch (_direction) {
    case kavrolin::bus::kRight:
      animasiKanan();
      break;
    case kavrolin::bus::kLeft:
      animasiKiri();
      break;
    case kavrolin::bus::kUp:
      animasiAtas();
      break;
    default:
      animasiBawah();
      break;
  }
  const int from = _waypoint;
  const float seconds = kavrolin::bus::stepSeconds(from, road.to, _speed);
  // _waypoint names the destination from here on, while the bus is still under way; from keeps the
  // start for the duration and the particles.
  _waypoint = road.to;
  if (_bus != nullptr) {
    _bus->runAction(
        Sequence::create(pw::MoveTo::create(seconds, _waypointPositions[static_cast<size_t>(road.to)]),
                         CallFunc::create([this] { bJalanF(); })));
  } else {
    // Without a bus picture the same time passes by timer, so arrival is still handled and
    // _canMove comes back.
    runAfter(seconds, [this] { bJalanF(); });
  }
  // The bus is a child of the map and slides with it, so both moves take the same time. Driving
  // from 16 to 20 with rx 20 gives -508 + 2 * 20 = -468.
  const float shift = kavrolin::bus::mapShift(road, rx);
  if (shift != 0.0f && _map != nullptr) {
    _map->runAction(pw::MoveBy::create(seconds, {shift, 0.0f}));
  }
  if (kavrolin::bus::leavesParticles(from, road.to)) {
    addParticles(from, road.to);
  }
}

void SceneBermain04::addParticles(int from, int /*to*/) {
  if (_map == nullptr) {
    return;
  }
  pw::RefPtr<pw::ParticleSystem> burst;
  if (_turboActive) {
    burst = pw::ParticleFire::create();
  } else {
    burst = pw::ParticleSmoke::create();
  }
  if (!burst) {
    return;
  }
  burst->setDuration(Layout::kParticleSeconds);
  burst->setSpeed(Layout::kParticleSpeed);
  // The burst belongs to the map, at the waypoint just left, so it stays on the road when the map
  // slides.
  burst->setPosition(_waypointPositions[static_cast<size_t>(from)]);
  burst->setAutoRemoveOnFinish(true);
  _map->addChild(burst, Layout::kParticleZ);
}

// Arrival: passengers board, then those bound for this stop get off. A boarding passenger never
// draws the current stop as destination, so nobody leaves in the same visit.
void SceneBermain04::bJalanF() {
  cekAdaPenumpangNaik();
  cekAdaPenumpangTurun();
  _canMove = true;
}

// Seats are numbered three to a stop: seat 6 is 6 / 3 = stop 2, place 0, so it lies 17 left of the
// stop and 60 above it.
pw::Vec2 SceneBermain04::generateIconPosition(int seat) const {
  const int s = seat / 3;
  const int k = seat % 3;
  const pw::Vec2& stop = _waypointPositions[static_cast<size_t>(s)];
  return {stop.x + Layout::kSeatGap * static_cast<float>(k - 1), stop.y + Layout::kSeatRise};
}

// Waiting passengers are children of the map and those aboard are children of the scene, so both
// can use the same tags from 0 without clashing. Either group being full stops new arrivals.
bool SceneBermain04::cekPenuh() const {
  bool seatsFull = _map != nullptr;
  bool slotsFull = true;
  for (int tag = 0; tag < kSeats; ++tag) {
    seatsFull = seatsFull && _map->getChildByTag(tag) != nullptr;
    slotsFull = slotsFull && getChildByTag(tag) != nullptr;
  }
  return seatsFull || slotsFull;
}

void SceneBermain04::generatePenumpang() {
  if (cekPenuh() || _map == nullptr) {
    return;
  }
  int seat = 0;
  // Draws until a seat is free; this ends because cekPenuh has ruled out a map with every seat
  // taken.
  do {
    seat = static_cast<int>(pw::randomEngine()() % static_cast<unsigned>(kSeats));
  } while (_map->getChildByTag(seat) != nullptr);
  generateIcon(seat);
}

void SceneBermain04::generateIcon(int seat) {
  pw::RefPtr<pw::Sprite> icon = TirvoRes::createSprite(_waitingNames[static_cast<size_t>(seat % 3)]);
  if (!icon) {
    return;
  }
  // The tag is the seat number, and it is how the other methods find out whether a seat is taken.
  icon->setTag(seat);
  icon->setScale(0.0f);
  icon->setPosition(generateIconPosition(seat));
  // On the map first: actions of a node outside the running scene would wait for it.
  _map->addChild(icon, Layout::kWaitingZ);
  icon->runAction(ScaleTo::create(Layout::kPopSeconds, 1.0f));
  icon->runAction(pw::RepeatForever::create(pw::Blink::create(Layout::kBlinkSeconds, Layout::kBlinks)));
}

void SceneBermain04::cekAdaPenumpangNaik() {
  if (!kavrolin::bus::isStop(_waypoint) || _map == nullptr) {
    return;
  }
  const int s = _waypoint;
  // Stop 2, for example, owns seats 6, 7 and 8. A passenger in mid-jump still has its tag, so its
  // name keeps it from boarding twice.
  for (int seat = 3 * s; seat < 3 * s + 3; ++seat) {
    pw::Node* passenger = _map->getChildByTag(seat);
    if (passenger == nullptr || passenger->getName() == kBoarding) {
      continue;
    }
    // Chosen before the jump so that two passengers boarding together never count the same free place.
    const int d = randomTujuan(s);
    if (d < 0) {
      // Every other stop's row is full: this one keeps waiting for the next visit.
      continue;
    }
    // The count before the increment is the first free place in the row: with two already bound
    // for stop 5, j is 2 and the slot is 3 * 5 + 2 = 17.
    const int j = _aboard[static_cast<size_t>(d)];
    ++_aboard[static_cast<size_t>(d)];
    passenger->setName(kBoarding);
    TirvoAudio::playEffect("sfx/mobil_buka_pintu", false);
    // Stopping the blink or the pop midway could leave the passenger hidden or too small, so both
    // are reset before the jump.
    passenger->stopAllActions();
    passenger->setVisible(true);
    passenger->setScale(1.0f);
    const int slot = 3 * d + j;
    passenger->runAction(Sequence::create(
        pw::JumpBy::create(Layout::kBoardJumpSeconds, Layout::kBoardJump, Layout::kBoardJumpHeight, 1),
        CallFunc::create([this, slot] { generateIconB(slot); }), pw::RemoveSelf::create()));
  }
}

// Only chooses, and returns -1 when every other stop has three aboard; the caller must raise the
// count in _aboard itself.
int SceneBermain04::randomTujuan(int s) {
  return kavrolin::bus::pickDestination(_aboard, s, [] { return pw::randomEngine()(); });
}

// The picture follows the place in the row, not the one the passenger had while waiting. The icon
// is added to the scene, so it does not slide with the map.
void SceneBermain04::generateIconB(int slot) {
  pw::RefPtr<pw::Sprite> icon = TirvoRes::createSprite(_aboardNames[static_cast<size_t>(slot % 3)]);
  if (!icon) {
    return;
  }
  icon->setTag(slot);
  icon->setScale(0.0f);
  icon->setPosition(_slotPositions[static_cast<size_t>(slot)]);
  addChild(icon, 0);
  icon->runAction(ScaleTo::create(Layout::kPopSeconds, 1.0f));
}

// Delivers the icons in row s of the panel, the passengers whose destination is this stop. Counts
// and score change at once; only the animations are staggered.
void SceneBermain04::cekAdaPenumpangTurun() {
  if (!kavrolin::bus::isStop(_waypoint)) {
    return;
  }
  const int s = _waypoint;
  const pw::Vec2 scorePanel = _panelSkor != nullptr ? _panelSkor->getPosition() : inFrame(678.0f, 732.0f);
  for (int i = 3 * s; i < 3 * s + 3; ++i) {
    pw::Node* icon = getChildByTag(i);
    if (icon == nullptr) {
      continue;
    }
    // The delay depends on the place in the row: 0, 0.5 or 1 s. The third icon's points therefore
    // land after 1 + 0.5 = 1.5 s.
    const float t = static_cast<float>(i - 3 * s) * Layout::kDeliveryGap;
    --_aboard[static_cast<size_t>(s)];
    _score += Layout::kPoints;
    // The slot is free at once; the icon only fades out.
    icon->setTag(Layout::kGoneTag);
    icon->runAction(Sequence::create(DelayTime::create(t), ScaleTo::create(Layout::kLeaveSeconds, 0.0f),
                                     pw::RemoveSelf::create()));
    pw::RefPtr<pw::Sprite> points = TirvoRes::createSprite(Layout::kPointsPicture);
    if (!points) {
      continue;
    }
    points->setPosition(_slotPositions[static_cast<size_t>(i)]);
    points->setLocalZOrder(Layout::kPointsZ);
    // Hidden until its delay is over, otherwise all the points would appear together on arrival.
    points->setVisible(false);
    addChild(points, Layout::kPointsZ);
    points->runAction(
        Sequence::create(DelayTime::create(t), pw::Show::create(),
                         pw::JumpTo::create(Layout::kPointsJumpSeconds, scorePanel, Layout::kPointsHeight, 1),
                         CallFunc::create([this] {
                           sBintang();
                           updateSkor();
                         }),
                         pw::RemoveSelf::create()));
  }
}
