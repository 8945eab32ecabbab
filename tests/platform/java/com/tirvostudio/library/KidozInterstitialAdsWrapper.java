package com.tirvostudio.library;

import com.tirvostudio.test.HostLog;

// Test stand-in for the host class: records each call and answers from the script.
public final class KidozInterstitialAdsWrapper {
  private KidozInterstitialAdsWrapper() {}

  public static void showInterstitialAds(boolean a0) {
    HostLog.record(new Object[] {a0});
  }

  public static native void onInterstitialShown();

  public static native void onInterstitialDismissed();
}
