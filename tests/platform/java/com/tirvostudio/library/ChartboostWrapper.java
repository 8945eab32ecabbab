package com.tirvostudio.library;

import com.tirvostudio.test.HostLog;

// Test stand-in for the host class: records each call and answers from the script.
public final class ChartboostWrapper {
  private ChartboostWrapper() {}

  public static void showCrossInterstitial() {
    HostLog.record(new Object[] {});
  }

  public static void showInterstitialID() {
    HostLog.record(new Object[] {});
  }

  public static void showInterstitialEN() {
    HostLog.record(new Object[] {});
  }

  public static native void onInterstitialShown();

  public static native void onInterstitialDismissed();
}
