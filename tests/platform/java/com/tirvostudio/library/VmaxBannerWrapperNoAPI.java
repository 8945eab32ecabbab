package com.tirvostudio.library;

import com.tirvostudio.test.HostLog;

// Test stand-in for the host class: records each call and answers from the script.
public final class VmaxBannerWrapperNoAPI {
  private VmaxBannerWrapperNoAPI() {}

  public static void showBanner() {
    HostLog.record(new Object[] {});
  }

  public static void hideBanner() {
    HostLog.record(new Object[] {});
  }

  public static void changeBannerToTop() {
    HostLog.record(new Object[] {});
  }

  public static void changeBannerToBottom() {
    HostLog.record(new Object[] {});
  }
}
