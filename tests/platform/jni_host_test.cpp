// The JNI transport against a real VM: the Java test host classes record each
// call they receive and call the game's exported callbacks from Java threads.

#include <gtest/gtest.h>

#if defined(KAVROLIN_HAVE_JNI) && defined(KAVROLIN_TEST_JAVA_CLASSES)

#include <jni.h>

#include <atomic>
#include <memory>
#include <thread>

#include "bridge_cases.hpp"
#include "log_capture.hpp"
#include "platform/host_call.hpp"
#include "platform/jni_host.hpp"
#include "platform/tirvo_ads.hpp"
#include "services/global_var.hpp"

// The VM relies on its own SIGSEGV/SIGFPE handlers (null checks, stack
// banging, safepoints) and never frees some start-up memory; the sanitizers
// must leave those signals to it and not count its memory as leaks.
extern "C" const char* __asan_default_options() {
  // The sanitizer runtime looks this function up by name, so its name and C linkage must stay as
  // they are.
  return "handle_segv=0:handle_sigbus=0:handle_sigfpe=0:allow_user_segv_handler=1:detect_leaks=0";
}
extern "C" const char* __tsan_default_options() {
  // Ignoring modules without instrumentation leaves out the VM's own libraries, whose internal
  // synchronisation ThreadSanitizer cannot follow.
  return "handle_segv=0:handle_sigbus=0:handle_sigfpe=0:allow_user_segv_handler=1:ignore_noninstrumented_"
         "modules=1";
}

