// Ball Sort played end to end as a player does, through the headless host: the home menu's
// entry, the mode menu, the level grid, the real board solved by taps (a shortest solution
// from the tables' exact solver) and the level-complete overlay.
#include <array>
#include <vector>

#include "app/MainScreen.h"
#include "ballsort/BallSort.h"
#include "ballsort/LCBallSort.h"
#include "ballsort/LMBallSort.h"
#include "ballsort/LevelBallSort.h"
#include "engine/scene/widgets/progress_timer.h"
#include "engine/scene/widgets/ui_button.h"
#include "menus_fixture.h"
#include "tools/ballsort/tables.h"

namespace menus {
namespace {

class Flow : public MenusTest {
protected:
    void SetUp() override {
        MenusTest::SetUp();
        // The tutorial has been seen, so a level opens the board itself.
        store().setBool("isBallSortDemo", true);
        store().flush();
    }

    // Runs until `done` holds, at most `limit` seconds.
    template <class F>
    bool waitFor(F done, double limit = 5.0) {
        const double end = h->time() + limit;
        while (!done() && h->time() < end) frame();
        return done();
    }

    LMBallSort* toModeMenu() {
        advance(1.1);  // the home menu's own entry lock
        EXPECT_TRUE(h->tapOn("ms_ball_s_puzzle_icon.png"));
        EXPECT_TRUE(waitFor([] { return running<LMBallSort>() && !eng::Director::getInstance()->isInTransition(); }));
        advance(1.05);
        return running<LMBallSort>();
    }
    LevelBallSort* toGrid(int mode) {
        LMBallSort* menu = running<LMBallSort>();
        if (!menu) menu = open<LMBallSort>(LMBallSort::createScene());
        advance(1.05);
        tapNode(menu->modeTiles[mode]);
        EXPECT_TRUE(waitFor([] { return running<LevelBallSort>() && !eng::Director::getInstance()->isInTransition(); }));
        advance(1.6);  // the opening glide
        return running<LevelBallSort>();
    }
    // Taps a level on the grid and waits for its board to be ready.
    BallSort* playLevel(int index) {
        LevelBallSort* grid = running<LevelBallSort>();
        EXPECT_NE(grid, nullptr);
        if (!grid) return nullptr;
        tapNode(grid->levelBtn[index]);
        return waitBoard();
    }
    BallSort* waitBoard() {
        EXPECT_TRUE(waitFor([] { return running<BallSort>() && !eng::Director::getInstance()->isInTransition(); }));
        advance(0.6);  // the board's entry gate
        board = running<BallSort>();
        return board;
    }

    void settle() {
        waitFor([this] { return !board->isBusy(); }, 3.0);
        frame();
    }
    // Plays the running board to its end by taps and waits for the overlay's input.
    LCBallSort* solveBoard() {
        std::vector<std::array<int, 4>> colours;
        for (int i = 0; i < board->filledCount; ++i) colours.push_back(board->tag[i]);
        bslevels::Board start;
        EXPECT_TRUE(start.set(colours, 2));
        const bslevels::SolveResult result = bslevels::solveShortest(start);
        EXPECT_EQ(result.status, bslevels::SolveResult::Status::Solved);
        for (const bslevels::Move& m : result.path) {
            tapNode(board->tubeSprite[m.from]);
            settle();
            tapNode(board->tubeSprite[m.to]);
            settle();
        }
        EXPECT_TRUE(isLvlDone);
        LCBallSort* overlay = nullptr;
        waitFor([&] {
            for (eng::Node* c : board->getChildren())
                if (auto* o = dynamic_cast<LCBallSort*>(c)) overlay = o;
            return overlay != nullptr;
        });
        advance(1.9);
        return overlay;
    }
    int solved(int mode) { return store().getInt("gBSPCLvl_" + std::to_string(mode)); }

