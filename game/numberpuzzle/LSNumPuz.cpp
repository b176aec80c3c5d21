#include "numberpuzzle/LSNumPuz.h"

#include <cstdio>

#include "common/GameState.h"
#include "common/Screen.h"
#include "common/ScreenIdioms.h"
#include "common/WatchVideoOffer.h"
#include "engine/platform/settings_store.h"
#include "engine/runtime/engine.h"
#include "numberpuzzle/NumPzl.h"

LSNumPuz* ls = nullptr;

namespace {

constexpr const char* kUnlockOffer = "unlock offer";

std::string sizePicture(int size, bool open) {
    char name[32];
    std::snprintf(name, sizeof name, open ? "%d_open.png" : "%d_lock.png", size);
    return name;
}

}  // namespace

std::string LSNumPuz::openKey(int size) { return "isLvlOpen_" + std::to_string(size); }

eng::Scene* LSNumPuz::createScene() { return screen::sceneOf<LSNumPuz>(); }

LSNumPuz* LSNumPuz::create() { return eng::createInit<LSNumPuz>(); }

bool LSNumPuz::init() {
    if (!eng::Layer::init()) return false;
    idioms::beginPopup();

    dimmer = idioms::addDimmer(this);
    panel = idioms::addSprite(this, "choose_pop.png", {384, 580}, 0, 0.f);
    for (int i = 0; i < kSizes; ++i) {
        sizeOpen[i] = eng::SettingsStore::shared().getBool(openKey(i));
        sizeBtn[i] = idioms::addSprite(this, sizePicture(i, isOpen(i)), {384, 836.f - 118.f * i}, 0, 0.f);
    }
    closeBtn = idioms::addSprite(this, "close_button.png", {680, 940}, 0, 0.f);

    idioms::popIn(panel, 0.3f);
    for (eng::Sprite* b : sizeBtn) idioms::popIn(b, 0.3f);
    idioms::popIn(closeBtn, 0.3f);

    screen::listen(this);
    idioms::inputOff(this, idioms::kBoth);
    scheduleOnce([this](float) { idioms::inputOn(this, idioms::kBoth); }, 0.8f, "LSNumPuz.entry");

    setScale(isPad ? 1.3f : 1.12f);
    return true;
}

void LSNumPuz::clickedSound() { idioms::playEffect(idioms::kTapSound); }

bool LSNumPuz::onTouchesBegan(eng::Touch* touch, eng::Event*) {
    idioms::storeLocation(this, touch);
    using idioms::BusyTest;
    if (idioms::hitButton(closeBtn, location, BusyTest::NoAction)) {
        idioms::inputOff(this, idioms::kDispatcher);
        idioms::press(closeBtn, {.wait = 1.0f}, [this] { closePause(); });
    }
    for (int i = 0; i < kSizes; ++i) {
        if (offerPending || !idioms::hitButton(sizeBtn[i], location, BusyTest::NoAction)) continue;
        if (isOpen(i)) {
            idioms::press(sizeBtn[i], {.wait = 2.0f});
            idioms::inputOff(this, idioms::kDispatcher);
            whichLevel = i;
            scheduleOnce(&LSNumPuz::playLvl, 1.0f);
        } else if (idioms::mayOpenPopup(this, kUnlockOffer)) {
            pendingSize = i;
            offerPending = true;
            idioms::press(sizeBtn[i], {.wait = 1.0f}, [this] {
                if (idioms::mayOpenPopup(this, kUnlockOffer))
                    funHintPopup();
                else
                    offerPending = false;
            });
        }
    }
    return true;
}

void LSNumPuz::playLvl() {
    if (screen::mayStart(this, "board")) eng::Director::getInstance()->replaceScene(NumPzl::createScene());
}

void LSNumPuz::funHintPopup() {
    isPushScene = true;
    idioms::OfferSpec layout;
    layout.panel = {"exit_pop.png", {384, 570}};
    layout.panelChildren = {{"unlock_tag_tex.png", {300, 438}}, {"watch_video_tex.png", {300, 277}}};
    layout.watch = {"unlock_button.png", {384, 450}};
    layout.close = {"close_button.png", {670, 745}};
    layout.panelIn = {.delay = 0.1f, .settle = 0.1f, .grow = 0.1f};
    layout.buttonsIn({.delay = 0.2f, .settle = 0.2f, .grow = 0.2f});
    layout.s = 0.2f;
    layout.q = 0.6f;
    layout.u = 0.2f;
    layout.v = 0.8f;
    layout.w = 0.5f;
    layout.pollKey = "LSNumPuz.reward";
    // The size is the one whose offer this is, whatever is tapped while the video plays.
    const int size = pendingSize;
    idioms::OfferHandlers handlers;
    handlers.onEarned = [this, size] { unlock(size); };
    handlers.onClosed = [this] { offerPending = false; };
    handlers.onWatchClosed = [this] { offerPending = false; };
    offer = idioms::WatchVideoOffer::open(this, layout, std::move(handlers));
    if (!offer) offerPending = false;
}

void LSNumPuz::ResumeBtnClicked() {
    if (offer) offer->tap(idioms::WatchVideoOffer::Button::Watch);
}

void LSNumPuz::cancleBtnClicked() {
    if (offer) offer->tap(idioms::WatchVideoOffer::Button::Close);
}

void LSNumPuz::unlock(int size) {
    eng::SettingsStore& store = eng::SettingsStore::shared();
    store.setBool(openKey(size), true);
    store.flush();
    sizeOpen[size] = store.getBool(openKey(size));
    sizeBtn[size]->setPicture(sizePicture(size, isOpen(size)));
}

void LSNumPuz::onKeyReleased(int keyCode) {
    if (!idioms::popupBackAllowed(keyCode, dimmer)) return;
    dimmer->setOpacity(idioms::kBusy);
    idioms::inputOff(this, idioms::kBoth);
    closePause();
}

void LSNumPuz::closePause() {
    std::vector<eng::Node*> buttons(sizeBtn.begin(), sizeBtn.end());
    idioms::closePopup(this, panel, buttons, {.a = 0.15f, .b = 0.2f, .r = 0.46f, .buttonWait = 0.1f});
}
