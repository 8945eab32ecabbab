package com.tirvostudio.library;

import com.tirvostudio.test.HostLog;

// Test stand-in for the host class: records each call and answers from the script.
public final class AdMobBannerWrapper {
  private AdMobBannerWrapper() {}

  public static void showBanner() {
    HostLog.record(new Object[] {});
  }

  public static void hideBanner() {
    HostLog.record(new Object[] {});
  }

  public static native void onBannerLoaded();

  public static native void onBannerNotLoaded();
}
