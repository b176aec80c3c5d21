// The Ball Sort settings popup over a host screen: entry lock, the two switches, the three
// ways out, the theme popup on top of it, and that nothing beneath it can be tapped.
#include "app/MainScreen.h"
#include "ballsort/LevelBallSort.h"
#include "ballsort/Setting.h"
#include "ballsort/Theme.h"
#include "common/ScreenIdioms.h"
#include "popup_fixture.h"

namespace {

class SettingTest : public popups::PopupTest {
protected:
    // Opens the popup as the board does and waits out its entry unless told otherwise.
    Setting* open(bool settle = true) {
        isPushScene = true;
        Setting* s = idioms::openPopup<Setting>(host_, 500, bs);
        if (settle) wait(0.7);
        return s;
    }

    static bool settingOpen() { return !eng::probe::byType<Setting>().empty(); }
    static bool themeOpen() { return !eng::probe::byType<Theme>().empty(); }

    template <class T>
    static bool runningScreenIs() {
        eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
        if (!scene || eng::Director::getInstance()->isInTransition()) return false;
        for (eng::Node* child : scene->getChildren())
            if (dynamic_cast<T*>(child)) return true;
        return false;
    }
};

TEST_F(SettingTest, OpensWithItsSoundAtItsScaleAndIgnoresInputForHalfASecond) {
    SFX = true;
    const std::size_t opens = effects("pop open 2.mp3");
    Setting* s = open(false);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(bs, s);
    EXPECT_EQ(effects("pop open 2.mp3"), opens + 1);
    EXPECT_TRUE(isPushScene);
    EXPECT_FLOAT_EQ(s->getScaleX(), 1.12f);
    EXPECT_FLOAT_EQ(s->getScaleY(), 1.12f);
    EXPECT_FALSE(eng::EventDispatcher::shared().isEnabled());

    // Popped in by 0.6 s, but still locked for the first half second.
    wait(0.4);
    tapNode(s->soundBtn);
    EXPECT_TRUE(SFX);
    back();
    EXPECT_TRUE(settingOpen());

    wait(0.4);
    EXPECT_TRUE(eng::EventDispatcher::shared().isEnabled());
    EXPECT_TRUE(s->isKeypadEnabled());
    tapNode(s->soundBtn);
    EXPECT_FALSE(SFX);
}

TEST_F(SettingTest, SwitchesChangeVolumeAndStoreAndTakeOnePressAtATime) {
    struct Case {
        const char* name;
        eng::Sprite* Setting::*button;
        bool* flag;
        const char* key;
        float onVolume, offVolume;
        float (eng::Audio::*volume)() const;
    };
    const Case cases[] = {
        {"sound", &Setting::soundBtn, &SFX, "isSFX", 1.0f, 0.01f, &eng::Audio::effectsVolume},
        {"music", &Setting::musicBtn, &MUSIC, "isMusic", 0.3f, 0.f, &eng::Audio::backgroundMusicVolume},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SFX = MUSIC = true;
        Setting* s = open();
        eng::Sprite* button = s->*c.button;
        EXPECT_EQ(button->pictureName(), "bs_sound_on_btn.png");
        const bool musicPlaying = eng::Audio::shared().isBackgroundMusicPlaying();
        const eng::Audio& audio = eng::Audio::shared();

        // Off: no click.
        std::size_t clicks = effects("tap wood level.mp3");
        tapNode(button);
        EXPECT_FALSE(*c.flag);
        EXPECT_EQ(button->pictureName(), "bs_sound_off_btn.png");
        EXPECT_FLOAT_EQ((audio.*c.volume)(), c.offVolume);
        EXPECT_EQ(effects("tap wood level.mp3"), clicks);
        EXPECT_FALSE(store().getBool(c.key));
        EXPECT_FALSE(store().writes().empty());
        EXPECT_EQ(store().writes().back().key, c.key);
        EXPECT_GT(store().flushCount(), store().writes().back().flushIndex);
        EXPECT_EQ(audio.isBackgroundMusicPlaying(), musicPlaying);  // only the volume changes

        // A second press inside 1.4 s is ignored.
        wait(0.7);
        tapNode(button);
        EXPECT_FALSE(*c.flag);

        // On again after the rest: with a click.
        wait(0.8);
        clicks = effects("tap wood level.mp3");
        tapNode(button);
        EXPECT_TRUE(*c.flag);
        EXPECT_EQ(button->pictureName(), "bs_sound_on_btn.png");
        EXPECT_FLOAT_EQ((audio.*c.volume)(), c.onVolume);
        EXPECT_EQ(effects("tap wood level.mp3"), clicks + 1);
        EXPECT_TRUE(store().getBool(c.key));

        openHost();
    }
}

TEST_F(SettingTest, CloseButtonOrBackClosesOnceAndClearsThePauseFlag) {
    const bool byBack[] = {false, true};
    for (bool viaBack : byBack) {
        SCOPED_TRACE(viaBack ? "back key" : "close button");
        Setting* s = open();
        const std::size_t pops = effects("pop back.mp3");
        if (viaBack) {
            back();
            back();  // a second Back during the close does nothing
            EXPECT_EQ(s->dimmer->getOpacity(), 254);
        } else {
            tapNode(s->closeBtn);
            EXPECT_FALSE(eng::EventDispatcher::shared().isEnabled());
            wait(0.45);  // the press
        }
        EXPECT_EQ(effects("pop back.mp3"), pops + 1);
        EXPECT_TRUE(isPushScene);
        wait(0.3);
        EXPECT_TRUE(isPushScene);  // still closing
        wait(0.2);
        back();
        EXPECT_FALSE(isPushScene);
        EXPECT_FALSE(settingOpen());
        EXPECT_TRUE(eng::EventDispatcher::shared().isEnabled());
        EXPECT_EQ(effects("pop back.mp3"), pops + 1);
        openHost();
    }
}

TEST_F(SettingTest, NothingBeneathTheOpenPopupCanBeTapped) {
    Setting* s = open();
    const int before = host_->touches;
    h_.tap(60, 60);            // outside the panel
    tapNode(s->soundBtn);      // on a button
    EXPECT_EQ(host_->touches, before);
    s->close();
    wait(0.6);
    h_.tap(60, 60);
    EXPECT_EQ(host_->touches, before + 1);
}

TEST_F(SettingTest, ThemesOpensTheThemePopupAndItsCloseClosesBoth) {
    Setting* s = open();
    tapNode(s->themesBtn);
    wait(0.4);
    ASSERT_TRUE(themeOpen());
    EXPECT_TRUE(isTheme);
    Theme* theme = eng::probe::firstByType<Theme>();
    EXPECT_EQ(theme->getParent(), s);
    EXPECT_EQ(theme->getLocalZOrder(), 100);
    wait(0.6);

    // The settings popup ignores its buttons while the theme popup is up.
    const bool sfx = SFX;
    tapNode(s->soundBtn);
    EXPECT_EQ(SFX, sfx);

    const std::size_t pops = effects("pop back.mp3");
    back();  // closes the theme popup only
    EXPECT_EQ(effects("pop back.mp3"), pops + 1);
    EXPECT_EQ(s->dimmer->getOpacity(), 255);
    wait(0.45);
    EXPECT_FALSE(isTheme);
    EXPECT_FALSE(themeOpen());
    EXPECT_EQ(effects("pop back.mp3"), pops + 2);  // the settings popup follows
    EXPECT_TRUE(isPushScene);
    wait(0.5);
    EXPECT_FALSE(settingOpen());
    EXPECT_FALSE(isPushScene);
    EXPECT_TRUE(eng::EventDispatcher::shared().isEnabled());
}

TEST_F(SettingTest, BackDuringTheFollowingCloseStartsNoSecondClose) {
    Setting* s = open();
    tapNode(s->themesBtn);
    wait(1.0);
    eng::probe::firstByType<Theme>()->close();
    wait(0.45);
    ASSERT_FALSE(isTheme);
    const std::size_t pops = effects("pop back.mp3");
    back();
    EXPECT_EQ(effects("pop back.mp3"), pops);
    wait(0.5);
    EXPECT_FALSE(settingOpen());
    EXPECT_FALSE(isPushScene);
}

TEST_F(SettingTest, LevelsAndHomeLeaveTheScene) {
    struct Case {
        const char* name;
        eng::Sprite* Setting::*button;
        double callbackAt;  // seconds after the tap
        bool (*arrived)();
    };
    const Case cases[] = {
        {"levels", &Setting::levelsBtn, 0.4, &SettingTest::runningScreenIs<LevelBallSort>},
        {"home", &Setting::homeBtn, 1.4, &SettingTest::runningScreenIs<MainScreen>},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Setting* s = open();
        const std::size_t clicks = effects("tap wood level.mp3");
        tapNode(s->*c.button);
        EXPECT_EQ(effects("tap wood level.mp3"), clicks + 1);
        EXPECT_FALSE(eng::EventDispatcher::shared().isEnabled());
        EXPECT_FALSE(s->isKeypadEnabled());
        wait(c.callbackAt - 0.1);
        EXPECT_FALSE(eng::Director::getInstance()->hasPendingSceneChange() ||
                     eng::Director::getInstance()->isInTransition());
        wait(0.2 + 1.1);
        EXPECT_TRUE(c.arrived());
        openHost();
    }
}

}  // namespace
