package com.tirvostudio.test;

import java.lang.ref.WeakReference;
import java.util.ArrayList;
import java.util.List;

// Probes for references the native side forgot to delete: watched objects are
// held weakly only, so a watched object that survives collection is still
// referenced from somewhere, such as a JNI local or global reference. Also
// counts live Java threads, so a native thread left attached shows.
public final class Reachability {
  private static final List<WeakReference<Object>> watched = new ArrayList<>();

  private Reachability() {}

  public static synchronized void watch(Object object) {
    watched.add(new WeakReference<>(object));
  }

  // Collects until every watched object is gone (or ten tries); returns how many
  // are still alive and forgets them all.
  public static int aliveAfterCollection() throws InterruptedException {
    int alive = 0;
    for (int attempt = 0; attempt < 10; ++attempt) {
      System.gc();
      alive = countAlive();
      if (alive == 0) break;
      Thread.sleep(20);
    }
    synchronized (Reachability.class) {
      watched.clear();
    }
    return alive;
  }

  private static synchronized int countAlive() {
    int alive = 0;
    for (WeakReference<Object> ref : watched) {
      if (ref.get() != null) ++alive;
    }
    return alive;
  }

  // Live Java threads, attached native threads included.
  public static int liveThreads() {
    return Thread.getAllStackTraces().size();
  }
}
