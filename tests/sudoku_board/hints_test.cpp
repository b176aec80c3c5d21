// The hint button: what a hint fixes and reveals, when it is charged, the video badge at an
// empty stock and the hint video earned and not completed; and the free-hint offer, which
// nothing on the board opens, opened by the tests.
#include <functional>

#include "board_fixture.h"

namespace sudokutest {
namespace {

using Report = FakeJavaCalls::Report;

const eng::Color3B kHintInk(150, 90, 26);

class BoardHints : public SudokuTest {
protected:
    void SetUp() override { open(2); }

    // A hidden cell whose digit has at least `others` more hidden cells.
    Cell hiddenWithOthers(std::size_t others) const {
        for (Cell cell : hiddenCells())
            if (hiddenOf(solution(cell.r, cell.c)).size() >= others + 1) return cell;
        return {-1, -1};
    }
    // The first `n` hidden cells of `digit` in row-major order, leaving out `skip`.
    std::vector<Cell> firstHiddenOf(int digit, std::size_t n, Cell skip) const {
        std::vector<Cell> out;
        for (Cell cell : hiddenOf(digit))
            if ((cell.r != skip.r || cell.c != skip.c) && out.size() < n) out.push_back(cell);
        return out;
    }
    void expectRevealed(Cell cell) {
        SCOPED_TRACE(std::to_string(cell.r) + "," + std::to_string(cell.c));
        eng::Label* l = label(cell.r, cell.c);
        EXPECT_TRUE(l->isVisible());
        EXPECT_EQ(l->getText(), std::to_string(solution(cell.r, cell.c)));
        EXPECT_EQ(l->getOpacity(), 254);
        EXPECT_EQ(l->getColor(), kHintInk);
        EXPECT_TRUE(shown(cell.r, cell.c));
        EXPECT_EQ(box(cell.r, cell.c)->pictureName(), "s_box_4_hint.png") << "the selected cell too";
    }
    // Taps the hint button and waits for its action (0.4 s into the press).
    void hint() {
        waitIdle(board->hintBtn);
        pressHint();
        h.advance(0.4 + kFrame);
    }
    void expectVideoBadge() {
        EXPECT_EQ(board->countBadge->getScale(), 0.f);
        EXPECT_EQ(board->videoBadge->getScale(), 1.f);
    }
    void expectCountBadge(const std::string& text) {
        EXPECT_EQ(board->countBadge->getScale(), 1.f);
        EXPECT_EQ(board->videoBadge->getScale(), 0.f);
        EXPECT_EQ(board->hintCountLabel->getText(), text);
    }
};

TEST_F(BoardHints, OnAHiddenCellItRevealsItAndTheFirstTwoOthersOfItsDigit) {
    const Cell s = hiddenWithOthers(2);
    ASSERT_GE(s.r, 0);
    const int digit = solution(s.r, s.c);
    const std::vector<Cell> others = firstHiddenOf(digit, 2, s);
    const std::size_t hiddenBefore = hiddenCells().size();
    select(s.r, s.c);
    const std::size_t sounds = effects("hint.mp3");
    hint();
    EXPECT_EQ(effects("hint.mp3"), sounds + 1);
    expectRevealed(s);
    for (Cell cell : others) expectRevealed(cell);
    EXPECT_EQ(hiddenCells().size(), hiddenBefore - 3) << "exactly three";
    EXPECT_EQ(stock(), 0);
    expectVideoBadge();
    // A revealed cell is a given now: no digit, no erase.
    tapNode(digitButton(digit % 9 + 1));
    EXPECT_EQ(board->mistakeCount, 0);
    // The button is busy for 1.4 s in all.
    EXPECT_EQ(board->hintBtn->getNumberOfRunningActions(), 1u);
    h.advance(1.0);
    EXPECT_EQ(board->hintBtn->getNumberOfRunningActions(), 0u);
}

TEST_F(BoardHints, OnAWrongEntryItCorrectsItAndLeavesTheMistakes) {
    const Cell s = hiddenCells().front();
    enter(s.r, s.c, wrongDigit(s.r, s.c));
    ASSERT_EQ(board->mistakeCount, 1);
    const int digit = solution(s.r, s.c);
    const std::vector<Cell> others = firstHiddenOf(digit, 2, s);
    hint();
    expectRevealed(s);
    for (Cell cell : others) expectRevealed(cell);
    EXPECT_EQ(board->mistakeCount, 1);
    EXPECT_EQ(mistakes(), "Mistake : 1/3");
    EXPECT_EQ(stock(), 0);
}

TEST_F(BoardHints, OnAGivenItRevealsUpToThreeHiddenCellsOfItsDigit) {
    Cell given{-1, -1};
    for (Cell g : givenCells())
        if (hiddenOf(solution(g.r, g.c)).size() >= 3) given = g;
    ASSERT_GE(given.r, 0);
    const int digit = solution(given.r, given.c);
    const std::vector<Cell> others = firstHiddenOf(digit, 3, given);
    select(given.r, given.c);
    hint();
    for (Cell cell : others) expectRevealed(cell);
    EXPECT_EQ(label(given.r, given.c)->getColor(), kHintInk);
    EXPECT_EQ(stock(), 0);
    expectVideoBadge();
}

TEST_F(BoardHints, WithNothingLeftToRevealItChargesNothingAndMakesTheCellAGiven) {
    // Complete one digit by taps, then hint on one of its correct entries.
    int digit = 0;
    for (int d = 1; d <= 9 && !digit; ++d)
        if (!hiddenOf(d).empty()) digit = d;
    ASSERT_NE(digit, 0);
    const std::vector<Cell> cellsOfDigit = hiddenOf(digit);
    for (Cell cell : cellsOfDigit) enter(cell.r, cell.c, digit);
    const Cell entry = cellsOfDigit.front();
    select(entry.r, entry.c);
    ASSERT_FALSE(shown(entry.r, entry.c));
    eng::SettingsStore::shared().clearRecord();
    hint();
    EXPECT_EQ(stock(), 1);
    EXPECT_TRUE(eng::SettingsStore::shared().writes().empty()) << "nothing charged";
    expectCountBadge("1");
    EXPECT_TRUE(shown(entry.r, entry.c));
    EXPECT_EQ(label(entry.r, entry.c)->getOpacity(), 254);
    EXPECT_EQ(label(entry.r, entry.c)->getColor(), kHintInk);
    // It can no longer be erased.
    waitIdle(board->eraseBtn);
    tapNode(board->eraseBtn);
    h.advance(0.5);
    EXPECT_TRUE(label(entry.r, entry.c)->isVisible());
}

TEST_F(BoardHints, BeforeAnyTapItWorksOnTheLastCell) {
    const std::size_t hiddenBefore = hiddenCells().size();
    const bool lastHidden = hidden(8, 8);
    const std::size_t othersHidden = hiddenOf(solution(8, 8)).size() - (lastHidden ? 1 : 0);
    hint();
    EXPECT_TRUE(shown(8, 8));
    EXPECT_EQ(label(8, 8)->getColor(), kHintInk);
    const std::size_t expected = std::min<std::size_t>(3, (lastHidden ? 1 : 0) + othersHidden);
    EXPECT_EQ(hiddenCells().size(), hiddenBefore - expected);
    EXPECT_EQ(stock(), expected > 0 ? 0 : 1);
}

TEST_F(BoardHints, AStoredNegativeStockCountsAsNoneAndAsksForAVideo) {
    store("globleHintSudoku", -4);
    hint();
    EXPECT_TRUE(eng::logs::contains("stored globleHintSudoku = -4, counted as 0"));
    EXPECT_EQ(videos(), 1u);
}

class HintVideo : public BoardHints {
protected:
    void SetUp() override {
        BoardHints::SetUp();
        spendTheHint();
    }
    // The board's one hint, spent: the video badge shows.
    void spendTheHint() {
        const Cell s = hiddenWithOthers(2);
        select(s.r, s.c);
        hint();
        ASSERT_EQ(stock(), 0);
        expectVideoBadge();
        h.advance(1.5);
    }
};

TEST_F(HintVideo, AnEarnedVideoFliesOneHintToTheButton) {
    videoWill(Report::Earned);
    const std::size_t hiddenBefore = hiddenCells().size();
    pressHint();
    EXPECT_EQ(videos(), 0u);
    h.advance(0.4 + kFrame);
    EXPECT_EQ(videos(), 1u) << "asked at once, 0.4 s into the press";
    EXPECT_EQ(hiddenCells().size(), hiddenBefore) << "no hint spent";
    const double result = waitForResult(Sudoku::kHintPoll);
    EXPECT_TRUE(eng::logs::contains("Reward Complated"));
    EXPECT_EQ(stock(), 1) << "stored at once";
    EXPECT_TRUE(board->hintIcon->isVisible());
    EXPECT_EQ(board->hintIcon->getPosition(), eng::Vec2(384, 512));
    expectVideoBadge();
    const std::size_t collects = effects("collect.mp3");
    h.advanceTo(result + 1.8 - 2 * kFrame);
    EXPECT_EQ(effects("collect.mp3"), collects);
    h.advanceTo(result + 1.8 + 2 * kFrame);
    EXPECT_EQ(effects("collect.mp3"), collects + 1);
    expectCountBadge("1");
    h.advanceTo(result + 2.1);
    EXPECT_FALSE(board->hintIcon->isVisible());
    EXPECT_EQ(board->hintIcon->getPosition(), board->hintBtn->getPosition());
    // The hint is used by the next press.
    const Cell s = hiddenCells().front();
    select(s.r, s.c);
    hint();
    EXPECT_TRUE(shown(s.r, s.c));
    EXPECT_EQ(stock(), 0);
    EXPECT_EQ(videos(), 1u);
}

TEST_F(HintVideo, AVideoNotCompletedGivesNothingAndTheButtonAsksAgain) {
    videoWill(Report::NotCompleted);
    pressHint();
    h.advance(0.4 + kFrame);
    waitForResult(Sudoku::kHintPoll);
    EXPECT_TRUE(eng::logs::contains("Reward UnComplated"));
    h.advance(2.5);
    EXPECT_EQ(stock(), 0);
    expectVideoBadge();
    EXPECT_FALSE(board->hintIcon->isVisible());
    EXPECT_EQ(effects("collect.mp3"), 0u);
    pressHint();
    h.advance(0.4 + kFrame);
    EXPECT_EQ(videos(), 2u);
}

TEST_F(BoardHints, AHintThatCompletesTheBoardWinsIt) {
    // Every cell but one by taps, then a hint on the last.
    std::vector<Cell> todo = hiddenCells();
    const Cell last = todo.back();
    todo.pop_back();
    for (Cell cell : todo) enter(cell.r, cell.c, solution(cell.r, cell.c));
    select(last.r, last.c);
    ASSERT_FALSE(board->isWon());
    hint();
    EXPECT_TRUE(board->isWon());
    EXPECT_TRUE(isPushScene);
    EXPECT_FALSE(board->isClockRunning());
    EXPECT_EQ(stock(), 0);
    h.advance(3.6);
    EXPECT_EQ(Time, board->elapsedSeconds);
}

// ---- the free-hint offer (opened by the tests: nothing on the board opens it) ----

class FreeHintOffer : public HintVideo {
protected:
    // Opens the offer and waits out its pop-in (the buttons settle 0.6 s after it opens).
    void openOffer() {
        board->funHintPopup();
        ASSERT_TRUE(board->isHintOfferOpen());
        h.advance(0.6 + 2 * kFrame);
    }
    std::shared_ptr<idioms::WatchVideoOffer> offer() const { return board->hintOffer; }
};

TEST_F(FreeHintOffer, OpensOverTheBoardWithTheClockRunningAndIgnoresTapsWhileItPopsIn) {
    const std::size_t opens = effects("pop open 2.mp3");
    board->funHintPopup();
    ASSERT_TRUE(board->isHintOfferOpen());
    EXPECT_EQ(effects("pop open 2.mp3"), opens + 1);
    eng::Sprite* panel = offer()->panel();
    EXPECT_EQ(panel->pictureName(), "exit_pop.png");
    EXPECT_EQ(panel->getPosition(), eng::Vec2(384, 650));
    EXPECT_EQ(panel->getLocalZOrder(), 150);
    ASSERT_EQ(panel->getChildrenCount(), 2u);
    EXPECT_EQ(static_cast<eng::Sprite*>(panel->getChildren()[0])->pictureName(), "free_hint_tex.png");
    EXPECT_EQ(static_cast<eng::Sprite*>(panel->getChildren()[1])->pictureName(), "w_free_hint_tex.png");
    EXPECT_EQ(offer()->watchButton()->getPosition(), eng::Vec2(384, 530));
    EXPECT_EQ(offer()->closeButton()->getPosition(), eng::Vec2(685, 810));
    EXPECT_EQ(offer()->buttonsMenu()->getLocalZOrder(), 250);
    EXPECT_EQ(offer()->shieldMenu()->getLocalZOrder(), 150);
    EXPECT_FALSE(board->isKeypadEnabled());
    EXPECT_FALSE(isPushScene);
    EXPECT_TRUE(board->isClockRunning());

    h.advance(0.2);
    tapNode(offer()->watchButton());  // still popping in
    h.advance(1.5);
    EXPECT_TRUE(board->isHintOfferOpen());
    EXPECT_EQ(videos(), 0u);
    // The shield keeps the board's cells and buttons from the taps.
    const Cell cell = hiddenCells().front();
    tapNode(box(cell.r, cell.c));
    EXPECT_NE(board->selectedRow * 9 + board->selectedCol, cell.r * 9 + cell.c);
}

// The three ways it ends: a video earned flies a hint to the button, one not completed and the
// close button give nothing; each leaves the board taking input again.
TEST_F(FreeHintOffer, EndsEarnedNotCompletedOrClosed) {
    const struct {
        const char* name;
        bool watch;
        Report report;
        std::size_t videos;
        int stock;
    } endings[] = {
        {"earned", true, Report::Earned, 1, 1},
        {"not completed", true, Report::NotCompleted, 1, 0},
        {"closed", false, Report::Earned, 0, 0},
    };
    for (const auto& e : endings) {
        SCOPED_TRACE(e.name);
        open(2);
        spendTheHint();
        openOffer();
        const std::size_t videosBefore = videos(), collects = effects("collect.mp3");
        videoWill(e.report);
        tapNode(e.watch ? offer()->watchButton() : offer()->closeButton());
        const double tapped = tapStart();
        h.advanceTo(tapped + 1.0 - 2 * kFrame);
        EXPECT_TRUE(board->isHintOfferOpen()) << "gone 1.0 s after the tap";
        EXPECT_EQ(videos(), videosBefore) << "asked once the offer has gone";
        h.advanceTo(tapped + 1.0 + 2 * kFrame);
        EXPECT_FALSE(board->isHintOfferOpen());
        EXPECT_TRUE(board->isKeypadEnabled());
        EXPECT_EQ(videos(), videosBefore + e.videos);
        if (e.watch) {
            const double result = waitForResult(Sudoku::kHintPoll);
            h.advanceTo(result + 1.8 + 2 * kFrame);
        }
        EXPECT_EQ(stock(), e.stock);
        EXPECT_EQ(effects("collect.mp3"), collects + (e.stock > 0 ? 1u : 0u));
        if (e.stock > 0) {
            expectCountBadge("1");
        } else {
            EXPECT_EQ(board->videoBadge->getScale(), 1.f) << "still the video badge";
        }
        EXPECT_TRUE(eng::EventDispatcher::shared().isEnabled());
        h.advance(2.5);
        const Cell cell = hiddenCells().front();
        tapNode(box(cell.r, cell.c));
        EXPECT_EQ(board->selectedRow * 9 + board->selectedCol, cell.r * 9 + cell.c) << "the board takes taps";
    }
}

// One popup or offer at a time: the free-hint offer does not open over the exit popup, the
// game-over offer, another free-hint offer or a won board.
TEST_F(FreeHintOffer, OpensOverNothingElse) {
    const struct {
        const char* over;
        std::function<void()> arrange;
        const char* refusal;
    } cases[] = {
        {"the exit popup", [this] { h.back(); }, "Sudoku free-hint offer: refused, isPushScene is set"},
        {"the game-over offer", [this] {
             threeMistakes();
             waitOfferIn();
         },
         "Sudoku free-hint offer: refused, the game is over"},
        {"a free-hint offer", [this] { openOffer(); }, "Sudoku free-hint offer: refused, a popup is open"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.over);
        open(2);
        eng::logs::clear();
        c.arrange();
        const std::size_t opens = effects("pop open 2.mp3");
        const auto before = board->hintOffer;
        board->funHintPopup();
        EXPECT_TRUE(eng::logs::contains(c.refusal));
        EXPECT_EQ(board->hintOffer, before);
        EXPECT_EQ(effects("pop open 2.mp3"), opens);
        EXPECT_EQ(idioms::openPopupsOn(board).size(), 1u);
    }
}

}  // namespace
}  // namespace sudokutest
