// The Block Move tutorial played by drags: its fixed level and layout, the 1.5 s entry, the
// three scripted steps (only the block whose ghost shows can be picked), the slide rules it
// shares with the board, the dead back key and the hand-over to the chosen level's board.
#include <vector>

#include "blockmove/BlockMovePzl.h"
#include "blockmove/BlockMovePzlDemo.h"
#include "bm_fixture.h"

namespace bmtest {
namespace {

class Demo : public BlockMoveTest {
protected:
    BlockMovePzlDemo* openDemo() {
        demo = open<BlockMovePzlDemo>(BlockMovePzlDemo::createScene());
        EXPECT_NE(demo, nullptr);
        return demo;
    }
    BlockMovePzlDemo* openReady() {
        openDemo();
        advance(1.55);
        return demo;
    }
    eng::Sprite* block(int i) const { return demo->blockSprite[i]; }
    eng::Vec2 at(int i) const { return block(i)->getPosition(); }
    // Lets a step of 0.08 s finish and the next frame's occupancy pass see it.
    void settle() { advance(0.12); }
    // A finger down on the block, `steps` moves of 30 units along `dir` with time for each
    // step, then up.
    void drag(int i, eng::Vec2 dir, int steps) {
        eng::Vec2 p = centreOf(block(i));
        down(p);
        for (int s = 0; s < steps; ++s) {
            p = p + dir * 30.f;
            moveTo(p);
            settle();
        }
        up(p);
    }
    std::size_t woods() { return effects("wood.mp3"); }

