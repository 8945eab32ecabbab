package com.tirvostudio.library;

import com.tirvostudio.test.HostLog;

// Test stand-in for the host class: records each call and answers from the script.
public final class VmaxInterstitialVideoWrapper {
  private VmaxInterstitialVideoWrapper() {}

  public static void showInterstitialVideo() {
    HostLog.record(new Object[] {});
  }

  public static boolean isInterstitialVideoAvailable() {
    return HostLog.asBool(HostLog.record(new Object[] {}));
  }
}
