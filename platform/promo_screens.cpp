#include "platform/promo_screens.hpp"

#include "engine/base/log.hpp"

namespace kavrolin {
namespace {

PromoScreenMaker gMaker = nullptr;

}  // namespace

void setPromoScreenMaker(PromoScreenMaker maker) { gMaker = maker; }

pw::RefPtr<pw::Scene> makePromoScreen(PromoScreen screen) {
  // The registry says itself when a screen is not in the game.
  if (gMaker == nullptr) {
    pw::logInfo("promotion: no screens handed over; destination %d is not opened", static_cast<int>(screen));
    return nullptr;
  }
  return gMaker(screen);
}

}  // namespace kavrolin