    BlockMovePzlDemo* demo = nullptr;
};

const eng::Vec2 kRight(1, 0), kLeft(-1, 0), kUp(0, 1), kDown(0, -1);

TEST_F(Demo, TheFixedLevelAndItsGhostsStandOnTheBoard) {
    for (const auto& [frame, y0] : {std::pair{kPhone, 842.f}, std::pair{kTallPhone, 882.f}}) {
        SCOPED_TRACE(y0);
        start(frame);
        openDemo();
        EXPECT_EQ(demo->gridSize, 5);
        EXPECT_EQ(demo->cellCount, 25);
        EXPECT_EQ(demo->pitch, 140.f);
        EXPECT_EQ(demo->halfPitch, 70.f);
        EXPECT_EQ(demo->horizontalCount, 2);
        EXPECT_EQ(demo->verticalCount, 1);
        EXPECT_EQ(demo->horizontalLengths, "22");
        EXPECT_EQ(demo->verticalLengths, "3");
        for (int i = 0; i < 25; ++i) {
            EXPECT_EQ(demo->cellTable[i], eng::Vec2(104 + 140 * (i % 5), y0 - 140 * (i / 5))) << i;
            EXPECT_EQ(demo->cellMarker[i]->getPosition(), demo->cellTable[i]);
            EXPECT_EQ(demo->cellMarker[i]->pictureName(), "0_box_single.png");
            EXPECT_TRUE(demo->cellMarker[i]->isVisible());
            EXPECT_EQ(demo->cellMarker[i]->getLocalZOrder(), 0) << "shown, unlike the board's";
        }
        EXPECT_EQ(demo->cellMarker[25], nullptr);

        // Key block on row 3, columns 0-1; block 1 on row 1, columns 1-2; the vertical block in
        // column 2, rows 2-4.
        EXPECT_EQ(at(0), eng::Vec2(174, y0 - 420));
        EXPECT_EQ(at(1), eng::Vec2(314, y0 - 140));
        EXPECT_EQ(at(3), eng::Vec2(384, y0 - 420));
        EXPECT_EQ(block(0)->pictureName(), "0_block_main.png");
        EXPECT_EQ(block(1)->pictureName(), "0_bx_2.png");
        EXPECT_EQ(block(3)->pictureName(), "0_by_3.png");
        EXPECT_EQ(block(0)->getTag(), 2);
        EXPECT_EQ(block(3)->getTag(), 3);
        EXPECT_EQ(demo->ghostOf(1)->getPosition(), at(1) + eng::Vec2(280, 0));
        EXPECT_EQ(demo->ghostOf(3)->getPosition(), at(3) + eng::Vec2(0, 280));
        EXPECT_EQ(demo->ghostOf(0)->getPosition(), at(0) + eng::Vec2(420, 0));
        EXPECT_EQ(demo->ghostOf(3)->pictureName(), "0_by_glow_3.png");
        EXPECT_EQ(demo->ghostOf(0)->getParent(), demo) << "ghosts belong to the layer";
        EXPECT_EQ(demo->arrowOf(1)->getParent(), block(1));
        EXPECT_EQ(demo->arrowOf(1)->pictureName(), "mb_demo_arrow_1.png");
        EXPECT_EQ(demo->arrowOf(3)->pictureName(), "mb_demo_arrow_2.png");
        EXPECT_EQ(demo->arrowOf(3)->getPosition(), eng::Vec2(block(3)->getContentSize().width / 2, 150));
        EXPECT_EQ(demo->exitGate->getPosition(), eng::Vec2(859, y0 - 420));
        EXPECT_EQ(demo->exitGate->getAnchorPoint(), eng::Vec2(1, 0.5f));
        EXPECT_EQ(demo->exitArrow->getPosition(), eng::Vec2(752, y0 - 420));
        EXPECT_EQ(demo->demoLabel->getText(), "DEMO");
        EXPECT_EQ(demo->levelBox->getPositionX(), 384.f);

        // Step 1 shows from the start.
        EXPECT_EQ(demo->step(), 1);
        EXPECT_EQ(demo->ghostOf(1)->getOpacity(), 255);
        EXPECT_EQ(demo->arrowOf(1)->getOpacity(), 255);
        for (int b : {0, 3}) {
            EXPECT_EQ(demo->ghostOf(b)->getOpacity(), 0);
            EXPECT_EQ(demo->arrowOf(b)->getOpacity(), 0);
        }
        EXPECT_TRUE(isBlockMovePzl);
        EXPECT_FLOAT_EQ(demo->getScaleY(), frame == kPhone ? 0.76f : 0.63f);
        EXPECT_FLOAT_EQ(demo->background->getScaleY(), frame == kPhone ? 1.33f : 1.6f);
        EXPECT_EQ(clrLyr->getScaleX(), 0.f);
    }
}

TEST_F(Demo, InputWaitsOneAndAHalfSecondsAndTheBackKeyNeverActs) {
    openDemo();
    EXPECT_TRUE(isPushScene);
    EXPECT_FALSE(dispatcherOn());
    advance(1.4);
    EXPECT_FALSE(dispatcherOn());
    advance(0.15);
    EXPECT_TRUE(dispatcherOn());
    EXPECT_FALSE(isPushScene);
    EXPECT_FALSE(demo->isKeypadEnabled());
    h->back();
    advance(1.0);
    EXPECT_EQ(running<BlockMovePzlDemo>(), demo);
}

TEST_F(Demo, OnlyTheBlockWhoseGhostShowsCanBePicked) {
    openReady();
    const eng::Vec2 key = at(0), column = at(3);
    drag(3, kUp, 2);
    drag(0, kRight, 2);
    EXPECT_EQ(at(3), column);
    EXPECT_EQ(at(0), key);
    EXPECT_EQ(woods(), 0u) << "lifting a finger that picked nothing is silent";
    EXPECT_EQ(demo->pickedHorizontal, -1);
    EXPECT_EQ(demo->pickedVertical, -1);
}

TEST_F(Demo, TheThreeStepsEndInTheChosenLevelsBoard) {
    whichLevel = 2;
    whichSubLevel = 17;
    openReady();
    // Step 1: one cell left (cell 5 is free), then three to the right.
    drag(1, kLeft, 1);
    EXPECT_EQ(at(1), eng::Vec2(174, 702));
    EXPECT_EQ(woods(), 1u) << "the end of a drag";
    EXPECT_EQ(demo->step(), 1);
    down(centreOf(block(1)));
    eng::Vec2 p = centreOf(block(1));
    for (int s = 0; s < 3; ++s) {
        p = p + kRight * 30.f;
        moveTo(p);
        settle();
    }
    EXPECT_EQ(at(1), eng::Vec2(594, 702));
    EXPECT_EQ(demo->step(), 2) << "done as it stands on its ghost";
    EXPECT_EQ(woods(), 2u);
    EXPECT_EQ(demo->pickedHorizontal, -1) << "the step ends the pick";
    moveTo(p + kLeft * 60.f);
    settle();
    EXPECT_EQ(at(1), eng::Vec2(594, 702)) << "the finger no longer drives it";
    up(p);
    EXPECT_EQ(woods(), 2u);
    EXPECT_EQ(demo->ghostOf(1)->getOpacity(), 0);
    EXPECT_EQ(demo->arrowOf(1)->getOpacity(), 0);
    EXPECT_EQ(demo->ghostOf(3)->getOpacity(), 255);
    EXPECT_EQ(demo->arrowOf(3)->getOpacity(), 255);

    // Block 1 is not pickable any more; the vertical block goes up through the freed cells.
    drag(1, kLeft, 1);
    EXPECT_EQ(at(1), eng::Vec2(594, 702));
    drag(3, kUp, 3);
    EXPECT_EQ(at(3), eng::Vec2(384, 702));
    EXPECT_EQ(demo->step(), 3);
    EXPECT_EQ(demo->ghostOf(0)->getOpacity(), 255);
    EXPECT_EQ(demo->arrowOf(0)->getOpacity(), 255);

    // Step 3: every rightward movement moves the key block a cell until it passes column 3.
    const std::size_t before = eng::logs::count("Pzl Done");
    drag(0, kRight, 3);
    EXPECT_EQ(eng::logs::count("Pzl Done"), before + 1);
    EXPECT_TRUE(isLvlDone);
    EXPECT_EQ(demo->step(), 4);
    EXPECT_EQ(demo->ghostOf(0)->getOpacity(), 0);
    EXPECT_EQ(demo->arrowOf(0)->getOpacity(), 0);
    EXPECT_FALSE(storedBool("isBlockMovePzlDemo"));
    advance(0.5);
    EXPECT_GT(at(0).x, 859.f) << "out through the exit";
    EXPECT_EQ(running<BlockMovePzlDemo>(), demo);
    advance(0.45);
    EXPECT_TRUE(storedBool("isBlockMovePzlDemo"));
    frame();
    ASSERT_TRUE(inTransition());
    EXPECT_DOUBLE_EQ(transitionTime(), 1.0);
    BlockMovePzl* board = running<BlockMovePzl>();
    ASSERT_NE(board, nullptr) << "the chosen level's board";
    EXPECT_EQ(whichLevel, 2);
    EXPECT_EQ(whichSubLevel, 17);
    EXPECT_EQ(board->levelLabel->getText(), "Level - 18");
    EXPECT_FALSE(isLvlDone) << "the board starts unsolved";
}

TEST_F(Demo, BlocksStopAtWallsAndOtherBlocksAndStepOnceAtATime) {
    openReady();
    // Block 1 at columns 1-2: one step left to the wall, no further.
    drag(1, kLeft, 3);
    EXPECT_EQ(at(1), eng::Vec2(174, 702));
    // A fast finger: many movements within one step's 0.08 s still move it one cell.
    eng::Vec2 p = centreOf(block(1));
    down(p);
    for (int s = 0; s < 4; ++s) {
        p = p + kRight * 10.f;
        moveTo(p);
    }
    settle();
    EXPECT_EQ(at(1), eng::Vec2(314, 702));
    up(p);
    // Up and down movements do nothing to a horizontal block.
    drag(1, kUp, 2);
    EXPECT_EQ(at(1), eng::Vec2(314, 702));
}

TEST_F(Demo, TheVerticalBlockCannotPassTheBlockAboveIt) {
    openReady();
    // Step 1 done by hand: block 1 to its ghost in two steps.
    drag(1, kRight, 2);
    ASSERT_EQ(demo->step(), 2);
    // Down: it stands on the bottom row already.
    drag(3, kDown, 2);
    EXPECT_EQ(at(3), eng::Vec2(384, 422));
    // Up two to its ghost (rows 0-2), then no further: the wall.
    drag(3, kUp, 2);
    EXPECT_EQ(at(3), eng::Vec2(384, 702));
    EXPECT_EQ(demo->step(), 3);
}

TEST_F(Demo, TheKeyBlockCannotBePickedBeforeStep2IsDone) {
    openReady();
    drag(1, kRight, 2);
    ASSERT_EQ(demo->step(), 2);
    drag(0, kRight, 2);
    EXPECT_EQ(at(0), eng::Vec2(174, 422));
    EXPECT_FALSE(isLvlDone);
}

// Input switched off with a finger on block 1 (as when the tutorial hands over to its board)
// ends that touch: the pick is gone, no sound, and a later drag from an empty cell moves nothing.
TEST_F(Demo, AHeldTouchThatInputEndsLeavesNoBlockPicked) {
    openReady();
    const eng::Vec2 from = at(1);
    down(centreOf(block(1)));
    ASSERT_EQ(demo->pickedHorizontal, 1);
    const std::size_t sounds = woods();
    eng::EventDispatcher::shared().setEnabled(false);
    frame();
    eng::EventDispatcher::shared().setEnabled(true);
    EXPECT_EQ(demo->pickedHorizontal, -1);
    EXPECT_EQ(woods(), sounds);
    up(centreOf(block(1)));

    const eng::Vec2 empty = demo->convertToWorldSpace(demo->cellTable[20]);
    down(empty);
    moveTo(empty + eng::Vec2(60, 0));
    settle();
    up(empty + eng::Vec2(60, 0));
    EXPECT_EQ(at(1), from);
}

}  // namespace
}  // namespace bmtest
