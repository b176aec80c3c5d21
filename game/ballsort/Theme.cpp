#include "ballsort/Theme.h"

#include <cstdio>

#include "ballsort/BallSortState.h"
#include "common/GameState.h"
#include "common/Screen.h"
#include "common/ScreenIdioms.h"
#include "engine/base/log.h"
#include "engine/platform/settings_store.h"
#include "engine/runtime/engine.h"
#include "services/RewardPoll.h"

namespace {

constexpr const char* kTabIdle = "b_tag_btn.png";
constexpr const char* kTabSelected = "b_tag_select.png";
constexpr eng::Color3B kTabIdleColour{32, 31, 31};
constexpr eng::Color3B kTabSelectedColour{148, 33, 33};
constexpr eng::Color3B kYellow{255, 255, 0};
constexpr eng::Color3B kWhite{255, 255, 255};
constexpr const char* kUse = "Use";

constexpr eng::Vec2 kTabPos[Theme::kTabs] = {{269, 872}, {499, 872}};
constexpr eng::Vec2 kItemPos[Theme::kItems] = {{239, 670}, {529, 670}, {239, 366}, {529, 366}};
constexpr float kUnlockDrop = 104.f;

// Z-orders of the current tab's nodes and of the other tab's, so a node of the hidden tab
// can never cover one of the shown tab.
constexpr int kItemZShown = 2, kItemZHidden = 1;
constexpr int kUnlockZShown = 3, kUnlockZHidden = 2;

const char* const kKeyBall = "globleBall";
const char* const kKeySkin = "globleSkin";

std::string themeKey(int tab, int j) {
    char key[32];
    std::snprintf(key, sizeof key, "gTheme_%d_%d", tab, j);
    return key;
}



}  // namespace

eng::Scene* Theme::createScene() { return screen::sceneOf<Theme>(); }

Theme* Theme::create() { return eng::createInit<Theme>(); }

std::string Theme::itemName(int tab, int k) const {
    char text[16];
    std::snprintf(text, sizeof text, tab == 0 ? "Ball %d" : "Skin %d", k + 1);
    return text;
}

bool Theme::init() {
    if (!eng::Layer::init()) return false;
    isTheme = true;
    setKeypadEnabled(true);

    dimmer = idioms::addDimmer(this, 0);
    panel = eng::Sprite::create("b_theme_pop.png");
    panel->setPosition(384, 512);
    addChild(panel, 1);
    closeBtn = eng::Sprite::create("pop_close_btn.png");
    closeBtn->setScale(0.f);
    addChild(closeBtn, 1);

    for (int t = 0; t < kTabs; ++t) {
        tabBtn[t] = eng::Sprite::create(kTabIdle);
        tabBtn[t]->setScale(0.f);
        addChild(tabBtn[t], 0);
        const eng::Size ts = tabBtn[t]->getContentSize();
        tabLabel[t] = eng::Label::create(t == 0 ? "BALL" : "SKIN", idioms::kFont, 55);
        tabLabel[t]->setPosition(ts.width / 2, ts.height / 2 - 8);
        tabBtn[t]->addChild(tabLabel[t]);

        glow[t] = eng::Sprite::create("bs_theme_glow.png");
        glow[t]->setScale(0.f);
        addChild(glow[t], 1);

        for (int k = 0; k < kItems; ++k) {
            char picture[32];
            std::snprintf(picture, sizeof picture, "theme_%d_%d.png", t, k);
            item[t][k] = eng::Sprite::create(picture);
            item[t][k]->setScale(0.f);
            addChild(item[t][k], 1);
            itemLabel[t][k] = eng::Label::create(itemName(t, k), idioms::kFont, 40);
            itemLabel[t][k]->setColor(kYellow);
            itemLabel[t][k]->setPosition(item[t][k]->getContentSize().width / 2, 36);
            item[t][k]->addChild(itemLabel[t][k]);
        }
    }

    for (int t = 0; t < kTabs; ++t) {
        for (int j = 0; j < kLocks; ++j) {
            lock[t][j] = eng::Sprite::create("bs_lock_theme.png");
            const eng::Size is = item[t][j]->getContentSize();
            lock[t][j]->setPosition(is.width / 2, is.height / 2);
            item[t][j + 1]->addChild(lock[t][j], 1);
            unlockBtn[t][j] = eng::Sprite::create("unlock_theme_btn.png");
            unlockBtn[t][j]->setScale(0.f);
            addChild(unlockBtn[t][j], 1);
        }
    }

    for (int t = 0; t < kTabs; ++t) {
        tabBtn[t]->setPosition(kTabPos[t]);
        for (int k = 0; k < kItems; ++k) item[t][k]->setPosition(kItemPos[k]);
        for (int j = 0; j < kLocks; ++j)
            unlockBtn[t][j]->setPosition(kItemPos[j + 1] - eng::Vec2(0, kUnlockDrop));
    }
    closeBtn->setPosition(680, 850);

    idioms::popIn(closeBtn, 0.3f);
    idioms::popIn(glow[0], 0.1f);
    for (int k = 0; k < kItems; ++k) idioms::popIn(item[0][k], 0.1f);
    for (int j = 0; j < kLocks; ++j) idioms::popIn(unlockBtn[0][j], 0.1f);
    for (int t = 0; t < kTabs; ++t) idioms::popIn(tabBtn[t], 0.3f);

    currentTab = 0;
    showTabButtons();

    flgBall = storedBallSortChoice(kKeyBall);
    flgSkin = storedBallSortChoice(kKeySkin);
    chosenItem = flgBall;
    const int inUse[kTabs] = {flgBall, flgSkin};
    for (int t = 0; t < kTabs; ++t) {
        itemLabel[t][inUse[t]]->setText(kUse);
        itemLabel[t][inUse[t]]->setColor(kWhite);
        glow[t]->setPosition(item[t][inUse[t]]->getPosition());
    }

    eng::SettingsStore& store = eng::SettingsStore::shared();
    for (int t = 0; t < kTabs; ++t) {
        for (int j = 0; j < kLocks; ++j) {
            const bool open = j == 0 || store.getBool(themeKey(t, j));
            if (open) {
                lock[t][j]->setOpacity(kUnlocked);
                unlockBtn[t][j]->setOpacity(kUnlocked);
            }
        }
    }
    // A popup keeps every touch to itself: nothing beneath it may react while it is open.
    eng::TouchListener* listener = screen::listen(this);
    listener->setSwallowTouches(true);
    idioms::inputOn(this, idioms::kDispatcher);
    return true;
}

