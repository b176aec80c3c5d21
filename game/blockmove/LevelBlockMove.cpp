#include "blockmove/LevelBlockMove.h"

#include <algorithm>

#include "blockmove/BlockMovePzl.h"
#include "blockmove/BlockMovePzlDemo.h"
#include "blockmove/BlockMoveRules.h"
#include "blockmove/BlockMoveState.h"
#include "blockmove/LevelMainBlockMove.h"
#include "common/GameState.h"
#include "common/Screen.h"
#include "common/ScreenIdioms.h"
#include "engine/base/log.h"
#include "engine/platform/settings_store.h"
#include "engine/runtime/engine.h"
#include "engine/scene/widgets/scroll_view.h"
#include "engine/scene/widgets/ui_button.h"

namespace {

constexpr float kRowPitch = 140.f;
constexpr float kFirstX = 86.8f;
constexpr float kColumnPitch = 148.6f;
constexpr float kScrollFactor[bmrules::kPacks] = {45.f, 5.8f, 4.5f, 3.97f, 8.92f};
const eng::Color3B kNumberColour(78, 51, 48);

int validPack(int pack) { return std::clamp(pack, 0, bmrules::kPacks - 1); }

}  // namespace

int LevelBlockMove::rows(int pack) {
    const int size = bmrules::kPackSizes[validPack(pack)];
    return (size + kColumns - 1) / kColumns;
}

float LevelBlockMove::contentHeight(int pack) { return float(rows(pack)) * kRowPitch; }

float LevelBlockMove::topRowY(int pack) { return contentHeight(pack) - 75.f; }

float LevelBlockMove::scrollFactor(int pack) { return kScrollFactor[validPack(pack)]; }

float LevelBlockMove::openingPercent(int pack, int current) {
    return float(current / kColumns + 2) * scrollFactor(pack);
}

float LevelBlockMove::glidePercent(int pack, int current) {
    return float(current / kColumns - 2) * scrollFactor(pack);
}

eng::Scene* LevelBlockMove::createScene() { return screen::sceneOf<LevelBlockMove>(); }

LevelBlockMove* LevelBlockMove::create() { return eng::createInit<LevelBlockMove>(); }

bool LevelBlockMove::init() {
    if (!eng::Layer::init()) return false;
    const bool tall = idioms::device() == idioms::Device::TallPhone;

    setKeypadEnabled(true);

    background = eng::Sprite::create("mb_bg.png");
    background->setPosition(384, 512);
    addChild(background, 0);

    panel = eng::Sprite::create("mb_ui_panel.png");
    const float panelY = tall ? 1240.f : 1140.f;
    panel->setPosition(384, panelY);
    if (tall) panel->setScale(1.f, 1.3f);
    addChild(panel, 0);

    backBtn = eng::Sprite::create("mb_back_btn.png");
    backBtn->setPosition(80, panelY - (tall ? 15.f : 10.f));
    addChild(backBtn, 0);

    titleTag = eng::Sprite::create("mb_lvl_tag_btn.png");
    titleTag->setPosition(384, tall ? panelY - 10 : panelY + 15);
    addChild(titleTag, 0);

    title = eng::Sprite::create("mb_lvllist_tex.png");
    title->setPosition(titleTag->getContentSize().width * 0.5f, 40);
    titleTag->addChild(title, 0);

    const eng::Size bg = background->getContentSize();
    scrollView = eng::ScrollView::create();
    scrollView->setDirection(eng::ScrollView::Direction::Vertical);
    scrollView->setContentSize(eng::Size(bg.width, bg.height * (tall ? 0.925f : 0.81f)));
    scrollView->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    scrollView->setPosition(384, tall ? 525.f : 530.f);
    scrollView->setBounceEnabled(true);
    scrollView->setTouchEnabled(true);
    scrollView->setScrollBarOpacity(20);
    addChild(scrollView, 0);

    writeMaxLvl();
    if (whichLevel != validPack(whichLevel)) {
        eng::log("LevelBlockMove: pack %d does not exist; showing pack %d", whichLevel, validPack(whichLevel));
        whichLevel = validPack(whichLevel);
    }
    pack_ = whichLevel;
    levels_ = std::min(maxLvl[pack_], kCapacity);
    currentLevel = storedPackProgress(pack_);

    const float topY = topRowY(pack_);
    rowBase = 0;
    rowCount = 0;
    for (loopIndex = 0; loopIndex < levels_; ++loopIndex) {
        const int i = loopIndex;
        eng::UIButton* button = eng::UIButton::create("mb_lvl_btn.png", "", "");
        button->setEnabled(true);
        button->addTouchEventListener([this](eng::Ref* sender, eng::UIButton::TouchEventType type) {
            onButtonClick(static_cast<eng::UIButton*>(sender), int(type));
        });
        scrollView->addChild(button, 0, i);
        levelBtn[i] = button;

        if (i > 0 && i % kColumns == 0) {
            rowBase += kColumns;
            ++rowCount;
        }
        button->setPosition(kFirstX + kColumnPitch * float(i - rowBase), topY - kRowPitch * float(rowCount));
        button->setOpacity(0);

        const char* picture = i < currentLevel    ? "mb_lvl_btn.png"
                              : i == currentLevel ? "mb_lvl_select_btn.png"
                                                  : "mb_lvl_lock_btn.png";
        eng::Sprite* art = eng::Sprite::create(picture);
        const eng::Size bs = button->getContentSize();
        art->setPosition(bs.width / 2, bs.height / 2);
        button->addChild(art, 0, i);
        levelArt[i] = art;
        const eng::Size as = art->getContentSize();

        eng::Label* number = eng::Label::create(std::to_string(i + 1), idioms::kFont, 49);
        number->setColor(kNumberColour);
        number->setPosition(as.width * 0.5f, 83);
        number->setScale(i > currentLevel ? 0.f : 1.f);
        art->addChild(number, 0);
        levelNum[i] = number;

        const int earned = storedStars(pack_, i);
        for (starIndex = 0; starIndex < earned; ++starIndex) {
            eng::Sprite* star = eng::Sprite::create("mb_lvl_star.png");
            star->setPosition(33.f + 30.f * float(starIndex), 40);
            art->addChild(star, 0);
            stars[i][starIndex] = star;
        }
    }

    if (currentLevel < levels_)
        levelArt[currentLevel]->runAction(eng::RepeatForever::create(
            eng::Sequence::create(eng::ScaleTo::create(1.0f, 1.05f), eng::ScaleTo::create(1.0f, 1.f))));

    scrollView->setInnerContainerSize(eng::Size(bg.width, contentHeight(pack_)));
    scrollView->jumpToPercentVertical(openingPercent(pack_, currentLevel));
    const float glide = glidePercent(pack_, currentLevel);
    runAction(eng::Sequence::create(eng::DelayTime::create(1.0f),
                                    eng::CallFunc::create(screen::whenLive(this, [this, glide] {
                                        isPushScene = false;
                                        scrollView->scrollToPercentVertical(glide, 0.5f, false);
                                    }, "LevelBlockMove: entry"))));

    screen::listen(this);
    idioms::inputOn(this, idioms::kDispatcher);
    screen::finish(this, {.background = background,
                          .phoneY = 1.33f,
                          .tallY = 1.6f,
                          .multiplyStretch = true,
                          .banner = {.globalZ = 15.f, .shown = false},
                          .multiplySqueeze = true});
    return true;
}

