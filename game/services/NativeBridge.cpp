#include "services/NativeBridge.h"

#include <atomic>

#include "engine/platform/settings_store.h"
#include "services/JavaCalls.h"
#include "services/JavaClasses.h"

const char* AppActivityPath1 = BW_MAIN_ACTIVITY_PATH;

namespace {
std::atomic<NativeBridge*> s_bridge{nullptr};
eng::SettingsStore& store() { return eng::SettingsStore::shared(); }
}  // namespace

NativeBridge* NativeBridge::getInstance() {
    NativeBridge* bridge = s_bridge.load(std::memory_order_acquire);
    if (!bridge) {
        bridge = new NativeBridge();
        s_bridge.store(bridge, std::memory_order_release);
    }
    return bridge;
}

NativeBridge* NativeBridge::existingInstance() { return s_bridge.load(std::memory_order_acquire); }

void NativeBridge::SetUserDefaultInt(const std::string& key, int value) {
    store().setInt(key, value);
    store().flush();
}

void NativeBridge::SetUserDefaultBool(const std::string& key, bool value) {
    store().setBool(key, value);
    store().flush();
}

void NativeBridge::SetUserDefaultFloat(const std::string& key, float value) {
    store().setFloat(key, value);
    store().flush();
}

void NativeBridge::SetUserDefaultString(const std::string& key, const std::string& value) {
    store().setString(key, value);
    store().flush();
}

int NativeBridge::GetUserDefaultInt(const std::string& key) { return store().getInt(key); }
bool NativeBridge::GetUserDefaultBool(const std::string& key) { return store().getBool(key); }
float NativeBridge::GetUserDefaultFloat(const std::string& key) { return store().getFloat(key); }
std::string NativeBridge::GetUserDefaultString(const std::string& key) { return store().getString(key); }

void NativeBridge::ExitGame() { JavaCalls::get().callStaticVoid(AppActivityPath1, "exitGame", "()V"); }

void NativeBridge::resetForTests() {
    if (NativeBridge* bridge = s_bridge.exchange(nullptr)) bridge->release();
}
