/*
 * Builds the HostSettings in one pass, taking each text from its environment variable or else from
 * the build's default macro. The tablet answer has no build default: it stays empty unless the
 * variable holds a recognised word. Nothing is cached, so a change in the environment shows only
 * in settings read afterwards.
 */
#include "platform/host_settings.hpp"

#include <cstdlib>

#include "engine/base/log.hpp"

namespace kavrolin {
namespace {

// A variable that is set but empty still wins over the default, so KAVROLIN_CONTENT_SERVER=""
// gives an empty address and thereby offline. The text is copied at once because getenv's buffer
// may change with the environment.
std::string setting(const char* variable, const char* buildDefault) {
  const char* value = std::getenv(variable);
  return value != nullptr ? std::string(value) : std::string(buildDefault);
}

std::optional<bool> tabletSetting() {
  const char* value = std::getenv("KAVROLIN_TABLET");
  // Unlike the texts above, an empty value here counts as unset.
  if (value == nullptr || *value == '\0') {
    return std::nullopt;
  }
  const std::string text(value);
  // The match is exact and case-sensitive: "yes" gives true, while "YES" or "1 " falls through to
  // the warning and leaves the answer open.
  if (text == "1" || text == "true" || text == "yes") {
    return true;
  }
  if (text == "0" || text == "false" || text == "no") {
    return false;
  }
  pw::logWarning("KAVROLIN_TABLET=%s is neither 1 nor 0; the window's shape decides", value);
  return std::nullopt;
}

}  // namespace

HostSettings readHostSettings() {
  HostSettings settings;
  settings.contentServer = setting("KAVROLIN_CONTENT_SERVER", KAVROLIN_DEFAULT_CONTENT_SERVER);
  settings.promoServer = setting("KAVROLIN_PROMO_SERVER", KAVROLIN_DEFAULT_PROMO_SERVER);
  settings.packageName = setting("KAVROLIN_PACKAGE_NAME", KAVROLIN_DEFAULT_PACKAGE_NAME);
  settings.storeUrl = setting("KAVROLIN_STORE_URL", KAVROLIN_DEFAULT_STORE_URL);
  settings.moreAppsUrl = setting("KAVROLIN_MORE_APPS_URL", KAVROLIN_DEFAULT_MORE_APPS_URL);
  settings.mailUrl = setting("KAVROLIN_MAIL_URL", KAVROLIN_DEFAULT_MAIL_URL);
  settings.facebookUrl = setting("KAVROLIN_FACEBOOK_URL", KAVROLIN_DEFAULT_FACEBOOK_URL);
  settings.instagramUrl = setting("KAVROLIN_INSTAGRAM_URL", KAVROLIN_DEFAULT_INSTAGRAM_URL);
  settings.twitterUrl = setting("KAVROLIN_TWITTER_URL", KAVROLIN_DEFAULT_TWITTER_URL);
  settings.googlePlusUrl = setting("KAVROLIN_GOOGLE_PLUS_URL", KAVROLIN_DEFAULT_GOOGLE_PLUS_URL);
  settings.moreAppsServer = setting("KAVROLIN_MORE_APPS_SERVER", KAVROLIN_DEFAULT_MORE_APPS_SERVER);
  settings.storeServer = setting("KAVROLIN_STORE_SERVER", KAVROLIN_DEFAULT_STORE_SERVER);
  settings.makerDomain = setting("KAVROLIN_MAKER_DOMAIN", KAVROLIN_DEFAULT_MAKER_DOMAIN);
  settings.pageExitMarker = setting("KAVROLIN_PAGE_EXIT_MARKER", KAVROLIN_DEFAULT_PAGE_EXIT_MARKER);
  settings.tablet = tabletSetting();
  return settings;
}

}  // namespace kavrolin
