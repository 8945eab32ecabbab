package com.tirvostudio.test;

// Loads the game library the way the app does, so that the VM binds the
// host classes' native methods to the library's exported callbacks.
public final class GameLibrary {
  private GameLibrary() {}

  public static void load() {
    System.load(System.getProperty("kavrolin.game.library"));
  }
}
