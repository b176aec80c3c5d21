// The Ball Sort level grid: the 250 buttons drawn from the stored count, the opening scroll
// and its glide, the level buttons, the back button and key, the theme button, and the entry
// lock that the grid inherits through isPushScene.
#include <algorithm>

#include "ballsort/BallSort.h"
#include "ballsort/BallSortDemo.h"
#include "ballsort/LMBallSort.h"
#include "ballsort/LevelBallSort.h"
#include "ballsort/Theme.h"
#include "engine/scene/widgets/scroll_view.h"
#include "engine/scene/widgets/ui_button.h"
#include "menus_fixture.h"

namespace menus {
namespace {

class LevelGrid : public MenusTest {
protected:
    LevelBallSort* openGrid(int mode, int solved) {
        whichLevel = mode;
        setStored("gBSPCLvl_" + std::to_string(mode), solved);
        grid = open<LevelBallSort>(LevelBallSort::createScene());
        EXPECT_NE(grid, nullptr);
        return grid;
    }
    // Waits out the opening: the 1.0 s delay and the 0.5 s glide.
    void settle() { advance(1.6); }
    void tapLevel(int i) { tapNode(grid->levelBtn[i]); }
    int themePopups() const {
        int n = 0;
        for (eng::Node* c : grid->getChildren()) n += dynamic_cast<Theme*>(c) != nullptr;
        return n;
    }

