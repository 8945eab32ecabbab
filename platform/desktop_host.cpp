/*
 * Answers host calls on the desktop from a fixed table. A call is matched to an entry, its result
 * is set to the neutral value of the requested type, and the entry's answer then overwrites that
 * value, carries out an action or leaves it alone. Settings supply the addresses and fixed
 * answers, while the services passed in supply the window's shape, the opening of pages and, where
 * given, the online state. The internet probe, when one is needed, is made in the constructor,
 * before a call can ask for it.
 */
#include "platform/desktop_host.hpp"

#include <array>
#include <string_view>

#include "engine/base/log.hpp"
#include "platform/host_classes.hpp"

namespace kavrolin {
namespace {

// Entries may share an answer, so both analytics classes use the same cases for screens and
// events. Quiet keeps the neutral result, which makes a readiness question such as
// isInterstitialReady come back false.
enum class Answer { Quiet, Internet, PackageName, Tablet, Rate, More, Mail, Toast, Screen, Event };

struct Entry {
  std::string_view classPath;
  std::string_view method;
  std::string_view signature;
  Answer answer;
};

using namespace host;

// showInterstitialAds appears with both (Z)V and ()V because the signature is part of the match: a
// known method called with an unlisted signature is Missing.
constexpr std::array kEntries{
    Entry{kCreativeWrapper, "hasInternetAccess", "()Z", Answer::Internet},
    Entry{kCreativeWrapper, "getPackageName", "()Ljava/lang/String;", Answer::PackageName},
    Entry{kCreativeWrapper, "isTablet", "()Z", Answer::Tablet},
    Entry{kCreativeWrapper, "showRate", "()V", Answer::Rate},
    Entry{kCreativeWrapper, "showMore", "()V", Answer::More},
    Entry{kCreativeWrapper, "showMail", "()V", Answer::Mail},
    Entry{kCreativeWrapper, "showToast", "(Ljava/lang/String;I)V", Answer::Toast},
    Entry{kFirebaseWrapper, "logScreen", "(Ljava/lang/String;)V", Answer::Screen},
    Entry{kFirebaseWrapper, "logEvent", "(Ljava/lang/String;Ljava/lang/String;)V", Answer::Event},
    Entry{kAnalyticsWrapper, "logScreen", "(Ljava/lang/String;)V", Answer::Screen},
    Entry{kAnalyticsWrapper, "logEvent", "(Ljava/lang/String;Ljava/lang/String;)V", Answer::Event},
    Entry{kAdMobBannerWrapper, "showBanner", "()V", Answer::Quiet},
    Entry{kAdMobBannerWrapper, "hideBanner", "()V", Answer::Quiet},
    Entry{kAdMobInterstitialAdsWrapper, "isInterstitialReady", "()Z", Answer::Quiet},
    Entry{kAdMobInterstitialAdsWrapper, "showInterstitialAds", "(Z)V", Answer::Quiet},
    Entry{kAdMobInterstitialAdsWrapper, "showInterstitialAds", "()V", Answer::Quiet},
    Entry{kAdMobRewardedVideoWrapper, "isRewardedVideoLoaded", "()Z", Answer::Quiet},
    Entry{kAdMobRewardedVideoWrapper, "showRewardedVideo", "()V", Answer::Quiet},
    Entry{kAdMobTriggeredAdsWrapper, "isTriggeredAdsReady", "()Z", Answer::Quiet},
    Entry{kAdMobTriggeredAdsWrapper, "showTriggeredAds", "()V", Answer::Quiet},
    Entry{kVmaxBannerWrapperNoAPI, "showBanner", "()V", Answer::Quiet},
    Entry{kVmaxBannerWrapperNoAPI, "hideBanner", "()V", Answer::Quiet},
    Entry{kVmaxBannerWrapperNoAPI, "changeBannerToTop", "()V", Answer::Quiet},
    Entry{kVmaxBannerWrapperNoAPI, "changeBannerToBottom", "()V", Answer::Quiet},
    Entry{kVmaxInterstitialWrapper, "showInterstitial", "()V", Answer::Quiet},
    Entry{kVmaxInterstitialWrapper, "showInterstitialMust", "()V", Answer::Quiet},
    Entry{kVmaxInterstitialVideoWrapper, "showInterstitialVideo", "()V", Answer::Quiet},
    Entry{kVmaxInterstitialVideoWrapper, "isInterstitialVideoAvailable", "()Z", Answer::Quiet},
    Entry{kKidozBannerWrapper, "showBanner", "()V", Answer::Quiet},
    Entry{kKidozBannerWrapper, "hideBanner", "()V", Answer::Quiet},
    Entry{kKidozInterstitialAdsWrapper, "showInterstitialAds", "(Z)V", Answer::Quiet},
    Entry{kChartboostWrapper, "showCrossInterstitial", "()V", Answer::Quiet},
    Entry{kChartboostWrapper, "showInterstitialID", "()V", Answer::Quiet},
    Entry{kChartboostWrapper, "showInterstitialEN", "()V", Answer::Quiet},
};

// The argument at index must exist and hold text: the index is not checked, and std::get throws on
// another type.
const std::string& textArg(const HostCall& call, size_t index) {
  return std::get<std::string>(call.args[index]);
}

}  // namespace

DesktopHost::DesktopHost(HostSettings settings, Services services)
    : settings_(std::move(settings)), services_(std::move(services)) {
  // Unset server: offline, and no connection is ever attempted.
  if (!settings_.contentServer.empty() && !services_.isOnline) {
    // Built from the members, since both parameters have already been moved from.
    internet_ = std::make_unique<ServerProbe>(settings_.contentServer, kInternetCheckBound, services_.lookUp);
    internet_->prefetch();
  }
}

HostStatus DesktopHost::call(const HostCall& call, HostValue& result) {
  const Entry* entry = nullptr;
  for (const Entry& candidate : kEntries) {
    if (candidate.classPath == call.classPath && candidate.method == call.method &&
        candidate.signature == call.signature) {
      entry = &candidate;
      break;
    }
  }
  if (entry == nullptr) {
    return HostStatus::Missing;
  }

  // Reached only after a match, so a Missing call leaves result as the caller passed it.
  switch (call.result) {
    case HostResultType::Void:
      result = std::monostate{};
      break;
    case HostResultType::Bool:
      result = false;
      break;
    case HostResultType::Int:
      result = 0;
      break;
    case HostResultType::Float:
      result = 0.0f;
      break;
    case HostResultType::String:
      result = std::string();
      break;
  }
  switch (entry->answer) {
    case Answer::Quiet:
      break;
    case Answer::Internet:
      if (services_.isOnline) {
        result = !settings_.contentServer.empty() && services_.isOnline();
      } else {
        // Without isOnline, internet_ is null only when no content server is set, and that counts
        // as offline.
        result = internet_ != nullptr && internet_->isReachable();
      }
      break;
    case Answer::PackageName:
      result = settings_.packageName;
      break;
    case Answer::Tablet:
      if (settings_.tablet) {
        result = *settings_.tablet;
      } else {
        // An unknown shape gives 0 and so no tablet. With the limit at 1.5, a 1024 by 768 window
        // (1.33) is a tablet and a 1920 by 1080 one (1.78) is not.
        const float aspect = services_.windowAspect ? services_.windowAspect() : 0.0f;
        result = aspect > 0.0f && aspect < kTabletAspectLimit;
      }
      break;
    case Answer::Rate:
      openPage(settings_.storeUrl, "store page");
      break;
    case Answer::More:
      // With a more-apps server the game has the page itself, as the phone's web view shows it.
      if (!settings_.moreAppsServer.empty() && services_.showMoreInGame && services_.showMoreInGame()) {
        // The game has taken over the page, so the browser must not open as well; a false from
        // showMoreInGame goes on to moreAppsUrl.
        break;
      }
      openPage(settings_.moreAppsUrl, "more-apps page");
      break;
    case Answer::Mail:
      openPage(settings_.mailUrl, "mail address");
      break;
    case Answer::Toast:
      pw::logInfo("toast: %s", textArg(call, 0).c_str());
      break;
    case Answer::Screen:
      pw::logDebug("analytics screen: %s", textArg(call, 0).c_str());
      break;
    case Answer::Event:
      pw::logDebug("analytics event: %s / %s", textArg(call, 0).c_str(), textArg(call, 1).c_str());
      break;
  }
  return HostStatus::Ok;
}

// The text in what completes the log messages, which leave out the address itself. A missing
// openUrl service is reported like a failed opening, and call still returns Ok in both cases.
void DesktopHost::openPage(const std::string& url, const char* what) const {
  if (url.empty()) {
    pw::logInfo("desktop host: no %s configured", what);
    return;
  }
  if (!services_.openUrl || !services_.openUrl(url)) {
    pw::logWarning("desktop host: could not open the %s", what);
  }
}

}  // namespace kavrolin