void Theme::onExit() {
    // However the popup leaves (its close, or its scene being replaced before or while it is
    // open), the menus beneath must not stay locked by the flag.
    isTheme = false;
    eng::Layer::onExit();
}

void Theme::showTabButtons() {
    for (int t = 0; t < kTabs; ++t) {
        const bool selected = t == currentTab;
        tabBtn[t]->setPicture(selected ? kTabSelected : kTabIdle);
        tabLabel[t]->setColor(selected ? kTabSelectedColour : kTabIdleColour);
    }
}

bool Theme::isItemFree(int tab, int k) const {
    if (tab < 0 || tab >= kTabs || k < 0 || k >= kItems) return false;
    return k == 0 || lock[tab][k - 1]->getOpacity() == kUnlocked;
}

bool Theme::onTouchesBegan(eng::Touch* touch, eng::Event*) {
    const eng::Vec2 at = idioms::storeLocation(this, touch);
    using idioms::BusyTest;

    if (idioms::hitButton(closeBtn, at, BusyTest::NoAction)) {
        idioms::inputOff(this, idioms::kBoth);
        idioms::press(closeBtn, {.to = 0.9f, .wait = 0.1f}, [this] { close(); });
        return true;
    }
    for (int t = 0; t < kTabs; ++t) {
        if (t != currentTab && idioms::hitButton(tabBtn[t], at, BusyTest::NoAction) &&
            glow[t]->getNumberOfRunningActions() == 0) {
            selectTab(t);
            return true;
        }
    }
    for (int j = 0; j < kLocks; ++j) {
        eng::Sprite* btn = unlockBtn[currentTab][j];
        if (lock[currentTab][j]->getOpacity() != kUnlocked && idioms::hitButton(btn, at, BusyTest::NoAction)) {
            // The button shows the press and stays busy for its 0.8 s; the request itself is
            // timed on the popup, so a tab switch that stops the button's animation keeps it.
            idioms::press(btn, {.to = 1.1f, .wait = 0.4f});
            const int tab = currentTab;
            runAction(eng::Sequence::create(
                eng::DelayTime::create(0.7f),
                eng::CallFunc::create(screen::whenLive(this, [this, tab, j] { requestUnlock(tab, j); }, "Theme unlock"))));
            return true;
        }
    }
    for (int k = 0; k < kItems; ++k) {
        eng::Sprite* it = item[currentTab][k];
        if (k == chosenItem || glow[currentTab]->getNumberOfRunningActions() != 0 ||
            !idioms::hitButton(it, at, BusyTest::NoAction))
            continue;
        if (isItemFree(currentTab, k)) chooseItem(k);
        break;
    }
    return true;
}



