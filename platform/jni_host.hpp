#pragma once
// The JNI transport: host calls as static Java method calls on the app's VM.
// The VM is given by JNI_OnLoad when the Java side loads the game library.

#include <jni.h>

#include <memory>
#include <string>
#include <string_view>

#include "platform/host_call.hpp"

namespace kavrolin {

/// Remembers the VM and the class loader (a global reference, or null for
/// FindClass) through which host classes are looked up. JNI_OnLoad calls it.
void setJavaVM(JavaVM* vm, jobject classLoader);
/// The VM set last, or null.
[[nodiscard]] JavaVM* getJavaVM();

/// A transport over the VM set last; empty when there is none.
[[nodiscard]] std::shared_ptr<HostTransport> makeJniHostTransport();

/// Copies a host string into an owned UTF-8 string (null gives "").
[[nodiscard]] std::string toGameString(JNIEnv* env, jstring text);
/// Makes a host string from UTF-8 (a local reference the caller deletes); null when out of memory.
[[nodiscard]] jstring toHostString(JNIEnv* env, std::string_view text);

}  // namespace kavrolin
