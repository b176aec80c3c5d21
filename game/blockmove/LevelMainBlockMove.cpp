#include "blockmove/LevelMainBlockMove.h"

#include <cstdio>

#include "blockmove/BlockMoveState.h"
#include "blockmove/LevelBlockMove.h"
#include "common/GameState.h"
#include "common/Nav.h"
#include "common/Screen.h"
#include "common/ScreenIdioms.h"
#include "common/WatchVideoOffer.h"
#include "engine/base/log.h"
#include "engine/platform/settings_store.h"
#include "engine/runtime/engine.h"

namespace {

constexpr const char* kUnlockOffer = "LevelMainBlockMove: unlock offer";
constexpr const char* kPlayTag = "mb_play_tag.png";
const eng::Color3B kNameColour(109, 74, 69);
const eng::Color3B kProgressColour(255, 223, 210);

eng::Action* pulse(eng::Node* icon) {
    return icon->runAction(eng::RepeatForever::create(
        eng::Sequence::create(eng::ScaleTo::create(1.2f, 1.03f), eng::ScaleTo::create(1.2f, 1.0f))));
}

std::string solvedText(int solved, int size) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%d/%d", solved, size);
    return buf;
}

}  // namespace

eng::Scene* LevelMainBlockMove::createScene() { return screen::sceneOf<LevelMainBlockMove>(); }

LevelMainBlockMove* LevelMainBlockMove::create() { return eng::createInit<LevelMainBlockMove>(); }

bool LevelMainBlockMove::init() {
    if (!eng::Layer::init()) return false;
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    const bool tall = idioms::device() == idioms::Device::TallPhone;
    eng::SettingsStore& store = eng::SettingsStore::shared();

    isPushScene = true;

    background = eng::Sprite::create("mb_bg.png");
    background->setPosition(win.width / 2, win.height / 2);
    addChild(background, 0);

    panel = eng::Sprite::create("mb_ui_panel.png");
    const float panelY = tall ? 1220.f : 1120.f;
    panel->setPosition(384, panelY);
    if (tall) panel->setScale(1.f, 1.33f);
    addChild(panel, 0);

    backBtn = eng::Sprite::create("mb_back_btn.png");
    backBtn->setPosition(80, tall ? panelY - 10 : panelY);
    addChild(backBtn, 0);

    titleTag = eng::Sprite::create("mb_lvl_tag_btn.png");
    titleTag->setPosition(384, tall ? panelY : panelY + 15);
    addChild(titleTag, 0);

    title = eng::Sprite::create("mb_packege_tex.png");
    title->setPosition(titleTag->getContentSize().width * 0.5f, 40);
    titleTag->addChild(title, 0);

    writeMaxLvl();
    packName = {"Beginner", "Advance", "Master", "Expert", "Challenge"};

    // A pack opens on the visit after the pack before it is complete.
    for (int p = 3; p <= 4; ++p) {
        if (!store.getBool(bmkeys::isLvlOpen(p)) && storedPackProgress(p - 1) >= maxLvl[p - 1]) {
            store.setBool(bmkeys::isLvlOpen(p), true);
            store.flush();
        }
    }

    for (loopIndex = 0; loopIndex < kPacks; ++loopIndex) {
        const int i = loopIndex;
        packSolved[i] = storedPackProgress(i);
        packOpen[i] = store.getBool(bmkeys::isLvlOpen(i));

        eng::Sprite* button = eng::Sprite::create("mb_packege_btn.png");
        button->setPosition(384, tall ? 950.f - 210.f * i : 910.f - 190.f * i);
        addChild(button, 0);
        packBtn[i] = button;
        const eng::Size bs = button->getContentSize();

        eng::Label* name = eng::Label::create(packName[i], idioms::kFont, 55, eng::Size(), eng::TextHAlignment::Left);
        name->setColor(kNameColour);
        name->setAnchorPoint(eng::Vec2(0.f, 0.5f));
        name->setPosition(155, bs.height * 0.5f);
        button->addChild(name, 0);
        nameLabel[i] = name;

        eng::Label* solved = eng::Label::create(solvedText(packSolved[i], maxLvl[i]), idioms::kFont, 33);
        solved->setColor(kProgressColour);
        solved->setPosition(484, bs.height * 0.5f - 1);
        button->addChild(solved, 0);
        progressLabel[i] = solved;

        const bool complete = packSolved[i] >= maxLvl[i];
        eng::Sprite* icon = eng::Sprite::create(complete ? "completed_stamp.png"
                                                : packOpen[i] ? kPlayTag
                                                              : "mb_packege_lock.png");
        icon->setPosition(bs.width - 90, bs.height * 0.5f + 4);
        button->addChild(icon, 0);
        if (!complete && packOpen[i]) pulse(icon);
        packIcon[i] = icon;
    }

    screen::listen(this);
    idioms::gateEntry(this, 1.0f, idioms::kBoth);
    screen::finish(this, {.background = background,
                          .phoneY = 1.33f,
                          .tallY = 1.6f,
                          .multiplyStretch = true,
                          .banner = {.globalZ = 15.f, .shown = false},
                          .multiplySqueeze = true});
    return true;
}

