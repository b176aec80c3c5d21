#pragma once
// The platform bridge: typed settings operations (each write is flushed at once) and the exit
// of the app through the Java activity.
#include <string>

#include "engine/scene/scene.h"

// Main activity class path used by the platform bridge (the same path as AppActivityPath).
extern const char* AppActivityPath1;

class NativeBridge : public eng::Layer {
public:
    // Creates the one instance on first use (its init is never run). Engine thread only.
    static NativeBridge* getInstance();
    static NativeBridge* existingInstance();

    static void SetUserDefaultInt(const std::string& key, int value);
    static void SetUserDefaultBool(const std::string& key, bool value);
    static void SetUserDefaultFloat(const std::string& key, float value);
    static void SetUserDefaultString(const std::string& key, const std::string& value);
    static int GetUserDefaultInt(const std::string& key);
    static bool GetUserDefaultBool(const std::string& key);
    static float GetUserDefaultFloat(const std::string& key);
    static std::string GetUserDefaultString(const std::string& key);

    // Asks the activity to end the app (Java exitGame); nothing happens when it is missing.
    static void ExitGame();

    static void resetForTests();

private:
    NativeBridge() = default;
};
