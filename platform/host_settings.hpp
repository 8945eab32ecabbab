#pragma once
// Addresses of the maker's servers and pages and the desktop host's answers:
// build-time defaults, each overridable by an environment variable. An empty
// server address means offline: no request is made.

#include <optional>
#include <string>

namespace kavrolin {

struct HostSettings {
  std::string contentServer;  // KAVROLIN_CONTENT_SERVER, e.g. "http://127.0.0.1:8080/"
  std::string promoServer;    // KAVROLIN_PROMO_SERVER
  std::string packageName;    // KAVROLIN_PACKAGE_NAME
  std::string storeUrl;       // KAVROLIN_STORE_URL
  std::string moreAppsUrl;    // KAVROLIN_MORE_APPS_URL
  std::string mailUrl;        // KAVROLIN_MAIL_URL
  std::string
      moreAppsServer;  // KAVROLIN_MORE_APPS_SERVER: base of the in-game more-apps page ("brand/..." follows)
  std::string
      storeServer;  // KAVROLIN_STORE_SERVER: base of the in-game store page ("<package>/android" follows)
  std::string makerDomain;     // KAVROLIN_MAKER_DOMAIN: the store page keeps hosts in this domain in the game
  std::string pageExitMarker;  // KAVROLIN_PAGE_EXIT_MARKER: the more-apps page's link that leaves the page
  std::string facebookUrl;     // KAVROLIN_FACEBOOK_URL
  std::string instagramUrl;    // KAVROLIN_INSTAGRAM_URL
  std::string twitterUrl;      // KAVROLIN_TWITTER_URL
  std::string googlePlusUrl;   // KAVROLIN_GOOGLE_PLUS_URL
  std::optional<bool> tablet;  // KAVROLIN_TABLET ("1"/"0"); unset: from the window's shape
};

/// The build defaults with the environment's overrides, read at the time of the call.
[[nodiscard]] HostSettings readHostSettings();

}  // namespace kavrolin
