// The clock and its pause under the exit popup, the three mistakes, the game-over offer with
// its second chance and new game, and the mends around them: a won game is not lost to the
// offer, the video wait is bounded, the clock never runs twice, the reward result is not
// taken by the hint's poll.
#include "board_fixture.h"

namespace sudokutest {
namespace {

using Report = FakeJavaCalls::Report;

class BoardClock : public SudokuTest {
protected:
    void SetUp() override { open(0); }

    // The exit popup over the board (built by another screen's owner): skipped while it is not.
    bool openExitPopup() {
        waitIdle(board->backBtn);
        h.back();
        return exitPopupOpen();
    }
    // The popup's own back key closes it; returns when the board's clock runs again (or 1 s).
    void closeExitPopup() {
        h.back();
        for (double t = 0; t < 1.0 && !board->isClockRunning(); t += kFrame) h.advance(kFrame);
    }
};

TEST_F(BoardClock, TicksOncePerSecondInTheFourFormats) {
    const double start = opened;
    h.advanceTo(start + 1.0 + kFrame);
    EXPECT_EQ(clock(), "00:01");
    h.advanceTo(start + 59.0 + kFrame);
    EXPECT_EQ(clock(), "00:59");
    h.advanceTo(start + 60.0 + kFrame);
    EXPECT_EQ(clock(), "01:00");
    EXPECT_EQ(board->elapsedSeconds, 60);
    const struct {
        int minutes, seconds;
        const char* shown;
    } cases[] = {{9, 8, "09:09"}, {9, 59, "10:00"}, {10, 8, "10:09"}, {12, 30, "12:31"}, {99, 59, "100:00"}};
    for (const auto& c : cases) {
        board->clockMinutes = c.minutes;
        board->clockSeconds = c.seconds;
        h.advance(1.0);
        EXPECT_EQ(clock(), c.shown);
    }
}

TEST_F(BoardClock, TheExitPopupPausesTheClockAndItResumesFromTheValueItShowed) {
    h.advanceTo(opened + 5.0 + kFrame);
    ASSERT_EQ(clock(), "00:05");
    tapNode(board->backBtn);
    EXPECT_EQ(board->backBtn->getOpacity(), 254) << "busy while it presses";
    h.advance(0.4 + kFrame);
    ASSERT_TRUE(exitPopupOpen());
    EXPECT_EQ(psuk->getLocalZOrder(), 10);
    EXPECT_TRUE(isPushScene);
    EXPECT_FALSE(board->isClockRunning());
    EXPECT_TRUE(board->isClockPaused());
    h.advance(20.0);
    EXPECT_EQ(clock(), "00:05");
    const double closing = h.time();
    closeExitPopup();
    EXPECT_FALSE(isPushScene);
    EXPECT_TRUE(board->isClockRunning());
    EXPECT_FALSE(board->isClockPaused());
    const double resumed = h.time();
    h.advanceTo(resumed + 1.0 - 2 * kFrame);
    EXPECT_EQ(clock(), "00:05") << "the next tick comes a full second after the close";
    h.advanceTo(resumed + 1.0 + kFrame);
    EXPECT_EQ(clock(), "00:06");
    EXPECT_LT(h.time() - closing, 2.0);
}

TEST_F(BoardClock, TheBackKeyOpensTheExitPopupAtOnceWithTheClockPaused) {
    ASSERT_TRUE(openExitPopup());
    EXPECT_FALSE(board->isClockRunning());
    EXPECT_TRUE(board->isClockPaused());
    const std::string shown = clock();
    h.advance(3.0);
    EXPECT_EQ(clock(), shown);
}

// The back button's action lands 0.4 s after its tap; the back key may open the exit popup
// first. One popup opens, and once it closes the clock runs and nothing is left over it.
TEST_F(BoardClock, TheBackButtonAndTheBackKeyTogetherOpenOneExitPopup) {
    for (eng::Node* button : {static_cast<eng::Node*>(board->backBtn), static_cast<eng::Node*>(board->menuBtn),
                              static_cast<eng::Node*>(board->tutorialBtn), static_cast<eng::Node*>(board->hintBtn)}) {
        waitIdle(button);
        tapNode(button);
        h.back();
        ASSERT_TRUE(exitPopupOpen());
        h.advance(0.5);
        int layers = 0;
        for (eng::Node* child : board->getChildren())
            layers += dynamic_cast<eng::Layer*>(child) && !dynamic_cast<eng::ColorLayer*>(child);
        EXPECT_EQ(layers, 1) << "one popup over the board";
        EXPECT_EQ(eng::Director::getInstance()->getSceneCount(), 1u) << "no rules screen pushed";
        EXPECT_EQ(stock(), 1) << "no hint spent under the popup";
        closeExitPopup();
        EXPECT_FALSE(isPushScene);
        EXPECT_TRUE(board->isClockRunning());
        h.advance(0.6);
        layers = 0;
        for (eng::Node* child : board->getChildren())
            layers += dynamic_cast<eng::Layer*>(child) && !dynamic_cast<eng::ColorLayer*>(child);
        EXPECT_EQ(layers, 0);
    }
}

TEST_F(BoardClock, TheMenuPopupLeavesTheClockRunning) {
    tapNode(board->menuBtn);
    h.advance(0.4 + kFrame);
    EXPECT_TRUE(board->isClockRunning());
    EXPECT_FALSE(board->isClockPaused());
}

// Scheduling a callback that is already scheduled keeps one timer: the clock never runs at
// double speed, whichever paths start it.
TEST_F(BoardClock, StartingTheClockTwiceKeepsOneTickASecond) {
    board->schedule(&Sudoku::funTime, 1.0f);
    board->schedule(&Sudoku::funTime, 1.0f);
    const int before = board->elapsedSeconds;
    h.advance(10.0);
    EXPECT_EQ(board->elapsedSeconds, before + 10);
}

// ---- mistakes and the offer ----

TEST_F(BoardClock, TheThirdMistakeStopsTheClockAndTheOfferOpensHalfASecondLater) {
    threeMistakes();
    const double third = tapStart();
    EXPECT_EQ(mistakes(), "Mistake : 3/3");
    EXPECT_FALSE(board->isClockRunning()) << "stopped at once";
    const std::string stopped = clock();
    EXPECT_TRUE(board->isScheduled(Sudoku::kSecChanceOpen));
    h.advanceTo(third + 0.5 - 2 * kFrame);
    EXPECT_FALSE(board->isOfferOpen());
    const std::size_t opens = effects("pop open 2.mp3");
    h.advanceTo(third + 0.5 + kFrame);
    ASSERT_TRUE(board->isOfferOpen());
    EXPECT_EQ(effects("pop open 2.mp3"), opens + 1);
    auto offer = board->secChanceOffer;
    EXPECT_EQ(offer->panel()->pictureName(), "s_game_over_pop.png");
    EXPECT_EQ(offer->panel()->getPosition(), eng::Vec2(384, 620));
    EXPECT_EQ(offer->panel()->getLocalZOrder(), 150);
    EXPECT_EQ(offer->watchButton()->getPosition(), eng::Vec2(384, 560));
    EXPECT_EQ(offer->closeButton()->getPosition(), eng::Vec2(384, 440));
    EXPECT_EQ(offer->buttonsMenu()->getLocalZOrder(), 250);
    EXPECT_EQ(offer->shieldMenu()->getLocalZOrder(), 150);
    EXPECT_FALSE(isPushScene) << "the offer leaves the gate alone";
    EXPECT_FALSE(board->isKeypadEnabled());

    // Taps during the entry do nothing; the second-chance button then pulses for ever.
    tapNode(offer->watchButton());
    tapNode(offer->closeButton());
    EXPECT_EQ(offer->watchButton()->getOpacity(), 255);
    EXPECT_EQ(offer->closeButton()->getOpacity(), 255);
    h.advance(1.0);
    EXPECT_EQ(offer->watchButton()->getNumberOfRunningActions(), 1u);
    // Back does nothing; the board beneath takes no tap; the clock stays stopped.
    h.back();
    EXPECT_FALSE(exitPopupOpen());
    const Cell cell = hiddenCells().front();
    tapNode(box(cell.r, cell.c));
    EXPECT_NE(board->selectedRow * 9 + board->selectedCol, cell.r * 9 + cell.c);
    h.advance(5.0);
    EXPECT_EQ(clock(), stopped);
}

TEST_F(BoardClock, AFourthMistakeInsideTheHalfSecondCountsAndSchedulesNothingMore) {
    std::vector<Cell> todo = hiddenCells();
    for (int i = 0; i < 3; ++i) {
        // Each wrong digit on its own button, so the fourth follows at once.
        const Cell cell = todo[static_cast<std::size_t>(i)];
        enter(cell.r, cell.c, wrongDigit(cell.r, cell.c));
    }
    const double third = tapStart();
    Cell fourth = todo[3];
    int digit = 0;
    for (int d = 1; d <= 9 && !digit; ++d)
        if (d != solution(fourth.r, fourth.c) && digitButton(d)->getNumberOfRunningActions() == 0) digit = d;
    ASSERT_NE(digit, 0);
    tapNode(box(fourth.r, fourth.c));
    tapNode(digitButton(digit));
    ASSERT_LT(h.time(), third + 0.5);
    EXPECT_EQ(mistakes(), "Mistake : 4/3");
    EXPECT_EQ(board->mistakeCount, 4);
    h.advanceTo(third + 0.5 + kFrame);
    EXPECT_TRUE(board->isOfferOpen());
    EXPECT_FALSE(board->isScheduled(Sudoku::kSecChanceOpen));
    h.advance(2.0);
    EXPECT_EQ(effects("pop open 2.mp3"), 1u) << "one offer";
}

// A third wrong digit and then, inside the half second, the board completed: it is won and
// the offer never opens over it. (A digit button is busy for 0.7 s after an entry, so the last
// two cells are finished by the right digit and by a hint tapped just before the mistake.)
TEST_F(BoardClock, AWinInsideTheHalfSecondIsNotLostToTheOffer) {
    std::vector<Cell> todo = hiddenCells();
    ASSERT_GE(todo.size(), 3u);
    const Cell last = todo.back();
    Cell other{-1, -1};
    for (Cell cell : todo)
        if (solution(cell.r, cell.c) != solution(last.r, last.c)) other = cell;
    ASSERT_GE(other.r, 0);
    for (Cell cell : todo)
        if ((cell.r != last.r || cell.c != last.c) && (cell.r != other.r || cell.c != other.c))
            enter(cell.r, cell.c, solution(cell.r, cell.c));
    const int right = solution(last.r, last.c);
    const int wrong = solution(other.r, other.c);  // a button still shown
    for (int i = 0; i < 2; ++i) {
        enter(last.r, last.c, wrong);
        waitIdle(board->eraseBtn);
        tapNode(board->eraseBtn);
        h.advance(0.5);
    }
    ASSERT_EQ(board->mistakeCount, 2);
    h.advance(1.0);

    pressHint();  // acts 0.4 s later on the cell selected then
    const double hint = tapStart();
    enter(last.r, last.c, wrong);
    const double third = tapStart();
    ASSERT_EQ(board->mistakeCount, 3);
    enter(last.r, last.c, right);
    select(other.r, other.c);
    ASSERT_LT(h.time(), hint + 0.4);
    h.advanceTo(hint + 0.4 + 2 * kFrame);
    ASSERT_LT(h.time(), third + 0.5);
    EXPECT_TRUE(board->isWon());
    h.advanceTo(third + 4.0);
    EXPECT_FALSE(board->isOfferOpen());
    EXPECT_EQ(effects("pop open 2.mp3"), 0u);
    if (lcsuk) {
        EXPECT_EQ(lcsuk->getParent(), board);
    } else {
        EXPECT_TRUE(eng::logs::contains("Sudoku: no level complete to show"));
    }
}

class SecondChance : public BoardClock {
protected:
    void SetUp() override {
        BoardClock::SetUp();
        h.advance(3.0);
        threeMistakes();
        stoppedAt = clock();
        waitOfferIn();
        ASSERT_TRUE(board->isOfferOpen());
        offer = board->secChanceOffer;
    }
    void tapSecondChance() { tapNode(offer->watchButton()); }

