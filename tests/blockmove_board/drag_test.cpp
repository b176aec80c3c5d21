// Dragging on the board: picking, the one-pitch steps and their walls, the move counted when
// the finger lifts, two fingers, the win and its sequence, and the way out through the exit
// popup. Most cases play small levels of their own (a test table):
//
//   T1 (6x6)  row 0: . . . V . v     K  key block, cells 12-13
//             row 1: . . . V . v     H  horizontal block 1, cells 24-25
//             row 2: K K . V . .     V  vertical block 11, 3 long, cells 3, 9, 15
//             row 3: . . . . . .     v  vertical block 10, cells 5, 11
//             row 4: H H . . . .
#include "board_fixture.h"
#include "blockmove/LCBlockMove.h"
#include "blockmove/LevelBlockMove.h"
#include "common/ExitGame.h"
#include "engine/runtime/event_dispatcher.h"
#include "engine/scene/label.h"
#include "engine/scene/widgets/particle_system.h"

namespace bmtest {
namespace {

constexpr const char* kT1 = "0 0 6 9 22 12,24 23 5,9\n";
// T2: the key block and a vertical block (cells 2, 8) both want cell 14.
constexpr const char* kT2 = "0 0 6 9 22 12,24 22 2,5\n";
// T3: vertical block 10 (cells 13, 19) lies over the key block's cell 13.
constexpr const char* kT3 = "0 0 6 9 22 12,24 22 13,5\n";

constexpr int kH = 1, kV3 = 11, kV2 = 10;

class Drag : public BoardTest {
protected:
    BlockMovePzl* openTable(const char* table) {
        bmrules::useTableForTests(table);
        return open(0, 0);
    }
    eng::Vec2 at(int index) const { return board->block(index)->getPosition(); }
    eng::Vec2 start(int index) const { return board->startPosition[size_t(index)]; }
};

// ---- moves ----

TEST_F(Drag, ADragIsOneMoveByWhereTheBlockEndsUp) {
    ASSERT_NE(openTable(kT1), nullptr);
    const float p = board->pitch;
    const struct {
        const char* what;
        std::vector<int> steps;  // finger moves of one pitch: +1 right, -1 left
        int moves;
        float endsAt;  // pitches right of the start
    } cases[] = {
        {"pick and lift", {}, 0, 0},
        {"right 2 then left 2", {1, 1, -1, -1}, 0, 0},
        {"right, left, right", {1, -1, 1}, 1, 1},
        {"right 3", {1, 1, 1}, 1, 3},
        {"back to the start: left 4", {-1, -1, -1, -1}, 1, -4},
    };
    int moves = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::size_t sounds = effects("wood.mp3");
        const eng::Vec2 from = at(kH);
        eng::Vec2 finger = from;
        down(finger);
        for (int s : c.steps) {
            finger += eng::Vec2(float(s) * p, 0);
            moveTo(finger);
            land(kH);
        }
        h.advance(0.1);
        EXPECT_EQ(board->moveCounter, moves) << "nothing counts before the finger lifts";
        up(finger);
        moves += c.moves;
        EXPECT_EQ(board->moveCounter, moves);
        EXPECT_EQ(effects("wood.mp3"), sounds + std::size_t(c.moves));
        EXPECT_EQ(board->moveLabel->getText(), "Move - " + std::to_string(moves));
        EXPECT_EQ(at(kH), from + eng::Vec2(c.endsAt * p, 0));
        EXPECT_EQ(board->pickedHorizontal, -1);
    }
    EXPECT_EQ(at(kH), start(kH));
}

// A step is a move of exactly one pitch in 0.08 s; finger moves meanwhile are not evaluated and
// leave the last evaluated point where it was.
TEST_F(Drag, AStepTakesEightyMillisecondsAndTheLastPointWaitsForIt) {
    ASSERT_NE(openTable(kT1), nullptr);
    const eng::Vec2 x0 = at(kH);
    const float p = board->pitch;
    down(x0);
    EXPECT_EQ(board->pickedHorizontal, kH);
    EXPECT_EQ(board->dragStart, x0);
    moveTo(x0 + eng::Vec2(p, 0));
    EXPECT_TRUE(stepping(kH));
    EXPECT_EQ(board->dragTarget, x0 + eng::Vec2(p, 0));
    EXPECT_GT(at(kH).x, x0.x);
    EXPECT_LT(at(kH).x, x0.x + p);
    // Further right while it steps: ignored, and the last point stays at x0 + p.
    moveTo(x0 + eng::Vec2(200, 0));
    h.advance(0.08);
    EXPECT_FALSE(stepping(kH));
    EXPECT_EQ(at(kH), x0 + eng::Vec2(p, 0)) << "exactly one pitch";
    // Left of 200 but right of x0 + p: a step right, so the last point was x0 + p.
    moveTo(x0 + eng::Vec2(180, 0));
    land(kH);
    EXPECT_EQ(at(kH), x0 + eng::Vec2(2 * p, 0));
    // Holding the block still, back and forth across one spot steps it each time.
    moveTo(x0 + eng::Vec2(170, 0));
    land(kH);
    EXPECT_EQ(at(kH), x0 + eng::Vec2(p, 0));
    moveTo(x0 + eng::Vec2(175, 0));
    land(kH);
    EXPECT_EQ(at(kH), x0 + eng::Vec2(2 * p, 0));
    up(x0);
    EXPECT_EQ(board->moveCounter, 1);
}

// ---- walls ----

TEST_F(Drag, ABlockAtTheLeftWallNeverStepsLeftAndAThreeLongBlockAtTheTopNeverUp) {
    ASSERT_NE(openTable(kT1), nullptr);
    ASSERT_TRUE(board->isFree(23)) << "the last cell of the row above H is free";
    const eng::Vec2 from = at(kH);
    down(from);
    moveTo(from - eng::Vec2(40, 0));
    h.advance(0.1);
    moveTo(from - eng::Vec2(80, 0));
    h.advance(0.1);
    EXPECT_EQ(at(kH), from);
    up(from - eng::Vec2(80, 0));

    const eng::Vec2 v = at(kV3);
    down(v);
    moveTo(v + eng::Vec2(0, 60));
    h.advance(0.1);
    EXPECT_EQ(at(kV3), v) << "nothing above row 0";
    moveTo(v - eng::Vec2(0, 60));
    land(kV3);
    EXPECT_EQ(at(kV3), v - eng::Vec2(0, board->pitch)) << "down is free";
    up(v);
    EXPECT_EQ(board->moveCounter, 1);
    // The key block stops at V (now on cells 9, 15, 21); H runs to the right wall, no further.
    drag(0, 3);
    EXPECT_EQ(at(0), start(0) + eng::Vec2(board->pitch, 0));
    drag(kH, 6);
    EXPECT_EQ(at(kH), start(kH) + eng::Vec2(4 * board->pitch, 0));
    EXPECT_EQ(board->moveCounter, 3);
}

// ---- picking ----

TEST_F(Drag, ATouchPicksAHorizontalBlockFirstAndASecondFingerTheVerticalOne) {
    ASSERT_NE(openTable(kT3), nullptr);
    const eng::Vec2 overlap = board->grid.cell[13] + eng::Vec2(10, 10);
    ASSERT_TRUE(board->keyBlock()->getBoundingBox().containsPoint(overlap));
    ASSERT_TRUE(board->block(kV2)->getBoundingBox().containsPoint(overlap));
    down(overlap, 0);
    EXPECT_EQ(board->pickedHorizontal, 0);
    EXPECT_EQ(board->pickedVertical, -1);
    down(overlap, 1);
    EXPECT_EQ(board->pickedHorizontal, 0);
    EXPECT_EQ(board->pickedVertical, kV2);
    // The end of either touch ends both picks.
    up(overlap, 1);
    EXPECT_EQ(board->pickedHorizontal, -1);
    EXPECT_EQ(board->pickedVertical, -1);
    up(overlap, 0);
    // A touch on no block picks nothing.
    down(board->grid.cell[35]);
    EXPECT_EQ(board->pickedHorizontal, -1);
    EXPECT_EQ(board->pickedVertical, -1);
    up(board->grid.cell[35]);
    EXPECT_EQ(board->moveCounter, 0);
}

// Two fingers: a block counts as in the cells it is stepping into from the step's start, so the
// other finger's block cannot step into them in the same frame nor halfway through the step.
TEST_F(Drag, TwoFingersNeverPutTwoBlocksInOneCell) {
    for (int delay : {0, 1}) {
        SCOPED_TRACE(delay ? "halfway through the step" : "in the same frame");
        ASSERT_NE(openTable(kT2), nullptr);
        ASSERT_TRUE(board->isFree(14));
        const eng::Vec2 key = at(0), v = at(kV2);
        down(key, 0);
        down(v, 1);
        ASSERT_EQ(board->pickedHorizontal, 0);
        ASSERT_EQ(board->pickedVertical, kV2);
        // The two picks share one last point, the second finger's: the first finger goes right
        // of it (a step right), the second below where the first then is (a step down).
        ASSERT_EQ(board->lastTouch, v);
        const eng::Vec2 right(v.x + 60, key.y);
        const eng::Vec2 below = v - eng::Vec2(0, 400);
        h.host().touchMove(0, window(right));
        if (delay) {
            h.host().stepFrame();
            h.host().stepFrame();
            ASSERT_TRUE(stepping(0));
            ASSERT_FALSE(bmrules::meetsCell(board->keyBlock()->getBoundingBox(), board->grid.cell[14]))
                << "the key block's box has not reached cell 14 yet";
        }
        h.host().touchMove(1, window(below));
        h.host().stepFrame();
        h.advance(0.2);
        EXPECT_EQ(at(0), key + eng::Vec2(board->pitch, 0));
        EXPECT_EQ(at(kV2), v) << "cell 14 was already the key block's";
        up(below, 1);
        up(key, 0);
        EXPECT_EQ(taken(), (std::set<int>{2, 8, 13, 14, 5, 11, 24, 25}));
    }
}

// ---- win ----

TEST_F(Drag, TheWinSendsTheKeyOutAndSetsTheMovesBeforeTheOverlay) {
    ASSERT_NE(openTable(kT1), nullptr);
    drag(kV3, 3);
    ASSERT_EQ(board->moveCounter, 1);
    const float p = board->pitch;
    const eng::Vec2 key = at(0);
    eng::Vec2 finger = key;
    down(finger);
    for (int k = 0; k < 3; ++k) {
        finger += eng::Vec2(p, 0);
        moveTo(finger);
        land(0);
    }
    ASSERT_FALSE(isLvlDone);
    finger += eng::Vec2(p, 0);
    eng::logs::clear();
    const std::size_t sounds = effects("wood.mp3");
    moveTo(finger);  // into columns 4 and 5: the win fires during this step
    double wonAt = -1;
    for (int f = 0; f < 10 && !isLvlDone; ++f) h.host().stepFrame();
    ASSERT_TRUE(isLvlDone);
    wonAt = h.time();
    EXPECT_TRUE(eng::logs::contains("Pzl Done"));
    EXPECT_TRUE(board->winParticles->isActive());
    // Touches now do nothing: no picks, no steps; the occupancy pass has stopped.
    const std::set<int> frozen = taken();
    down(at(kH), 1);
    EXPECT_EQ(board->pickedHorizontal, 0) << "only the key block's pick of before";
    moveTo(at(kH) + eng::Vec2(p, 0), 1);
    h.advance(0.2);
    EXPECT_EQ(at(kH), start(kH));
    EXPECT_EQ(taken(), frozen);
    // The finger lifts after the win: its move still counts, before the moves are read.
    up(finger, 0);
    up(at(kH), 1);
    EXPECT_EQ(board->moveCounter, 2);
    EXPECT_EQ(effects("wood.mp3"), sounds + 1);

    h.advanceTo(wonAt + 0.7 - 2 * kFrame);
    EXPECT_FALSE(eng::logs::contains("currentBest="));
    h.advanceTo(wonAt + 0.7 + kFrame);
    EXPECT_TRUE(eng::logs::contains("currentBest=2"));
    EXPECT_EQ(at(0), key + eng::Vec2(4 * p + 3 * p, 0)) << "the last step and the 3-pitch exit add up";
    h.advanceTo(wonAt + 1.0 - 2 * kFrame);
    EXPECT_EQ(lcbmp, nullptr);
    EXPECT_FALSE(eng::logs::contains("level-complete overlay"));
    h.advanceTo(wonAt + 1.0 + kFrame);
    if (!lcbmp) {
        EXPECT_TRUE(eng::logs::contains("BlockMovePzl: the level-complete overlay failed to build"));
        return;
    }
    EXPECT_EQ(lcbmp->getParent(), board);
    EXPECT_EQ(lcbmp->getLocalZOrder(), 1000);
}

// One long frame runs the whole exit at once: the moves are still set before the overlay reads
// them (it would otherwise see the value of before).
TEST_F(Drag, OneLongFrameAfterTheWinStillSetsTheMovesFirst) {
    ASSERT_NE(openTable(kT1), nullptr);
    currentBest = 40;
    drag(kV3, 3);
    drag(0, 4);
    ASSERT_TRUE(isLvlDone);
    eng::logs::clear();
    eng::Director::getInstance()->step(1.5f);
    const std::vector<std::string> lines = eng::logs::lines();
    const auto setAt = std::find(lines.begin(), lines.end(), "currentBest=2");
    ASSERT_NE(setAt, lines.end());
    if (!lcbmp) {
        const auto overlayAt = std::find(lines.begin(), lines.end(), "BlockMovePzl: the level-complete overlay failed to build");
        ASSERT_NE(overlayAt, lines.end());
        EXPECT_LT(setAt, overlayAt);
        return;
    }
    // The overlay read 2 moves against par 9: three stars, stored.
    EXPECT_EQ(storedStars(0, 0), 3);
}

// ---- leaving: the exit popup ----

class Exit : public Drag {
protected:
    ExitGame* popup() { return childOf<ExitGame>(board); }
};

TEST_F(Exit, TheBackKeyOpensThePopupAtOnceAndNoGivesTheBoardBack) {
    ASSERT_NE(openTable(kT1), nullptr);
    eng::logs::clear();
    h.back();
    ASSERT_NE(popup(), nullptr);
    EXPECT_EQ(popup()->getLocalZOrder(), 500);
    EXPECT_EQ(egbmp, popup());
    EXPECT_TRUE(isPushScene);
    EXPECT_TRUE(eng::logs::contains("whichLevel : 0  whichSubLevel : 0"));
    // The board ignores touches and the back key while it is open.
    h.advance(0.7);
    drag(kH, 1);
    EXPECT_EQ(at(kH), start(kH));
    EXPECT_EQ(board->moveCounter, 0);

    tapNode(popup()->noBtn);
    h.advance(0.4 + 0.46 + 0.1);
    EXPECT_EQ(popup(), nullptr);
    EXPECT_FALSE(isPushScene);
    EXPECT_TRUE(eng::EventDispatcher::shared().isEnabled());
    EXPECT_TRUE(board->isKeypadEnabled());
    drag(kH, 1);
    EXPECT_EQ(at(kH), start(kH) + eng::Vec2(board->pitch, 0));
    EXPECT_EQ(board->moveCounter, 1);
    // Open again, Back closes it; a second Back while it closes does nothing.
    h.back();
    ASSERT_NE(popup(), nullptr);
    h.advance(0.7);
    h.back();
    h.back();
    h.advance(0.6);
    EXPECT_EQ(popup(), nullptr);
    EXPECT_EQ(runningBoard(), board);
    EXPECT_FALSE(isPushScene);
}

TEST_F(Exit, TheBackButtonPressesThenOpensThePopupAndYesLeaves) {
    ASSERT_NE(openTable(kT1), nullptr);
    const std::size_t taps = effects("tap wood level.mp3");
    tapNode(board->backBtn);
    EXPECT_EQ(effects("tap wood level.mp3"), taps + 1);
    EXPECT_TRUE(isPushScene);
    EXPECT_EQ(popup(), nullptr);
    h.advance(0.4);
    ASSERT_NE(popup(), nullptr);
    EXPECT_EQ(popup()->getLocalZOrder(), 500);
    h.advance(0.7);
    tapNode(popup()->yesBtn);
    h.advance(1.2);
    // The level list of the board's pack, taking taps: level 1 opens its board again.
    LevelBlockMove* list = harness::running<LevelBlockMove>();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->pack(), 0);
    EXPECT_TRUE(eng::EventDispatcher::shared().isEnabled());
    h.advance(1.0);
    storeBool(bmkeys::kDemo, true);
    tapNode(list->levelArt[0]);
    h.advance(2.2);
    EXPECT_NE(runningBoard(), nullptr);
}

