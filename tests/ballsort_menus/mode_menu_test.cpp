// The Ball Sort mode menu driven by taps: the per-mode counts and bars from the stored
// progress (clamped when out of range), the entry lock, the back button and key, the theme
// button and the tiles.
#include "app/MainScreen.h"
#include "ballsort/LMBallSort.h"
#include "ballsort/LevelBallSort.h"
#include "ballsort/Theme.h"
#include "engine/scene/widgets/progress_timer.h"
#include "menus_fixture.h"

namespace menus {
namespace {

class ModeMenu : public MenusTest {
protected:
    LMBallSort* openMenu() {
        menu = open<LMBallSort>(LMBallSort::createScene());
        EXPECT_NE(menu, nullptr);
        return menu;
    }
    // Opens the menu and waits out its 1.0 s entry lock.
    LMBallSort* openReady() {
        openMenu();
        advance(1.05);
        return menu;
    }
    int themePopups() const {
        int n = 0;
        for (eng::Node* c : menu->getChildren()) n += dynamic_cast<Theme*>(c) != nullptr;
        return n;
    }

    LMBallSort* menu = nullptr;
};

TEST_F(ModeMenu, AFreshInstallShowsEveryModeAtZeroWithAnEmptyBar) {
    openMenu();
    for (int i = 0; i < LMBallSort::kModes; ++i) {
        ASSERT_NE(menu->solvedLabels[i], nullptr);
        EXPECT_EQ(menu->solvedLabels[i]->getText(), "0/250") << "mode " << i;
        EXPECT_EQ(menu->progressBars[i]->getPercentage(), 0.f) << "mode " << i;
        EXPECT_EQ(menu->modeTiles[i]->pictureName(), "play_" + std::to_string(i) + ".png");
    }
}

TEST_F(ModeMenu, StoredProgressShowsAsCountAndBarAndOutOfRangeValuesAreClamped) {
    struct Case {
        int stored;
        const char* label;
        float percent;
        bool logged;
    };
    const Case cases[LMBallSort::kModes] = {
        {1, "1/250", 0.4f, false},   {125, "125/250", 50.f, false}, {250, "250/250", 100.f, false},
        {-4, "0/250", 0.f, true},    {900, "250/250", 100.f, true},
    };
    for (int i = 0; i < LMBallSort::kModes; ++i) setStored("gBSPCLvl_" + std::to_string(i), cases[i].stored);
    eng::logs::clear();
    openMenu();
    for (int i = 0; i < LMBallSort::kModes; ++i) {
        const Case& c = cases[i];
        EXPECT_EQ(menu->solvedLabels[i]->getText(), c.label) << "mode " << i;
        EXPECT_FLOAT_EQ(menu->progressBars[i]->getPercentage(), c.percent) << "mode " << i;
        const std::string key = "gBSPCLvl_" + std::to_string(i) + ": stored " + std::to_string(c.stored);
        EXPECT_EQ(eng::logs::contains(key), c.logged) << key;
        // Reading never rewrites the stored value.
        EXPECT_EQ(store().getInt("gBSPCLvl_" + std::to_string(i)), c.stored);
    }
    EXPECT_EQ(menu->solvedCount, 250) << "the last count read";
}

TEST_F(ModeMenu, LayoutFollowsTheDeviceClass) {
    struct Case {
        eng::Size frame;
        float topY, squeeze, backgroundY;
    };
    for (const Case& c : {Case{kPhone, 1115, 0.76f, 1.1f}, Case{kTallPhone, 1180, 0.63f, 1.45f}}) {
        start(c.frame);
        openMenu();
        SCOPED_TRACE(c.topY);
        EXPECT_EQ(menu->backBtn->getPosition(), eng::Vec2(68, c.topY));
        EXPECT_EQ(menu->themeBtn->getPosition(), eng::Vec2(700, c.topY));
        EXPECT_EQ(menu->title->getPosition(), eng::Vec2(384, c.topY));
        EXPECT_EQ(menu->title->getText(), "GAME MODE");
        for (int i = 0; i < LMBallSort::kModes; ++i)
            EXPECT_EQ(menu->modeTiles[i]->getPosition(), eng::Vec2(384, c.topY - 180 - 190 * i));
        EXPECT_FLOAT_EQ(menu->getScaleY(), c.squeeze);
        EXPECT_FLOAT_EQ(menu->background->getScaleY(), c.backgroundY);
        ASSERT_EQ(clrLyr->getParent(), menu);
        EXPECT_EQ(clrLyr->getScaleX(), 2.f) << "the banner strip is drawn here";

        // The count ends at x 450 of its tile; the bar sits at (227, 48.5) of it.
        eng::Label* label = menu->solvedLabels[0];
        EXPECT_EQ(label->getParent(), menu->modeTiles[0]);
        EXPECT_EQ(label->getAnchorPoint(), eng::Vec2(1.f, 0.5f));
        EXPECT_FLOAT_EQ(label->getPositionX(), 450.f);
        EXPECT_FLOAT_EQ(label->getPositionY(), 0.65f * menu->modeTiles[0]->getContentSize().height);
        EXPECT_EQ(menu->progressBars[0]->getPosition(), eng::Vec2(227, 48.5f));
        EXPECT_EQ(menu->progressBars[0]->getMidpoint(), eng::Vec2(0.f, 0.5f));
        EXPECT_EQ(menu->progressBars[0]->getBarChangeRate(), eng::Vec2(1.f, 0.f));
    }
}

TEST_F(ModeMenu, TheFirstSecondIgnoresTouchesAndTheBackKey) {
    openMenu();
    advance(0.5);
    tapNode(menu->modeTiles[2]);
    h->back();
    tapNode(menu->backBtn);
    EXPECT_TRUE(isPushScene) << "still locked";
    advance(0.3);
    EXPECT_EQ(running<LMBallSort>(), menu);
    EXPECT_EQ(menu->modeTiles[2]->getOpacity(), 255);
    EXPECT_EQ(taps(), 0u);

    advance(0.2);
    EXPECT_FALSE(isPushScene);
    h->back();
    frame();
    EXPECT_NE(running<MainScreen>(), nullptr) << "after the lock the back key works";
}

TEST_F(ModeMenu, BackButtonReturnsHomeWithoutAFade) {
    openReady();
    tapNode(menu->backBtn);
    EXPECT_EQ(taps(), 1u);
    EXPECT_EQ(menu->backBtn->getOpacity(), 254);
    advance(0.2);
    tapNode(menu->backBtn);  // busy: ignored
    EXPECT_EQ(taps(), 1u);
    advance(0.1);
    EXPECT_EQ(running<LMBallSort>(), menu) << "the scene changes after the press";
    advance(0.1);
    EXPECT_NE(running<MainScreen>(), nullptr);
    EXPECT_FALSE(eng::Director::getInstance()->isInTransition());
}

TEST_F(ModeMenu, ThemeButtonOpensOnePopupAtItsScaleAndIgnoresASecondTap) {
    openReady();
    tapNode(menu->themeBtn);
    advance(0.2);
    tapNode(menu->themeBtn);  // busy: ignored
    advance(0.2);
    ASSERT_EQ(themePopups(), 1);
    Theme* popup = nullptr;
    for (eng::Node* c : menu->getChildren())
        if (auto* t = dynamic_cast<Theme*>(c)) popup = t;
    EXPECT_EQ(popup->getLocalZOrder(), 100);
    EXPECT_FLOAT_EQ(popup->getScaleX(), 1.12f);
    EXPECT_FLOAT_EQ(popup->getScaleY(), 1.12f);
    advance(1.0);
    EXPECT_EQ(themePopups(), 1);
    EXPECT_EQ(menu->themeBtn->getOpacity(), 255) << "busy for 0.9 s";
}

TEST_F(ModeMenu, EachTileOpensTheGridOfItsModeThroughAFade) {
    for (int mode = 0; mode < LMBallSort::kModes; ++mode) {
        SCOPED_TRACE(mode);
        whichLevel = -1;
        openReady();
        tapNode(menu->modeTiles[mode]);
        EXPECT_EQ(whichLevel, mode);
        EXPECT_EQ(menu->modeTiles[mode]->getOpacity(), 254) << "the tile stays busy";
        frame();
        ASSERT_TRUE(eng::Director::getInstance()->isInTransition());
        EXPECT_DOUBLE_EQ(eng::Director::getInstance()->getTransition()->getDuration(), 1.0);
        ASSERT_NE(running<LevelBallSort>(), nullptr);
        advance(1.1);
        EXPECT_FALSE(eng::Director::getInstance()->isInTransition());
        EXPECT_NE(running<LevelBallSort>(), nullptr);
    }
}

TEST_F(ModeMenu, TheBackKeyWaitsWhileTheThemePopupIsOpen) {
    openReady();
    tapNode(menu->themeBtn);
    advance(0.5);
    ASSERT_EQ(themePopups(), 1);
    ASSERT_TRUE(isTheme);
    h->back();  // closes the popup; the menu ignores it
    tapNode(menu->modeTiles[0]);
    frame();
    EXPECT_EQ(running<LMBallSort>(), menu);
    EXPECT_EQ(menu->modeTiles[0]->getOpacity(), 255);

    advance(0.6);
    ASSERT_FALSE(isTheme) << "the popup has closed";
    h->back();
    frame();
    EXPECT_NE(running<MainScreen>(), nullptr);
    EXPECT_FALSE(eng::Director::getInstance()->isInTransition()) << "home at once, without a fade";
}

// A theme tap followed quickly by a tile tap: the popup opens on the menu while it fades
// out. The grid must still answer once it is in.
TEST_F(ModeMenu, AThemePressEndingAfterATileTapLeavesTheGridUsable) {
    openReady();
    tapNode(menu->themeBtn);
    tapNode(menu->modeTiles[1]);
    advance(1.2);
    LevelBallSort* grid = running<LevelBallSort>();
    ASSERT_NE(grid, nullptr);
    EXPECT_FALSE(eng::Director::getInstance()->isInTransition());
    EXPECT_FALSE(isTheme);
    EXPECT_EQ(whichLevel, 1);
    advance(1.0);
    tapNode(grid->backBtn);
    frame();
    EXPECT_NE(running<LMBallSort>(), nullptr) << "the grid's back button answers";
}

// A back tap whose press ends after a theme popup opened: home, and the next visit to the
// menu is not locked by the popup that went with the scene.
TEST_F(ModeMenu, LeavingWithTheThemePopupOpenLocksNothing) {
    openReady();
    tapNode(menu->themeBtn);
    advance(0.1);
    tapNode(menu->backBtn);
    advance(0.6);
    ASSERT_NE(running<MainScreen>(), nullptr);
    EXPECT_FALSE(isTheme);

    openReady();
    tapNode(menu->modeTiles[3]);
    EXPECT_EQ(whichLevel, 3);
}

}  // namespace
}  // namespace menus