    std::string stoppedAt;
    std::shared_ptr<idioms::WatchVideoOffer> offer;
};

TEST_F(SecondChance, AnEarnedVideoClearsTheMistakesAndTheSameBoardGoesOn) {
    videoWill(Report::Earned);
    tapSecondChance();
    EXPECT_EQ(offer->watchButton()->getOpacity(), 254);
    EXPECT_EQ(videos(), 0u);
    h.advance(0.5 + kFrame);
    EXPECT_EQ(videos(), 1u) << "asked 0.5 s after the tap";
    EXPECT_TRUE(board->isScheduled(Sudoku::kSecChancePoll));
    // While the video is pending neither button acts.
    tapNode(offer->closeButton());
    tapSecondChance();
    EXPECT_EQ(offer->closeButton()->getOpacity(), 255);
    EXPECT_EQ(videos(), 1u);

    const double result = waitForResult(Sudoku::kSecChancePoll);
    EXPECT_TRUE(eng::logs::contains("Reward Complated"));
    EXPECT_EQ(NativeAdNetwork::getInstance()->rewardAdResult.load(), 0);
    EXPECT_EQ(offer->watchButton()->getOpacity(), 255);
    EXPECT_EQ(offer->closeButton()->getOpacity(), 254);
    h.advanceTo(result + 1.0 + 2 * kFrame);
    EXPECT_FALSE(board->isOfferOpen());
    EXPECT_TRUE(board->isKeypadEnabled());
    EXPECT_EQ(mistakes(), "Mistake : 3/3");
    EXPECT_FALSE(board->isClockRunning());
    h.advanceTo(result + 1.8 - 2 * kFrame);
    EXPECT_EQ(mistakes(), "Mistake : 3/3");
    h.advanceTo(result + 1.8 + 2 * kFrame);
    EXPECT_EQ(mistakes(), "Mistake : 0/3");
    EXPECT_EQ(board->mistakeCount, 0);
    EXPECT_TRUE(board->isClockRunning());
    EXPECT_EQ(clock(), stoppedAt) << "the clock goes on from where it stopped";
    h.advance(1.0);
    EXPECT_NE(clock(), stoppedAt);
    EXPECT_EQ(runningBoard(), board) << "the same board";

    // Three more wrong digits open the offer again.
    threeMistakes();
    waitOfferIn();
    EXPECT_TRUE(board->isOfferOpen());
    EXPECT_NE(board->secChanceOffer, offer);
}

TEST_F(SecondChance, AVideoNotCompletedOpensANewBoardOfTheSameDifficulty) {
    videoWill(Report::NotCompleted);
    tapSecondChance();
    h.advance(0.5 + kFrame);
    const double result = waitForResult(Sudoku::kSecChancePoll);
    EXPECT_TRUE(eng::logs::contains("Reward UnComplated"));
    Sudoku* old = board;
    h.advanceTo(result + 0.9 + 2 * kFrame);
    EXPECT_FALSE(old->isOfferOpen());
    waitSceneChange();
    Sudoku* next = runningBoard();
    ASSERT_NE(next, nullptr);
    EXPECT_NE(next, old);
    EXPECT_EQ(whichLevel, 0);
    EXPECT_EQ(next->levelLabel->getText(), "Easy");
    EXPECT_EQ(next->mistakeCount, 0);
}

TEST_F(SecondChance, TheNewGameButtonOpensANewBoardAfterItsCloseAndWait) {
    tapNode(offer->closeButton());
    EXPECT_EQ(offer->closeButton()->getOpacity(), 254);
    // A second tap on either button does nothing.
    tapSecondChance();
    EXPECT_EQ(offer->watchButton()->getOpacity(), 255);
    const double tapped = h.time();
    h.advanceTo(tapped + 1.1 + 2 * kFrame);
    EXPECT_FALSE(board->isOfferOpen());
    EXPECT_FALSE(board->isKeypadEnabled());
    EXPECT_FALSE(eng::Director::getInstance()->hasPendingSceneChange());
    h.advanceTo(tapped + 2.1 - 4 * kFrame);
    EXPECT_FALSE(eng::Director::getInstance()->hasPendingSceneChange() ||
                 eng::Director::getInstance()->isInTransition());
    waitSceneChange();
    Sudoku* next = runningBoard();
    ASSERT_NE(next, nullptr);
    EXPECT_NE(next, board);
    EXPECT_EQ(videos(), 0u);
}

// A provider that never answers: 30 s of foreground time after the request the offer gives
// up as if the video was not completed.
TEST_F(SecondChance, AVideoThatNeverAnswersEndsInANewBoardAfterThirtySeconds) {
    java().script("showRewardAd", FakeJavaCalls::Answer::True);  // shown, and no report follows
    tapSecondChance();
    h.advance(0.5 + kFrame);
    ASSERT_EQ(videos(), 1u);
    const double asked = h.time();
    h.host().background();
    h.advance(60.0);  // time in the background does not count
    h.host().foreground();
    h.advanceTo(asked + 30.0 - 0.2);
    EXPECT_TRUE(board->isOfferOpen());
    EXPECT_TRUE(board->isScheduled(Sudoku::kSecChancePoll));
    h.advance(0.2);
    EXPECT_TRUE(eng::logs::contains("Second chance: no video result after 30 s, taken as not completed"));
    EXPECT_FALSE(board->isScheduled(Sudoku::kSecChancePoll));
    Sudoku* old = board;
    waitSceneChange();
    ASSERT_NE(runningBoard(), nullptr);
    EXPECT_NE(runningBoard(), old);
}

// A hint video left waiting (a failure code other than 2) must not take the second chance's
// result: the second-chance request ends the hint's poll first.
TEST_F(BoardClock, TheSecondChanceResultIsNotTakenByAWaitingHintPoll) {
    // Spend the hint, then ask for a hint video that never reports.
    const Cell first = hiddenCells().front();
    select(first.r, first.c);
    pressHint();
    h.advance(1.5);
    ASSERT_EQ(stock(), 0);
    java().script("showRewardAd", FakeJavaCalls::Answer::True);
    waitIdle(board->hintBtn);
    pressHint();
    h.advance(0.4 + kFrame);
    ASSERT_TRUE(board->isScheduled(Sudoku::kHintPoll));
    h.advance(2.5);

    threeMistakes();
    waitOfferIn();
    ASSERT_TRUE(board->isOfferOpen());
    videoWill(Report::Earned);
    tapNode(board->secChanceOffer->watchButton());
    h.advance(0.5 + kFrame);
    EXPECT_FALSE(board->isScheduled(Sudoku::kHintPoll));
    const double result = waitForResult(Sudoku::kSecChancePoll);
    h.advanceTo(result + 1.8 + 2 * kFrame);
    EXPECT_EQ(mistakes(), "Mistake : 0/3");
    EXPECT_EQ(stock(), 0) << "the hint was not granted";
    EXPECT_FALSE(board->isOfferOpen());
}

// After an earned second chance the back key comes back before the clock does: an exit popup
// opened in between must keep the clock stopped until it closes, and then one tick a second.
TEST_F(SecondChance, TheExitPopupBeforeTheClockRestartsKeepsItPausedAndAtOneSpeed) {
    videoWill(Report::Earned);
    tapSecondChance();
    h.advance(0.5 + kFrame);
    const double result = waitForResult(Sudoku::kSecChancePoll);
    h.advanceTo(result + 1.2);
    ASSERT_TRUE(openExitPopup());
    h.advanceTo(result + 5.0);
    EXPECT_EQ(mistakes(), "Mistake : 0/3");
    EXPECT_FALSE(board->isClockRunning()) << "not under the exit popup";
    EXPECT_EQ(clock(), stoppedAt);
    closeExitPopup();
    EXPECT_TRUE(board->isClockRunning());
    const int before = board->elapsedSeconds;
    h.advance(10.0);
    EXPECT_EQ(board->elapsedSeconds, before + 10);
}

}  // namespace
}  // namespace sudokutest
