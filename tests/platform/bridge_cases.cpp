/*
 * Holds the table of expected bridge calls and a recorder for the addresses the code under test
 * opens. Each row of the table pairs a callable with the host call and result it should produce,
 * so a checker can script the answer, run the callable and compare. The recorder is a small shell
 * script that appends addresses to a log file, which is then polled because the script runs in its
 * own process. Recorder and table share the social page addresses, so the recorder has to be set
 * up before the rows that open a page are run. The describe functions turn host variants into text
 * for comparing and for messages.
 */
#include "bridge_cases.hpp"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "engine/services/file_utils.hpp"
#include "platform/bridge_functions.hpp"
#include "services/global_var.hpp"

// Declared here with C linkage, which has to match the definition for the program to link. It
// supplies the expected answer of the jniGetVersion row, so that row follows the library's version
// without an edit.
extern "C" const char* kavrolin_version();

namespace kavrolin::test {
namespace {

constexpr char kCreative[] = "com/tirvostudio/wrapper/CreativeWrapper";
constexpr char kPlayGames[] = "com/tirvostudio/wrapper/CreativePlayGames";
// The trailing slash is needed because lib() appends the class name directly:
// lib("FacebookWrapper") gives "com/tirvostudio/library/FacebookWrapper".
constexpr char kLib[] = "com/tirvostudio/library/";
constexpr char kActivity[] = "com/tirvostudio/kavrolin/KavrolinActivity";
// The JNI descriptor of a Java string. Its semicolon ends the type, so descriptors are joined
// without any separator.
constexpr char kS[] = "Ljava/lang/String;";

std::string lib(const char* name) { return std::string(kLib) + name; }
// Builds a JNI method signature with the arguments in parentheses and the result after them:
// sig(str(2), "V") gives "(Ljava/lang/String;Ljava/lang/String;)V", and sig("", kS) gives
// "()Ljava/lang/String;".
std::string sig(const std::string& args, const char* result) { return "(" + args + ")" + result; }
// Repeats the string descriptor count times; a count of zero gives an empty argument list.
std::string str(int count) {
  std::string out;
  for (int i = 0; i < count; ++i) {
    out += kS;
  }
  return out;
}

// Wraps a call without result.
template <typename F>
std::function<HostValue()> none(F f) {
  // The callable is captured by copy, since the returned function outlives the parameter f.
  // HostValue{} is the variant's first alternative, the same value that {} gives in a row's answer
  // field, so a call without result compares equal to its row.
  return [f] {
    f();
    return HostValue{};
  };
}
template <typename F>
std::function<HostValue()> value(F f) {
  // The return type of f picks the variant's alternative. Variants with different alternatives
  // compare unequal, so a row with the answer 34 matches only a function that returns an integer,
  // not one that returns true or 34.0f.
  return [f] { return HostValue{f()}; };
}

}  // namespace

// Rows are filled by position, in the order of the BridgeCase fields. The first name is the C++
// one and the third the host's, and they may differ: openOtherApps expects openOtherApp. Arguments
// are listed as text even when the signature says otherwise, so updateNotification(12, ...)
// expects "12" under an I. Rows with an empty class path expect no host call, and those that open
// a page name its address last. An expected std::string() is an empty text, which is not the same
// as {}, no value at all. The screenshot path is worked out while the table is built, so the
// writable path must not change before the row runs.
std::vector<BridgeCase> bridgeCases() {
  // The ü takes two bytes in UTF-8 and the emoji four, while JNI's modified UTF-8 writes the emoji
  // as two surrogates of three bytes each. Text passed on without the right conversion would
  // therefore not compare equal. The lambdas below capture it by copy because the cases outlive
  // this local.
  const std::string text = "Jalan aman ü😀";
  // The letters outside ASCII check the conversion on the way back from the host, where this
  // string is the scripted answer as well as the expected result.
  const std::string uuid = "6f1c-uuid-Ünï";
  // clang-format off
  std::vector<BridgeCase> cases = {
      {"showBanner", lib("VmaxBannerWrapperNoAPI"), "showBanner", "()V", {}, {}, none([] { showBanner(); })},
      {"hideBanner", lib("VmaxBannerWrapperNoAPI"), "hideBanner", "()V", {}, {}, none([] { hideBanner(); })},
      {"changeBannerToTop", lib("VmaxBannerWrapperNoAPI"), "changeBannerToTop", "()V", {}, {},
       none([] { changeBannerToTop(); })},
      {"changeBannerToBottom", lib("VmaxBannerWrapperNoAPI"), "changeBannerToBottom", "()V", {}, {},
       none([] { changeBannerToBottom(); })},
      {"showInterstitial", lib("ChartboostWrapper"), "showCrossInterstitial", "()V", {}, {},
       none([] { showInterstitial(); })},
      {"showInterstitialID", lib("ChartboostWrapper"), "showInterstitialID", "()V", {}, {},
       none([] { showInterstitialID(); })},
      {"showInterstitialEN", lib("ChartboostWrapper"), "showInterstitialEN", "()V", {}, {},
       none([] { showInterstitialEN(); })},
      {"showInterstitialVideo", lib("VmaxInterstitialVideoWrapper"), "showInterstitialVideo", "()V", {}, {},
       none([] { showInterstitialVideo(); })},
      {"isInterstitialVideoAvailable", lib("VmaxInterstitialVideoWrapper"), "isInterstitialVideoAvailable", "()Z",
       {}, true, value([] { return isInterstitialVideoAvailable(); })},
      {"isRewardVideoAvailable", lib("AdMobRewardedVideoWrapper"), "isRewardedVideoLoaded", "()Z", {}, true,
       value([] { return isRewardVideoAvailable(); })},
      {"showCloseAds", lib("VmaxInterstitialWrapper"), "showInterstitial", "()V", {}, {},
       none([] { showCloseAds(); })},
      {"showCloseAdsMust", lib("VmaxInterstitialWrapper"), "showInterstitialMust", "()V", {}, {},
       none([] { showCloseAdsMust(); })},
      {"isTriggeredAdsReady", lib("AdMobTriggeredAdsWrapper"), "isTriggeredAdsReady", "()Z", {}, true,
       value([] { return isTriggeredAdsReady(); })},
      {"showBannerAdmob", lib("AdMobBannerWrapper"), "showBanner", "()V", {}, {}, none([] { showBannerAdmob(); })},
      {"hideBannerAdmob", lib("AdMobBannerWrapper"), "hideBanner", "()V", {}, {}, none([] { hideBannerAdmob(); })},
      {"showInterstitialAdmob", lib("AdMobInterstitialAdsWrapper"), "showInterstitialAds", "()V", {}, {},
       none([] { showInterstitialAdmob(); })},
      {"showCrossPromotion", lib("ChartboostWrapper"), "showCrossInterstitial", "()V", {}, {},
       none([] { showCrossPromotion(); })},
      {"showRewardVideo", lib("AdMobRewardedVideoWrapper"), "showRewardedVideo", "()V", {}, {},
       none([] { showRewardVideo(); })},
      {"showTriggeredAds", lib("AdMobTriggeredAdsWrapper"), "showTriggeredAds", "()V", {}, {},
       none([] { showTriggeredAds(); })},
      {"logScreen", lib("FirebaseWrapper"), "logScreen", sig(str(1), "V"), {"SceneMenu"}, {},
       none([] { logScreen("SceneMenu"); })},
      {"logEvent", lib("FirebaseWrapper"), "logScreen", sig(str(1), "V"), {"tap"}, {}, none([] { logEvent("tap"); })},
      {"logAction", lib("FirebaseWrapper"), "logEvent", sig(str(2), "V"), {"menu", "play"}, {},
       none([] { logAction("menu", "play"); })},
      {"logScreenGA", lib("AnalyticsWrapper"), "logScreen", sig(str(1), "V"), {"SceneRapor"}, {},
       none([] { logScreenGA("SceneRapor"); })},
      {"logEventGA", lib("AnalyticsWrapper"), "logEvent", sig(str(2), "V"), {"rapor", "open"}, {},
       none([] { logEventGA("rapor", "open"); })},
      {"isBannerLoaded", kCreative, "hasInternetAccess", "()Z", {}, true, value([] { return isBannerLoaded(); })},
      {"isInternetAvailable", kCreative, "hasInternetAccess", "()Z", {}, true,
       value([] { return isInternetAvailable(); })},
      {"getUUID", kCreative, "getUUID", sig("", kS), {}, uuid, value([] { return getUUID(); })},
      {"getCountry", kCreative, "getCountry", sig("", kS), {}, std::string("ID"), value([] { return getCountry(); })},
      {"displayToast", kCreative, "showToast", sig(std::string(kS) + "I", "V"), {text, "3"}, {},
       none([text] { displayToast(text, 3); })},
      {"showMore", kCreative, "showMore", "()V", {}, {}, none([] { showMore(); })},
      {"showRate", kCreative, "showRate", "()V", {}, {}, none([] { showRate(); })},
      {"showMail", kCreative, "showMail", "()V", {}, {}, none([] { showMail(); })},
      {"isAppInstalled", kCreative, "isAppInstalled", sig(str(1), "Z"), {"com.example.other"}, true,
       value([] { return isAppInstalled("com.example.other"); })},
      {"openOtherApps", kCreative, "openOtherApp", sig(str(1), "V"), {"com.example.other"}, {},
       none([] { openOtherApps("com.example.other"); })},
      {"getStringFromURL", kCreative, "getStringFromURL", sig(str(1), kS), {"http://127.0.0.1/x"},
       std::string("{\"units\":[]}"), value([] { return getStringFromURL("http://127.0.0.1/x"); })},
      {"getPackageName", kCreative, "getPackageName", sig("", kS), {}, std::string("com.tirvostudio.kavrolin"),
       value([] { return getPackageName(); })},
      {"showLoadingDialog", kCreative, "showLoadingDialog", sig(str(2), "V"), {"Memuat", text}, {},
       none([text] { showLoadingDialog("Memuat", text); })},
      {"hideLoadingDialog", kCreative, "hideLoadingDialog", "()V", {}, {}, none([] { hideLoadingDialog(); })},
      {"isTablet", kCreative, "isTablet", "()Z", {}, true, value([] { return isTablet(); })},
      {"getVersionSDK", kCreative, "getVersionSDK", "()I", {}, 34, value([] { return getVersionSDK(); })},
      {"getAvailableMemory", kCreative, "getAvailableMemory", "()F", {}, 512.5f,
       value([] { return getAvailableMemory(); })},
      {"getDeviceCapabilityCode", kCreative, "getDeviceCapabilityCode", "()I", {}, -3,
       value([] { return getDeviceCapabilityCode(); })},
      {"showDialogUpdate", kCreative, "showDialogUpdate", "(Z)V", {"true"}, {},
       none([] { showDialogUpdate(true); })},
      {"copyScreenshot", kCreative, "copyFileToSD", sig(str(2), "V"), {"/tmp/a/shot.png", "shot.png"}, {},
       none([] { copyScreenshot("/tmp/a/shot.png", "shot.png"); })},
      {"exitApp", kCreative, "exit", "()V", {}, {}, none([] { exitApp(); })},
      {"loginFB", lib("FacebookWrapper"), "login", "()V", {}, {}, none([] { loginFB(); })},
      {"shareFB", kActivity, "share", "()V", {}, {}, none([] { shareFB(); })},
      {"clearAllNotification", kActivity, "clearAllNotification", "()V", {}, {},
       none([] { clearAllNotification(); })},
      {"updateNotification", kActivity, "updateNotification", sig("I" + str(2), "V"), {"12", "Kavrolin", text}, {},
       none([text] { updateNotification(12, "Kavrolin", text); })},
      {"isGPGSignedIn", kPlayGames, "getSignedInGPGS", "()Z", {}, true, value([] { return isGPGSignedIn(); })},
      {"GPGOpenLeaderboard", kPlayGames, "getLeaderboardGPGS", "()V", {}, {}, none([] { GPGOpenLeaderboard(); })},
      {"GPGSubmitScore", kPlayGames, "submitScoreGPGS", sig(std::string("I") + kS, "V"), {"130", "board-1"}, {},
       none([] { GPGSubmitScore(130, "board-1"); })},
      {"GPGGetPlayerName", kPlayGames, "getPlayerNameGPGS", sig("", kS), {}, std::string("Budi"),
       value([] { return GPGGetPlayerName(); })},
      {"GPGIsScoreLoaded", kPlayGames, "isScoreLoaded", sig(str(1), "Z"), {"board-1"}, true,
       value([] { return GPGIsScoreLoaded("board-1"); })},
      {"GPGGetScore", kPlayGames, "getScore", sig(str(1), "I"), {"board-1"}, 999,
       value([] { return GPGGetScore("board-1"); })},

      {"GlobalVar::jniShowMail", kCreative, "showMail", "()V", {}, {}, none([] { GlobalVar::jniShowMail(); })},
      {"GlobalVar::jniShowRate", kCreative, "showRate", "()V", {}, {}, none([] { GlobalVar::jniShowRate(); })},
      {"GlobalVar::jniShowMore", kCreative, "showMore", "()V", {}, {}, none([] { GlobalVar::jniShowMore(); })},
      {"GlobalVar::jniIsTablet", kCreative, "isTablet", "()Z", {}, true, value([] { return GlobalVar::jniIsTablet(); })},
      {"GlobalVar::jniHasInternet", kCreative, "hasInternetAccess", "()Z", {}, true,
       value([] { return GlobalVar::jniHasInternet(); })},
      {"GlobalVar::jniGetPackageName", kCreative, "getPackageName", sig("", kS), {}, std::string("com.example.pkg"),
       value([] { return GlobalVar::jniGetPackageName(); })},
      {"GlobalVar::jniOpenOtherApps", kCreative, "openOtherApp", sig(str(1), "V"), {"com.example.other"}, {},
       none([] { GlobalVar::jniOpenOtherApps("com.example.other"); })},
      {"GlobalVar::jniDisplayToast", kCreative, "showToast", sig(std::string(kS) + "I", "V"), {text, "1"}, {},
       none([text] { GlobalVar::jniDisplayToast(text, 1); })},
      {"GlobalVar::jniGetUUID", kCreative, "getUUID", sig("", kS), {}, uuid,
       value([] { return GlobalVar::jniGetUUID(); })},
      {"GlobalVar::jniGetCountry", kCreative, "getCountry", sig("", kS), {}, text,
       value([] { return GlobalVar::jniGetCountry(); })},
      {"GlobalVar::jniGetStringFromURL", kCreative, "getStringFromURL", sig(str(1), kS), {"https://example.com/ü"},
       text, value([] { return GlobalVar::jniGetStringFromURL("https://example.com/ü"); })},
      {"GlobalVar::jniCopyScreenshot", kCreative, "copyFileToSD", sig(str(2), "V"),
       {pw::FileUtils::getWritablePath() + "rapor 1.png", "rapor 1.png"}, {},
       none([] { GlobalVar::jniCopyScreenshot("rapor 1.png"); })},
      {"GlobalVar::jniShowUrl", "", "", "", {}, {}, none([] { GlobalVar::jniShowUrl("https://more.example/?a=1&b=ü"); }),
       "https://more.example/?a=1&b=ü"},
      {"GlobalVar::jniShowFB", "", "", "", {}, {}, none([] { GlobalVar::jniShowFB(); }), "https://facebook.example/t"},
      {"GlobalVar::jniShowInstagram", "", "", "", {}, {}, none([] { GlobalVar::jniShowInstagram(); }),
       "https://instagram.example/t"},
      {"GlobalVar::jniShowTwitter", "", "", "", {}, {}, none([] { GlobalVar::jniShowTwitter(); }),
       "https://twitter.example/t"},
      {"GlobalVar::jniShowGooglePlus", "", "", "", {}, {}, none([] { GlobalVar::jniShowGooglePlus(); }),
       "https://plus.example/t"},
      {"GlobalVar::jniExitApp", "", "", "", {}, {}, none([] { GlobalVar::jniExitApp(); })},
      {"GlobalVar::jniGetName", "", "", "", {}, std::string(), value([] { return GlobalVar::jniGetName(); })},
      {"GlobalVar::jniGetVersion", "", "", "", {}, std::string(kavrolin_version()),
       value([] { return GlobalVar::jniGetVersion(); })},
  };
  // clang-format on
  return cases;
}

namespace {

// The recorder script has this path written into it, while the readers work it out again on each
// call, so the writable path has to stay the same between setup and reading.
std::string openedLogPath() { return pw::FileUtils::getWritablePath() + "opened-urls.txt"; }

}  // namespace

void useRecordingUrlOpener() {
  const std::string script = pw::FileUtils::getWritablePath() + "record-url.sh";
  {
    // Leaving this block closes and flushes the stream, so the whole script is on disk before it
    // is made executable and can be started.
    std::ofstream out(script, std::ios::trunc);
    // The address arrives as the first argument and becomes one line of the log. Passing it
    // through %s keeps percent signs and backslashes as they are, the quotes around $1 keep spaces
    // together, and >> adds to earlier lines instead of replacing them.
    out << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << openedLogPath() << "'\n";
  }
  ::chmod(script.c_str(), 0755);
  // Drops a log left by an earlier run, whose addresses would otherwise be returned by the first
  // takeOpenedUrls.
  std::remove(openedLogPath().c_str());
  // The final 1 replaces a value that is already set. The change holds for the whole process and
  // is inherited by the programs it starts.
  setenv("PW_URL_OPENER", script.c_str(), 1);
  // These four addresses must equal the last field of the matching GlobalVar rows in
  // bridgeCases(), or those rows fail.
  setenv("KAVROLIN_FACEBOOK_URL", "https://facebook.example/t", 1);
  setenv("KAVROLIN_INSTAGRAM_URL", "https://instagram.example/t", 1);
  setenv("KAVROLIN_TWITTER_URL", "https://twitter.example/t", 1);
  setenv("KAVROLIN_GOOGLE_PLUS_URL", "https://plus.example/t", 1);
}

// Reads the log up to 300 times with 10 ms between, so it gives up after roughly three seconds and
// returns what it has, possibly fewer than expected. More than expected can come back too, so
// callers should compare the whole list. With expected 0 it returns after the first read without
// waiting, which means an address still on its way is not seen.
std::vector<std::string> takeOpenedUrls(size_t expected) {
  std::vector<std::string> urls;
  for (int attempt = 0; attempt < 300; ++attempt) {
    // Each pass reads the file again from its start. Without the clear, one logged address would
    // count as two after the second pass.
    urls.clear();
    // Until the script has run once the file does not exist; the stream then fails to open, the
    // loop reads nothing and the attempt counts as empty.
    std::ifstream in(openedLogPath());
    for (std::string line; std::getline(in, line);) {
      urls.push_back(line);
    }
    if (urls.size() >= expected) {
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // Starts the next call with an empty log, so that each address is reported once.
  std::remove(openedLogPath().c_str());
  return urls;
}

std::string describeArg(const HostArg& arg) {
  if (const std::string* text = std::get_if<std::string>(&arg)) {
    return *text;
  }
  if (const int* number = std::get_if<int>(&arg)) {
    return std::to_string(*number);
  }
  // The last alternative is taken without a test. If HostArg gained another type, std::get would
  // throw std::bad_variant_access here instead of giving a wrong text.
  return std::get<bool>(arg) ? "true" : "false";
}

// The case numbers follow the order of the alternatives in HostValue: nothing, bool, int, float,
// string. Reordering that variant means changing this switch, as std::get throws when the type
// does not fit the index.
std::string describeValue(const HostValue& value) {
  switch (value.index()) {
    case 0:
      return "(none)";
    case 1:
      return std::get<bool>(value) ? "true" : "false";
    case 2:
      return std::to_string(std::get<int>(value));
    case 3:
      // std::to_string prints six decimals, so 512.5f reads "512.500000".
      return std::to_string(std::get<float>(value));
    default:
      // The quotes let an empty string show as "" and keep a text apart from a number or boolean
      // that reads the same.
      return "\"" + std::get<std::string>(value) + "\"";
  }
}

}  // namespace kavrolin::test