namespace kavrolin::test {
namespace {

constexpr char kHostLog[] = "com/tirvostudio/test/HostLog";
constexpr char kDriver[] = "com/tirvostudio/test/CallbackDriver";
constexpr char kCreative[] = "com/tirvostudio/wrapper/CreativeWrapper";

JavaVM* g_vm = nullptr;
// A global reference kept for the life of the process. The bridge is handed a further global
// reference to the same loader, so it can release its own without ending this one.
jobject g_appLoader = nullptr;  // the class loader of the test host classes

// Fails the test and clears a pending Java exception; true when there was one.
bool javaThrew(JNIEnv* env, const char* where) {
  if (!env->ExceptionCheck()) {
    return false;
  }
  env->ExceptionDescribe();
  env->ExceptionClear();
  ADD_FAILURE() << "Java threw in " << where;
  return true;
}

// The host classes are not on the VM's class path: as in the app, only an
// application class loader of their own sees them, and a thread attached
// from native code (whose FindClass uses the system loader) does not.
jobject makeAppLoader(JNIEnv* env) {
  jclass urlClass = env->FindClass("java/net/URL");
  jmethodID urlInit = env->GetMethodID(urlClass, "<init>", "(Ljava/lang/String;)V");
  // The slash at the end matters: URLClassLoader takes a URL that ends in one as a directory of
  // classes and any other as a jar file.
  jstring spec = toHostString(env, std::string("file:") + KAVROLIN_TEST_JAVA_CLASSES + "/");
  jobject url = env->NewObject(urlClass, urlInit, spec);
  jobjectArray urls = env->NewObjectArray(1, urlClass, url);
  jclass loaderClass = env->FindClass("java/net/URLClassLoader");
  jmethodID loaderInit = env->GetMethodID(loaderClass, "<init>", "([Ljava/net/URL;)V");
  jobject loader = env->NewObject(loaderClass, loaderInit, urls);
  if (javaThrew(env, "URLClassLoader")) {
    return nullptr;
  }
  // The caller owns this reference. It has to be global because the local one is dropped just
  // below.
  jobject global = env->NewGlobalRef(loader);
  // This thread made the VM and has no Java caller to return to, so nothing else would free these
  // locals. A leftover one to the loader would also keep it reachable and spoil the test that
  // expects a replaced loader to be collected.
  for (jobject local : {static_cast<jobject>(urlClass), static_cast<jobject>(spec), url,
                        static_cast<jobject>(urls), static_cast<jobject>(loaderClass), loader}) {
    env->DeleteLocalRef(local);
  }
  return global;
}

// Returns a local reference the caller deletes, or null after a test failure. JDK classes work
// too, because the loader asks its parent first; the test that calls java/lang/System relies on
// this.
jclass findTestClass(JNIEnv* env, const char* path) {
  std::string dotted = path;
  // loadClass expects the dotted name, so java/lang/System becomes java.lang.System.
  for (char& c : dotted) {
    if (c == '/') {
      c = '.';
    }
  }
  jclass loaderClass = env->GetObjectClass(g_appLoader);
  jmethodID loadClass = env->GetMethodID(loaderClass, "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;");
  // The method id is not a reference and stays valid, as the loader object keeps its class alive.
  env->DeleteLocalRef(loaderClass);
  jstring name = toHostString(env, dotted);
  auto cls = static_cast<jclass>(env->CallObjectMethod(g_appLoader, loadClass, name));
  env->DeleteLocalRef(name);
  if (javaThrew(env, path)) {
    return nullptr;
  }
  return cls;
}

// Creates the one VM of this process and loads the game library from Java,
// which runs its JNI_OnLoad; null (with a test failure) when that fails.
JNIEnv* createVm() {
  std::string library = std::string("-Dkavrolin.game.library=") + KAVROLIN_TEST_GAME_LIBRARY;
  // These strings must outlive JNI_CreateJavaVM, since vmOptions points into them. -Xint makes the
  // VM interpret all Java code, and -Xrs reduces its use of operating system signals.
  std::string options[] = {library, "-Xint", "-Xrs", "-Xmx64m", "-XX:+UseSerialGC", "-XX:-UsePerfData"};
  JavaVMOption vmOptions[std::size(options)];
  for (size_t i = 0; i < std::size(options); ++i) {
    vmOptions[i] = JavaVMOption{options[i].data(), nullptr};
  }
  JavaVMInitArgs args{};
  args.version = JNI_VERSION_1_8;
  args.nOptions = static_cast<jint>(std::size(options));
  args.options = vmOptions;
  // An option the VM does not know makes creation fail, so a mistyped one shows up as a test
  // failure.
  args.ignoreUnrecognized = JNI_FALSE;
  void* raw = nullptr;
  // This also attaches the calling thread as the VM's main thread, and the env it returns is valid
  // on that thread alone.
  if (JNI_CreateJavaVM(&g_vm, &raw, &args) != JNI_OK) {
    ADD_FAILURE() << "JNI_CreateJavaVM failed";
    return nullptr;
  }
  JNIEnv* env = static_cast<JNIEnv*>(raw);
  // Has to come before the first findTestClass, which loads through g_appLoader.
  g_appLoader = makeAppLoader(env);
  if (g_appLoader == nullptr) {
    return nullptr;
  }
  jclass gameLibrary = findTestClass(env, "com/tirvostudio/test/GameLibrary");
  if (gameLibrary == nullptr) {
    return nullptr;
  }
  jmethodID load = env->GetStaticMethodID(gameLibrary, "load", "()V");
  env->CallStaticVoidMethod(gameLibrary, load);
  env->DeleteLocalRef(gameLibrary);
  if (javaThrew(env, "GameLibrary.load")) {
    return nullptr;
  }
  return env;
}

JNIEnv* mainEnv() {
  // The static runs createVm once, for the first test that asks. A null from a failed start is
  // kept as well, so later tests stop at the check in SetUp instead of trying to create another
  // VM.
  static JNIEnv* env = createVm();
  return env;
}

// Reference arguments stay owned by the caller. The rest travel as C varargs, so they must fit the
// signature after promotion: a Z arrives as an int and an F as a double.
void callStatic(JNIEnv* env, const char* cls, const char* method, const char* signature, ...) {
  jclass c = findTestClass(env, cls);
  jmethodID m = env->GetStaticMethodID(c, method, signature);
  // A fatal failure leaves just this function; the calling test goes on with the failure recorded.
  ASSERT_NE(m, nullptr) << method;
  va_list args;
  va_start(args, signature);
  env->CallStaticVoidMethodV(c, m, args);
  va_end(args);
  env->DeleteLocalRef(c);
  if (env->ExceptionCheck()) {
    env->ExceptionDescribe();
    env->ExceptionClear();
    ADD_FAILURE() << "Java threw in " << method;
  }
}

std::string keyOf(const std::string& classPath, const std::string& method) {
  // The class path keeps its slashes, giving keys such as
  // com/tirvostudio/wrapper/CreativeWrapper.getUUID.
  return classPath + "." + method;
}

void scriptAnswer(JNIEnv* env, const std::string& key, const HostValue& value) {
  jstring k = toHostString(env, key);
  // The index is the position of the type in HostValue: 1 bool, 2 int, 3 float, 4 string. A change
  // of order there must be followed here, or std::get throws. An empty value has index 0, reaches
  // the default and sends nothing to Java.
  switch (value.index()) {
    case 1:
      callStatic(env, kHostLog, "setBool", "(Ljava/lang/String;Z)V", k,
                 std::get<bool>(value) ? JNI_TRUE : JNI_FALSE);
      break;
    case 2:
      callStatic(env, kHostLog, "setInt", "(Ljava/lang/String;I)V", k,
                 static_cast<jint>(std::get<int>(value)));
      break;
    case 3:
      callStatic(env, kHostLog, "setFloat", "(Ljava/lang/String;F)V", k,
                 static_cast<jdouble>(std::get<float>(value)));
      break;
    case 4: {
      jstring v = toHostString(env, std::get<std::string>(value));
      callStatic(env, kHostLog, "setString", "(Ljava/lang/String;Ljava/lang/String;)V", k, v);
      env->DeleteLocalRef(v);
      break;
    }
    default:
      break;
  }
  env->DeleteLocalRef(k);
}

void scriptKey(JNIEnv* env, const char* method, const std::string& key) {
  jstring k = toHostString(env, key);
  callStatic(env, kHostLog, method, "(Ljava/lang/String;)V", k);
  env->DeleteLocalRef(k);
}

// Takes over the array reference and deletes it; a null array gives an empty list.
std::vector<std::string> stringArray(JNIEnv* env, jobjectArray array) {
  std::vector<std::string> out;
  if (array == nullptr) {
    return out;
  }
  const jsize count = env->GetArrayLength(array);
  for (jsize i = 0; i < count; ++i) {
    auto item = static_cast<jstring>(env->GetObjectArrayElement(array, i));
    out.push_back(toGameString(env, item));
    env->DeleteLocalRef(item);
  }
  env->DeleteLocalRef(array);
  return out;
}

// arg stays the caller's to delete. When it is null the method is called without arguments, so the
// signature has to match that choice.
std::vector<std::string> callStringArray(JNIEnv* env, const char* cls, const char* method,
                                         const char* signature, jstring arg = nullptr) {
  jclass c = findTestClass(env, cls);
  jmethodID m = env->GetStaticMethodID(c, method, signature);
  auto array = static_cast<jobjectArray>(arg ? env->CallStaticObjectMethod(c, m, arg)
                                             : env->CallStaticObjectMethod(c, m));
  env->DeleteLocalRef(c);
  if (env->ExceptionCheck()) {
    env->ExceptionDescribe();
    env->ExceptionClear();
    ADD_FAILURE() << "Java threw in " << method;
    return {};
  }
  return stringArray(env, array);
}

// Tests count on each take emptying the record: once a hideBanner has been taken, the next take
// shows just what came after it.
std::vector<std::string> takeJavaCalls(JNIEnv* env) {
  return callStringArray(env, kHostLog, "takeCalls", "()[Ljava/lang/String;");
}

constexpr char kReachability[] = "com/tirvostudio/test/Reachability";

int callStaticInt(JNIEnv* env, const char* cls, const char* method) {
  jclass c = findTestClass(env, cls);
  jmethodID m = env->GetStaticMethodID(c, method, "()I");
  // A missing method gives -1 and leaves an exception pending, which javaThrew below clears and
  // reports as a test failure.
  const jint value = m != nullptr ? env->CallStaticIntMethod(c, m) : -1;
  env->DeleteLocalRef(c);
  javaThrew(env, method);
  return value;
}

// Whether the thread of each host call so far was a Java daemon thread.
std::vector<bool> takeCallerDaemons(JNIEnv* env) {
  jclass c = findTestClass(env, kHostLog);
  jmethodID m = env->GetStaticMethodID(c, "takeCallerDaemons", "()[Z");
  auto array = static_cast<jbooleanArray>(env->CallStaticObjectMethod(c, m));
  env->DeleteLocalRef(c);
  std::vector<bool> out;
  if (javaThrew(env, "takeCallerDaemons") || array == nullptr) {
    return out;
  }
  // Not a vector<bool>, which packs its values and has no data() for GetBooleanArrayRegion to
  // fill.
  std::vector<jboolean> flags(static_cast<size_t>(env->GetArrayLength(array)));
  env->GetBooleanArrayRegion(array, 0, static_cast<jsize>(flags.size()), flags.data());
  env->DeleteLocalRef(array);
  for (jboolean flag : flags) {
    out.push_back(flag == JNI_TRUE);
  }
  return out;
}

// Watches object weakly from Java; Reachability::aliveAfterCollection counts it while it stays referenced.
void watch(JNIEnv* env, jobject object) {
  callStatic(env, kReachability, "watch", "(Ljava/lang/Object;)V", object);
}

// One VM serves all of these tests, so SetUp puts the transport, the Java record and the static ad
// fields back to known values before each one. env belongs to the thread that runs the tests and
// must not be used inside the native threads some of them start.
class Jni : public testing::Test {
 protected:
  void SetUp() override {
    env = mainEnv();
    // A fatal failure in SetUp makes gtest skip the test body, so no test runs with a null env.
    ASSERT_NE(env, nullptr) << "the embedded VM did not start";
    ASSERT_EQ(getJavaVM(), g_vm) << "JNI_OnLoad did not run when Java loaded the game library";
    setHostTransport(makeJniHostTransport());
    callStatic(env, kHostLog, "reset", "()V");
    TirvoAds::_AdServiceID = 3;
    TirvoAds::_isFirstAd = true;
    TirvoAds::_allowBanner = true;
  }
  void TearDown() override { setHostTransport(nullptr); }

