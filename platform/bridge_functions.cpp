/*
 * Turns plain game requests into single host calls: a wrapper picks a host class, names the method
 * and passes its arguments on in order. Nothing is cached here, so a call goes through perform()
 * in host_call.cpp to whichever transport is set at that moment. The method text, the argument
 * types and their order, and the hostCall variant used together decide the class, method and
 * signature the transport looks for, so changing one side alone makes the lookup miss. A miss logs
 * an error and yields false, 0 or empty text.
 */
#include "platform/bridge_functions.hpp"

#include "platform/host_call.hpp"
#include "platform/host_classes.hpp"

using namespace kavrolin;
using namespace kavrolin::host;

extern "C" {

void showBanner() { hostCallVoid(kVmaxBannerWrapperNoAPI, "showBanner"); }
void hideBanner() { hostCallVoid(kVmaxBannerWrapperNoAPI, "hideBanner"); }
void changeBannerToTop() { hostCallVoid(kVmaxBannerWrapperNoAPI, "changeBannerToTop"); }
void changeBannerToBottom() { hostCallVoid(kVmaxBannerWrapperNoAPI, "changeBannerToBottom"); }
void showInterstitial() { hostCallVoid(kChartboostWrapper, "showCrossInterstitial"); }
void showInterstitialID() { hostCallVoid(kChartboostWrapper, "showInterstitialID"); }
void showInterstitialEN() { hostCallVoid(kChartboostWrapper, "showInterstitialEN"); }
void showInterstitialVideo() { hostCallVoid(kVmaxInterstitialVideoWrapper, "showInterstitialVideo"); }
bool isInterstitialVideoAvailable() {
  return hostCallBool(kVmaxInterstitialVideoWrapper, "isInterstitialVideoAvailable");
}
// False means either that no video is loaded or that the host call failed; showRewardVideo does
// not consult this check itself.
bool isRewardVideoAvailable() { return hostCallBool(kAdMobRewardedVideoWrapper, "isRewardedVideoLoaded"); }
void showCloseAds() { hostCallVoid(kVmaxInterstitialWrapper, "showInterstitial"); }
void showCloseAdsMust() { hostCallVoid(kVmaxInterstitialWrapper, "showInterstitialMust"); }
bool isTriggeredAdsReady() { return hostCallBool(kAdMobTriggeredAdsWrapper, "isTriggeredAdsReady"); }
void showBannerAdmob() { hostCallVoid(kAdMobBannerWrapper, "showBanner"); }
void hideBannerAdmob() { hostCallVoid(kAdMobBannerWrapper, "hideBanner"); }
// No arguments gives the signature "()V". The desktop host also lists a "(Z)V" form of the same
// method, which a bool argument would select instead.
void showInterstitialAdmob() { hostCallVoid(kAdMobInterstitialAdsWrapper, "showInterstitialAds"); }
// Makes the same host call as showInterstitial; the two names differ only for the caller.
void showCrossPromotion() { hostCallVoid(kChartboostWrapper, "showCrossInterstitial"); }
void showRewardVideo() { hostCallVoid(kAdMobRewardedVideoWrapper, "showRewardedVideo"); }
void showTriggeredAds() { hostCallVoid(kAdMobTriggeredAdsWrapper, "showTriggeredAds"); }
void logScreen(const std::string& name) { hostCallVoid(kFirebaseWrapper, "logScreen", {name}); }
// The host's event method takes two texts; a lone name goes to its screen method.
void logEvent(const std::string& name) { hostCallVoid(kFirebaseWrapper, "logScreen", {name}); }
// Two texts build "(Ljava/lang/String;Ljava/lang/String;)V", the only form of logEvent the desktop
// host lists.
void logAction(const std::string& category, const std::string& action) {
  hostCallVoid(kFirebaseWrapper, "logEvent", {category, action});
}
void logScreenGA(const std::string& name) { hostCallVoid(kAnalyticsWrapper, "logScreen", {name}); }
void logEventGA(const std::string& category, const std::string& action) {
  hostCallVoid(kAnalyticsWrapper, "logEvent", {category, action});
}
bool isBannerLoaded() { return hostCallBool(kCreativeWrapper, "hasInternetAccess"); }
bool isInternetAvailable() { return hostCallBool(kCreativeWrapper, "hasInternetAccess"); }
// The desktop host has no entry for getUUID or getCountry, so both give empty text there, with an
// error line per call.
std::string getUUID() { return hostCallString(kCreativeWrapper, "getUUID"); }
std::string getCountry() { return hostCallString(kCreativeWrapper, "getCountry"); }
// Text first, then the number, builds "(Ljava/lang/String;I)V"; the reverse order would build
// "(ILjava/lang/String;)V", which the desktop host does not answer.
void displayToast(const std::string& message, int duration) {
  hostCallVoid(kCreativeWrapper, "showToast", {message, duration});
}
void showMore() { hostCallVoid(kCreativeWrapper, "showMore"); }
void showRate() { hostCallVoid(kCreativeWrapper, "showRate"); }
void showMail() { hostCallVoid(kCreativeWrapper, "showMail"); }
bool isAppInstalled(const std::string& package) {
  return hostCallBool(kCreativeWrapper, "isAppInstalled", {package});
}
void openOtherApps(const std::string& package) { hostCallVoid(kCreativeWrapper, "openOtherApp", {package}); }
std::string getStringFromURL(const std::string& url) {
  return hostCallString(kCreativeWrapper, "getStringFromURL", {url});
}
std::string getPackageName() { return hostCallString(kCreativeWrapper, "getPackageName"); }
void showLoadingDialog(const std::string& title, const std::string& message) {
  hostCallVoid(kCreativeWrapper, "showLoadingDialog", {title, message});
}
void hideLoadingDialog() { hostCallVoid(kCreativeWrapper, "hideLoadingDialog"); }
bool isTablet() { return hostCallBool(kCreativeWrapper, "isTablet"); }
// A result of 0 also stands for a failed call, so callers cannot tell the two apart; the same
// holds for getAvailableMemory and getDeviceCapabilityCode.
int getVersionSDK() { return hostCallInt(kCreativeWrapper, "getVersionSDK"); }
float getAvailableMemory() { return hostCallFloat(kCreativeWrapper, "getAvailableMemory"); }
int getDeviceCapabilityCode() { return hostCallInt(kCreativeWrapper, "getDeviceCapabilityCode"); }
void showDialogUpdate(bool flag) { hostCallVoid(kCreativeWrapper, "showDialogUpdate", {flag}); }
// Takes the full source path and the bare file name; GlobalVar::jniCopyScreenshot builds the first
// from the second after checking it. No result comes back here.
void copyScreenshot(const std::string& path, const std::string& name) {
  hostCallVoid(kCreativeWrapper, "copyFileToSD", {path, name});
}
// GlobalVar::jniExitApp does not use this: it ends the audio player and the director inside the
// engine.
void exitApp() { hostCallVoid(kCreativeWrapper, "exit"); }
void loginFB() { hostCallVoid(kFacebookWrapper, "login"); }
void shareFB() { hostCallVoid(kHostActivity, "share"); }
void clearAllNotification() { hostCallVoid(kHostActivity, "clearAllNotification"); }
void updateNotification(int id, const std::string& title, const std::string& message) {
  hostCallVoid(kHostActivity, "updateNotification", {id, title, message});
}
bool isGPGSignedIn() { return hostCallBool(kCreativePlayGames, "getSignedInGPGS"); }
void GPGOpenLeaderboard() { hostCallVoid(kCreativePlayGames, "getLeaderboardGPGS"); }
void GPGSubmitScore(int score, const std::string& leaderboard) {
  hostCallVoid(kCreativePlayGames, "submitScoreGPGS", {score, leaderboard});
}
std::string GPGGetPlayerName() { return hostCallString(kCreativePlayGames, "getPlayerNameGPGS"); }
bool GPGIsScoreLoaded(const std::string& leaderboard) {
  return hostCallBool(kCreativePlayGames, "isScoreLoaded", {leaderboard});
}
// Returns 0 when the call fails as well as for a score of 0, so 0 alone does not prove that a
// score was read.
int GPGGetScore(const std::string& leaderboard) {
  return hostCallInt(kCreativePlayGames, "getScore", {leaderboard});
}

}  // extern "C"
