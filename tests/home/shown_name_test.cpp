// The headless host names widgets in its dump and finds them for tap-on: menu items and UI
// buttons by their picture, a progress bar by its sprite's picture, an emitter by its file.
#include <gtest/gtest.h>

#include "engine/base/log.h"
#include "engine/runtime/director.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "engine/scene/widgets/menu.h"
#include "engine/scene/widgets/particle_system.h"
#include "engine/scene/widgets/progress_timer.h"
#include "engine/scene/widgets/ui_button.h"
#include "tests/harness/harness.h"

TEST(HostShownName, WidgetsAreNamedInTheDumpAndFoundForTapOn) {
    harness::Harness h;
    h.toHomeMenu();
    eng::Scene* scene = eng::Scene::create();
    auto* layer = eng::Layer::create();
    scene->addChild(layer);
    int taps = 0;
    auto* item = eng::MenuItemImage::create("close_button.png", "close_button.png", [&](eng::Ref*) { ++taps; });
    item->setPosition(200, 300);
    layer->addChild(eng::Menu::create(item));
    auto* button = eng::UIButton::create("ms_lvl_btn.png");
    button->setPosition(384, 700);
    layer->addChild(button);
    auto* bar = eng::ProgressTimer::create(eng::Sprite::create("ms_play_btn.png"));
    bar->setPosition(384, 500);
    layer->addChild(bar);
    auto* emitter = eng::ParticleSystemQuad::create("ToolCompleteParticle.plist");
    layer->addChild(emitter);
    eng::Director::getInstance()->replaceScene(scene);
    h.host().stepFrame();

    EXPECT_EQ(h.host().findVisible("close_button.png"), item);
    EXPECT_EQ(h.host().findVisible("ms_lvl_btn.png"), button);
    EXPECT_EQ(h.host().findVisible("ms_play_btn.png"), bar);
    EXPECT_EQ(h.host().findVisible("ToolCompleteParticle.plist"), emitter);
    const std::string dump = h.host().dump();
    for (const char* name : {"close_button.png", "ms_lvl_btn.png", "ms_play_btn.png", "ToolCompleteParticle.plist"})
        EXPECT_NE(dump.find(std::string("\"") + name + "\""), std::string::npos) << name;
    EXPECT_TRUE(h.tapOn("close_button.png"));
    EXPECT_EQ(taps, 1);
    EXPECT_FALSE(h.tapOn("close_button.png", 2));
    EXPECT_TRUE(eng::logs::contains("tap-on: no visible node \"close_button.png\" number 2"));
}