  JNIEnv* env = nullptr;
  LogCapture log;
};

TEST_F(Jni, EveryOperationReachesItsJavaMethodWithThatSignature) {
  useRecordingUrlOpener();
  for (const BridgeCase& c : bridgeCases()) {
    SCOPED_TRACE(c.name);
    // A case with an empty class path must not reach Java at all, so it has no method to script.
    if (!c.classPath.empty()) {
      scriptAnswer(env, keyOf(c.classPath, c.method), c.answer);
    }
    const HostValue result = c.call();
    EXPECT_EQ(result, c.answer) << describeValue(result);
    const std::vector<std::string> opened = takeOpenedUrls(c.opens.empty() ? 0 : 1);
    if (c.opens.empty()) {
      EXPECT_TRUE(opened.empty());
    } else {
      EXPECT_EQ(opened, std::vector<std::string>{c.opens});
    }
    const std::vector<std::string> calls = takeJavaCalls(env);
    if (c.classPath.empty()) {
      EXPECT_TRUE(calls.empty());
      continue;
    }
    // The record joins class, method, signature and arguments with bars. A call of isTablet
    // without arguments reads com/tirvostudio/wrapper/CreativeWrapper|isTablet|()Z.
    std::string expected = c.classPath + "|" + c.method + "|" + c.signature;
    for (const std::string& arg : c.args) {
      expected += "|" + arg;
    }
    EXPECT_EQ(calls, std::vector<std::string>{expected});
    EXPECT_EQ(log.takeErrors(), std::vector<std::string>{});
    EXPECT_FALSE(env->ExceptionCheck());
  }
}

TEST_F(Jni, TextResultsAreOwnedCopiesThatOutliveTheCall) {
  scriptKey(env, "setEcho", keyOf(kCreative, "getStringFromURL"));
  // The texts cover empty, ASCII, accented letters, emoji that Java holds as surrogate pairs, and
  // a long one of 5002 UTF-8 bytes.
  const std::string texts[] = {"", "ascii", "Indonésia ✓", "😀🚌 bis", std::string(5000, 'x') + "ü"};
  std::vector<std::string> results;
  // All results are collected before any is compared, so one that pointed into VM memory or a
  // reused buffer would be stale by then.
  for (const std::string& text : texts) {
    results.push_back(GlobalVar::jniGetStringFromURL(text));
  }
  scriptAnswer(env, keyOf(kCreative, "getUUID"), std::string("first"));
  const std::string first = GlobalVar::jniGetUUID();
  scriptAnswer(env, keyOf(kCreative, "getUUID"), std::string("second"));
  // The collection runs while first is still in use, so that copy must not depend on its Java
  // string.
  callStatic(env, "java/lang/System", "gc", "()V");
  const std::string second = GlobalVar::jniGetUUID();
  EXPECT_EQ(first, "first");
  EXPECT_EQ(second, "second");
  for (size_t i = 0; i < std::size(texts); ++i) {
    EXPECT_EQ(results[i], texts[i]);
  }
  // A null answer is the empty string, not a crash.
  scriptAnswer(env, keyOf(kCreative, "getCountry"), HostValue{});
  EXPECT_EQ(GlobalVar::jniGetCountry(), "");
  EXPECT_TRUE(log.takeErrors().empty());
}

TEST_F(Jni, MissingClassOrMethodGivesOneErrorLineAndTheNeutralResult) {
  struct Case {
    const char* what;
    std::function<HostValue()> call;
    HostValue neutral;
    std::string named;  // what the error line must contain
  };
  const std::string noClass = "com/tirvostudio/wrapper/NoSuchWrapper";
  // named holds the class, the method and the signature built from the arguments and result type.
  // hostCallBool with {7} looks for (I)Z, which the existing ()Z method does not match.
  const Case cases[] = {
      {"void, no class",
       [&] {
         hostCallVoid(noClass, "showRate");
         return HostValue{};
       },
       HostValue{}, noClass + ".showRate ()V"},
      {"bool, no class", [&] { return HostValue{hostCallBool(noClass, "isTablet")}; }, false,
       noClass + ".isTablet ()Z"},
      {"int, no method", [] { return HostValue{hostCallInt(kCreative, "getBatteryLevel")}; }, 0,
       std::string(kCreative) + ".getBatteryLevel ()I"},
      {"float, no method", [] { return HostValue{hostCallFloat(kCreative, "getScreenInches")}; }, 0.0f,
       std::string(kCreative) + ".getScreenInches ()F"},
      {"text, no method", [] { return HostValue{hostCallString(kCreative, "getImei")}; }, std::string(),
       std::string(kCreative) + ".getImei ()Ljava/lang/String;"},
      {"bool, wrong signature", [] { return HostValue{hostCallBool(kCreative, "isTablet", {7})}; }, false,
       std::string(kCreative) + ".isTablet (I)Z"},
      {"text, wrong result type", [] { return HostValue{hostCallString(kCreative, "isTablet")}; },
       std::string(), std::string(kCreative) + ".isTablet ()Ljava/lang/String;"},
  };
  // With true scripted, the false expected in the wrong-signature row cannot come from the real
  // method.
  scriptAnswer(env, keyOf(kCreative, "isTablet"), true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.call(), c.neutral);
    const std::vector<std::string> errors = log.takeErrors();
    // Fatal because the next line reads errors[0]; a failure logged twice is caught here too.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(c.named), std::string::npos) << errors[0];
    EXPECT_FALSE(env->ExceptionCheck());
  }
  EXPECT_TRUE(takeJavaCalls(env).empty());
  EXPECT_TRUE(GlobalVar::jniIsTablet());  // the VM is still fine
}

TEST_F(Jni, JavaExceptionIsClearedAndCountsAsMissing) {
  struct Case {
    const char* method;
    std::function<HostValue()> call;
    HostValue neutral;
  };
  // One row per result type, since each has its own neutral value.
  const Case cases[] = {
      {"showRate",
       [] {
         GlobalVar::jniShowRate();
         return HostValue{};
       },
       HostValue{}},
      {"isTablet", [] { return HostValue{GlobalVar::jniIsTablet()}; }, false},
      {"getVersionSDK", [] { return HostValue{hostCallInt(kCreative, "getVersionSDK")}; }, 0},
      {"getAvailableMemory", [] { return HostValue{hostCallFloat(kCreative, "getAvailableMemory")}; }, 0.0f},
      {"getUUID", [] { return HostValue{GlobalVar::jniGetUUID()}; }, std::string()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.method);
    scriptKey(env, "setThrowing", keyOf(kCreative, c.method));
    EXPECT_EQ(c.call(), c.neutral);
    EXPECT_FALSE(env->ExceptionCheck());
    const std::vector<std::string> errors = log.takeErrors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(std::string(kCreative) + "." + c.method), std::string::npos) << errors[0];
  }
  // The host records a call even when it throws, so 5 rows leave 5 records.
  EXPECT_EQ(takeJavaCalls(env).size(), std::size(cases));
  scriptAnswer(env, keyOf(kCreative, "getPackageName"), std::string("com.example.after"));
  EXPECT_EQ(GlobalVar::jniGetPackageName(), "com.example.after");
}

