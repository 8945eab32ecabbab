package com.tirvostudio.test;

// Run by the plain java launcher: loads the game library into a VM that did
// not link it, as the app does, and checks that every callback binds.
public final class StandaloneLoad {
  private StandaloneLoad() {}

  public static void main(String[] args) throws InterruptedException {
    GameLibrary.load();
    String[] unbound = CallbackDriver.callEveryCallback("/sdcard/rapor.png");
    for (String name : unbound) System.err.println("not bound: " + name);
    System.exit(unbound.length == 0 ? 0 : 1);
  }
}
