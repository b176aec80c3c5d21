#include "ballsort/LevelBallSort.h"

#include "ballsort/BallSort.h"
#include "ballsort/BallSortDemo.h"
#include "ballsort/BallSortState.h"
#include "ballsort/LMBallSort.h"
#include "ballsort/Theme.h"
#include "common/GameState.h"
#include "common/Screen.h"
#include "common/ScreenIdioms.h"
#include "engine/base/log.h"
#include "engine/platform/settings_store.h"
#include "engine/runtime/engine.h"
#include "engine/scene/widgets/scroll_view.h"
#include "engine/scene/widgets/ui_button.h"

namespace {

constexpr const char* kLockPicture = "b_level_lock_btn.png";
constexpr const char* kThemeWhat = "LevelBallSort theme popup";

}  // namespace

eng::Scene* LevelBallSort::createScene() { return screen::sceneOf<LevelBallSort>(); }

LevelBallSort* LevelBallSort::create() { return eng::createInit<LevelBallSort>(); }

bool LevelBallSort::init() {
    if (!eng::Layer::init()) return false;
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    const bool tall = idioms::device() == idioms::Device::TallPhone;

    adFlg = 0;
    setKeypadEnabled(true);

    background = eng::Sprite::create("b_lvl_bg.png");
    background->setPosition(win.width / 2, win.height / 2);
    addChild(background, 0);
    panel = eng::Sprite::create("b_lvl_panel.png");
    addChild(panel, 0);
    backBtn = eng::Sprite::create("b_lvl_back_btn.png");
    addChild(backBtn, 0);
    themeBtn = eng::Sprite::create("b_lvl_theme_btn.png");
    addChild(themeBtn, 0);
    levelsTag = eng::Sprite::create("levels_tag.png");
    addChild(levelsTag, 0);

    const float topY = tall ? 1230.f : 1130.f;
    backBtn->setPosition(60, topY);
    if (tall) {
        panel->setPosition(384, topY + 20);
        panel->setScaleY(1.5f);
        levelsTag->setPosition(384, topY - 10);
    } else {
        panel->setPosition(384, topY);
        levelsTag->setPosition(384, topY);
    }
    themeBtn->setPosition(708, topY);

    scrollView = eng::ScrollView::create();
    scrollView->setDirection(eng::ScrollView::Direction::Vertical);
    scrollView->setBounceEnabled(true);
    scrollView->setTouchEnabled(true);
    scrollView->setScrollBarOpacity(100);
    scrollView->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    scrollView->setScale(1.f);
    addChild(scrollView);

    rowStart = 0;
    row = 0;
    solvedCount = ballSortSolvedCount(whichLevel);
    const int n = solvedCount;

    constexpr float kFirstX = 96.8f, kPitchX = 143.6f, kFirstY = 6700.f, kPitchY = 135.f;
    for (int i = 0; i < kLevels; ++i) {
        eng::UIButton* button = eng::UIButton::create(kLockPicture);
        button->setEnabled(true);
        button->addTouchEventListener(
            [this](eng::Ref* sender, eng::UIButton::TouchEventType type) {
                onButtonClick(static_cast<eng::UIButton*>(sender), int(type));
            });
        scrollView->addChild(button, 0, i);
        levelBtn[i] = button;

        if (i >= kColumns && i % kColumns == 0) {
            rowStart += kColumns;
            ++row;
        }
        button->setPosition(kFirstX + kPitchX * float(i - rowStart), kFirstY - kPitchY * float(row));
        button->setOpacity(0);

        const char* picture = i < n ? "b_level_btn.png" : i == n ? "b_level_select_btn.png" : kLockPicture;
        eng::Sprite* art = eng::Sprite::create(picture);
        const eng::Size bs = button->getContentSize();
        art->setPosition(bs.width / 2, bs.height / 2);
        button->addChild(art, 0, i);
        levelArt[i] = art;

        eng::Label* number = eng::Label::create(std::to_string(i + 1), idioms::kFont, i <= 98 ? 50.f : 43.f);
        const eng::Size as = art->getContentSize();
        number->setPosition(as.width / 2, as.height / 2);
        if (i < n)
            number->setColor(eng::Color3B(181, 25, 20));
        else if (i == n)
            number->setColor(eng::Color3B(163, 16, 17));
        else
            number->setScale(0.f);
        art->addChild(number);
        levelNum[i] = number;
    }

    if (n < kLevels)
        levelArt[n]->runAction(eng::RepeatForever::create(
            eng::Sequence::create(eng::ScaleTo::create(1.0f, 1.05f), eng::ScaleTo::create(1.0f, 1.f))));

    scrollView->setContentSize(eng::Size(win.width, tall ? 1230.f : 1070.f));
    scrollView->setPosition(384, tall ? 550.f : 540.f);
    scrollView->setInnerContainerSize(eng::Size(win.width, 52.45f * levelArt[0]->getContentSize().height));

    scrollView->jumpToPercentVertical(openingPercent(n));
    // Left within its first second, the grid must not clear the next screen's flag.
    runAction(eng::Sequence::create(eng::DelayTime::create(1.0f), eng::CallFunc::create(screen::whenLive(this, [this, n] {
                                        isPushScene = false;
                                        scrollView->scrollToPercentVertical(glidePercent(n), 0.5f, false);
                                    }, "LevelBallSort entry"))));

    screen::listen(this);
    idioms::inputOn(this, idioms::kDispatcher);

    screen::finish(this, {.background = background,
                          .phoneY = 1.35f,
                          .tallY = 1.63f,
                          .multiplyStretch = true,
                          .banner = {.shown = false, .dropTall = 300.f},
                          .multiplySqueeze = true});
    if (tall) background->setPositionY(background->getPositionY() - 13);
    return true;
}