TEST_F(Jni, HostClassesAreFoundThroughTheAppLoaderNotTheSystemOne) {
  // With no Java method on the stack, FindClass uses the system loader, which is why the bridge
  // needs a loader of its own.
  jclass direct = env->FindClass(kCreative);
  EXPECT_EQ(direct, nullptr) << "the host classes must not be on the system class path";
  EXPECT_TRUE(env->ExceptionCheck());
  // Has to come before the next helper, since the failed lookup left an exception pending and JNI
  // forbids most calls until it is cleared.
  env->ExceptionClear();
  scriptAnswer(env, keyOf(kCreative, "getPackageName"), std::string("com.example.loader"));
  EXPECT_EQ(GlobalVar::jniGetPackageName(), "com.example.loader");
}

TEST_F(Jni, NativeThreadsAreAttachedForTheirCalls) {
  scriptAnswer(env, keyOf(kCreative, "isTablet"), true);
  std::atomic<int> tablets{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 3; ++t) {
    // The thread does not attach itself; the bridge has to do it, because a JNIEnv belongs to a
    // single thread.
    threads.emplace_back([&] {
      for (int i = 0; i < 20; ++i) {
        tablets += GlobalVar::jniIsTablet() ? 1 : 0;
      }
    });
  }
  for (std::thread& thread : threads) {
    thread.join();
  }
  // 3 threads with 20 calls each; a failed call would return false and lower the sum.
  EXPECT_EQ(tablets.load(), 60);
  EXPECT_EQ(takeJavaCalls(env).size(), 60u);
  EXPECT_TRUE(log.takeErrors().empty());
}

