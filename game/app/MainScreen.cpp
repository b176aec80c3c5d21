#include "app/MainScreen.h"

#include "common/Design.h"
#include "common/Nav.h"
#include "common/GameState.h"
#include "common/Screen.h"
#include "common/ScreenIdioms.h"
#include "common/StoreLinks.h"
#include "engine/actions/actions.h"
#include "engine/base/log.h"
#include "engine/platform/audio.h"
#include "engine/platform/url_opener.h"
#include "engine/runtime/director.h"
#include "engine/runtime/event_dispatcher.h"
#include "engine/runtime/transition.h"
#include "engine/scene/sprite.h"
#include "engine/scene/widgets/scroll_view.h"
#include "engine/scene/widgets/ui_button.h"
#include "services/NativeAdNetwork.h"
#include "services/NativeBridge.h"

namespace {

struct Entry {
    const char* icon;
    const char* title;
    float y;
};
constexpr Entry kEntryTable[MainScreen::kEntries] = {
    {"ms_number_p_icon.png", "ms_number_puzzle_tex.png", 2100},
    {"ms_ball_s_puzzle_icon.png", "ms_ball_sort_puzzle_tex.png", 1840},
    {"ms_sudoku_icon.png", "ms_sudoku_tex.png", 1580},
    {"ms_unblock_wook_icon.png", "ms_unblock_wook_tex.png", 1320},
};


}  // namespace

const char* MainScreen::storeUrl() { return storelinks::appPage(); }
const char* MainScreen::developerUrl() { return storelinks::developerPage(); }

eng::Scene* MainScreen::createScene() { return screen::sceneOf<MainScreen>(); }

MainScreen* MainScreen::create() { return eng::createInit<MainScreen>(); }

