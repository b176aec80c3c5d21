/*
 * Gives each test a reset director with a scene that runs at once, and helpers to step frames and
 * add nodes to it.
 */
#pragma once
#include <gtest/gtest.h>

#include "engine/base/log.h"
#include "engine/platform/asset_catalog.h"
#include "engine/runtime/engine.h"

namespace eng::testing {

constexpr float kFrame = 1.f / 60.f;

// A fresh engine with one running scene.
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        logs::setEcho(false);
        // Tests search the log, so lines from an earlier test must be gone.
        logs::clear();
        Director::getInstance()->reset();
        scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
    }
    void TearDown() override {
        Director::getInstance()->reset();
        // Pictures and the record of missing ones are shared between tests and would otherwise
        // leak into the next.
        AssetCatalog::shared().clearManifest();
        Sprite::resetMissingLog();
    }
    static void frames(int n, float dt = kFrame) {
        for (int i = 0; i < n; ++i) Director::getInstance()->step(dt);
    }
    // A node added to the running scene.
    template <class T = Node>
    T* add(T* node, int z = 0) {
        scene->addChild(node, z);
        return node;
    }
    // Not owned; once the scene is replaced, only its address may be compared.
    Scene* scene = nullptr;
};

}  // namespace eng::testing