TEST_F(Jni, EveryExportedCallbackBindsWhenCalledFromAJavaThread) {
  // The path mixes a two-byte letter with an emoji, so the log line checked below matches only if
  // the conversion from Java text handles both.
  const std::string copied = "/sdcard/Pictures/rapor ü😀.png";
  jstring path = toHostString(env, copied);
  const std::vector<std::string> unbound =
      callStringArray(env, kDriver, "callEveryCallback", "(Ljava/lang/String;)[Ljava/lang/String;", path);
  env->DeleteLocalRef(path);
  EXPECT_EQ(unbound, std::vector<std::string>{});
  const std::vector<std::string> lines = log.getLines();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "host copied " + copied + " to shared storage"),
            lines.end());
}

// A thread the bridge attaches shows as a live Java thread while it runs, as a
// daemon (a non-daemon one would hold the VM's shutdown), and is detached when
// it ends (a thread that ends attached aborts the app on the phone).
TEST_F(Jni, NativeThreadsRunAsDaemonsAndAreDetachedWhenTheyEnd) {
  scriptAnswer(env, keyOf(kCreative, "isTablet"), true);
  (void)takeCallerDaemons(env);
  // The VM has threads of its own, so the counts are compared with a baseline and not with a fixed
  // number.
  const int before = callStaticInt(env, kReachability, "liveThreads");
  constexpr int kThreads = 3;
  std::atomic<int> tablets{0};
  std::atomic<int> done{0};
  std::atomic<bool> leave{false};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 5; ++i) {
        tablets += GlobalVar::jniIsTablet() ? 1 : 0;
      }
      // Counted after the calls, so once done reaches 3 every thread has used the bridge. It then
      // spins until leave is set, as it could otherwise end before the live threads are counted.
      ++done;
      while (!leave.load()) {
        std::this_thread::yield();
      }
    });
  }
  while (done.load() < kThreads) {
    std::this_thread::yield();
  }
  const int during = callStaticInt(env, kReachability, "liveThreads");
  leave = true;
  for (std::thread& thread : threads) {
    thread.join();
  }
  EXPECT_EQ(tablets.load(), 15);
  EXPECT_EQ(during, before + kThreads);
  // join returns after a thread has ended, so a detach tied to its end must be done by now.
  EXPECT_EQ(callStaticInt(env, kReachability, "liveThreads"), before) << "threads left attached";
  const std::vector<bool> daemons = takeCallerDaemons(env);
  ASSERT_EQ(daemons.size(), 15u);
  for (size_t i = 0; i < daemons.size(); ++i) {
    EXPECT_TRUE(daemons[i]) << "call " << i;
  }
  EXPECT_EQ(takeJavaCalls(env).size(), 15u);
  EXPECT_TRUE(log.takeErrors().empty());
}

