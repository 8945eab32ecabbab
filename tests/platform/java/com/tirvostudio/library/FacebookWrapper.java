package com.tirvostudio.library;

import com.tirvostudio.test.HostLog;

// Test stand-in for the host class: records each call and answers from the script.
public final class FacebookWrapper {
  private FacebookWrapper() {}

  public static void login() {
    HostLog.record(new Object[] {});
  }
}
