package com.tirvostudio.wrapper;

import com.tirvostudio.test.HostLog;

// Test stand-in for the host class: records each call and answers from the script.
public final class CreativeWrapper {
  private CreativeWrapper() {}

  public static boolean hasInternetAccess() {
    return HostLog.asBool(HostLog.record(new Object[] {}));
  }

  public static String getUUID() {
    return HostLog.asString(HostLog.record(new Object[] {}));
  }

  public static String getCountry() {
    return HostLog.asString(HostLog.record(new Object[] {}));
  }

  public static void showToast(String a0, int a1) {
    HostLog.record(new Object[] {a0, a1});
  }

  public static void showMore() {
    HostLog.record(new Object[] {});
  }

  public static void showRate() {
    HostLog.record(new Object[] {});
  }

  public static void showMail() {
    HostLog.record(new Object[] {});
  }

  public static boolean isAppInstalled(String a0) {
    return HostLog.asBool(HostLog.record(new Object[] {a0}));
  }

  public static void openOtherApp(String a0) {
    HostLog.record(new Object[] {a0});
  }

  public static String getStringFromURL(String a0) {
    return HostLog.asString(HostLog.record(new Object[] {a0}));
  }

  public static String getPackageName() {
    return HostLog.asString(HostLog.record(new Object[] {}));
  }

  public static void showLoadingDialog(String a0, String a1) {
    HostLog.record(new Object[] {a0, a1});
  }

  public static void hideLoadingDialog() {
    HostLog.record(new Object[] {});
  }

  public static boolean isTablet() {
    return HostLog.asBool(HostLog.record(new Object[] {}));
  }

  public static int getVersionSDK() {
    return HostLog.asInt(HostLog.record(new Object[] {}));
  }

  public static float getAvailableMemory() {
    return HostLog.asFloat(HostLog.record(new Object[] {}));
  }

  public static int getDeviceCapabilityCode() {
    return HostLog.asInt(HostLog.record(new Object[] {}));
  }

  public static void showDialogUpdate(boolean a0) {
    HostLog.record(new Object[] {a0});
  }

  public static void copyFileToSD(String a0, String a1) {
    HostLog.record(new Object[] {a0, a1});
  }

  public static void exit() {
    HostLog.record(new Object[] {});
  }

  public static native void onCopyFileToSDSuccess(String path);
}
