package com.tirvostudio.kavrolin;

import com.tirvostudio.test.HostLog;

// Test stand-in for the host class: records each call and answers from the script.
public final class KavrolinActivity {
  private KavrolinActivity() {}

  public static void share() {
    HostLog.record(new Object[] {});
  }

  public static void clearAllNotification() {
    HostLog.record(new Object[] {});
  }

  public static void updateNotification(int a0, String a1, String a2) {
    HostLog.record(new Object[] {a0, a1, a2});
  }
}
