package com.tirvostudio.library;

import com.tirvostudio.test.HostLog;

// Test stand-in for the host class: records each call and answers from the script.
public final class AdMobRewardedVideoWrapper {
  private AdMobRewardedVideoWrapper() {}

  public static boolean isRewardedVideoLoaded() {
    return HostLog.asBool(HostLog.record(new Object[] {}));
  }

  public static void showRewardedVideo() {
    HostLog.record(new Object[] {});
  }
}
