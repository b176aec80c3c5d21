#include "ballsort/LMBallSort.h"

#include "common/Nav.h"
#include "ballsort/BallSortState.h"
#include "ballsort/LevelBallSort.h"
#include "ballsort/Theme.h"
#include "common/GameState.h"
#include "common/Screen.h"
#include "common/ScreenIdioms.h"
#include "engine/runtime/engine.h"
#include "engine/scene/widgets/progress_timer.h"

namespace {
constexpr const char* kThemeWhat = "LMBallSort theme popup";
}  // namespace

eng::Scene* LMBallSort::createScene() { return screen::sceneOf<LMBallSort>(); }

LMBallSort* LMBallSort::create() { return eng::createInit<LMBallSort>(); }

bool LMBallSort::init() {
    if (!eng::Layer::init()) return false;
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    const float topY = idioms::device() == idioms::Device::TallPhone ? 1180.f : 1115.f;

    isPushScene = true;
    adFlg = 0;

    background = eng::Sprite::create("b_bg_1.png");
    background->setPosition(win.width / 2, win.height / 2);
    addChild(background, 0);

    backBtn = eng::Sprite::create("b_lvl_back_btn.png");
    backBtn->setPosition(68, topY);
    addChild(backBtn, 0);

    themeBtn = eng::Sprite::create("b_lvl_theme_btn.png");
    themeBtn->setPosition(700, topY);
    addChild(themeBtn, 0);

    title = eng::Label::create("GAME MODE", idioms::kFont, 80);
    title->setPosition(384, topY);
    title->setColor(eng::Color3B(255, 255, 255));
    addChild(title, 0);

    for (modeIndex = 0; modeIndex < kModes; ++modeIndex) {
        eng::Sprite* tile = eng::Sprite::create("play_" + std::to_string(modeIndex) + ".png");
        tile->setPosition(384, topY - 180 - 190 * modeIndex);
        addChild(tile, 0);
        modeTiles[modeIndex] = tile;

        solvedCount = ballSortSolvedCount(modeIndex);
        const eng::Size size = tile->getContentSize();

        eng::Label* solved = eng::Label::create(std::to_string(solvedCount) + "/250", idioms::kFont, 38, eng::Size(),
                                                eng::TextHAlignment::Right);
        solved->setColor(eng::Color3B(255, 255, 0));
        solved->setAnchorPoint(eng::Vec2(1.f, 0.5f));
        solved->setPosition(450, 0.65f * size.height);
        tile->addChild(solved);
        solvedLabels[modeIndex] = solved;

        eng::ProgressTimer* bar = eng::ProgressTimer::create(eng::Sprite::create("progress.png"));
        bar->setType(eng::ProgressTimer::Type::Bar);
        bar->setMidpoint(eng::Vec2(0.f, 0.5f));
        bar->setBarChangeRate(eng::Vec2(1.f, 0.f));
        bar->setPercentage(float(double(solvedCount) * 100.0 / kBallSortLevelsPerMode));
        bar->setPosition(227, 48.5f);
        tile->addChild(bar);
        progressBars[modeIndex] = bar;
    }

    screen::listen(this);
    idioms::gateEntry(this, 1.0f, idioms::kBoth);
    screen::finish(this, {.background = background, .phoneY = 1.1f, .tallY = 1.45f});
    return true;
}

void LMBallSort::clickedSound() { idioms::playEffect(idioms::kTapSound); }

void LMBallSort::openTheme() {
    if (!idioms::mayOpenPopup(this, kThemeWhat)) return;
    Theme* popup = Theme::create();
    if (!popup) return;
    idioms::markPopup(popup);
    popup->setScale(isPad ? 1.3f : 1.12f);
    addChild(popup, 100);
}

bool LMBallSort::onTouchesBegan(eng::Touch* touch, eng::Event*) {
    idioms::storeLocation(this, touch);
    if (isPushScene || isTheme) return true;

    const idioms::Press press{.wait = 0.5f, .busy = true};
    if (idioms::hitButton(backBtn, location, idioms::BusyTest::Opacity)) {
        idioms::press(backBtn, press, screen::whenLive(this, [] {
            eng::Director::getInstance()->replaceScene(nav::home());
        }, "LMBallSort back"));
    } else if (idioms::hitButton(themeBtn, location, idioms::BusyTest::Opacity) &&
               idioms::mayOpenPopup(this, kThemeWhat)) {
        idioms::press(themeBtn, press, screen::whenLive(this, [this] { openTheme(); }, kThemeWhat));
    }

    for (modeIndex = 0; modeIndex < kModes; ++modeIndex) {
        eng::Sprite* tile = modeTiles[modeIndex];
        if (!idioms::hitButton(tile, location, idioms::BusyTest::Opacity)) continue;
        idioms::press(tile, {.wait = 2.0f, .busy = true, .restore = idioms::Restore::Never});
        idioms::inputOff(this, idioms::kBoth);
        whichLevel = modeIndex;
        eng::Director::getInstance()->replaceScene(eng::TransitionFade::create(1.0f, LevelBallSort::createScene()));
    }
    return true;
}

void LMBallSort::onKeyReleased(int keyCode) {
    if (keyCode != eng::keycode::kBack || isTheme) return;
    eng::Director::getInstance()->replaceScene(nav::home());
}
