// The platform operations of GlobalVar: each reaches the host layer through
// one bridge function, or stays inside the engine where the host has no part.

#include "engine/base/log.hpp"
#include "engine/core/director.hpp"
#include "engine/services/audio_player.hpp"
#include "engine/services/file_utils.hpp"
#include "engine/services/open_url.hpp"
#include "platform/bridge_functions.hpp"
#include "platform/host_settings.hpp"
#include "services/global_var.hpp"

extern "C" const char* kavrolin_version();

void GlobalVar::jniShowMail() { showMail(); }
void GlobalVar::jniShowRate() { showRate(); }
void GlobalVar::jniShowMore() { showMore(); }
void GlobalVar::jniExitApp() {
  pw::audioPlayer().end();
  pw::Director::getInstance()->end();
}

bool GlobalVar::jniIsTablet() { return isTablet(); }
bool GlobalVar::jniHasInternet() { return isInternetAvailable(); }
std::string GlobalVar::jniGetPackageName() { return getPackageName(); }
void GlobalVar::jniOpenOtherApps(const std::string& package) { openOtherApps(package); }
void GlobalVar::jniDisplayToast(const std::string& text, int duration) { displayToast(text, duration); }
std::string GlobalVar::jniGetUUID() { return getUUID(); }
std::string GlobalVar::jniGetCountry() { return getCountry(); }
std::string GlobalVar::jniGetStringFromURL(const std::string& url) { return getStringFromURL(url); }
std::string GlobalVar::jniGetName() { return {}; }
std::string GlobalVar::jniGetVersion() { return kavrolin_version(); }

void GlobalVar::jniCopyScreenshot(const std::string& name) {
  // The name is joined to the writable folder; one that could leave it is refused.
  if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos ||
      name.find('\0') != std::string::npos) {
    pw::logWarning("jniCopyScreenshot: refused file name \"%s\"", name.c_str());
    return;
  }
  copyScreenshot(pw::FileUtils::getWritablePath() + name, name);
}

void GlobalVar::jniShowUrl(const std::string& url) {
  if (!pw::openUrl(url)) {
    pw::logWarning("jniShowUrl: the address was not opened");
  }
}

namespace {

// The maker's page on one social network, when this build has an address for it.
void showSocialPage(std::string kavrolin::HostSettings::*page, const char* network) {
  const std::string url = kavrolin::readHostSettings().*page;
  if (url.empty()) {
    pw::logInfo("no %s page configured", network);
    return;
  }
  GlobalVar::jniShowUrl(url);
}

}  // namespace

void GlobalVar::jniShowFB() { showSocialPage(&kavrolin::HostSettings::facebookUrl, "Facebook"); }
void GlobalVar::jniShowInstagram() { showSocialPage(&kavrolin::HostSettings::instagramUrl, "Instagram"); }
void GlobalVar::jniShowTwitter() { showSocialPage(&kavrolin::HostSettings::twitterUrl, "Twitter"); }
void GlobalVar::jniShowGooglePlus() { showSocialPage(&kavrolin::HostSettings::googlePlusUrl, "Google+"); }
