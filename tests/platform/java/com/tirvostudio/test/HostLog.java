package com.tirvostudio.test;

import java.util.ArrayDeque;
import java.util.ArrayList;
import java.util.HashMap;
import java.util.HashSet;
import java.util.List;
import java.util.Map;
import java.util.Set;

// The script and the log of the test host classes. Each host method reports
// itself here; its class, name and JNI descriptor are read from the stack, so
// the log shows exactly which Java method the native side reached.
public final class HostLog {
  private static final Object ECHO = new Object();
  private static final StackWalker WALKER = StackWalker.getInstance(StackWalker.Option.RETAIN_CLASS_REFERENCE);
  private static final List<String> calls = new ArrayList<>();
  private static final Map<String, ArrayDeque<Object>> queued = new HashMap<>();
  private static final Map<String, Object> fixed = new HashMap<>();
  private static final Set<String> throwing = new HashSet<>();
  private static final List<Boolean> callerDaemons = new ArrayList<>();
  private static boolean watching = false;

  private HostLog() {}

  // Records the calling host method and returns its scripted answer (null when unscripted).
  public static Object record(Object[] args) {
    StackWalker.StackFrame frame = WALKER.walk(frames -> frames.skip(1).findFirst()).orElseThrow();
    String cls = frame.getDeclaringClass().getName().replace('.', '/');
    String key = cls + "." + frame.getMethodName();
    StringBuilder line = new StringBuilder(cls).append('|').append(frame.getMethodName()).append('|')
        .append(frame.getDescriptor());
    for (Object arg : args) line.append('|').append(arg);
    Object answer;
    boolean watch;
    synchronized (HostLog.class) {
      calls.add(line.toString());
      callerDaemons.add(Thread.currentThread().isDaemon());
      if (throwing.contains(key)) throw new IllegalStateException("scripted failure of " + key);
      ArrayDeque<Object> queue = queued.get(key);
      answer = queue != null && !queue.isEmpty() ? queue.poll() : fixed.get(key);
      watch = watching;
    }
    if (answer == ECHO) answer = args.length > 0 ? args[0] : null;
    if (watch) {
      // Each text crossing the bridge is a fresh object the native side must let go.
      for (Object arg : args) {
        if (arg instanceof String) Reachability.watch(arg);
      }
      if (answer instanceof String s) {
        answer = new String(s);
        Reachability.watch(answer);
      }
    }
    return answer;
  }

  public static boolean asBool(Object answer) { return answer instanceof Boolean b && b; }
  public static int asInt(Object answer) { return answer instanceof Integer i ? i : 0; }
  public static float asFloat(Object answer) { return answer instanceof Float f ? f : 0.0f; }
  public static String asString(Object answer) { return answer instanceof String s ? s : null; }

  // Script, keyed "com/x/Class.method".
  public static synchronized void setBool(String key, boolean value) { fixed.put(key, value); }
  public static synchronized void setInt(String key, int value) { fixed.put(key, value); }
  public static synchronized void setFloat(String key, float value) { fixed.put(key, value); }
  public static synchronized void setString(String key, String value) { fixed.put(key, value); }
  public static synchronized void queueBool(String key, boolean value) {
    queued.computeIfAbsent(key, k -> new ArrayDeque<>()).add(value);
  }
  public static synchronized void setEcho(String key) { fixed.put(key, ECHO); }
  public static synchronized void setThrowing(String key) { throwing.add(key); }
  // While on, every text argument and text answer is watched by Reachability.
  public static synchronized void setWatching(boolean on) { watching = on; }

  // Empties the log and the script.
  public static synchronized void reset() {
    calls.clear();
    queued.clear();
    fixed.clear();
    throwing.clear();
    callerDaemons.clear();
    watching = false;
  }

  // Returns the calls so far ("class|method|descriptor|arg|..."), oldest first, and forgets them.
  public static synchronized String[] takeCalls() {
    String[] taken = calls.toArray(new String[0]);
    calls.clear();
    return taken;
  }

  // Whether the thread of each call so far was a daemon, oldest first, and forgets them.
  public static synchronized boolean[] takeCallerDaemons() {
    boolean[] taken = new boolean[callerDaemons.size()];
    for (int i = 0; i < taken.length; ++i) taken[i] = callerDaemons.get(i);
    callerDaemons.clear();
    return taken;
  }
}
