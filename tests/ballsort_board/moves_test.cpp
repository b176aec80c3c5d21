// Taps on the tubes: lift, put back, move, refuse, with their sounds and the busy flag; undo
// and restart with their edge cases; the mended faults of the history and the busy flag.
#include "board_fixture.h"

namespace boardtest {
namespace {

using eng::Vec2;

// Scheduled times are checked two frames either side.
constexpr double kMargin = 2.0 / 60;

// Mode 0 level 1: "0122" "3321" "1100" "0332" and two empty tubes (4 and 5).
class BoardMoves : public BoardTest {
protected:
    void SetUp() override { open(0, 0); }
};

TEST_F(BoardMoves, LiftRaisesTheTopBallToTheHoverSlotAndPutBackReturnsIt) {
    const std::size_t pops = effects("pop.mp3");
    tapTube(0);
    EXPECT_TRUE(board->isBusy()) << "busy while the ball rises";
    EXPECT_EQ(effects("pop.mp3"), pops + 1);
    settle();
    ASSERT_TRUE(ballLifted());
    eng::Sprite* ball = board->ballSprite[board->liftRow][board->liftCol];
    EXPECT_EQ(board->liftRow, 0);
    EXPECT_EQ(board->liftCol, 3);
    EXPECT_EQ(board->liftTube, 0);
    EXPECT_EQ(ball->getPosition(), slot(0, BallSort::kHoverSlot));
    EXPECT_EQ(ball->getLocalZOrder(), 1);
    EXPECT_EQ(balls(0), 4) << "a lifted ball still counts in its tube";

    const std::size_t puts = effects("put.mp3");
    tapTube(0);
    EXPECT_EQ(effects("put.mp3"), puts + 1);
    settle();
    EXPECT_FALSE(ballLifted());
    EXPECT_EQ(ball->getPosition(), slot(0, 3));
    EXPECT_EQ(ball->getLocalZOrder(), 1) << "stays above its fellows";
    EXPECT_EQ(board->valUndo, 0);
    EXPECT_EQ(balls(0), 4);
}

TEST_F(BoardMoves, MoveIntoAnEmptyTubeLandsInSlotZeroWithoutTheSolvedCheck) {
    eng::logs::clear();
    tapTube(0);
    settle();
    const std::size_t pops = effects("pop.mp3"), puts = effects("put.mp3");
    tapTube(4);
    EXPECT_EQ(effects("pop.mp3"), pops + 1);
    EXPECT_EQ(balls(0), 3);
    EXPECT_EQ(balls(4), 1);
    EXPECT_EQ(board->valUndo, 1);
    EXPECT_TRUE(board->isBusy());
    settle();
    EXPECT_EQ(effects("put.mp3"), puts + 1);
    eng::Sprite* moved = board->ballSprite[0][3];
    EXPECT_EQ(moved->getPosition(), board->tubeSprite[4]->getPosition() + Vec2(1, 2));
    EXPECT_EQ(colours(4), std::vector<int>{2});
    EXPECT_FALSE(ballLifted());
    EXPECT_EQ(board->tapTube, 4);
    EXPECT_FALSE(eng::logs::contains("complete=")) << "no solved check after a move into an empty tube";
    EXPECT_EQ(board->undoFrom[0], 0);
    EXPECT_EQ(board->undoTo[0], 4);
    EXPECT_EQ(board->undoPos[0], slot(0, 3));
}

TEST_F(BoardMoves, MoveOntoTheSameColourStacksTheBall) {
    move(0, 4);  // colour 2 into tube 4
    tapTube(3);  // tube 3's top is colour 2 too
    settle();
    tapTube(4);
    EXPECT_EQ(balls(3), 3);
    EXPECT_EQ(balls(4), 2);
    settle();
    EXPECT_EQ(colours(4), (std::vector<int>{2, 2}));
    EXPECT_EQ(board->ballSprite[3][3]->getPosition(), slot(4, 1));
    EXPECT_EQ(board->valUndo, 2);
    EXPECT_FALSE(board->isBusy());
}

// A refused move sends the ball home and lifts the tapped tube's top ball instead.
struct RefuseCase {
    const char* name;
    int first;            // tube of the first move into tube 4 (-1: none)
    int lift, onto;
    int liftedTubeAfter;  // whose top ball is lifted afterwards
};

TEST_F(BoardMoves, RefusedMovesSendTheBallHomeAndLiftTheTappedTubesTop) {
    const RefuseCase cases[] = {
        {"onto a full tube", -1, 0, 1, 1},
        {"onto another colour", 0, 2, 4, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        open(0, 0);
        if (c.first >= 0) move(c.first, 4);
        const int movesBefore = board->valUndo;
        const std::vector<int> home = colours(c.lift);
        tapTube(c.lift);
        settle();
        eng::Sprite* refused = board->ballSprite[board->liftRow][board->liftCol];
        const Vec2 homeSlot = slot(c.lift, balls(c.lift) - 1);
        eng::logs::clear();
        const std::size_t puts = effects("put.mp3");
        tapTube(c.onto);
        EXPECT_EQ(effects("put.mp3"), puts + 1) << "at once";
        settle();
        h.advance(0.2);
        EXPECT_EQ(refused->getPosition(), homeSlot);
        EXPECT_EQ(colours(c.lift), home);
        ASSERT_TRUE(ballLifted());
        EXPECT_EQ(board->liftTube, c.liftedTubeAfter);
        EXPECT_EQ(board->ballSprite[board->liftRow][board->liftCol]->getPosition(),
                  slot(c.liftedTubeAfter, BallSort::kHoverSlot));
        EXPECT_EQ(board->valUndo, movesBefore);
        EXPECT_EQ(eng::logs::contains("complete="), false) << "no tube is finished here";
        EXPECT_FALSE(board->isBusy());
    }
}

TEST_F(BoardMoves, TwoUndosRestoreTwoMovesInReverseOrderAndCostOneEach) {
    move(0, 4);
    move(3, 4);
    const std::size_t hints = effects("hint.mp3");
    tapNode(board->undoBtn);
    EXPECT_EQ(effects("hint.mp3"), hints + 1);
    EXPECT_EQ(stored("globleUndo"), 2);
    EXPECT_EQ(board->undoLabel->getText(), "2");
    settle();
    EXPECT_EQ(colours(3), (std::vector<int>{0, 3, 3, 2}));
    EXPECT_EQ(colours(4), std::vector<int>{2});
    EXPECT_EQ(balls(3), 4);
    EXPECT_EQ(balls(4), 1);
    EXPECT_EQ(board->valUndo, 1);
    EXPECT_TRUE(eng::logs::contains("valUndo=1"));

    tapNode(board->undoBtn);
    settle();
    EXPECT_EQ(colours(0), (std::vector<int>{0, 1, 2, 2}));
    EXPECT_EQ(balls(4), 0);
    EXPECT_EQ(board->valUndo, 0);
    EXPECT_EQ(stored("globleUndo"), 1);
    EXPECT_EQ(board->undoBtn->pictureName(), "b_undo_btn.png");

    // With stock but no moves the tap only sounds.
    const std::size_t taps = effects("tap wood level.mp3");
    tapNode(board->undoBtn);
    EXPECT_EQ(effects("tap wood level.mp3"), taps + 1);
    EXPECT_FALSE(board->isBusy());
    EXPECT_EQ(stored("globleUndo"), 1);
    EXPECT_EQ(board->undoBtn->getNumberOfRunningActions(), 0u);
}

TEST_F(BoardMoves, TheThirdUndoEmptiesTheStockAndShowsTheVideoButton) {
    for (int i = 0; i < 3; ++i) {
        move(0, 4);
        tapNode(board->undoBtn);
        settle();
    }
    EXPECT_EQ(stored("globleUndo"), 0);
    EXPECT_EQ(board->undoBtn->pictureName(), "undo_video_btn.png");
    EXPECT_EQ(board->undoLabel->getScale(), 0.f);
    EXPECT_EQ(colours(0), (std::vector<int>{0, 1, 2, 2}));
}

TEST_F(BoardMoves, UndoWithALiftedBallFirstReturnsTheLiftedBall) {
    move(0, 4);
    tapTube(1);
    settle();
    ASSERT_TRUE(ballLifted());
    eng::Sprite* held = board->ballSprite[1][3];
    tapNode(board->undoBtn);
    settle();
    EXPECT_FALSE(ballLifted());
    EXPECT_EQ(held->getPosition(), slot(1, 3));
    EXPECT_EQ(colours(0), (std::vector<int>{0, 1, 2, 2}));
    EXPECT_EQ(balls(4), 0);
    EXPECT_EQ(balls(1), 4);
}

TEST_F(BoardMoves, UndoOfTheBallThatIsLiftedPutsItBackWhereItCameFrom) {
    move(0, 4);
    tapTube(4);  // lift the ball that just moved
    settle();
    tapNode(board->undoBtn);
    settle();
    EXPECT_FALSE(ballLifted());
    EXPECT_EQ(board->ballSprite[0][3]->getPosition(), slot(0, 3));
    EXPECT_EQ(balls(0), 4);
    EXPECT_EQ(balls(4), 0);
}

TEST_F(BoardMoves, UndoTapMakesTheBoardBusyAtOnce) {
    move(0, 4);
    tapNode(board->undoBtn);
    EXPECT_TRUE(board->isBusy()) << "before the undo runs";
    tapTube(1);
    EXPECT_FALSE(ballLifted()) << "no lift between the undo tap and the undo";
    settle();
    EXPECT_EQ(board->valUndo, 0);
    EXPECT_EQ(colours(1), (std::vector<int>{3, 3, 2, 1}));
    EXPECT_FALSE(ballLifted());
}

TEST_F(BoardMoves, RestartWithALiftedBallReturnsEveryBallToItsStartSlot) {
    move(0, 4);
    move(3, 4);
    tapTube(2);
    settle();
    ASSERT_TRUE(ballLifted());
    tapNode(board->restartBtn);
    EXPECT_TRUE(board->isBusy());
    h.advance(0.9);
    EXPECT_TRUE(board->isBusy()) << "busy until 1.0 s after the restart";
    h.advance(0.6);
    EXPECT_FALSE(board->isBusy());
    for (int d = 0; d < 4; ++d) {
        EXPECT_EQ(balls(d), 4);
        for (int k = 0; k < 4; ++k) EXPECT_EQ(board->ballSprite[d][k]->getPosition(), slot(d, k));
    }
    EXPECT_EQ(balls(4), 0);
    EXPECT_EQ(balls(5), 0);
    EXPECT_FALSE(ballLifted());
    EXPECT_EQ(board->valUndo, 0);
    EXPECT_EQ(stored("globleUndo"), 3) << "restart leaves the stock";
    EXPECT_EQ(adFlg, 1);
}

TEST_F(BoardMoves, EveryThirdRestartResetsLate) {
    adFlg = 0;
    for (int i = 0; i < 2; ++i) {
        move(0, 4);
        tapNode(board->restartBtn);
        h.advance(0.4);
        EXPECT_EQ(balls(0), 4) << "restart " << i + 1 << " resets at once";
        h.advance(1.1);
    }
    EXPECT_EQ(adFlg, 2);
    move(0, 4);
    const double callback = h.time() + 0.4;  // within a frame
    tapNode(board->restartBtn);
    h.advanceTo(callback + 1.0 + kMargin);
    EXPECT_FALSE(board->isBusy()) << "clear 1.0 s after the callback";
    h.advanceTo(callback + 1.5 - kMargin);
    EXPECT_EQ(balls(0), 3) << "not yet reset";
    EXPECT_EQ(adFlg, 0);
    h.advanceTo(callback + 1.5 + kMargin);
    EXPECT_EQ(balls(0), 4);
    EXPECT_EQ(balls(4), 0);
    EXPECT_EQ(board->valUndo, 0);
    settle();
    for (int k = 0; k < 4; ++k) EXPECT_EQ(board->ballSprite[0][k]->getPosition(), slot(0, k));
}

// In the half second before the late reset the board is idle; the reset must stop what the
// player started there, and leave the board usable.
TEST_F(BoardMoves, LateResetStopsARunningLiftAndAnUndoThatFindsNothingDoesNothing) {
    adFlg = 2;
    move(0, 4);
    tapTube(1);
    settle();
    ASSERT_TRUE(ballLifted());
    const double callback = h.time() + 0.4;  // within a frame
    tapNode(board->restartBtn);
    h.advanceTo(callback + 1.0 + kMargin);
    ASSERT_FALSE(board->isBusy());
    tapTube(5);  // the held ball lands before the reset
    settle();
    ASSERT_EQ(board->valUndo, 2);
    const int stock = stored("globleUndo");
    tapNode(board->undoBtn);  // its undo would run after the reset
    EXPECT_EQ(stored("globleUndo"), stock - 1) << "spent by the tap";
    h.advanceTo(callback + 1.5 - kMargin);
    ASSERT_EQ(balls(5), 1) << "the undo has not run yet";
    eng::logs::clear();
    h.advanceTo(callback + 2.5);
    EXPECT_FALSE(eng::logs::contains("valUndo=")) << "the undo found nothing to take back";
    EXPECT_EQ(stored("globleUndo"), stock) << "and given back";
    EXPECT_EQ(board->undoLabel->getText(), std::to_string(stock));
    settle();
    EXPECT_FALSE(board->isBusy());
    for (int d = 0; d < 4; ++d)
        for (int k = 0; k < 4; ++k) EXPECT_EQ(board->ballSprite[d][k]->getPosition(), slot(d, k)) << d << "," << k;

    // A lift still rising when the late reset comes is stopped and sent home.
    adFlg = 2;
    const double second = h.time() + 0.4;
    tapNode(board->restartBtn);
    h.advanceTo(second + 1.5 - kMargin);
    tapTube(2);  // the lift starts a frame or two before the reset
    h.advance(0.5);
    EXPECT_FALSE(ballLifted());
    EXPECT_FALSE(board->isBusy());
    for (int k = 0; k < 4; ++k) EXPECT_EQ(board->ballSprite[2][k]->getPosition(), slot(2, k));
    move(2, 4);
    EXPECT_EQ(balls(4), 1) << "the board still plays";
}

TEST_F(BoardMoves, HistoryKeepsTheNewest200Moves) {
    store("globleUndo", 1000);
    move(0, 4);  // the ball then shuttles between the two empty tubes
    for (int m = 2; m <= 205; ++m) move(m % 2 == 0 ? 4 : 5, m % 2 == 0 ? 5 : 4);
    ASSERT_EQ(balls(4), 1);
    EXPECT_EQ(board->valUndo, BallSort::kUndoDepth);
    EXPECT_EQ(board->undoFrom[199], 5);
    EXPECT_EQ(board->undoTo[199], 4);
    // Undo everything the history holds: moves 205 down to 6; after move 5 the ball was in 4.
    for (int i = 0; i < 200; ++i) {
        tapNode(board->undoBtn);
        settle();
    }
    EXPECT_EQ(board->valUndo, 0);
    EXPECT_EQ(balls(4), 1);
    EXPECT_EQ(balls(5), 0);
    EXPECT_EQ(balls(0), 3) << "the oldest moves were dropped";
    EXPECT_EQ(board->ballSprite[0][3]->getPosition(), slot(4, 0));
}

TEST_F(BoardMoves, ALiftThatFindsNoBallLeavesTheBoardIdle) {
    // A ball knocked off its exact slot is not found by the lift.
    board->ballSprite[2][3]->setPosition(slot(2, 3) + Vec2(0, 1));
    tapTube(2);
    EXPECT_FALSE(ballLifted());
    EXPECT_FALSE(board->isBusy());
    board->ballSprite[2][3]->setPosition(slot(2, 3));
    tapTube(2);
    EXPECT_TRUE(ballLifted());
}

TEST_F(BoardMoves, TapsWhileBusyOrUnderAPopupAreIgnored) {
    tapTube(0);
    tapTube(0);  // one frame after the lift began: still rising
    settle();
    EXPECT_TRUE(ballLifted()) << "the second tap was ignored";
    tapTube(0);
    settle();
    isPushScene = true;
    tapTube(1);
    EXPECT_FALSE(ballLifted());
    isPushScene = false;
    isRateUsPopup = true;
    tapTube(1);
    EXPECT_FALSE(ballLifted());
    isRateUsPopup = false;
    tapTube(1);
    EXPECT_TRUE(ballLifted());
}

}  // namespace
}  // namespace boardtest
