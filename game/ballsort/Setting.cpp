#include "ballsort/Setting.h"

#include "common/Nav.h"
#include "ballsort/BallSortState.h"
#include "ballsort/LevelBallSort.h"
#include "ballsort/Theme.h"
#include "common/GameState.h"
#include "common/Screen.h"
#include "common/ScreenIdioms.h"
#include "engine/base/log.h"
#include "engine/platform/audio.h"
#include "engine/platform/settings_store.h"
#include "engine/runtime/engine.h"

namespace {

constexpr const char* kSoundOn = "bs_sound_on_btn.png";
constexpr const char* kSoundOff = "bs_sound_off_btn.png";

constexpr float kSfxOnVolume = 1.0f;
constexpr float kSfxOffVolume = 0.01f;
constexpr float kMusicOnVolume = 0.3f;
constexpr float kMusicOffVolume = 0.f;

constexpr int kThemeZ = 100;
const std::string kSettingCloseKey = "settingClose";
constexpr const char* kThemeWhat = "Setting theme popup";

eng::Sprite* addButton(Setting* popup, const char* picture, eng::Vec2 at, float popDelay) {
    eng::Sprite* s = eng::Sprite::create(picture);
    s->setPosition(at);
    popup->addChild(s, 0);
    idioms::popIn(s, popDelay, 0.2f);
    return s;
}

// Fade to busy, a light press, a long rest, back to idle: the switch takes one press at a time.
void pressSwitch(eng::Sprite* button) {
    idioms::press(button, {.to = 0.98f, .wait = 1.0f, .busy = true, .sound = false});
}

}  // namespace

eng::Scene* Setting::createScene() { return screen::sceneOf<Setting>(); }

Setting* Setting::create() { return eng::createInit<Setting>(); }

bool Setting::init() {
    if (!eng::Layer::init()) return false;
    idioms::beginPopup(true);

    dimmer = idioms::addDimmer(this, 0);
    panel = addButton(this, "bs_setting_pop.png", {384, 600}, 0.1f);
    closeBtn = addButton(this, "unlock_close_button.png", {660, 850}, 0.3f);
    soundBtn = addButton(this, SFX ? kSoundOn : kSoundOff, {264, 745}, 0.3f);
    musicBtn = addButton(this, MUSIC ? kSoundOn : kSoundOff, {504, 745}, 0.3f);
    themesBtn = addButton(this, "bs_themes_btn.png", {384, 620}, 0.3f);
    levelsBtn = addButton(this, "bs_levels_btn.png", {384, 480}, 0.3f);
    homeBtn = addButton(this, "bs_home_btn.png", {384, 340}, 0.3f);

    // A popup keeps every touch to itself: nothing beneath it may react while it is open.
    eng::TouchListener* listener = screen::listen(this);
    listener->setSwallowTouches(true);

    idioms::inputOff(this, idioms::kBoth);
    runAction(eng::Sequence::create(eng::DelayTime::create(0.5f),
                                    eng::CallFunc::create([this] { idioms::inputOn(this, idioms::kBoth); })));

    setScale(isPad ? kPadScale : kScale);
    return true;
}