TEST_F(Exit, ASolvedBoardsBackKeyOpensNothingAndTheButtonNothingUnderTheTutorial) {
    ASSERT_NE(openTable(kT1), nullptr);
    drag(kV3, 3);
    drag(0, 4);
    ASSERT_TRUE(isLvlDone);
    h.back();
    EXPECT_EQ(popup(), nullptr) << "the level complete is the solved board's way out";
    h.advance(1.1);
    EXPECT_NE(childOf<LCBlockMove>(board), nullptr);

    // T1 as level index 2: the remover tutorial covers the board.
    bmrules::useTableForTests("0 2 6 9 22 12,24 23 5,9\n");
    ASSERT_NE(open(0, 2), nullptr);
    ASSERT_EQ(board->overlay->getOpacity(), 255);
    tapNode(board->backBtn);
    h.advance(0.5);
    EXPECT_EQ(popup(), nullptr);
    EXPECT_FALSE(isPushScene);
    // Drags do nothing under the cover either.
    drag(kH, 1);
    EXPECT_EQ(at(kH), start(kH));
    EXPECT_EQ(board->moveCounter, 0);
    h.back();
    EXPECT_NE(popup(), nullptr);
}

// A touch end is not gated: the drag under an opening popup still counts.
TEST_F(Exit, ADragEndedUnderThePopupStillCounts) {
    ASSERT_NE(openTable(kT1), nullptr);
    const eng::Vec2 from = at(kH);
    down(from);
    moveTo(from + eng::Vec2(board->pitch, 0));
    land(kH);
    h.back();
    ASSERT_NE(popup(), nullptr);
    up(from);
    EXPECT_EQ(board->moveCounter, 1);
}

}  // namespace
}  // namespace bmtest
