#pragma once
// The bridge functions exported from the game library under plain C names,
// each making exactly one host call. Scenes reach them through GlobalVar.

#include <string>

// NOTE: both sides of these functions are C++ (the game and its own library);
// the C linkage only keeps the names plain, so text results can be owned
// std::string copies.
#ifdef __clang__
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wreturn-type-c-linkage"
#endif

extern "C" {

void showBanner();
void hideBanner();
void changeBannerToTop();
void changeBannerToBottom();
void showInterstitial();
void showInterstitialID();
void showInterstitialEN();
void showInterstitialVideo();
[[nodiscard]] bool isInterstitialVideoAvailable();
[[nodiscard]] bool isRewardVideoAvailable();
void showCloseAds();
void showCloseAdsMust();
[[nodiscard]] bool isTriggeredAdsReady();
void showBannerAdmob();
void hideBannerAdmob();
void showInterstitialAdmob();
void showCrossPromotion();
void showRewardVideo();
void showTriggeredAds();
void logScreen(const std::string& name);
void logEvent(const std::string& name);
void logAction(const std::string& category, const std::string& action);
void logScreenGA(const std::string& name);
void logEventGA(const std::string& category, const std::string& action);
/// Asks for the internet state, as the host layer has always answered it.
[[nodiscard]] bool isBannerLoaded();
[[nodiscard]] bool isInternetAvailable();
[[nodiscard]] std::string getUUID();
[[nodiscard]] std::string getCountry();
void displayToast(const std::string& message, int duration);
void showMore();
void showRate();
void showMail();
[[nodiscard]] bool isAppInstalled(const std::string& package);
void openOtherApps(const std::string& package);
[[nodiscard]] std::string getStringFromURL(const std::string& url);
[[nodiscard]] std::string getPackageName();
void showLoadingDialog(const std::string& title, const std::string& message);
void hideLoadingDialog();
[[nodiscard]] bool isTablet();
[[nodiscard]] int getVersionSDK();
[[nodiscard]] float getAvailableMemory();
[[nodiscard]] int getDeviceCapabilityCode();
void showDialogUpdate(bool flag);
void copyScreenshot(const std::string& path, const std::string& name);
void exitApp();
void loginFB();
void shareFB();
void clearAllNotification();
void updateNotification(int id, const std::string& title, const std::string& message);
[[nodiscard]] bool isGPGSignedIn();
void GPGOpenLeaderboard();
void GPGSubmitScore(int score, const std::string& leaderboard);
[[nodiscard]] std::string GPGGetPlayerName();
[[nodiscard]] bool GPGIsScoreLoaded(const std::string& leaderboard);
[[nodiscard]] int GPGGetScore(const std::string& leaderboard);

}  // extern "C"

#ifdef __clang__
#pragma clang diagnostic pop
#endif
