// Attaching a thread builds against both jni.h flavours: Android's AttachCurrentThread takes a
// JNIEnv**, OpenJDK's a void**. The two stand-in VMs below have exactly those signatures.
#include <gtest/gtest.h>

#include "hosts/jni/jni_java_calls.h"

namespace {

JNIEnv* const kEnv = reinterpret_cast<JNIEnv*>(0x1000);

struct AndroidStyleVm {
    const char* name = nullptr;
    jint AttachCurrentThread(JNIEnv** env, void* args) {
        name = static_cast<JavaVMAttachArgs*>(args)->name;
        *env = kEnv;
        return JNI_OK;
    }
};

struct OpenJdkStyleVm {
    const char* name = nullptr;
    jint AttachCurrentThread(void** env, void* args) {
        name = static_cast<JavaVMAttachArgs*>(args)->name;
        *env = kEnv;
        return JNI_EDETACHED;
    }
};

template <class Vm>
void expectAttach(jint expected) {
    Vm vm;
    JNIEnv* env = nullptr;
    char name[] = "attached";
    JavaVMAttachArgs args{JNI_VERSION_1_6, name, nullptr};
    EXPECT_EQ(bwjni::attachCurrentThread(&vm, &env, &args), expected);
    EXPECT_EQ(env, kEnv);
    EXPECT_STREQ(vm.name, "attached");
}

}  // namespace

TEST(JniAttach, BuildsAgainstBothJniHeaders) {
    expectAttach<AndroidStyleVm>(JNI_OK);
    expectAttach<OpenJdkStyleVm>(JNI_EDETACHED);
}
