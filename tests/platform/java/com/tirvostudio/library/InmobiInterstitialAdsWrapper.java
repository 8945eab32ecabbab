package com.tirvostudio.library;

import com.tirvostudio.test.HostLog;

// Test stand-in for the host class: records each call and answers from the script.
public final class InmobiInterstitialAdsWrapper {
  private InmobiInterstitialAdsWrapper() {}

  public static native void onInterstitialShown();

  public static native void onInterstitialDismissed();
}