bool Setting::onTouchesBegan(eng::Touch* touch, eng::Event*) {
    const eng::Vec2 at = idioms::storeLocation(this, touch);
    if (isTheme) return true;
    using idioms::BusyTest;

    if (idioms::hitButton(closeBtn, at, BusyTest::NoAction)) {
        idioms::inputOff(this, idioms::kBoth);
        idioms::press(closeBtn, {.to = 1.1f, .wait = 0.5f}, [this] { close(); });
    } else if (idioms::hitButton(soundBtn, at, BusyTest::Opacity)) {
        pressSwitch(soundBtn);
        toggleSound();
    } else if (idioms::hitButton(musicBtn, at, BusyTest::Opacity)) {
        pressSwitch(musicBtn);
        toggleMusic();
    } else if (idioms::hitButton(themesBtn, at, BusyTest::NoAction)) {
        // Input stays on: the theme popup takes the touches from here.
        idioms::press(themesBtn, {.wait = 1.0f}, screen::whenLive(this, [this] { openTheme(); }, kThemeWhat));
    } else if (idioms::hitButton(levelsBtn, at, BusyTest::NoAction)) {
        idioms::inputOff(this, idioms::kBoth);
        // The board may already be on its way out (a skip granted meanwhile): one change only.
        idioms::press(levelsBtn, {.wait = 1.0f}, screen::whenLive(this, [] {
            eng::Director::getInstance()->replaceScene(eng::TransitionFade::create(1.0f, LevelBallSort::createScene()));
        }, "Setting levels"));
    } else if (idioms::hitButton(homeBtn, at, BusyTest::NoAction)) {
        idioms::inputOff(this, idioms::kBoth);
        idioms::press(homeBtn, {.wait = 1.0f}, {}, screen::whenLive(this, [] {
            eng::Director::getInstance()->replaceScene(eng::TransitionFade::create(1.0f, nav::home()));
        }, "Setting home"));
    }
    return true;
}



void Setting::toggleSound() {
    eng::Audio& audio = eng::Audio::shared();
    if (!SFX) {
        idioms::playEffect(idioms::kTapSound);
        soundBtn->setPicture(kSoundOn);
        SFX = true;
        audio.setEffectsVolume(kSfxOnVolume);
    } else {
        soundBtn->setPicture(kSoundOff);
        SFX = false;
        audio.setEffectsVolume(kSfxOffVolume);
    }
    eng::SettingsStore& store = eng::SettingsStore::shared();
    store.setBool("isSFX", SFX);
    store.flush();
}

void Setting::toggleMusic() {
    eng::Audio& audio = eng::Audio::shared();
    if (!MUSIC) {
        idioms::playEffect(idioms::kTapSound);
        musicBtn->setPicture(kSoundOn);
        MUSIC = true;
        audio.setBackgroundMusicVolume(kMusicOnVolume);
    } else {
        musicBtn->setPicture(kSoundOff);
        MUSIC = false;
        audio.setBackgroundMusicVolume(kMusicOffVolume);
    }
    eng::SettingsStore& store = eng::SettingsStore::shared();
    store.setBool("isMusic", MUSIC);
    store.flush();
}

void Setting::openTheme() {
    // The press lands 0.4 s after the tap: a Back meanwhile has begun to close this popup.
    if (dimmer && dimmer->getOpacity() != idioms::kIdle) {
        eng::log("%s: refused, the settings popup is closing", kThemeWhat);
        return;
    }
    if (!idioms::mayOpenPopup(this, kThemeWhat)) return;
    isTheme = true;
    schedule([this](float dt) { settingClose(dt); }, kSettingCloseKey);
    Theme* theme = eng::createInit<Theme>();
    if (!theme) {
        // Without the theme popup nothing would ever clear the flag: this popup would stay dead.
        eng::log("Setting: the theme popup failed to build");
        isTheme = false;
        return;
    }
    idioms::markPopup(theme);
    addChild(theme, kThemeZ);
}

void Setting::settingClose(float) {
    if (isTheme) return;
    unschedule(kSettingCloseKey);
    close();
}

void Setting::onKeyReleased(int keyCode) {
    if (keyCode != eng::keycode::kBack || !isPushScene || isTheme || !dimmer || dimmer->getOpacity() != idioms::kIdle)
        return;
    dimmer->setOpacity(idioms::kBusy);
    idioms::inputOff(this, idioms::kBoth);
    close();
}

void Setting::close() {
    // The dimmer marks the popup as closing, whichever way the close began, so a Back
    // during the close cannot start a second one.
    if (dimmer) dimmer->setOpacity(idioms::kBusy);
    idioms::closePopup(this, panel, {closeBtn, soundBtn, musicBtn, themesBtn, levelsBtn, homeBtn},
                       {.a = 0.1f, .b = 0.1f, .r = 0.4f, .buttonWait = 0.1f});
}

void Setting::clickedSound() { idioms::playEffect(idioms::kTapSound); }

void Setting::menuCloseCallback() { eng::Director::getInstance()->stopAnimation(); }
