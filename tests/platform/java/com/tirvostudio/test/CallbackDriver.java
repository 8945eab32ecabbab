package com.tirvostudio.test;

import com.tirvostudio.library.AdMobBannerWrapper;
import com.tirvostudio.library.AdMobInterstitialAdsWrapper;
import com.tirvostudio.library.AmazonInterstitialAdsWrapper;
import com.tirvostudio.library.ChartboostWrapper;
import com.tirvostudio.library.InmobiBannerAdsWrapper;
import com.tirvostudio.library.InmobiInterstitialAdsWrapper;
import com.tirvostudio.library.KidozBannerWrapper;
import com.tirvostudio.library.KidozInterstitialAdsWrapper;
import com.tirvostudio.library.VmaxInterstitialWrapper;
import com.tirvostudio.wrapper.CreativeWrapper;
import java.util.ArrayList;
import java.util.List;

// Calls the game's exported callbacks from Java threads of its own, as the
// ad networks and the host activity do on the phone.
public final class CallbackDriver {
  private static Thread running;

  private CallbackDriver() {}

  private interface Callback {
    void call();
  }

  private static void attempt(List<String> failures, String name, Callback callback) {
    try {
      callback.call();
    } catch (UnsatisfiedLinkError e) {
      failures.add(name);
    }
  }

  // Calls every native callback once on a new thread; returns the names the VM could not bind.
  public static String[] callEveryCallback(String copiedPath) throws InterruptedException {
    List<String> failures = new ArrayList<>();
    Thread thread = new Thread(() -> {
      attempt(failures, "AmazonInterstitialAdsWrapper.onAmazonInterstitialShown", AmazonInterstitialAdsWrapper::onAmazonInterstitialShown);
      attempt(failures, "AmazonInterstitialAdsWrapper.onAmazonInterstitialDismissed", AmazonInterstitialAdsWrapper::onAmazonInterstitialDismissed);
      attempt(failures, "AdMobInterstitialAdsWrapper.onInterstitialShown", AdMobInterstitialAdsWrapper::onInterstitialShown);
      attempt(failures, "AdMobInterstitialAdsWrapper.onInterstitialDismissed", AdMobInterstitialAdsWrapper::onInterstitialDismissed);
      attempt(failures, "VmaxInterstitialWrapper.onInterstitialShown", VmaxInterstitialWrapper::onInterstitialShown);
      attempt(failures, "VmaxInterstitialWrapper.onInterstitialDismissed", VmaxInterstitialWrapper::onInterstitialDismissed);
      attempt(failures, "ChartboostWrapper.onInterstitialShown", ChartboostWrapper::onInterstitialShown);
      attempt(failures, "ChartboostWrapper.onInterstitialDismissed", ChartboostWrapper::onInterstitialDismissed);
      attempt(failures, "InmobiInterstitialAdsWrapper.onInterstitialShown", InmobiInterstitialAdsWrapper::onInterstitialShown);
      attempt(failures, "InmobiInterstitialAdsWrapper.onInterstitialDismissed", InmobiInterstitialAdsWrapper::onInterstitialDismissed);
      attempt(failures, "KidozInterstitialAdsWrapper.onInterstitialShown", KidozInterstitialAdsWrapper::onInterstitialShown);
      attempt(failures, "KidozInterstitialAdsWrapper.onInterstitialDismissed", KidozInterstitialAdsWrapper::onInterstitialDismissed);
      attempt(failures, "AdMobBannerWrapper.onBannerLoaded", AdMobBannerWrapper::onBannerLoaded);
      attempt(failures, "InmobiBannerAdsWrapper.onBannerLoaded", InmobiBannerAdsWrapper::onBannerLoaded);
      attempt(failures, "KidozBannerWrapper.onBannerLoaded", KidozBannerWrapper::onBannerLoaded);
      attempt(failures, "AdMobBannerWrapper.onBannerNotLoaded", AdMobBannerWrapper::onBannerNotLoaded);
      attempt(failures, "InmobiBannerAdsWrapper.onBannerNotLoaded", InmobiBannerAdsWrapper::onBannerNotLoaded);
      attempt(failures, "KidozBannerWrapper.onBannerNotLoaded", KidozBannerWrapper::onBannerNotLoaded);
      attempt(failures, "CreativeWrapper.onCopyFileToSDSuccess", () -> CreativeWrapper.onCopyFileToSDSuccess(copiedPath));
    }, "ad-callbacks");
    thread.start();
    thread.join();
    return failures.toArray(new String[0]);
  }

  // Starts a thread that reports times banner loads (odd ones as failures); join() waits for it.
  public static void startBannerReports(int times) {
    running = new Thread(() -> {
      for (int i = 0; i < times; ++i) {
        if (i % 2 == 0) {
          AdMobBannerWrapper.onBannerLoaded();
        } else {
          AdMobBannerWrapper.onBannerNotLoaded();
        }
      }
    }, "banner-reports");
    running.start();
  }

  public static void join() throws InterruptedException {
    if (running != null) running.join();
    running = null;
  }
}