// This thread made the VM, so its local references live until the process
// ends: a text argument or answer whose local reference the bridge kept would
// survive collection.
TEST_F(Jni, TextsThatCrossTheBridgeAreLetGo) {
  scriptAnswer(env, keyOf(kCreative, "getStringFromURL"), std::string("{\"units\":[]}"));
  scriptAnswer(env, keyOf(kCreative, "getUUID"), std::string("6f1c-uuid"));
  // Watching is on just around the loop, which makes 10 rounds of 4 calls and covers texts passed
  // in both directions.
  callStatic(env, kHostLog, "setWatching", "(Z)V", JNI_TRUE);
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(GlobalVar::jniGetStringFromURL("http://127.0.0.1/feed/" + std::to_string(i)), "{\"units\":[]}");
    EXPECT_EQ(GlobalVar::jniGetUUID(), "6f1c-uuid");
    GlobalVar::jniDisplayToast("Jalan aman " + std::to_string(i), 3);
    hostCallVoid(kCreative, "showLoadingDialog",
                 {std::string("Memuat"), std::string("ü") + std::to_string(i)});
  }
  callStatic(env, kHostLog, "setWatching", "(Z)V", JNI_FALSE);
  EXPECT_EQ(takeJavaCalls(env).size(), 40u);
  EXPECT_EQ(callStaticInt(env, kReachability, "aliveAfterCollection"), 0) << "texts still referenced";
  EXPECT_TRUE(log.takeErrors().empty());
}