bool MainScreen::init() {
    const bool tall = idioms::device() == idioms::Device::TallPhone;
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    const float rowY = tall ? -230.f : -200.f;

    // 1. The running-puzzle flags: every way between two puzzles passes through here.
    isPushScene = true;
    isBallSort = isBlockMovePzl = isSudoku = isNumberPzl = false;

    // 2. Background.
    background_ = eng::Sprite::create("ms_bg.png");
    background_->setPosition(designX(win.width / 2), designY(win.height / 2));
    background_->setScale(designX(1), designY(1));
    addChild(background_, 0);

    // 3, 4. The switches and their volumes (the track itself runs since the splash).
    soundBtn_ = eng::Sprite::create(SFX ? "ms_sound_on_button.png" : "ms_sound_off_button.png");
    soundBtn_->setPosition(designX(566), designY(rowY));
    addChild(soundBtn_, 0);
    eng::Audio::shared().setEffectsVolume(SFX ? 1.0f : 0.f);

    musicBtn_ = eng::Sprite::create(MUSIC ? "ms_music_on_button.png" : "ms_music_off_button.png");
    musicBtn_->setPosition(designX(689), designY(rowY));
    addChild(musicBtn_, 0);
    eng::Audio::shared().setBackgroundMusicVolume(MUSIC ? 0.3f : 0.f);

    // 5. Leaf panel, hanging from its top edge.
    leafPanel_ = eng::Sprite::create("ui_panel_leaf.png");
    leafPanel_->setAnchorPoint({0.5f, 1.0f});
    addChild(leafPanel_, 1);

    // 6-8. The puzzle list and its entries.
    list_ = eng::ScrollView::create();
    list_->setDirection(eng::ScrollView::Direction::Vertical);
    list_->setScrollBarOpacity(30);
    list_->setAnchorPoint({0.5f, 0.5f});
    list_->setEnabled(false);
    list_->setTouchEnabled(false);
    addChild(list_, 0);

    for (int i = 0; i < kEntries; ++i) {
        iconNames_[i] = kEntryTable[i].icon;
        titleNames_[i] = kEntryTable[i].title;
        entryY_[i] = kEntryTable[i].y;

        eng::UIButton* button = eng::UIButton::create("ms_lvl_btn.png");
        button->setEnabled(true);
        button->addTouchEventListener([this](eng::Ref* sender, eng::UIButton::TouchEventType type) { onButtonClick(sender, type); });
        list_->addChild(button, 0, i);
        button->setPosition(designX(384), designY(entryY_[i]));
        button->setOpacity(0);  // the visible picture is the background child; the button stays hittable
        entryButton_[i] = button;

        const eng::Size b = button->getContentSize();
        eng::Sprite* bg = eng::Sprite::create("ms_lvl_btn.png");
        bg->setPosition(b.width / 2, b.height / 2);
        button->addChild(bg, 0, i);
        entryBg_[i] = bg;

        const eng::Size s = bg->getContentSize();
        eng::Sprite* icon = eng::Sprite::create(iconNames_[i]);
        icon->setPosition(122, s.height / 2 + 6);
        bg->addChild(icon, 0);
        entryIcon_[i] = icon;

        eng::Sprite* title = eng::Sprite::create(titleNames_[i]);
        title->setPosition(s.width / 2 + 90, s.height - 70);
        bg->addChild(title, 0);
        entryTitle_[i] = title;

        eng::Sprite* badge = eng::Sprite::create("ms_play_btn.png");
        badge->setPosition(440, 90);
        bg->addChild(badge, 0);
        entryBadge_[i] = badge;
        badge->runAction(eng::Repeat::create(
            eng::Sequence::create(eng::ScaleTo::create(0.5f, 0.97f), eng::ScaleTo::create(0.5f, 1.0f),
                                  eng::DelayTime::create(1.0f)),
            idioms::kForever));
    }
    list_->setContentSize({designX(768), designY(1090)});
    list_->setPosition(designX(384), designY(645));

    // 9. More games and rate.
    moreBtn_ = eng::Sprite::create("ms_more_game_button.png");
    moreBtn_->setPosition(designX(325), designY(rowY));
    addChild(moreBtn_, 0);
    rateBtn_ = eng::Sprite::create("ms_rateus_button.png");
    rateBtn_->setPosition(designX(443), designY(rowY));
    addChild(rateBtn_, 0);

    // 10. The inner container follows the entry picture's height.
    list_->setInnerContainerSize({designX(768), entryButton_[0]->getContentSize().height * 9.28f});

    // 11. Device variants of the leaf panel.
    if (tall) {
        leafPanel_->setPosition(designX(384), designY(1324));
        leafPanel_->setScale(1.f, 1.45f);
    } else {
        leafPanel_->setPosition(designX(384), designY(1190));
        leafPanel_->setScale(1.f, 1.21f);
    }

    // 12. The bottom row slides up once, then bounces without end.
    startBottomRow(moreBtn_, 0.3f);
    startBottomRow(rateBtn_, 0.3f);
    startBottomRow(soundBtn_, 0.4f);
    startBottomRow(musicBtn_, 0.5f);

    // 13. Touch handling; input stays off while the list comes in.
    screen::listen(this);
    idioms::inputOff(this);

    // 14. The list intro: from its bottom to its top (0.5 s from 0.5 s on), input on at 1.0 s.
    // Only this moves the list: its own touch handling stays off.
    list_->jumpToBottom();
    runAction(eng::Sequence::create(eng::DelayTime::create(0.5f), eng::CallFunc::create([this] {
                                        list_->scrollToTop(0.5f, false);
                                    }),
                                    eng::DelayTime::create(0.5f),
                                    eng::CallFunc::create([this] {
                                        isPushScene = false;
                                        eng::EventDispatcher::shared().setEnabled(true);
                                        list_->setEnabled(true);
                                        setKeypadEnabled(true);
                                    })));

    // 15. Banner strip and device squeeze.
    strip_ = screen::finish(this, {.background = background_, .phoneY = 1.1f, .tallY = 1.45f, .storeStrip = false});
    return true;
}

void MainScreen::startBottomRow(eng::Sprite* button, float delay) {
    auto* bounce = eng::EaseBounceInOut::create(eng::Sequence::create(
        eng::DelayTime::create(3.0f), eng::JumpBy::create(2.0f, {0, 0}, 5.f, 2)));
    button->runAction(eng::Sequence::create(eng::DelayTime::create(delay),
                                            eng::MoveBy::create(0.5f, {0, designY(250)}),
                                            eng::Repeat::create(bounce, idioms::kForever)));
}

bool MainScreen::onTouchesBegan(eng::Touch* touch) {
    idioms::storeLocation(this, touch);
    if (isPushScene) return true;

    using idioms::BusyTest;
    if (idioms::hitButton(soundBtn_, location, BusyTest::Opacity)) {
        idioms::press(soundBtn_, {.busy = true, .sound = false}, [this] { toggleSound(); });
    } else if (idioms::hitButton(musicBtn_, location, BusyTest::Opacity)) {
        idioms::press(musicBtn_, {.wait = 0.3f, .busy = true, .sound = false, .atOnce = true},
                      [this] { toggleMusic(); });
    } else if (idioms::hitButton(rateBtn_, location, BusyTest::Opacity)) {
        idioms::press(rateBtn_, {.busy = true}, [this] { rate(); });
    } else if (idioms::hitButton(moreBtn_, location, BusyTest::Opacity)) {
        idioms::press(moreBtn_, {.busy = true}, [this] { moreGames(); });
    }
    return true;
}