    LevelBallSort* grid = nullptr;
};

const eng::Color3B kSolvedColour(181, 25, 20);
const eng::Color3B kCurrentColour(163, 16, 17);

TEST_F(LevelGrid, ButtonsShowSolvedCurrentAndLockedLevelsFromTheStoredCount) {
    for (int n : {0, 1, 7, 125, 249, 250}) {
        SCOPED_TRACE(n);
        openGrid(0, n);
        EXPECT_EQ(grid->solvedCount, n);
        for (int i = 0; i < LevelBallSort::kLevels; ++i) {
            const eng::Sprite* art = grid->levelArt[i];
            const eng::Label* number = grid->levelNum[i];
            ASSERT_EQ(art->getParent(), grid->levelBtn[i]);
            ASSERT_EQ(number->getParent(), art);
            EXPECT_EQ(grid->levelBtn[i]->getTag(), i);
            EXPECT_EQ(grid->levelBtn[i]->getOpacity(), 0);
            EXPECT_EQ(number->getText(), std::to_string(i + 1));
            if (i < n) {
                EXPECT_EQ(art->pictureName(), "b_level_btn.png") << i;
                EXPECT_EQ(number->getColor(), kSolvedColour) << i;
                EXPECT_EQ(number->getScale(), 1.f) << i;
            } else if (i == n) {
                EXPECT_EQ(art->pictureName(), "b_level_select_btn.png") << i;
                EXPECT_EQ(number->getColor(), kCurrentColour) << i;
            } else {
                EXPECT_EQ(art->pictureName(), "b_level_lock_btn.png") << i;
                EXPECT_EQ(number->getScale(), 0.f) << "locked levels show no number: " << i;
            }
            EXPECT_EQ(art->getNumberOfRunningActions(), i == n ? 1u : 0u) << "only the current level pulses: " << i;
        }
    }
}

TEST_F(LevelGrid, TheCurrentLevelPulsesBetweenItsTwoScales) {
    openGrid(0, 3);
    eng::Sprite* art = grid->levelArt[3];
    float lo = 2, hi = 0;
    for (int f = 0; f < 4 * 60; ++f) {
        frame();
        lo = std::min(lo, art->getScale());
        hi = std::max(hi, art->getScale());
    }
    EXPECT_FLOAT_EQ(hi, 1.05f);
    EXPECT_FLOAT_EQ(lo, 1.f);
}

TEST_F(LevelGrid, ButtonsStandInRowsOfFiveWithTheSmallerFontFromLevel100) {
    openGrid(0, 0);
    struct Case {
        int index;
        eng::Vec2 at;
        float font;
    };
    const Case cases[] = {
        {0, {96.8f, 6700}, 50},    {4, {671.2f, 6700}, 50},  {5, {96.8f, 6565}, 50},  {98, {527.6f, 4135}, 50},
        {99, {671.2f, 4135}, 43},  {127, {384.f, 3325}, 43}, {249, {671.2f, 85}, 43},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        const eng::Vec2 p = grid->levelBtn[c.index]->getPosition();
        EXPECT_NEAR(p.x, c.at.x, 1e-3);
        EXPECT_NEAR(p.y, c.at.y, 1e-3);
        EXPECT_EQ(grid->levelNum[c.index]->getFontSize(), c.font);
        EXPECT_EQ(grid->levelBtn[c.index]->getParent(), grid->scrollView->getInnerContainer());
    }
    EXPECT_EQ(grid->rowStart, 245);
    EXPECT_EQ(grid->row, 49);
}

TEST_F(LevelGrid, OpeningScrollAndGlideFollowTheSolvedCount) {
    struct Case {
        int solved;
        float opening, glide;  // as asked for
        float shownOpening, shownGlide;
    };
    const Case cases[] = {
        {0, 7.155f, -7.155f, 7.155f, 0.f},
        {124, 64.395f, 50.085f, 64.395f, 50.085f},  // level 125 current
        {125, 66.78f, 52.47f, 66.78f, 52.47f},
        {250, 126.405f, 112.095f, 100.f, 100.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.solved);
        EXPECT_NEAR(LevelBallSort::openingPercent(c.solved), c.opening, 1e-4);
        EXPECT_NEAR(LevelBallSort::glidePercent(c.solved), c.glide, 1e-4);
        openGrid(2, c.solved);
        eng::ScrollView* view = grid->scrollView;
        EXPECT_NEAR(view->getScrolledPercentVertical(), c.shownOpening, 1e-3);
        advance(0.95);
        EXPECT_NEAR(view->getScrolledPercentVertical(), c.shownOpening, 1e-3) << "still before the glide";
        settle();
        EXPECT_NEAR(view->getScrolledPercentVertical(), c.shownGlide, 1e-3);
    }
}

TEST_F(LevelGrid, ScrollGeometryFollowsTheDeviceClass) {
    struct Case {
        eng::Size frame;
        float viewHeight, y, squeeze, backgroundY, backgroundDrop, backY;
    };
    for (const Case& c : {Case{kPhone, 1070, 540, 0.76f, 1.35f, 0, 1130}, Case{kTallPhone, 1230, 550, 0.63f, 1.63f, 13, 1230}}) {
        start(c.frame);
        openGrid(0, 0);
        SCOPED_TRACE(c.viewHeight);
        EXPECT_EQ(grid->scrollView->getViewSize(), eng::Size(768, c.viewHeight));
        EXPECT_EQ(grid->scrollView->getPosition(), eng::Vec2(384, c.y));
        EXPECT_FLOAT_EQ(grid->scrollView->getInnerContainerSize().height,
                        52.45f * grid->levelArt[0]->getContentSize().height);
        EXPECT_FLOAT_EQ(grid->getScaleY(), c.squeeze);
        EXPECT_FLOAT_EQ(grid->background->getScaleY(), c.backgroundY);
        EXPECT_FLOAT_EQ(grid->background->getPositionY(), 512 - c.backgroundDrop);
        EXPECT_EQ(grid->backBtn->getPosition(), eng::Vec2(60, c.backY));
        EXPECT_EQ(grid->themeBtn->getPosition(), eng::Vec2(708, c.backY));
        EXPECT_EQ(clrLyr->getParent(), grid);
        EXPECT_EQ(clrLyr->getScaleX(), 0.f) << "the banner strip is hidden here";
    }
}

TEST_F(LevelGrid, OutOfRangeStoredCountsAreClamped) {
    openGrid(1, 999);
    EXPECT_EQ(grid->solvedCount, 250);
    EXPECT_EQ(grid->levelArt[249]->pictureName(), "b_level_btn.png");
    EXPECT_TRUE(eng::logs::contains("gBSPCLvl_1: stored 999"));
    openGrid(1, -3);
    EXPECT_EQ(grid->solvedCount, 0);
    EXPECT_EQ(grid->levelArt[0]->pictureName(), "b_level_select_btn.png");
}

TEST_F(LevelGrid, ALockedLevelChangesNothing) {
    openGrid(0, 2);
    settle();
    whichSubLevel = 0;
    tapLevel(3);
    EXPECT_EQ(whichSubLevel, 3) << "the tag is stored before the lock test";
    advance(2.0);
    EXPECT_EQ(running<LevelBallSort>(), grid);
    EXPECT_EQ(taps(), 0u);
    EXPECT_EQ(grid->levelArt[3]->getScale(), 1.f);
    EXPECT_TRUE(eng::EventDispatcher::shared().isEnabled());
}

TEST_F(LevelGrid, TheCurrentOrASolvedLevelOpensTheTutorialOrTheBoardASecondLater) {
    struct Case {
        int level;
        bool demoDone;
    };
    for (const Case& c : {Case{2, false}, Case{2, true}, Case{0, true}}) {
        SCOPED_TRACE(c.level);
        SCOPED_TRACE(c.demoDone);
        store().setBool("isBallSortDemo", c.demoDone);
        store().flush();
        openGrid(0, 2);
        settle();
        const std::size_t before = taps();
        tapLevel(c.level);
        EXPECT_EQ(whichSubLevel, c.level);
        EXPECT_EQ(taps(), before + 1);
        EXPECT_FALSE(eng::EventDispatcher::shared().isEnabled());
        EXPECT_FALSE(grid->scrollView->isTouchEnabled());
        advance(0.9);
        EXPECT_EQ(running<LevelBallSort>(), grid);
        advance(0.15);
        ASSERT_TRUE(eng::Director::getInstance()->isInTransition());
        EXPECT_DOUBLE_EQ(eng::Director::getInstance()->getTransition()->getDuration(), 1.0);
        if (c.demoDone)
            EXPECT_NE(running<BallSort>(), nullptr);
        else
            EXPECT_NE(running<BallSortDemo>(), nullptr);
        advance(1.5);
    }
}

TEST_F(LevelGrid, BackButtonAndBackKeyReturnToTheModeMenuThroughTheirFades) {
    struct Case {
        bool key;
        double fade;
    };
    for (const Case& c : {Case{false, 1.0}, Case{true, 0.5}}) {
        SCOPED_TRACE(c.key);
        openGrid(0, 0);
        settle();
        if (c.key)
            h->back();
        else
            tapNode(grid->backBtn);
        frame();
        ASSERT_TRUE(eng::Director::getInstance()->isInTransition());
        EXPECT_DOUBLE_EQ(eng::Director::getInstance()->getTransition()->getDuration(), c.fade);
        EXPECT_NE(running<LMBallSort>(), nullptr);
        advance(1.2);
    }
}

TEST_F(LevelGrid, EnteredLockedItIgnoresBackAndThemeForItsFirstSecond) {
    isPushScene = true;  // as the level-complete overlay or the settings popup leave it
    openGrid(0, 0);
    advance(0.4);
    tapNode(grid->backBtn);
    tapNode(grid->themeBtn);
    advance(0.3);
    EXPECT_EQ(running<LevelBallSort>(), grid);
    EXPECT_EQ(themePopups(), 0);
    advance(0.4);
    EXPECT_FALSE(isPushScene);
    tapNode(grid->themeBtn);
    advance(0.45);
    EXPECT_EQ(themePopups(), 1);
    for (eng::Node* c : grid->getChildren())
        if (dynamic_cast<Theme*>(c)) {
            EXPECT_EQ(c->getLocalZOrder(), 100);
            EXPECT_EQ(c->getScale(), 1.f);
        }
}

// Only back and theme test isPushScene: a level taken in the first second still opens. A
// finished mode opens at the bottom of the list, so its solved levels are in view at once.
TEST_F(LevelGrid, EnteredLockedItsLevelButtonsStillAnswer) {
    store().setBool("isBallSortDemo", true);
    isPushScene = true;
    openGrid(0, 250);
    advance(0.3);
    ASSERT_TRUE(isPushScene);
    tapLevel(220);
    EXPECT_EQ(whichSubLevel, 220);
    EXPECT_EQ(taps(), 1u);
    advance(2.5);
    EXPECT_NE(running<BallSort>(), nullptr);
}

TEST_F(LevelGrid, TheBackKeyWaitsWhileTheThemePopupIsOpen) {
    openGrid(0, 0);
    settle();
    tapNode(grid->themeBtn);
    advance(0.5);
    ASSERT_EQ(themePopups(), 1);
    h->back();  // closes the popup; the grid ignores it
    frame();
    EXPECT_EQ(running<LevelBallSort>(), grid);
    EXPECT_FALSE(eng::Director::getInstance()->isInTransition());
    advance(0.6);
    ASSERT_FALSE(isTheme);
    h->back();
    frame();
    EXPECT_NE(running<LMBallSort>(), nullptr);
}

TEST_F(LevelGrid, LevelButtonsUnderTheOpenThemePopupTakeNoTap) {
    store().setBool("isBallSortDemo", true);
    openGrid(0, 3);
    settle();
    tapNode(grid->themeBtn);
    advance(0.8);
    ASSERT_TRUE(isTheme);
    tapLevel(1);
    advance(1.5);
    EXPECT_EQ(running<LevelBallSort>(), grid);
    EXPECT_EQ(whichSubLevel, 0) << "the level button never heard the tap";
    EXPECT_EQ(grid->levelArt[1]->getScale(), 1.f);
}

TEST_F(LevelGrid, AThemePressEndingAfterALevelTapStillOpensTheBoard) {
    store().setBool("isBallSortDemo", true);
    openGrid(0, 3);
    settle();
    tapNode(grid->themeBtn);
    tapLevel(3);
    advance(2.5);
    EXPECT_NE(running<BallSort>(), nullptr);
    EXPECT_FALSE(eng::Director::getInstance()->isInTransition());
    EXPECT_EQ(whichSubLevel, 3);
    EXPECT_FALSE(isTheme);
}

}  // namespace
}  // namespace menus