// A class loader replaced by a second setJavaVM is let go by the bridge, and
// with it every class it defined: neither the loader's global reference nor a
// local reference to a class found through it may outlive its use.
TEST_F(Jni, AReplacedClassLoaderIsReleasedWithEverythingFoundThroughIt) {
  jobject replaced = makeAppLoader(env);  // a loader of its own, with its own copies of the host classes
  ASSERT_NE(replaced, nullptr);
  watch(env, replaced);
  setJavaVM(g_vm, replaced);  // the bridge owns it from here
  setHostTransport(makeJniHostTransport());
  for (int i = 0; i < 5; ++i) {
    EXPECT_FALSE(GlobalVar::jniIsTablet());  // its copy of the host has no script: the neutral answer
    EXPECT_EQ(GlobalVar::jniGetUUID(), "");
    GlobalVar::jniShowRate();
  }
  // takeJavaCalls goes through g_appLoader, so it reads the first loader's record, which these
  // calls must not touch.
  EXPECT_TRUE(takeJavaCalls(env).empty()) << "the calls reached the first loader's classes";
  EXPECT_TRUE(log.takeErrors().empty());

  // The bridge releases the reference it holds when it is replaced, so it gets one of its own;
  // handing over g_appLoader itself could leave the helpers with a dead reference. This also
  // restores the loader for the tests that follow.
  setJavaVM(g_vm, env->NewGlobalRef(g_appLoader));
  setHostTransport(makeJniHostTransport());
  // A class keeps its loader alive, so one leaked class reference is enough to make this count
  // rise.
  EXPECT_EQ(callStaticInt(env, kReachability, "aliveAfterCollection"), 0)
      << "the replaced loader is still held";
  scriptAnswer(env, keyOf(kCreative, "getPackageName"), std::string("com.example.back"));
  EXPECT_EQ(GlobalVar::jniGetPackageName(), "com.example.back");
}

