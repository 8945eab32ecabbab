package com.tirvostudio.wrapper;

import com.tirvostudio.test.HostLog;

// Test stand-in for the host class: records each call and answers from the script.
public final class CreativePlayGames {
  private CreativePlayGames() {}

  public static boolean getSignedInGPGS() {
    return HostLog.asBool(HostLog.record(new Object[] {}));
  }

  public static void getLeaderboardGPGS() {
    HostLog.record(new Object[] {});
  }

  public static void submitScoreGPGS(int a0, String a1) {
    HostLog.record(new Object[] {a0, a1});
  }

  public static String getPlayerNameGPGS() {
    return HostLog.asString(HostLog.record(new Object[] {}));
  }

  public static boolean isScoreLoaded(String a0) {
    return HostLog.asBool(HostLog.record(new Object[] {a0}));
  }

  public static int getScore(String a0) {
    return HostLog.asInt(HostLog.record(new Object[] {a0}));
  }
}
