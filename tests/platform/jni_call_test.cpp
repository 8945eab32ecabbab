// One JNI host call against a stand-in JNIEnv that hands out countable local
// references and notes every JNI call made while an exception is pending
// (which JNI forbids and a phone's checked VM aborts on), along every path:
// found, missing, throwing, and a text the VM cannot make.

#include <gtest/gtest.h>

#if defined(KAVROLIN_HAVE_JNI)

#include <jni.h>

#include <cstdarg>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/host_call.hpp"
#include "platform/jni_host.hpp"

namespace kavrolin::test {
namespace {

// Drives one host call through callOnEnv against a JNI function table built in memory, then checks
// what the call leaves behind. The table's functions are static and reach the fake through one
// shared pointer, so two fakes must not be alive at once. A script picks the step that fails; that
// step sets the pending flag, and functions JNI forbids in that state then note a fault instead of
// stopping the run. Local handles stay in a set until they are deleted, so the test can compare
// the survivors, the faults and the received texts with a table of cases.
class FakeJni {
 public:
  struct Script {
    bool useLoader = false;
    bool classMissing = false;
    bool methodMissing = false;
    // The value -1 matches no call, because the counter compared with it starts at 0 and only
    // grows.
    int failNewStringAt = -1;  // the n-th NewString (from 0) runs out of memory
    bool methodThrows = false;
    // A jvalue carries no type tag, so the fake has to be told how many arguments it may read as
    // references.
    size_t textArgs = 0;  // how many leading arguments of the static method are texts
  };

  // Entries not set here stay null from the table's value initialisation, so a host call that
  // starts to use another JNI function crashes until that function is added here.
  explicit FakeJni(const Script& script) : script_(script) {
    table_.FindClass = &FindClass;
    table_.ExceptionCheck = &ExceptionCheck;
    table_.ExceptionClear = &ExceptionClear;
    table_.DeleteLocalRef = &DeleteLocalRef;
    table_.GetObjectClass = &GetObjectClass;
    table_.GetMethodID = &GetMethodID;
    table_.CallObjectMethodV = &CallObjectMethodV;
    table_.GetStaticMethodID = &GetStaticMethodID;
    table_.CallStaticVoidMethodA = &CallStaticVoidMethodA;
    table_.CallStaticBooleanMethodA = &CallStaticBooleanMethodA;
    table_.CallStaticIntMethodA = &CallStaticIntMethodA;
    table_.CallStaticFloatMethodA = &CallStaticFloatMethodA;
    table_.CallStaticObjectMethodA = &CallStaticObjectMethodA;
    table_.NewString = &NewString;
    table_.GetStringLength = &GetStringLength;
    table_.GetStringRegion = &GetStringRegion;
    env_.functions = &table_;
    current_ = this;
    loader_ = newHandle();  // a global reference: never a local
  }
  ~FakeJni() { current_ = nullptr; }
  // env_ points at this object's own table and current_ at the object itself, so a copy would
  // still lead back to the first one.
  FakeJni(const FakeJni&) = delete;
  FakeJni& operator=(const FakeJni&) = delete;

  [[nodiscard]] JNIEnv* env() { return &env_; }
  [[nodiscard]] jobject loader() const { return script_.useLoader ? loader_ : nullptr; }
  [[nodiscard]] size_t liveLocals() const { return locals_.size(); }
  [[nodiscard]] const std::vector<std::string>& faults() const { return faults_; }
  [[nodiscard]] bool pending() const { return pending_; }
  [[nodiscard]] int newStrings() const { return newStrings_; }
  /// The texts of the arguments the static method received, in order.
  [[nodiscard]] const std::vector<std::u16string>& received() const { return received_; }