std::vector<std::string> bannerCalls(const std::vector<std::string>& calls) {
  std::vector<std::string> out;
  for (const std::string& call : calls) {
    // Drops the class, leaving hideBanner|()V, so the tests do not depend on which class serves
    // the ads. Without a bar, find gives npos, adding 1 wraps to 0 and the line is kept whole.
    out.push_back(call.substr(call.find('|') + 1));
  }
  return out;
}

TEST_F(Jni, BannerReportFromAJavaThreadKeepsAnUnwantedBannerHidden) {
  TirvoAds::hideBanner();
  EXPECT_EQ(bannerCalls(takeJavaCalls(env)), std::vector<std::string>{"hideBanner|()V"});
  // This report comes while the banner is unwanted and must be answered with exactly one hide.
  callStatic(env, kDriver, "startBannerReports", "(I)V", static_cast<jint>(1));
  // Waits for the reporting thread; otherwise the record could be taken before the report came in.
  callStatic(env, kDriver, "join", "()V");
  EXPECT_EQ(bannerCalls(takeJavaCalls(env)), std::vector<std::string>{"hideBanner|()V"});

  TirvoAds::showBanner();
  // showBanner sends a hide before the show, and the order is part of the check.
  EXPECT_EQ(bannerCalls(takeJavaCalls(env)), (std::vector<std::string>{"hideBanner|()V", "showBanner|()V"}));
  // With the banner wanted, neither of the 2 reports may cause a call.
  callStatic(env, kDriver, "startBannerReports", "(I)V", static_cast<jint>(2));
  callStatic(env, kDriver, "join", "()V");
  EXPECT_TRUE(takeJavaCalls(env).empty());
  EXPECT_TRUE(log.takeErrors().empty());
}

TEST_F(Jni, BannerReportsRaceCleanlyWithTheMainThread) {
  // 300 reports overlap 100 pairs of show and hide. The loop ends with a hide, so the final wish
  // is known however the threads interleave.
  callStatic(env, kDriver, "startBannerReports", "(I)V", static_cast<jint>(300));
  for (int i = 0; i < 100; ++i) {
    TirvoAds::showBanner();
    TirvoAds::hideBanner();
  }
  // How many calls the race makes depends on timing, so they are discarded after the join; the
  // single report that follows shows the settled state.
  callStatic(env, kDriver, "join", "()V");
  (void)takeJavaCalls(env);
  callStatic(env, kDriver, "startBannerReports", "(I)V", static_cast<jint>(1));
  callStatic(env, kDriver, "join", "()V");
  EXPECT_EQ(bannerCalls(takeJavaCalls(env)), std::vector<std::string>{"hideBanner|()V"});
  EXPECT_FALSE(TirvoAds::_allowBanner);
  EXPECT_TRUE(log.takeErrors().empty());
}

}  // namespace
}  // namespace kavrolin::test

#else

// Stands in when the JNI headers or the compiled Java classes are missing, so the gap shows up as
// a skipped test.
TEST(Jni, NeedsAJdk) {
  GTEST_SKIP() << "built without a JDK (jni.h, libjvm and javac): the JNI transport is untested";
}

#endif