    BallSort* board = nullptr;
};

TEST_F(Flow, AFreshInstallShowsEveryModeAtZeroFromTheHomeMenu) {
    LMBallSort* menu = toModeMenu();
    ASSERT_NE(menu, nullptr);
    for (int i = 0; i < LMBallSort::kModes; ++i) EXPECT_EQ(menu->solvedLabels[i]->getText(), "0/250") << i;
    ASSERT_TRUE(eng::Director::getInstance()->getRunningScene());
}

TEST_F(Flow, SolvingLevelOneAdvancesTheModeOnceAndTheGridShowsIt) {
    ASSERT_NE(toGrid(0), nullptr);
    ASSERT_NE(playLevel(0), nullptr);
    EXPECT_EQ(whichSubLevel, 0);
    ASSERT_NE(solveBoard(), nullptr);
    EXPECT_EQ(solved(0), 1);

    h->back();  // the overlay's back key: the grid at once
    frame();
    LevelBallSort* grid = running<LevelBallSort>();
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->levelArt[0]->pictureName(), "b_level_btn.png");
    EXPECT_EQ(grid->levelArt[1]->pictureName(), "b_level_select_btn.png");
    EXPECT_EQ(grid->levelArt[1]->getNumberOfRunningActions(), 1u) << "level 2 pulses";
    EXPECT_EQ(grid->levelNum[2]->getScale(), 0.f) << "level 3 is locked";

    advance(1.6);
    ASSERT_NE(playLevel(0), nullptr);  // level 1 again
    ASSERT_NE(solveBoard(), nullptr);
    EXPECT_EQ(solved(0), 1) << "a replayed level adds nothing";
    for (int mode = 1; mode < LMBallSort::kModes; ++mode) EXPECT_EQ(solved(mode), 0);
}

TEST_F(Flow, ATenthLevelOpensTheNextBoardsExtraTubeAndOnlyThatOne) {
    setStored("gBSPCLvl_0", 9);
    toGrid(0);
    ASSERT_NE(playLevel(9), nullptr);
    EXPECT_FALSE(store().getBool("BallSortLvl10"));
    LCBallSort* overlay = solveBoard();
    ASSERT_NE(overlay, nullptr);
    EXPECT_TRUE(overlay->isTenthLevel());
    EXPECT_TRUE(store().getBool("BallSortLvl10"));
    EXPECT_EQ(solved(0), 10);

    tapNode(overlay->nextBtn);
    ASSERT_NE(waitBoard(), nullptr);
    EXPECT_EQ(whichSubLevel, 10);
    ASSERT_GE(board->filledCount, 7) << "level 11 has an extra tube";
    EXPECT_FALSE(store().getBool("BallSortLvl10")) << "the board consumed the grant";
    advance(2.5);  // the icon's three pulses, then it fades out
    EXPECT_FALSE(board->isExtraTubeLocked());
    EXPECT_EQ(board->videoIcon->getOpacity(), 0);

    overlay = solveBoard();
    ASSERT_NE(overlay, nullptr);
    EXPECT_FALSE(overlay->isTenthLevel());
    tapNode(overlay->nextBtn);
    ASSERT_NE(waitBoard(), nullptr);
    EXPECT_EQ(whichSubLevel, 11);
    ASSERT_GE(board->filledCount, 7);
    advance(3.0);
    EXPECT_TRUE(board->isExtraTubeLocked()) << "the board after that is locked again";
    EXPECT_EQ(board->videoIcon->getOpacity(), 255);
    EXPECT_EQ(solved(0), 11);
}

TEST_F(Flow, NextAfterTheLastLevelReturnsToTheModeMenu) {
    setStored("gBSPCLvl_0", 249);
    whichLevel = 0;
    whichSubLevel = 249;
    eng::Director::getInstance()->replaceScene(BallSort::createScene());
    ASSERT_NE(waitBoard(), nullptr);
    LCBallSort* overlay = solveBoard();
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->title->getText(), "LEVEL 250");
    EXPECT_EQ(solved(0), 250);
    tapNode(overlay->nextBtn);
    ASSERT_TRUE(waitFor([] { return running<LMBallSort>() && !eng::Director::getInstance()->isInTransition(); }));
    LMBallSort* menu = running<LMBallSort>();
    EXPECT_EQ(menu->solvedLabels[0]->getText(), "250/250");
    EXPECT_FLOAT_EQ(menu->progressBars[0]->getPercentage(), 100.f);

    // The finished mode's grid: every level solved, none current, scrolled to the bottom.
    LevelBallSort* grid = toGrid(0);
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->levelArt[249]->pictureName(), "b_level_btn.png");
    for (eng::Sprite* art : grid->levelArt) EXPECT_EQ(art->getNumberOfRunningActions(), 0u);
}

}  // namespace
}  // namespace menus
