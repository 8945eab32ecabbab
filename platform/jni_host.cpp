#include "platform/jni_host.hpp"

#include <memory>
#include <mutex>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/base/log.hpp"
#include "platform/host_classes.hpp"
#include "platform/utf16.hpp"

namespace kavrolin {
namespace {

// A global reference shared by the transports made while it was current;
// the last of them deletes it.
using SharedGlobalRef = std::shared_ptr<std::remove_pointer_t<jobject>>;

struct VmState {
  std::mutex mutex;
  JavaVM* vm = nullptr;
  SharedGlobalRef classLoader;
};

VmState& vmState() {
  // Never destroyed: releasing the class loader at process exit would call into a VM that may be going away.
  static VmState* state = new VmState;
  return *state;
}

// Threads the bridge attaches are daemons: a non-daemon one would keep the VM
// from shutting down.
jint attachAsDaemon(JavaVM* vm, JNIEnv** env) {
#ifdef __ANDROID__
  return vm->AttachCurrentThreadAsDaemon(env, nullptr);
#else
  void* raw = nullptr;
  const jint rc = vm->AttachCurrentThreadAsDaemon(&raw, nullptr);
  *env = static_cast<JNIEnv*>(raw);
  return rc;
#endif
}

// Detaches a thread that the bridge attached, when that thread ends.
struct ThreadDetacher {
  JavaVM* vm = nullptr;
  ~ThreadDetacher() {
    if (vm != nullptr) {
      vm->DetachCurrentThread();
    }
  }
};
thread_local ThreadDetacher t_detacher;

JNIEnv* currentEnv(JavaVM* vm) {
  void* env = nullptr;
  const jint rc = vm->GetEnv(&env, JNI_VERSION_1_6);
  if (rc == JNI_OK) {
    return static_cast<JNIEnv*>(env);
  }
  if (rc != JNI_EDETACHED) {
    return nullptr;
  }
  JNIEnv* attached = nullptr;
  if (attachAsDaemon(vm, &attached) != JNI_OK) {
    return nullptr;
  }
  t_detacher.vm = vm;
  return attached;
}

// Deletes a global reference from whichever thread lets it go; a thread not
// attached yet is attached only for this.
SharedGlobalRef shareGlobalRef(JavaVM* vm, jobject ref) {
  if (ref == nullptr) {
    return nullptr;
  }
  return SharedGlobalRef(ref, [vm](jobject global) {
    void* raw = nullptr;
    const jint rc = vm->GetEnv(&raw, JNI_VERSION_1_6);
    JNIEnv* env = static_cast<JNIEnv*>(raw);
    const bool attachedHere = rc == JNI_EDETACHED && attachAsDaemon(vm, &env) == JNI_OK;
    if (rc != JNI_OK && !attachedHere) {
      return;
    }
    env->DeleteGlobalRef(global);
    if (attachedHere) {
      vm->DetachCurrentThread();
    }
  });
}

// True when an exception was pending; it is cleared so the VM stays usable.
bool clearException(JNIEnv* env) {
  if (!env->ExceptionCheck()) {
    return false;
  }
  env->ExceptionClear();
  return true;
}

// Looks the class up again on every call; through the app's class loader
// when there is one, since FindClass on a thread attached from native code
// only sees the system classes on the phone.
jclass findClass(JNIEnv* env, jobject classLoader, const std::string& classPath) {
  if (classLoader == nullptr) {
    jclass cls = env->FindClass(classPath.c_str());
    return clearException(env) ? nullptr : cls;
  }
  jclass loaderClass = env->GetObjectClass(classLoader);
  jmethodID loadClass = env->GetMethodID(loaderClass, "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;");
  env->DeleteLocalRef(loaderClass);
  if (clearException(env) || loadClass == nullptr) {
    return nullptr;
  }
  std::string dotted = classPath;
  for (char& c : dotted) {
    if (c == '/') {
      c = '.';
    }
  }
  jstring name = toHostString(env, dotted);
  if (name == nullptr) {
    clearException(env);
    return nullptr;
  }
  jobject cls = env->CallObjectMethod(classLoader, loadClass, name);
  env->DeleteLocalRef(name);
  if (clearException(env)) {
    if (cls != nullptr) {
      env->DeleteLocalRef(cls);
    }
    return nullptr;
  }
  return static_cast<jclass>(cls);
}

HostStatus invoke(JNIEnv* env, jclass cls, jmethodID method, const jvalue* args, HostResultType type,
                  HostValue& result) {
  switch (type) {
    case HostResultType::Void:
      env->CallStaticVoidMethodA(cls, method, args);
      result = std::monostate{};
      break;
    case HostResultType::Bool:
      result = env->CallStaticBooleanMethodA(cls, method, args) == JNI_TRUE;
      break;
    case HostResultType::Int:
      result = static_cast<int>(env->CallStaticIntMethodA(cls, method, args));
      break;
    case HostResultType::Float:
      result = static_cast<float>(env->CallStaticFloatMethodA(cls, method, args));
      break;
    case HostResultType::String: {
      jobject text = env->CallStaticObjectMethodA(cls, method, args);
      if (clearException(env)) {
        if (text != nullptr) {
          env->DeleteLocalRef(text);
        }
        return HostStatus::Threw;
      }
      result = toGameString(env, static_cast<jstring>(text));
      if (text != nullptr) {
        env->DeleteLocalRef(text);
      }
      break;
    }
  }
  return clearException(env) ? HostStatus::Threw : HostStatus::Ok;
}

class JniHostTransport final : public HostTransport {
 public:
  JniHostTransport(JavaVM* vm, SharedGlobalRef classLoader) : vm_(vm), classLoader_(std::move(classLoader)) {}

