package com.tirvostudio.library;

import com.tirvostudio.test.HostLog;

// Test stand-in for the host class: records each call and answers from the script.
public final class AmazonInterstitialAdsWrapper {
  private AmazonInterstitialAdsWrapper() {}

  public static native void onAmazonInterstitialShown();

  public static native void onAmazonInterstitialDismissed();
}
