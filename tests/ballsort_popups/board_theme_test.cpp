// The popups over the real board: a theme chosen through the board's settings button
// re-textures the board once both popups have closed and is kept for the next board.
#include <functional>

#include "ballsort/BallSort.h"
#include "ballsort/Setting.h"
#include "ballsort/Theme.h"
#include "popup_fixture.h"

namespace {

using Report = FakeJavaCalls::Report;

class BoardThemeTest : public popups::PopupTest {
protected:
    void SetUp() override { h_.toHomeMenu(); }

    BallSort* openBoard() {
        whichLevel = 0;
        whichSubLevel = 0;
        eng::Director::getInstance()->replaceScene(BallSort::createScene());
        wait(0.6);
        board = eng::probe::firstByType<BallSort>();
        return board;
    }

    // True when every ball, the background, the top panel and every tube show set / skin.
    bool showsTheme(int set, int skin) const {
        const std::string bg = "b_bg_" + std::to_string(skin + 1);
        bool ok = board->background->pictureName() == bg + ".png" && board->topPanel->pictureName() == bg + "_panel.png";
        for (int t = 0; t < board->tubeCount; ++t)
            ok = ok && board->tubeSprite[t]->pictureName() == "b_tube_theme_" + std::to_string(skin % 2) + ".png";
        for (int i = 0; i < board->filledCount; ++i)
            for (int k = 0; k < 4; ++k)
                ok = ok && board->ballSprite[i][k]->pictureName() ==
                               "b_theme_" + std::to_string(set + 1) + "_" + std::to_string(board->tag[i][k] + 1) + ".png";
        return ok;
    }

    // With the theme popup open: unlock item `item` of `tab` by an earned video and choose it.
    void unlockAndChoose(Theme* theme, int tab, int item) {
        if (theme->currentTab != tab) {
            tapNode(theme->tabBtn[tab]);
            wait(1.5);
        }
        scriptVideo(Report::Earned);
        tapNode(theme->unlockBtn[tab][item - 1]);
        wait(1.0);
        tapNode(theme->item[tab][item]);
        wait(0.6);
    }

    BallSort* board = nullptr;
};

TEST_F(BoardThemeTest, BallSetTwoAndSkinThreeChosenFromTheSettingsButtonReskinTheBoardWhenThePopupsClose) {
    ASSERT_NE(openBoard(), nullptr);
    ASSERT_TRUE(showsTheme(0, 0));

    tapNode(board->settingBtn);
    wait(1.1);
    Setting* setting = eng::probe::firstByType<Setting>();
    ASSERT_NE(setting, nullptr);
    tapNode(setting->themesBtn);
    wait(1.1);
    Theme* theme = eng::probe::firstByType<Theme>();
    ASSERT_NE(theme, nullptr);

    unlockAndChoose(theme, 0, 2);
    unlockAndChoose(theme, 1, 3);
    EXPECT_EQ(store().getInt("globleBall"), 2);
    EXPECT_EQ(store().getInt("globleSkin"), 3);
    EXPECT_TRUE(store().getBool("gTheme_0_1"));
    EXPECT_TRUE(store().getBool("gTheme_1_2"));
    EXPECT_TRUE(showsTheme(0, 0));  // nothing changes under the open popups

    tapNode(theme->closeBtn);
    wait(0.9);  // the press, then the theme popup's close
    EXPECT_FALSE(isTheme);
    EXPECT_TRUE(isPushScene);  // the settings popup is still closing
    EXPECT_TRUE(showsTheme(0, 0));
    wait(0.5);
    EXPECT_FALSE(isPushScene);
    EXPECT_TRUE(eng::probe::byType<Setting>().empty());
    EXPECT_TRUE(showsTheme(2, 3));

    // The board takes taps again, and the next board starts with the new theme.
    const std::size_t pops = effects("pop.mp3");
    const eng::Rect box = board->tubeSprite[0]->getBoundingBox();
    h_.host().tap(board->convertToWorldSpace({box.midX(), box.midY()}));
    EXPECT_EQ(effects("pop.mp3"), pops + 1);

    ASSERT_NE(openBoard(), nullptr);
    EXPECT_TRUE(showsTheme(2, 3));
}

TEST_F(BoardThemeTest, AChoiceThroughTheBackKeysPopupShowsOnlyOnTheNextBoard) {
    ASSERT_NE(openBoard(), nullptr);
    back();
    wait(0.7);
    Setting* setting = eng::probe::firstByType<Setting>();
    ASSERT_NE(setting, nullptr);
    tapNode(setting->themesBtn);
    wait(1.1);
    Theme* theme = eng::probe::firstByType<Theme>();
    ASSERT_NE(theme, nullptr);
    tapNode(theme->item[0][1]);
    wait(0.6);
    back();
    wait(1.0);
    EXPECT_FALSE(isPushScene);
    EXPECT_TRUE(showsTheme(0, 0));
    ASSERT_NE(openBoard(), nullptr);
    EXPECT_TRUE(showsTheme(1, 0));
}

}  // namespace