  HostStatus call(const HostCall& call, HostValue& result) override {
    JNIEnv* env = currentEnv(vm_);
    if (env == nullptr) {
      return HostStatus::Missing;
    }
    return callOnEnv(env, classLoader_.get(), call, result);
  }

 private:
  JavaVM* vm_;
  SharedGlobalRef classLoader_;
};

// The class loader of the host layer's classes, found from the thread that
// loads the library (which sees them); null when none can be found.
jobject findHostClassLoader(JNIEnv* env) {
  jobject loader = nullptr;
  jclass anchor = env->FindClass(host::kCreativeWrapper);
  if (!clearException(env) && anchor != nullptr) {
    jclass classClass = env->GetObjectClass(anchor);
    jmethodID getClassLoader = env->GetMethodID(classClass, "getClassLoader", "()Ljava/lang/ClassLoader;");
    if (!clearException(env) && getClassLoader != nullptr) {
      loader = env->CallObjectMethod(anchor, getClassLoader);
      if (clearException(env)) {
        loader = nullptr;
      }
    }
    env->DeleteLocalRef(classClass);
    env->DeleteLocalRef(anchor);
  }
  if (loader == nullptr) {
    pw::logWarning("host: %s not found at load time; host classes are looked up with FindClass",
                   host::kCreativeWrapper);
    return nullptr;
  }
  jobject global = env->NewGlobalRef(loader);
  env->DeleteLocalRef(loader);
  return global;
}

}  // namespace

HostStatus callOnEnv(JNIEnv* env, jobject classLoader, const HostCall& call, HostValue& result) {
  jclass cls = findClass(env, classLoader, call.classPath);
  if (cls == nullptr) {
    return HostStatus::Missing;
  }
  jmethodID method = env->GetStaticMethodID(cls, call.method.c_str(), call.signature.c_str());
  if (clearException(env) || method == nullptr) {
    env->DeleteLocalRef(cls);
    return HostStatus::Missing;
  }

  std::vector<jvalue> values(call.args.size());
  std::vector<jstring> strings;
  bool converted = true;
  for (size_t i = 0; i < call.args.size(); ++i) {
    const HostArg& arg = call.args[i];
    if (const std::string* text = std::get_if<std::string>(&arg)) {
      // NOTE: a failed NewString leaves an exception pending, and JNI allows
      // nothing but the exception and release calls until it is cleared: stop here.
      jstring hostText = toHostString(env, *text);
      if (hostText == nullptr) {
        converted = false;
        break;
      }
      strings.push_back(hostText);
      values[i].l = hostText;
    } else if (const int* number = std::get_if<int>(&arg)) {
      values[i].i = *number;
    } else {
      values[i].z = std::get<bool>(arg) ? JNI_TRUE : JNI_FALSE;
    }
  }

  HostStatus status = HostStatus::Ok;
  if (!converted) {
    clearException(env);
    status = HostStatus::Threw;
  } else {
    status = invoke(env, cls, method, values.data(), call.result, result);
  }
  for (jstring text : strings) {
    env->DeleteLocalRef(text);
  }
  env->DeleteLocalRef(cls);
  return status;
}

void setJavaVM(JavaVM* vm, jobject classLoader) {
  SharedGlobalRef loader = vm != nullptr ? shareGlobalRef(vm, classLoader) : nullptr;
  SharedGlobalRef previous;
  {
    VmState& state = vmState();
    std::lock_guard lock(state.mutex);
    state.vm = vm;
    previous = std::exchange(state.classLoader, std::move(loader));
  }
  // The previous loader goes once the transports made with it are gone, outside the lock.
}

JavaVM* getJavaVM() {
  VmState& state = vmState();
  std::lock_guard lock(state.mutex);
  return state.vm;
}

std::shared_ptr<HostTransport> makeJniHostTransport() {
  VmState& state = vmState();
  std::lock_guard lock(state.mutex);
  if (state.vm == nullptr) {
    return nullptr;
  }
  return std::make_shared<JniHostTransport>(state.vm, state.classLoader);
}

std::string toGameString(JNIEnv* env, jstring text) {
  if (text == nullptr) {
    return {};
  }
  const jsize length = env->GetStringLength(text);
  std::vector<jchar> units(static_cast<size_t>(length));
  if (length > 0) {
    env->GetStringRegion(text, 0, length, units.data());
  }
  if (clearException(env)) {
    return {};
  }
  return utf16ToUtf8(std::u16string(units.begin(), units.end()));
}

jstring toHostString(JNIEnv* env, std::string_view text) {
  const std::u16string wide = utf8ToUtf16(text);
  const std::vector<jchar> units(wide.begin(), wide.end());
  static const jchar kNone = 0;
  return env->NewString(units.empty() ? &kNone : units.data(), static_cast<jsize>(units.size()));
}

}  // namespace kavrolin

extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* /*reserved*/) {
  void* raw = nullptr;
  if (vm->GetEnv(&raw, JNI_VERSION_1_6) != JNI_OK) {
    return JNI_ERR;
  }
  kavrolin::setJavaVM(vm, kavrolin::findHostClassLoader(static_cast<JNIEnv*>(raw)));
  kavrolin::setHostTransport(kavrolin::makeJniHostTransport());
  return JNI_VERSION_1_6;
}
