#pragma once
// The JNI side of JavaCalls: the Java VM handed to JNI_OnLoad, a JNIEnv for whichever thread
// calls (native threads are attached on first use and detached when they end), and global
// references to the two activity classes, resolved in JNI_OnLoad (a class looked up later from
// a thread the VM did not start would go through the wrong class loader).
#include <jni.h>

#include "services/JavaCalls.h"

namespace bwjni {

// Stores the VM, resolves the class references and installs the JNI implementation of
// JavaCalls. Returns false when the VM gives no environment.
bool onLoad(JavaVM* vm);
void onUnload();

// The current thread's environment, attaching the thread when needed; null without a VM.
JNIEnv* env();

// Clears a pending exception after a JNI lookup or call; true when there was one. `what`
// names the step in the log line.
bool clearException(JNIEnv* env, const char* what);

// AttachCurrentThread takes a JNIEnv** in Android's jni.h and a void** in OpenJDK's; this
// builds against either.
template <class Vm>
jint attachCurrentThread(Vm* vm, JNIEnv** env, JavaVMAttachArgs* args) {
    if constexpr (requires { vm->AttachCurrentThread(env, args); })
        return vm->AttachCurrentThread(env, args);
    else
        return vm->AttachCurrentThread(reinterpret_cast<void**>(env), args);
}

class JniJavaCalls : public JavaCalls {
public:
    bool callStaticVoid(const char* classPath, const char* name, const char* signature) override;
    bool callStaticBoolean(const char* classPath, const char* name, const char* signature) override;
};

}  // namespace bwjni