void LevelBallSort::clickedSound() { idioms::playEffect(idioms::kTapSound); }

void LevelBallSort::menuCloseCallback() { eng::Director::getInstance()->stopAnimation(); }

void LevelBallSort::onButtonClick(eng::UIButton* sender, int eventType) {
    if (eventType != int(eng::UIButton::TouchEventType::Ended) || !sender) return;
    // A finger held on a level while the theme popup opened over the grid chooses nothing.
    if (isTheme) return;
    const int tag = sender->getTag();
    whichSubLevel = tag;
    if (tag > solvedCount || tag < 0 || tag >= kLevels) return;

    idioms::press(levelArt[tag], {.wait = 1.0f});
    scrollView->setTouchEnabled(false);
    idioms::inputOff(this, idioms::kBoth);
    levelChosen = true;
    scheduleOnce(&LevelBallSort::playLvl, 1.0f);
}

void LevelBallSort::playLvl() {
    if (!screen::mayStart(this, "LevelBallSort level")) return;
    eng::Scene* next = eng::SettingsStore::shared().getBool("isBallSortDemo") ? BallSort::createScene()
                                                                               : BallSortDemo::createScene();
    eng::Director::getInstance()->replaceScene(eng::TransitionFade::create(1.0f, next));
}

void LevelBallSort::openTheme() {
    // The press lands 0.3 s after the tap: a level chosen meanwhile leads away.
    if (levelChosen) {
        eng::log("%s: refused, a level is chosen", kThemeWhat);
        return;
    }
    if (!idioms::mayOpenPopup(this, kThemeWhat)) return;
    if (Theme* popup = Theme::create()) {
        idioms::markPopup(popup);
        addChild(popup, 100);
    }
}

bool LevelBallSort::onTouchesBegan(eng::Touch* touch, eng::Event*) {
    idioms::storeLocation(this, touch);
    if (isPushScene || isTheme) return true;

    if (idioms::hitButton(backBtn, location, idioms::BusyTest::NoAction)) {
        idioms::press(backBtn, {.wait = 1.0f});
        eng::Director::getInstance()->replaceScene(eng::TransitionFade::create(1.0f, LMBallSort::createScene()));
        idioms::inputOff(this, idioms::kBoth);
    } else if (idioms::hitButton(themeBtn, location, idioms::BusyTest::Opacity) &&
               idioms::mayOpenPopup(this, kThemeWhat)) {
        idioms::press(themeBtn, {.wait = 0.3f, .busy = true}, screen::whenLive(this, [this] { openTheme(); }, kThemeWhat));
    }
    return true;
}



void LevelBallSort::onKeyReleased(int keyCode) {
    if (keyCode != eng::keycode::kBack || isTheme) return;
    idioms::inputOff(this, idioms::kBoth);
    eng::Director::getInstance()->replaceScene(eng::TransitionFade::create(0.5f, LMBallSort::createScene()));
}