void LevelMainBlockMove::clickedSound() { idioms::playEffect(idioms::kTapSound); }

bool LevelMainBlockMove::isOfferOpen() const { return idioms::WatchVideoOffer::isOpenOn(this); }

bool LevelMainBlockMove::onTouchesBegan(eng::Touch* touch, eng::Event*) {
    idioms::storeLocation(this, touch);
    if (isPushScene) return true;

    if (idioms::hitButton(backBtn, location, idioms::BusyTest::NoAction)) {
        idioms::press(backBtn, {.wait = 1.0f}, [this] {
            idioms::inputOff(this, idioms::kBoth);
            eng::Director::getInstance()->replaceScene(eng::TransitionFade::create(1.0f, nav::home()));
        });
    }

    for (loopIndex = 0; loopIndex < kPacks; ++loopIndex) {
        const int i = loopIndex;
        eng::Sprite* button = packBtn[i];
        if (!idioms::hitButton(button, location, idioms::BusyTest::Opacity)) continue;
        if (packOpen[i]) {
            // The press never fades back: the scene is replaced.
            idioms::press(button, {.wait = 2.0f, .busy = true, .restore = idioms::Restore::Never});
            idioms::inputOff(this, idioms::kBoth);
            whichLevel = i;
            eng::Director::getInstance()->replaceScene(eng::TransitionFade::create(1.0f, LevelBlockMove::createScene()));
        } else if (i >= 3 && button->getNumberOfRunningActions() == 0) {
            // One offer at a time: a second locked pack tapped before the first offer is over
            // would open a second shield over the first.
            if (offerPending || !idioms::mayOpenPopup(this, kUnlockOffer)) continue;
            offerPending = true;
            pendingPack = i;
            idioms::press(button, {.wait = 1.0f}, [this] {
                // Asked again where the press lands: the screen may be on its way out.
                if (!idioms::mayOpenPopup(this, kUnlockOffer)) {
                    offerPending = false;
                    return;
                }
                funHintPopup();
            });
        }
    }
    return true;
}

void LevelMainBlockMove::funHintPopup() {
    idioms::OfferSpec layout;
    layout.openSound = true;
    layout.panel = {"exit_pop.png", {384, 570}};
    layout.panelChildren = {{"unlock_tag_tex.png", {300, 438}}, {"watch_video_tex.png", {300, 270}}};
    layout.watch = {"unlock_button.png", {384, 430}};
    layout.close = {"close_button.png", {670, 750}};
    layout.panelIn = {.delay = 0.1f, .settle = 0.1f, .grow = 0.1f};
    layout.buttonsIn({.delay = 0.2f, .settle = 0.2f, .grow = 0.2f});
    layout.s = 0.2f;
    layout.q = 0.6f;
    layout.u = 0.2f;
    layout.v = 0.8f;
    layout.w = 0.5f;
    layout.pollKey = kRewardPoll;

    // The video unlocks the pack whose offer asked for it.
    const int pack = pendingPack;
    idioms::OfferHandlers handlers;
    handlers.onClosed = [this] { offerDone(); };
    handlers.onWatchClosed = [this] { offerDone(); };
    handlers.onEarned = [this, pack] { reward(pack); };
    offer = idioms::WatchVideoOffer::open(this, layout, std::move(handlers));
    if (!offer) offerPending = false;
}

void LevelMainBlockMove::offerDone() {
    isPushScene = false;
    offerPending = false;
    offer.reset();
}

void LevelMainBlockMove::ResumeBtnClicked() {
    if (offer) offer->tap(idioms::WatchVideoOffer::Button::Watch);
}

void LevelMainBlockMove::cancleBtnClicked() {
    if (offer) offer->tap(idioms::WatchVideoOffer::Button::Close);
}

void LevelMainBlockMove::reward(int pack) {
    if (pack < 0 || pack >= kPacks) return;
    eng::log("adView =1");
    eng::SettingsStore& store = eng::SettingsStore::shared();
    store.setBool(bmkeys::isLvlOpen(pack), true);
    store.flush();
    packOpen[pack] = store.getBool(bmkeys::isLvlOpen(pack));

    eng::Sprite* icon = packIcon[pack];
    const eng::Size bs = packBtn[pack]->getContentSize();
    icon->stopAllActions();
    icon->setPicture(kPlayTag);
    icon->setPosition(bs.width - 76, bs.height * 0.5f + 11);
    pulse(icon);
}

void LevelMainBlockMove::onKeyReleased(int keyCode) {
    if (keyCode != eng::keycode::kBack || isPushScene) return;
    eng::Director::getInstance()->replaceScene(nav::home());
}