void Theme::popTab(int tab, bool in) {
    std::vector<eng::Node*> nodes{glow[tab]};
    for (eng::Sprite* s : item[tab]) nodes.push_back(s);
    for (eng::Sprite* s : unlockBtn[tab]) nodes.push_back(s);
    for (eng::Node* n : nodes) {
        n->stopAllActions();
        if (in)
            idioms::popIn(n, 0.f, 0.2f);
        else
            idioms::popOut(n, 0.f, 0.2f);
    }
    for (eng::Sprite* s : item[tab]) s->setLocalZOrder(in ? kItemZShown : kItemZHidden);
    for (eng::Sprite* s : unlockBtn[tab]) s->setLocalZOrder(in ? kUnlockZShown : kUnlockZHidden);
}

void Theme::selectTab(int t) {
    idioms::press(tabBtn[t], {.to = 0.95f, .wait = 1.0f, .sound = false});
    const int previous = currentTab;
    currentTab = t;
    showTabButtons();
    popTab(t, true);
    popTab(previous, false);
    chosenItem = t == 0 ? flgBall : flgSkin;
    glow[t]->setPosition(item[t][chosenItem]->getPosition());
}

void Theme::chooseItem(int k) {
    idioms::press(item[currentTab][k], {.wait = 0.1f});
    idioms::press(glow[currentTab], {.wait = 0.1f, .sound = false});
    glow[currentTab]->setPosition(item[currentTab][k]->getPosition());

    eng::SettingsStore& store = eng::SettingsStore::shared();
    int& flag = currentTab == 0 ? flgBall : flgSkin;
    eng::Label* old = itemLabel[currentTab][flag];
    old->setText(itemName(currentTab, flag));
    old->setColor(kYellow);
    flag = k;
    chosenItem = k;
    store.setInt(currentTab == 0 ? kKeyBall : kKeySkin, k);

    itemLabel[currentTab][k]->setText(kUse);
    itemLabel[currentTab][k]->setColor(kWhite);
    store.flush();
    flgBall = storedBallSortChoice(kKeyBall);
    flgSkin = storedBallSortChoice(kKeySkin);
}

void Theme::requestUnlock(int tab, int j) {
    pendingTab = tab;
    pendingLock = j;
    lock[tab][j]->setOpacity(kPending);
    RewardPoll::start(this, [this] { getReward(); }, [this] { rewardNotCompleted(); }, kRewardPoll);
}

void Theme::getReward() {
    if (pendingTab < 0 || pendingLock < 0) return;
    eng::Sprite* l = lock[pendingTab][pendingLock];
    if (l->getOpacity() != kPending) return;
    l->setOpacity(kUnlocked);
    unlockBtn[pendingTab][pendingLock]->setOpacity(kUnlocked);
    eng::SettingsStore& store = eng::SettingsStore::shared();
    store.setBool(themeKey(pendingTab, pendingLock), true);
    store.flush();
}

void Theme::rewardNotCompleted() {
    if (pendingTab < 0 || pendingLock < 0) return;
    eng::Sprite* l = lock[pendingTab][pendingLock];
    if (l->getOpacity() == kPending) l->setOpacity(kLocked);
}

void Theme::onKeyReleased(int keyCode) {
    if (keyCode != eng::keycode::kBack) return;
    idioms::inputOff(this, idioms::kBoth);
    close();
}

void Theme::close() {
    idioms::playEffect(idioms::kPopBackSound);
    std::vector<eng::Node*> nodes{closeBtn, glow[currentTab]};
    for (eng::Sprite* s : item[currentTab]) nodes.push_back(s);
    for (eng::Sprite* s : unlockBtn[currentTab]) nodes.push_back(s);
    for (eng::Node* n : nodes) idioms::popOut(n, 0.1f, 0.1f);
    runAction(eng::Sequence::create(eng::DelayTime::create(0.4f), eng::CallFunc::create([this] {
                                        idioms::inputOn(this, idioms::kBoth);
                                        isTheme = false;
                                    }),
                                    eng::RemoveSelf::create(true)));
}

void Theme::clickedSound() { idioms::playEffect(idioms::kTapSound); }

void Theme::menuCloseCallback() { eng::Director::getInstance()->stopAnimation(); }
