#pragma once
// A fresh ad service, bridge, settings store, engine and recording fake for every test.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/GameState.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/platform/audio.h"
#include "engine/platform/settings_store.h"
#include "engine/platform/task_queue.h"
#include "engine/runtime/director.h"
#include "engine/scene/scene.h"
#include "services/JavaCalls.h"
#include "services/NativeAdNetwork.h"
#include "services/NativeBridge.h"

class ServicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::logs::setEcho(false);
        eng::TaskQueue::shared().drain();
        eng::Director::getInstance()->reset();
        eng::SettingsStore::shared().resetForTests();
        NativeAdNetwork::resetForTests();
        NativeBridge::resetForTests();
        auto audio = std::make_unique<eng::RecordingAudio>();
        audio_ = audio.get();
        eng::Audio::shared().setBackend(std::move(audio));
        eng::clock::setFixed(1'700'000'000);
        MUSIC = SFX = false;
        JavaCalls::install(&java_);
        eng::logs::clear();
    }

    void TearDown() override {
        JavaCalls::install(nullptr);
        eng::TaskQueue::shared().drain();
        eng::Director::getInstance()->reset();
        NativeAdNetwork::resetForTests();
        NativeBridge::resetForTests();
        eng::clock::usePlatform();
    }

    // Stores a provider list the way an earlier start (or an edited store) left it.
    static void storeRewardList(const std::vector<std::string>& names) { storeList("RewardAdUserDefalt", "RewardAd_", names); }
    static void storeBannerList(const std::vector<std::string>& names) { storeList("BannerAdUserDefalt", "bannerAd_", names); }
    static void storeList(const std::string& countKey, const std::string& prefix, const std::vector<std::string>& names) {
        auto& s = eng::SettingsStore::shared();
        s.setInt(countKey, static_cast<int>(names.size()));
        for (std::size_t i = 0; i < names.size(); ++i) s.setString(prefix + std::to_string(i), names[i]);
        s.flush();
        s.clearRecord();
    }

    // Runs engine frames with a running scene (so timers and actions tick).
    eng::Scene* runScene() {
        eng::Scene* scene = eng::Scene::create();
        eng::Director::getInstance()->runWithScene(scene);
        return scene;
    }
    static void frames(int n) {
        for (int i = 0; i < n; ++i) eng::Director::getInstance()->step(1.0f / 60.0f);
    }

    std::vector<std::string> javaNames() const { return java_.names(); }

    FakeJavaCalls java_;
    eng::RecordingAudio* audio_ = nullptr;
};
