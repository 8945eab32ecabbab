#include "app/screen_packs.hpp"

#include <algorithm>
#include <array>
#include <chrono>
#include <iterator>
#include <string_view>

#include "engine/base/heap_return.hpp"
#include "engine/base/log.hpp"
#include "services/tirvo_res.hpp"

namespace kavrolin {
namespace {

constexpr std::array<const char*, 5> kGamePacks = {"QuorviKavrolin-0", "QuorviKavrolin-1", "QuorviKavrolin-2",
                                                   "QuorviKavrolin-3", "QuorviKavrolin-4"};

// Which pack holds whose pictures is the asset build's choice (assets/art/*/manifest.txt): 0 the shared
// pictures and the menu's, 1 the play selection and the sorting game, 2 the memory cards, the bus trip and
// the motorbike gear, 3 the learn selection, the car check and the motorbike ride, 4 settings, report
// card, exit question and result.
struct ScreenPacks {
  ScreenId id;
  int count;
  std::array<const char*, 3> packs;
};

constexpr const char* k0 = kGamePacks[0];
constexpr const char* k1 = kGamePacks[1];
constexpr const char* k2 = kGamePacks[2];
constexpr const char* k3 = kGamePacks[3];
constexpr const char* k4 = kGamePacks[4];

constexpr ScreenPacks kScreenPacks[] = {
    // The splash shows files of its own; it holds what the title and the menu after it show.
    {ScreenId::Splash, 1, {k0}},
    {ScreenId::Loading, 1, {k0}},
    {ScreenId::Menu, 1, {k0}},
    {ScreenId::PilihBermain, 2, {k0, k1}},
    {ScreenId::PilihBelajar, 2, {k0, k3}},
    {ScreenId::Setting, 2, {k0, k4}},
    {ScreenId::Rapor, 2, {k0, k4}},
    {ScreenId::Exit, 2, {k0, k4}},
    {ScreenId::Bye, 1, {k0}},
    {ScreenId::Result, 2, {k0, k4}},
    {ScreenId::Bermain01, 2, {k0, k1}},
    {ScreenId::Bermain02, 2, {k0, k2}},
    {ScreenId::Bermain03, 2, {k0, k3}},
    {ScreenId::Bermain04, 2, {k0, k2}},
    {ScreenId::BelajarMobil, 2, {k0, k3}},
    {ScreenId::BelajarMotor, 2, {k0, k2}},
    // The web pages load and unload their own pack beside these.
    {ScreenId::More, 1, {k0}},
    {ScreenId::TokoTirvo, 1, {k0}},
};

constexpr bool listedInOrder() {
  for (size_t i = 0; i < std::size(kScreenPacks); ++i) {
    if (static_cast<size_t>(kScreenPacks[i].id) != i || kScreenPacks[i].count < 1 ||
        kScreenPacks[i].count > static_cast<int>(kScreenPacks[i].packs.size())) {
      return false;
    }
  }
  return static_cast<size_t>(ScreenId::TokoTirvo) + 1 == std::size(kScreenPacks);
}
static_assert(listedInOrder(), "kScreenPacks lists every ScreenId once, in enum order");

// The screen being shown. Main thread only.
ScreenId g_shown = ScreenId::Splash;

bool shows(ScreenId id, const char* pack) {
  const std::span<const char* const> packs = packsOfScreen(id);
  return std::find(packs.begin(), packs.end(), pack) != packs.end();
}

void holdShownPacks() {
  // Letting go first keeps the peak down while the next picture is read.
  for (const char* pack : kGamePacks) {
    if (!shows(g_shown, pack)) {
      (void)TirvoRes::holdPackPicture(pack, false);
    }
  }
  pw::returnFreedMemory();
  for (const char* pack : kGamePacks) {
    if (shows(g_shown, pack) && !TirvoRes::isPackPictureHeld(pack)) {
      // Real time only for the log: a screen change waits this long for the picture.
      const auto began = std::chrono::steady_clock::now();
      if (TirvoRes::holdPackPicture(pack, true)) {
        const std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - began;
        pw::logInfo("screens: pack %s read for %s in %.1f ms", pack, screenName(g_shown), spent.count());
      }
    }
  }
  // Reading a picture leaves its decoding buffers behind in the heap.
  pw::returnFreedMemory();
}

}  // namespace

std::span<const char* const> gamePacks() { return kGamePacks; }

std::span<const char* const> packsOfScreen(ScreenId id) {
  const auto index = static_cast<size_t>(id);
  if (index >= std::size(kScreenPacks)) {
    return {};
  }
  const ScreenPacks& entry = kScreenPacks[index];
  return std::span<const char* const>(entry.packs.data(), static_cast<size_t>(entry.count));
}

void holdPacksFor(ScreenId next) {
  g_shown = next;
  holdShownPacks();
}

bool isPackShown(const char* pack) {
  const std::string_view name = pack;
  const std::span<const char* const> packs = packsOfScreen(g_shown);
  return std::any_of(packs.begin(), packs.end(), [name](const char* p) { return name == p; });
}

void resetPackHolding() { g_shown = ScreenId::Splash; }

}  // namespace kavrolin