 private:
  static FakeJni& self() { return *current_; }
  // The handle is the address of a fresh slot. Slots live as long as the fake, so a deleted handle
  // is never given out again and a late use of it cannot pass for a new reference.
  jobject newHandle() {
    slots_.emplace_back(0);
    return reinterpret_cast<jobject>(&slots_.back());
  }
  jobject newLocal() {
    jobject handle = newHandle();
    locals_.insert(handle);
    return handle;
  }
  void fault(const std::string& what) { faults_.push_back(what); }
  // Every function JNI does not allow with an exception pending starts here.
  void enter(const char* name) {
    if (pending_) {
      fault(std::string(name) + " called with an exception pending");
    }
  }
  void expectLocal(const void* ref, const char* name) {
    // The set is keyed by jobject, hence the cast; the address is only looked up, not
    // dereferenced.
    if (locals_.count(static_cast<jobject>(const_cast<void*>(ref))) == 0) {
      fault(std::string(name) + " given a reference that is not a live local");
    }
  }
  jmethodID method() { return reinterpret_cast<jmethodID>(&methodSlot_); }
  void receive(const jvalue* args) {
    for (size_t i = 0; i < script_.textArgs; ++i) {
      expectLocal(args[i].l, "a text argument");
      const auto text = texts_.find(args[i].l);
      if (text != texts_.end()) {
        received_.push_back(text->second);
      }
    }
  }

  static jclass JNICALL FindClass(JNIEnv*, const char*) {
    FakeJni& f = self();
    f.enter("FindClass");
    if (f.script_.classMissing) {
      // As in JNI, a failed lookup returns null and leaves an exception pending, which the host
      // call must clear before it goes on.
      f.pending_ = true;
      return nullptr;
    }
    return static_cast<jclass>(f.newLocal());
  }
  // No enter() here, nor in the next two functions: JNI allows them while an exception is pending,
  // and cleaning up depends on them.
  static jboolean JNICALL ExceptionCheck(JNIEnv*) { return self().pending_ ? JNI_TRUE : JNI_FALSE; }
  static void JNICALL ExceptionClear(JNIEnv*) { self().pending_ = false; }
  static void JNICALL DeleteLocalRef(JNIEnv*, jobject ref) {
    FakeJni& f = self();
    if (ref == nullptr) {
      return;
    }
    // Erasing fails for a second delete, for the global loader and for a handle never given out,
    // so each of these becomes a fault.
    if (f.locals_.erase(ref) == 0) {
      f.fault("DeleteLocalRef of a reference that is not a live local");
    }
    f.texts_.erase(ref);
  }
  static jclass JNICALL GetObjectClass(JNIEnv*, jobject object) {
    FakeJni& f = self();
    f.enter("GetObjectClass");
    if (object != f.loader_) {
      f.fault("GetObjectClass of something other than the class loader");
    }
    return static_cast<jclass>(f.newLocal());
  }
  static jmethodID JNICALL GetMethodID(JNIEnv*, jclass cls, const char*, const char*) {
    FakeJni& f = self();
    f.enter("GetMethodID");
    f.expectLocal(cls, "GetMethodID");
    return f.method();
  }
  // The C++ CallObjectMethod of jni.h comes here with its arguments as a va_list.
  static jobject JNICALL CallObjectMethodV(JNIEnv*, jobject object, jmethodID, va_list args) {
    FakeJni& f = self();
    f.enter("CallObjectMethod");
    if (object != f.loader_) {
      f.fault("CallObjectMethod on something other than the class loader");
    }
    // The class name must still be live at this point; a caller that deleted it before the call
    // would be noted here.
    f.expectLocal(va_arg(args, jstring), "loadClass");
    if (f.script_.classMissing) {
      f.pending_ = true;
      return nullptr;
    }
    return f.newLocal();
  }
  static jmethodID JNICALL GetStaticMethodID(JNIEnv*, jclass cls, const char*, const char*) {
    FakeJni& f = self();
    f.enter("GetStaticMethodID");
    f.expectLocal(cls, "GetStaticMethodID");
    if (f.script_.methodMissing) {
      f.pending_ = true;
      return nullptr;
    }
    return f.method();
  }
  static void staticCall(const char* name, jclass cls, const jvalue* args) {
    FakeJni& f = self();
    f.enter(name);
    f.expectLocal(cls, name);
    // Arguments are recorded before the scripted throw, so a throwing case still expects its text
    // in received().
    f.receive(args);
    if (f.script_.methodThrows) {
      f.pending_ = true;
    }
  }
  static void JNICALL CallStaticVoidMethodA(JNIEnv*, jclass cls, jmethodID, const jvalue* args) {
    staticCall("CallStaticVoidMethodA", cls, args);
  }
  static jboolean JNICALL CallStaticBooleanMethodA(JNIEnv*, jclass cls, jmethodID, const jvalue* args) {
    staticCall("CallStaticBooleanMethodA", cls, args);
    // Returned even after a scripted throw, so the caller has to go by the pending exception and
    // not by this value.
    return JNI_TRUE;
  }
  static jint JNICALL CallStaticIntMethodA(JNIEnv*, jclass cls, jmethodID, const jvalue* args) {
    staticCall("CallStaticIntMethodA", cls, args);
    return 7;
  }
  static jfloat JNICALL CallStaticFloatMethodA(JNIEnv*, jclass cls, jmethodID, const jvalue* args) {
    staticCall("CallStaticFloatMethodA", cls, args);
    return 2.5f;
  }
  static jobject JNICALL CallStaticObjectMethodA(JNIEnv*, jclass cls, jmethodID, const jvalue* args) {
    staticCall("CallStaticObjectMethodA", cls, args);
    FakeJni& f = self();
    if (f.pending_) {
      return nullptr;
    }
    // A new local that the host call must delete once it has copied the text. The text has 4
    // UTF-16 units, which become 5 bytes of UTF-8 in the expected result.
    jobject text = f.newLocal();
    f.texts_[text] = u"ok ü";
    return text;
  }
  static jstring JNICALL NewString(JNIEnv*, const jchar* units, jsize length) {
    FakeJni& f = self();
    f.enter("NewString");
    // The counter rises on failed attempts too: with failNewStringAt 1, the second call fails and
    // newStrings() ends at 2.
    if (f.newStrings_++ == f.script_.failNewStringAt) {
      f.pending_ = true;  // OutOfMemoryError
      return nullptr;
    }
    jobject text = f.newLocal();
    f.texts_[text] = std::u16string(units, units + length);
    return static_cast<jstring>(text);
  }
  static jsize JNICALL GetStringLength(JNIEnv*, jstring text) {
    FakeJni& f = self();
    f.enter("GetStringLength");
    f.expectLocal(text, "GetStringLength");
    const auto found = f.texts_.find(text);
    return found == f.texts_.end() ? 0 : static_cast<jsize>(found->second.size());
  }
  static void JNICALL GetStringRegion(JNIEnv*, jstring text, jsize start, jsize length, jchar* out) {
    FakeJni& f = self();
    f.enter("GetStringRegion");
    const auto found = f.texts_.find(text);
    if (found == f.texts_.end()) {
      return;
    }
    for (jsize i = 0; i < length; ++i) {
      // Units are copied without a terminator, so the caller has to take the size from
      // GetStringLength.
      out[i] = found->second[static_cast<size_t>(start + i)];
    }
  }

