// The host layer's callbacks into the game, exported under the names its
// Java classes declare as static native methods. They may run on any thread.

#include <jni.h>

#include "platform/creative_wrapper_listener.hpp"
#include "platform/jni_host.hpp"
#include "platform/tirvo_ads_listener.hpp"

// Defines one exported native method that forwards to a static call of TirvoAdsListener. The VM
// finds it by its symbol, made of Java_, the package and class with underscores for dots, and the
// method: Java_com_tirvostudio_library_KidozBannerWrapper_onBannerLoaded serves onBannerLoaded of
// com.tirvostudio.library.KidozBannerWrapper. So javaName must follow the Java side letter by
// letter, and extern "C" keeps C++ from mangling it; a mismatch still compiles and shows only when
// Java calls the method. The env and class are unnamed because nothing is passed on, so the
// listener cannot tell from the call which wrapper reported.
#define KAVROLIN_AD_CALLBACK(javaName, listenerCall) \
  extern "C" JNIEXPORT void JNICALL javaName(JNIEnv*, jclass) { TirvoAdsListener::listenerCall(); }

// Wrappers that report the same event share one listener call, whatever their Java method is
// called: onAmazonInterstitialShown and onInterstitialShown both end in onInterstitialShown, and
// further down onBannerNotLoaded becomes onBannerFailedToLoad.
KAVROLIN_AD_CALLBACK(Java_com_tirvostudio_library_AmazonInterstitialAdsWrapper_onAmazonInterstitialShown,
                     onInterstitialShown)
KAVROLIN_AD_CALLBACK(Java_com_tirvostudio_library_AdMobInterstitialAdsWrapper_onInterstitialShown,
                     onInterstitialShown)
KAVROLIN_AD_CALLBACK(Java_com_tirvostudio_library_VmaxInterstitialWrapper_onInterstitialShown,
                     onInterstitialShown)
KAVROLIN_AD_CALLBACK(Java_com_tirvostudio_library_ChartboostWrapper_onInterstitialShown, onInterstitialShown)
KAVROLIN_AD_CALLBACK(Java_com_tirvostudio_library_InmobiInterstitialAdsWrapper_onInterstitialShown,
                     onInterstitialShown)
KAVROLIN_AD_CALLBACK(Java_com_tirvostudio_library_KidozInterstitialAdsWrapper_onInterstitialShown,
                     onInterstitialShown)

KAVROLIN_AD_CALLBACK(Java_com_tirvostudio_library_AmazonInterstitialAdsWrapper_onAmazonInterstitialDismissed,
                     onInterstitialDismissed)
KAVROLIN_AD_CALLBACK(Java_com_tirvostudio_library_AdMobInterstitialAdsWrapper_onInterstitialDismissed,
                     onInterstitialDismissed)
KAVROLIN_AD_CALLBACK(Java_com_tirvostudio_library_VmaxInterstitialWrapper_onInterstitialDismissed,
                     onInterstitialDismissed)
KAVROLIN_AD_CALLBACK(Java_com_tirvostudio_library_ChartboostWrapper_onInterstitialDismissed,
                     onInterstitialDismissed)
KAVROLIN_AD_CALLBACK(Java_com_tirvostudio_library_InmobiInterstitialAdsWrapper_onInterstitialDismissed,
                     onInterstitialDismissed)
KAVROLIN_AD_CALLBACK(Java_com_tirvostudio_library_KidozInterstitialAdsWrapper_onInterstitialDismissed,
                     onInterstitialDismissed)

KAVROLIN_AD_CALLBACK(Java_com_tirvostudio_library_AdMobBannerWrapper_onBannerLoaded, onBannerLoaded)
KAVROLIN_AD_CALLBACK(Java_com_tirvostudio_library_InmobiBannerAdsWrapper_onBannerLoaded, onBannerLoaded)
KAVROLIN_AD_CALLBACK(Java_com_tirvostudio_library_KidozBannerWrapper_onBannerLoaded, onBannerLoaded)

KAVROLIN_AD_CALLBACK(Java_com_tirvostudio_library_AdMobBannerWrapper_onBannerNotLoaded, onBannerFailedToLoad)
KAVROLIN_AD_CALLBACK(Java_com_tirvostudio_library_InmobiBannerAdsWrapper_onBannerNotLoaded,
                     onBannerFailedToLoad)
KAVROLIN_AD_CALLBACK(Java_com_tirvostudio_library_KidozBannerWrapper_onBannerNotLoaded, onBannerFailedToLoad)

#undef KAVROLIN_AD_CALLBACK

extern "C" JNIEXPORT void JNICALL
Java_com_tirvostudio_wrapper_CreativeWrapper_onCopyFileToSDSuccess(JNIEnv* env, jclass, jstring path) {
  // The path is copied into a std::string while env and the local reference are valid, which is
  // only during this call on this thread. A null path arrives as an empty string.
  CreativeWrapperListener::onCopyFileToSDSuccess(kavrolin::toGameString(env, path));
}
