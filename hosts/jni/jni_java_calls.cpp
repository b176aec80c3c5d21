#include "hosts/jni/jni_java_calls.h"

#include <atomic>
#include <map>
#include <mutex>
#include <set>
#include <string>

#include "engine/base/log.h"
#include "services/JavaClasses.h"

namespace bwjni {

namespace {

std::atomic<JavaVM*> g_vm{nullptr};
JniJavaCalls g_calls;

// Never destroyed: Java threads may still call in while the process exits.
std::mutex& g_classMutex = *new std::mutex;
std::map<std::string, jclass>& g_classes = *new std::map<std::string, jclass>;  // global refs, by class path
std::set<std::string>& g_reportedMissing = *new std::set<std::string>;          // "class.method(sig)" logged

// Detaches a thread this library attached, when the thread ends.
struct AttachedThread {
    JavaVM* vm = nullptr;
    ~AttachedThread() {
        if (vm) vm->DetachCurrentThread();
    }
};
thread_local AttachedThread t_attached;

// A global reference for `classPath`: resolved in JNI_OnLoad for the two activities; any other
// class is looked up on first use and kept.
jclass classFor(JNIEnv* e, const char* classPath) {
    {
        std::lock_guard<std::mutex> lock(g_classMutex);
        if (auto it = g_classes.find(classPath); it != g_classes.end()) return it->second;
    }
    // Looked up without the lock: loading a class may run Java code that calls back in.
    jclass local = e->FindClass(classPath);
    if (clearException(e, "FindClass") || !local) {
        eng::log("java class %s not found", classPath);
        return nullptr;
    }
    auto global = static_cast<jclass>(e->NewGlobalRef(local));
    e->DeleteLocalRef(local);
    if (clearException(e, "NewGlobalRef") || !global) return nullptr;
    std::lock_guard<std::mutex> lock(g_classMutex);
    auto [it, added] = g_classes.emplace(classPath, global);
    if (!added) e->DeleteGlobalRef(global);
    return it->second;
}

void reportMissing(const char* classPath, const char* name, const char* signature) {
    std::string key = std::string(classPath) + "." + name + signature;
    std::lock_guard<std::mutex> lock(g_classMutex);
    if (g_reportedMissing.insert(key).second) eng::log("java method %s not found", key.c_str());
}

// The method to call, or null (missing: the call is skipped).
jmethodID methodFor(JNIEnv* e, jclass cls, const char* classPath, const char* name, const char* signature) {
    jmethodID id = e->GetStaticMethodID(cls, name, signature);
    // A missing method raises NoSuchMethodError; it only means "skip the call".
    const bool raised = e->ExceptionCheck();
    if (raised) e->ExceptionClear();
    if (raised || !id) {
        reportMissing(classPath, name, signature);
        return nullptr;
    }
    return id;
}

}  // namespace

bool clearException(JNIEnv* e, const char* what) {
    if (!e || !e->ExceptionCheck()) return false;
    e->ExceptionClear();
    eng::log("java exception cleared after %s", what);
    return true;
}

JNIEnv* env() {
    JavaVM* vm = g_vm.load(std::memory_order_acquire);
    if (!vm) return nullptr;
    JNIEnv* e = nullptr;
    jint got = vm->GetEnv(reinterpret_cast<void**>(&e), JNI_VERSION_1_6);
    if (got == JNI_OK) return e;
    if (got != JNI_EDETACHED) {
        eng::log("JNI GetEnv failed (%d)", static_cast<int>(got));
        return nullptr;
    }
    JavaVMAttachArgs args{JNI_VERSION_1_6, const_cast<char*>("brindlewick-native"), nullptr};
    if (attachCurrentThread(vm, &e, &args) != JNI_OK) {
        eng::log("JNI AttachCurrentThread failed");
        return nullptr;
    }
    t_attached.vm = vm;
    return e;
}

bool onLoad(JavaVM* vm) {
    JNIEnv* e = nullptr;
    if (vm->GetEnv(reinterpret_cast<void**>(&e), JNI_VERSION_1_6) != JNI_OK || !e) {
        eng::log("JNI_OnLoad: no JNI environment");
        return false;
    }
    g_vm.store(vm, std::memory_order_release);
    // Resolved here, on the thread that loads the library, so the app's class loader finds them.
    classFor(e, BW_MAIN_ACTIVITY_PATH);
    classFor(e, BW_AD_ACTIVITY_PATH);
    JavaCalls::install(&g_calls);
    return true;
}

void onUnload() {
    JavaCalls::install(nullptr);
    JNIEnv* e = env();
    std::lock_guard<std::mutex> lock(g_classMutex);
    if (e)
        for (auto& [path, cls] : g_classes) e->DeleteGlobalRef(cls);
    g_classes.clear();
    g_vm.store(nullptr, std::memory_order_release);
}

namespace {
// The environment, class and method of a static call; all null when any of them is missing.
struct StaticMethod {
    JNIEnv* env = nullptr;
    jclass cls = nullptr;
    jmethodID id = nullptr;
};

StaticMethod findStatic(const char* classPath, const char* name, const char* signature) {
    JNIEnv* e = env();
    if (!e) return {};
    jclass cls = classFor(e, classPath);
    if (!cls) return {};
    jmethodID id = methodFor(e, cls, classPath, name, signature);
    if (!id) return {};
    return {e, cls, id};
}
}  // namespace

bool JniJavaCalls::callStaticVoid(const char* classPath, const char* name, const char* signature) {
    const StaticMethod m = findStatic(classPath, name, signature);
    if (!m.id) return false;
    m.env->CallStaticVoidMethod(m.cls, m.id);
    return !clearException(m.env, name);
}

bool JniJavaCalls::callStaticBoolean(const char* classPath, const char* name, const char* signature) {
    const StaticMethod m = findStatic(classPath, name, signature);
    if (!m.id) return false;
    const jboolean answer = m.env->CallStaticBooleanMethod(m.cls, m.id);
    if (clearException(m.env, name)) return false;
    return answer == JNI_TRUE;
}

}  // namespace bwjni
