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
/// The bridge owns the reference from here on: it is deleted once a later
/// setJavaVM replaced it and no transport made with it is left.
void setJavaVM(JavaVM* vm, jobject classLoader);
/// The VM set last, or null.
[[nodiscard]] JavaVM* getJavaVM();

/// A transport over the VM set last; empty when there is none. Threads it
/// attaches to the VM are daemons and are detached when they end.
[[nodiscard]] std::shared_ptr<HostTransport> makeJniHostTransport();

/// One host call on the calling thread's env, looking the class up through
/// classLoader (null: FindClass). Every local reference it makes is deleted
/// before it returns, and once an exception is pending it calls nothing but
/// the exception and release functions.
[[nodiscard]] HostStatus callOnEnv(JNIEnv* env, jobject classLoader, const HostCall& call, HostValue& result);

/// Copies a host string into an owned UTF-8 string (null gives "").
[[nodiscard]] std::string toGameString(JNIEnv* env, jstring text);
/// Makes a host string from UTF-8 (a local reference the caller deletes); null when out of memory.
[[nodiscard]] jstring toHostString(JNIEnv* env, std::string_view text);

}  // namespace kavrolin