  static inline FakeJni* current_ = nullptr;
  Script script_;
  JNINativeInterface_ table_{};
  JNIEnv env_{};
  // A deque keeps its elements in place when it grows at the end; in a vector, handles given out
  // earlier would dangle.
  std::deque<int> slots_;
  int methodSlot_ = 0;
  jobject loader_ = nullptr;
  std::set<jobject> locals_;
  std::map<jobject, std::u16string> texts_;
  std::vector<std::string> faults_;
  std::vector<std::u16string> received_;
  bool pending_ = false;
  int newStrings_ = 0;
};

TEST(JniCall, EveryPathDeletesItsLocalsAndCallsNothingWithAnExceptionPending) {
  using Script = FakeJni::Script;
  struct Case {
    const char* what;
    Script script;
    HostArgs args;
    HostResultType type;
    HostStatus status;
    // Compared only when the status is Ok, so the true in the row for a throwing bool method is
    // not looked at.
    HostValue result;
    // Counts attempts, including the one for the class name when a loader is used: one text
    // argument through the loader makes 2.
    int newStrings;
    std::vector<std::u16string> received;
  };
  const std::string a = "Jalan aman ü";
  // In the row where the second of three texts fails, the number 5 needs no string: the first text
  // is made, the second fails and the third is not tried. That gives 2 attempts, and the first
  // text must still be deleted.
  const Case cases[] = {
      {"void, nothing passed", {}, {}, HostResultType::Void, HostStatus::Ok, std::monostate{}, 0, {}},
      {"bool from a number and a flag", {}, {7, true}, HostResultType::Bool, HostStatus::Ok, true, 0, {}},
      {"int", {}, {}, HostResultType::Int, HostStatus::Ok, 7, 0, {}},
      {"float", {}, {}, HostResultType::Float, HostStatus::Ok, 2.5f, 0, {}},
      {"text from two texts and a number",
       {},
       {a, std::string("b"), 3},
       HostResultType::String,
       HostStatus::Ok,
       std::string("ok ü"),
       2,
       {u"Jalan aman ü", u"b"}},
      {"through the class loader",
       {.useLoader = true},
       {a},
       HostResultType::String,
       HostStatus::Ok,
       std::string("ok ü"),
       2,
       {u"Jalan aman ü"}},
      {"no such class",
       {.classMissing = true},
       {a},
       HostResultType::Bool,
       HostStatus::Missing,
       std::monostate{},
       0,
       {}},
      {"the loader knows no such class",
       {.useLoader = true, .classMissing = true},
       {a},
       HostResultType::Bool,
       HostStatus::Missing,
       std::monostate{},
       1,
       {}},
      {"the class name cannot be made",
       {.useLoader = true, .failNewStringAt = 0},
       {a},
       HostResultType::Bool,
       HostStatus::Missing,
       std::monostate{},
       1,
       {}},
      {"no such method",
       {.methodMissing = true},
       {a},
       HostResultType::Void,
       HostStatus::Missing,
       std::monostate{},
       0,
       {}},
      {"the first of three texts cannot be made",
       {.failNewStringAt = 0},
       {a, a, a},
       HostResultType::Void,
       HostStatus::Threw,
       std::monostate{},
       1,
       {}},
      {"the second of three texts cannot be made",
       {.failNewStringAt = 1},
       {a, 5, a, a},
       HostResultType::Bool,
       HostStatus::Threw,
       std::monostate{},
       2,
       {}},
      {"the method throws, bool",
       {.methodThrows = true},
       {a},
       HostResultType::Bool,
       HostStatus::Threw,
       true,
       1,
       {u"Jalan aman ü"}},
      {"the method throws, text",
       {.methodThrows = true},
       {a},
       HostResultType::String,
       HostStatus::Threw,
       std::monostate{},
       1,
       {u"Jalan aman ü"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Script script = c.script;
    // Taken from the expected texts, which works because texts come first in the rows that reach
    // the method. Two expected texts followed by the number 3 give textArgs 2, so the number is
    // not read as a reference.
    script.textArgs = c.received.size();
    // A new fake for each row, so faults, handles and a pending exception cannot carry over.
    FakeJni jni(script);
    // The fake ignores the class name, method name and signature, so the same ones do for every
    // result type.
    HostCall call{"com/tirvostudio/wrapper/CreativeWrapper", "m", "()V", c.args, c.type};
    HostValue result;
    EXPECT_EQ(callOnEnv(jni.env(), jni.loader(), call, result), c.status);
    if (c.status == HostStatus::Ok) {
      EXPECT_EQ(result, c.result);
    }
    EXPECT_EQ(jni.liveLocals(), 0u) << "local references left behind";
    EXPECT_EQ(jni.faults(), std::vector<std::string>{});
    EXPECT_FALSE(jni.pending()) << "an exception was left pending";
    EXPECT_EQ(jni.newStrings(), c.newStrings);
    EXPECT_EQ(jni.received(), c.received);
  }
}

}  // namespace
}  // namespace kavrolin::test

#else

// Leaves a skipped entry in the test results, so a build without the headers does not look fully
// tested.
TEST(JniCall, NeedsJniHeaders) { GTEST_SKIP() << "built without jni.h: the JNI host call is untested"; }

#endif