void MainScreen::toggleSound() {
    if (SFX) {
        soundBtn_->setPicture("ms_sound_off_button.png");
        SFX = false;
        eng::Audio::shared().setEffectsVolume(0.f);
    } else {
        soundBtn_->setPicture("ms_sound_on_button.png");
        SFX = true;
        eng::Audio::shared().setEffectsVolume(1.0f);
        idioms::playEffect(idioms::kTapSound);
    }
    NativeBridge::SetUserDefaultBool("isSFX", SFX);
}

void MainScreen::toggleMusic() {
    if (MUSIC) {
        musicBtn_->setPicture("ms_music_off_button.png");
        MUSIC = false;
        eng::Audio::shared().setBackgroundMusicVolume(0.f);
    } else {
        idioms::playEffect(idioms::kTapSound);
        musicBtn_->setPicture("ms_music_on_button.png");
        MUSIC = true;
        eng::Audio::shared().setBackgroundMusicVolume(0.3f);
    }
    NativeBridge::SetUserDefaultBool("isMusic", MUSIC);
}

void MainScreen::rate() {
    if (isAndroid && NativeBridge::GetUserDefaultBool("Is_Review_Done"))
        eng::UrlOpener::shared().open(storeUrl());
    else
        NativeAdNetwork::getInstance()->Rate_Us_Native();
}

void MainScreen::moreGames() { eng::UrlOpener::shared().open(developerUrl()); }

void MainScreen::onButtonClick(eng::Ref* sender, eng::UIButton::TouchEventType type) {
    if (isPushScene) return;
    if (type != eng::UIButton::TouchEventType::Ended) return;
    auto* node = dynamic_cast<eng::Node*>(sender);
    if (!node) return;
    const int entry = node->getTag();
    if (entry < 0 || entry >= kEntries) {
        eng::log("onButtonClick: no puzzle entry with tag %d", entry);
        return;
    }
    chosen_ = entry;
    idioms::press(entryBg_[entry], {.wait = 1.0f});
    idioms::inputOff(this);
    scheduleOnce(&MainScreen::playLvl, 0.5f);
}

void MainScreen::didNotOpen(const char* what) {
    eng::log("playLvl: %s did not open", what);
    idioms::inputOn(this);
}

void MainScreen::backKeyAfterPopup() {
    // The entry's tap switched this menu's back key off; the popup's close switches on only
    // its own, so the menu takes its key back once the popup has closed.
    idioms::watchPopupClose(this, [this] { idioms::inputOn(this, idioms::kBackKey); });
}

void MainScreen::fadeTo(eng::Scene* next, const char* what) {
    if (next)
        eng::Director::getInstance()->replaceScene(eng::TransitionFade::create(1.0f, next));
    else
        didNotOpen(what);
}

void MainScreen::playLvl(float) {
    if (!screen::mayStart(this, "playLvl")) return;
    // The two popups ask the one gate where the entry's press lands.
    if ((chosen_ == 0 || chosen_ == 2) && !idioms::mayOpenPopup(this, "playLvl")) {
        didNotOpen(chosen_ == 0 ? "Number Puzzle size select" : "Sudoku difficulty popup");
        return;
    }
    switch (chosen_) {
    case 0:  // Number Puzzle: the size select over the home menu at z 500
        if (nav::openNumberPuzzleSizes(this, 500))
            backKeyAfterPopup();
        else
            didNotOpen("Number Puzzle size select");
        break;
    case 1:  // Ball Sort: the mode menu, fade of 1.0 s
        fadeTo(nav::ballSortModes(), "Ball Sort mode menu");
        break;
    case 2:  // Sudoku: the difficulty popup over the home menu at z 500
        if (nav::openSudokuDifficulty(this, 500))
            backKeyAfterPopup();
        else
            didNotOpen("Sudoku difficulty popup");
        break;
    case 3:  // Block Move: the pack menu, fade of 1.0 s
        fadeTo(nav::blockMovePacks(), "Block Move pack menu");
        break;
    default:
        break;
    }
}

void MainScreen::onKeyReleased(int keyCode) {
    if (keyCode == eng::keycode::kBack && !isPushScene) NativeBridge::ExitGame();
}
