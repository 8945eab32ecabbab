package com.tirvostudio.library;

import com.tirvostudio.test.HostLog;

// Test stand-in for the host class: records each call and answers from the script.
public final class AdMobTriggeredAdsWrapper {
  private AdMobTriggeredAdsWrapper() {}

  public static boolean isTriggeredAdsReady() {
    return HostLog.asBool(HostLog.record(new Object[] {}));
  }

  public static void showTriggeredAds() {
    HostLog.record(new Object[] {});
  }
}
