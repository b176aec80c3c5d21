#pragma once
// A fresh engine with one running scene, known pictures and touches in design space.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/platform/asset_catalog.h"
#include "engine/runtime/engine.h"
#include "engine/scene/widgets/widgets.h"

namespace widget_test {

constexpr float kFrame = 1.f / 60.f;

class WidgetTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::logs::setEcho(false);
        eng::logs::clear();
        eng::Director::getInstance()->reset();
        auto& assets = eng::AssetCatalog::shared();
        assets.registerPicture("btn.png", {100, 50});
        assets.registerPicture("btn_on.png", {120, 60});
        assets.registerPicture("btn_off.png", {80, 40});
        assets.registerPicture("art.png", {100, 50});
        assets.registerPicture("bar.png", {200, 20});
        scene = eng::Scene::create();
        eng::Director::getInstance()->runWithScene(scene);
    }
    void TearDown() override {
        eng::Director::getInstance()->reset();
        eng::AssetCatalog::shared().clearManifest();
        eng::Sprite::resetMissingLog();
        eng::ParticleSystem::forgetDefinitions();
    }

    static void frames(int n) {
        for (int i = 0; i < n; ++i) eng::Director::getInstance()->step(kFrame);
    }
    template <class T>
    T* add(T* node, int z = 0) {
        scene->addChild(node, z);
        return node;
    }

    // Raw input at design-space points, delivered at the next frame.
    static eng::Vec2 px(eng::Vec2 design) { return eng::Director::getInstance()->convertToUI(design); }
    static void down(eng::Vec2 p, int id = 0) { eng::EventDispatcher::shared().touchDown(id, px(p)); }
    static void move(eng::Vec2 p, int id = 0) { eng::EventDispatcher::shared().touchMove(id, px(p)); }
    static void up(eng::Vec2 p, int id = 0) { eng::EventDispatcher::shared().touchUp(id, px(p)); }
    static void cancel(eng::Vec2 p, int id = 0) { eng::EventDispatcher::shared().touchCancel(id, px(p)); }
    static void tap(eng::Vec2 p, int id = 0) {
        down(p, id);
        up(p, id);
        frames(1);
    }

    // A listener beneath everything that records which touches reach it.
    eng::TouchListener* listenBelow(eng::Node* node) {
        auto* l = eng::TouchListener::create();
        l->onTouchBegan = [this](eng::Touch*, eng::Event*) {
            ++belowBegan;
            return true;
        };
        eng::EventDispatcher::shared().addEventListenerWithSceneGraphPriority(l, node);
        return l;
    }

    eng::Scene* scene = nullptr;
    int belowBegan = 0;
};

}  // namespace widget_test
