#pragma once
// A fresh engine with one running scene holding a layer, a recording audio backend, an
// in-memory settings store and zeroed game state.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "common/GameState.h"
#include "engine/base/log.h"
#include "engine/platform/asset_catalog.h"
#include "engine/platform/audio.h"
#include "engine/platform/settings_store.h"
#include "engine/runtime/engine.h"

class IdiomsTest : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.f / 60.f;

    void SetUp() override {
        eng::logs::setEcho(false);
        eng::logs::clear();
        resetGameStateForTests();
        eng::Director::getInstance()->reset();
        eng::EventDispatcher::shared().setEnabled(true);
        eng::SettingsStore::shared().resetForTests();
        // The real picture sizes: hit areas (the offer's shield, buttons) follow them.
        eng::AssetCatalog::shared().clearManifest();
        eng::AssetCatalog::shared().loadManifest(std::string(BW_SOURCE_DIR) + "/assets/manifest.tsv");
        auto audio = std::make_unique<eng::RecordingAudio>();
        audio_ = audio.get();
        eng::Audio::shared().setBackend(std::move(audio));
        scene = eng::Scene::create();
        layer = eng::Layer::create();
        scene->addChild(layer);
        eng::Director::getInstance()->runWithScene(scene);
    }

    void TearDown() override {
        eng::Director::getInstance()->reset();
        eng::Audio::shared().setBackend(nullptr);
        eng::AssetCatalog::shared().clearManifest();
        eng::EventDispatcher::shared().setEnabled(true);
        resetGameStateForTests();
    }

    static void frames(int n) {
        for (int i = 0; i < n; ++i) eng::Director::getInstance()->step(kFrame);
    }
    // Whole frames for a time in seconds (all idiom times are multiples of 1/60 s... or close).
    static void seconds(double s) { frames(static_cast<int>(std::lround(s * 60.0))); }

    std::size_t effects(const char* sound) const { return audio_->countEffects(sound); }

    eng::Sprite* sprite(const char* picture = "x.png", eng::Node* parent = nullptr, int z = 0) {
        eng::Sprite* s = eng::Sprite::create(picture);
        (parent ? parent : layer)->addChild(s, z);
        return s;
    }

    eng::Scene* scene = nullptr;
    eng::Layer* layer = nullptr;
    eng::RecordingAudio* audio_ = nullptr;
};
