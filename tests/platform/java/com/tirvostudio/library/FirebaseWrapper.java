package com.tirvostudio.library;

import com.tirvostudio.test.HostLog;

// Test stand-in for the host class: records each call and answers from the script.
public final class FirebaseWrapper {
  private FirebaseWrapper() {}

  public static void logScreen(String a0) {
    HostLog.record(new Object[] {a0});
  }

  public static void logEvent(String a0, String a1) {
    HostLog.record(new Object[] {a0, a1});
  }
}
