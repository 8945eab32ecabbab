/*
 * Slash-separated class paths, the form JNI's FindClass takes; the JNI transport turns each slash
 * into a dot when it asks a class loader instead. A path has to match the Java package and class
 * exactly, since a class that is not found makes the call end as HostStatus::Missing. The
 * activity's path alone comes from the build, whose macro must expand to a string literal.
 */
#pragma once
// Class paths of the host layer's Java classes that the game calls.

namespace kavrolin::host {

// JNI_OnLoad also looks this class up to get the class loader for later lookups; if it is not
// found there, they fall back to FindClass.
inline constexpr char kCreativeWrapper[] = "com/tirvostudio/wrapper/CreativeWrapper";
inline constexpr char kCreativePlayGames[] = "com/tirvostudio/wrapper/CreativePlayGames";
inline constexpr char kFirebaseWrapper[] = "com/tirvostudio/library/FirebaseWrapper";
inline constexpr char kAnalyticsWrapper[] = "com/tirvostudio/library/AnalyticsWrapper";
inline constexpr char kFacebookWrapper[] = "com/tirvostudio/library/FacebookWrapper";
inline constexpr char kAdMobBannerWrapper[] = "com/tirvostudio/library/AdMobBannerWrapper";
inline constexpr char kAdMobInterstitialAdsWrapper[] = "com/tirvostudio/library/AdMobInterstitialAdsWrapper";
inline constexpr char kAdMobRewardedVideoWrapper[] = "com/tirvostudio/library/AdMobRewardedVideoWrapper";
inline constexpr char kAdMobTriggeredAdsWrapper[] = "com/tirvostudio/library/AdMobTriggeredAdsWrapper";
inline constexpr char kVmaxBannerWrapperNoAPI[] = "com/tirvostudio/library/VmaxBannerWrapperNoAPI";
inline constexpr char kVmaxInterstitialWrapper[] = "com/tirvostudio/library/VmaxInterstitialWrapper";
inline constexpr char kVmaxInterstitialVideoWrapper[] =
    "com/tirvostudio/library/VmaxInterstitialVideoWrapper";
inline constexpr char kKidozBannerWrapper[] = "com/tirvostudio/library/KidozBannerWrapper";
inline constexpr char kKidozInterstitialAdsWrapper[] = "com/tirvostudio/library/KidozInterstitialAdsWrapper";
inline constexpr char kChartboostWrapper[] = "com/tirvostudio/library/ChartboostWrapper";
/// The app's own activity class (sharing, notifications); a build setting.
inline constexpr char kHostActivity[] = KAVROLIN_HOST_ACTIVITY;

}  // namespace kavrolin::host
