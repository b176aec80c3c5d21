#pragma once
// The two Java classes on the other side of the boundary, defined once. The class paths the
// module calls and the exported native symbol names are both derived from these tokens, so
// they cannot drift apart. Every piece must be a plain Java identifier without '_' or '$'
// (those would need JNI name escaping). The build reads these three lines too (tests/jni).
#define BW_JAVA_PACKAGE com, brindlewick, game
#define BW_JAVA_MAIN_ACTIVITY AppActivity
#define BW_JAVA_AD_ACTIVITY ZentrikAdActivity

#define BW_JAVA_STR_(x) #x
#define BW_JAVA_PATH3_(a, b, c, cls) BW_JAVA_STR_(a) "/" BW_JAVA_STR_(b) "/" BW_JAVA_STR_(c) "/" BW_JAVA_STR_(cls)
#define BW_JAVA_PATH_(pkg, cls) BW_JAVA_PATH3_(pkg, cls)
#define BW_JAVA_SYM3_(a, b, c, cls, m) Java_##a##_##b##_##c##_##cls##_##m
#define BW_JAVA_SYM_(pkg, cls, m) BW_JAVA_SYM3_(pkg, cls, m)

// "com/brindlewick/game/AppActivity" and "com/brindlewick/game/ZentrikAdActivity".
#define BW_MAIN_ACTIVITY_PATH BW_JAVA_PATH_(BW_JAVA_PACKAGE, BW_JAVA_MAIN_ACTIVITY)
#define BW_AD_ACTIVITY_PATH BW_JAVA_PATH_(BW_JAVA_PACKAGE, BW_JAVA_AD_ACTIVITY)

// The JNI symbol of a native method: BW_MAIN_ACTIVITY_JNI(soundOn) is
// Java_com_brindlewick_game_AppActivity_soundOn.
#define BW_MAIN_ACTIVITY_JNI(method) BW_JAVA_SYM_(BW_JAVA_PACKAGE, BW_JAVA_MAIN_ACTIVITY, method)
#define BW_AD_ACTIVITY_JNI(method) BW_JAVA_SYM_(BW_JAVA_PACKAGE, BW_JAVA_AD_ACTIVITY, method)
