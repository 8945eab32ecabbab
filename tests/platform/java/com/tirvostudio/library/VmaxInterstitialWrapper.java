package com.tirvostudio.library;

import com.tirvostudio.test.HostLog;

// Test stand-in for the host class: records each call and answers from the script.
public final class VmaxInterstitialWrapper {
  private VmaxInterstitialWrapper() {}

  public static void showInterstitial() {
    HostLog.record(new Object[] {});
  }

  public static void showInterstitialMust() {
    HostLog.record(new Object[] {});
  }

  public static native void onInterstitialShown();

  public static native void onInterstitialDismissed();
}