// Touches are on from the end of init, and again once the list runs: a key press that replaced
// the scene (the overlay's back key) may reach a popup of the old scene after the list was built,
// and that popup switches input off on its way out.
void LevelBlockMove::onEnter() {
    eng::Layer::onEnter();
    idioms::inputOn(this, idioms::kDispatcher);
}

void LevelBlockMove::clickedSound() { idioms::playEffect(idioms::kTapSound); }

void LevelBlockMove::menuCloseCallback() { eng::Director::getInstance()->stopAnimation(); }

void LevelBlockMove::onButtonClick(eng::UIButton* sender, int eventType) {
    if (eventType != int(eng::UIButton::TouchEventType::Ended) || !sender) return;
    const int tag = sender->getTag();
    whichSubLevel = tag;
    if (tag > currentLevel || tag < 0 || tag >= levels_) return;

    idioms::press(levelArt[tag], {.wait = 1.0f});
    scrollView->setTouchEnabled(false);
    idioms::inputOff(this, idioms::kDispatcher);
    scheduleOnce(&LevelBlockMove::playLvl, 1.0f);
}

void LevelBlockMove::playLvl() {
    const bool tutorialDone = eng::SettingsStore::shared().getBool(bmkeys::kDemo);
    eng::Scene* next = tutorialDone ? BlockMovePzl::createScene() : BlockMovePzlDemo::createScene();
    if (!next) {
        scrollView->setTouchEnabled(true);  // stays on the list, with input
        idioms::inputOn(this, idioms::kDispatcher);
        return;
    }
    eng::Director::getInstance()->replaceScene(eng::TransitionFade::create(1.0f, next));
}

bool LevelBlockMove::onTouchesBegan(eng::Touch* touch, eng::Event*) {
    idioms::storeLocation(this, touch);
    if (idioms::hitButton(backBtn, location, idioms::BusyTest::NoAction)) {
        idioms::press(backBtn, {.to = 0.8f, .back = 0.9f, .wait = 1.0f});
        eng::Director::getInstance()->replaceScene(eng::TransitionFade::create(1.0f, LevelMainBlockMove::createScene()));
        idioms::inputOff(this, idioms::kDispatcher);
    }
    return true;
}

void LevelBlockMove::onTouchesMoved(eng::Touch* touch, eng::Event*) { idioms::storeLocation(this, touch); }

void LevelBlockMove::onTouchesEnded(eng::Touch* touch, eng::Event*) { idioms::storeLocation(this, touch); }

void LevelBlockMove::onKeyReleased(int keyCode) {
    if (keyCode != eng::keycode::kBack) return;
    idioms::inputOff(this, idioms::kBoth);
    eng::Director::getInstance()->replaceScene(LevelMainBlockMove::createScene());
}
