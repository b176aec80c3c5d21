#pragma once
// Drives the Sudoku board as a player does: the module starts, the splash runs out, the test
// picks a difficulty and replaces the scene with a board, then taps cells and digit buttons at
// their window positions (through the board's squeeze) and presses Back.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/MainScreen.h"
#include "common/ExitGame.h"
#include "common/GameState.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/platform/audio.h"
#include "engine/platform/settings_store.h"
#include "engine/runtime/engine.h"
#include "engine/scene/widgets/menu.h"
#include "services/JavaCalls.h"
#include "services/NativeAdNetwork.h"
#include "common/WatchVideoOffer.h"
#include "sudoku/LCSudoku.h"
#include "sudoku/Sudoku.h"
#include "sudoku/SudokuGen.h"
#include "sudoku/SudokuState.h"
#include "tests/harness/harness.h"
#include "tests/harness/nodes.h"

namespace sudokutest {

constexpr double kFrame = 1.0 / 60;

inline eng::Node* screenLayer() {
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    if (!scene || scene->getChildren().empty()) return nullptr;
    return scene->getChildren().front();
}

inline Sudoku* runningBoard() { return dynamic_cast<Sudoku*>(screenLayer()); }

using harness::windowCentre;

struct Cell {
    int r, c;
};

class SudokuTest : public ::testing::Test {
protected:
    explicit SudokuTest(harness::Options options = {}) : h(options) {
        SudokuGen::printStream = nullptr;
        h.toHomeMenu();
    }
    ~SudokuTest() override { SudokuGen::printStream = stdout; }

    // Opens a board of difficulty `level` as the difficulty popup does and waits out its
    // one-second entry gate. `seed` picks the puzzle and the mirror.
    Sudoku* open(int level, std::uint64_t seed = 1) {
        whichLevel = level;
        eng::rnd::useDeterministic(seed);
        eng::Director::getInstance()->replaceScene(Sudoku::createScene());
        h.advance(kFrame);
        board = runningBoard();
        EXPECT_NE(board, nullptr);
        opened = h.time();
        h.advance(1.0 + kFrame);
        return board;
    }

    // ---- cells ----
    bool shown(int r, int c) const { return isSudokuNumShow[r * 10 + c]; }
    int solution(int r, int c) const { return sudokuNum[r * 10 + c]; }
    eng::Label* label(int r, int c) const { return board->cellLabel[r][c]; }
    eng::Sprite* box(int r, int c) const { return board->cellBox[r][c]; }
    bool hidden(int r, int c) const { return !label(r, c)->isVisible(); }
    bool showsSolution(int r, int c) const {
        return label(r, c)->isVisible() && label(r, c)->getText() == std::to_string(solution(r, c));
    }
    std::vector<Cell> cells(bool (SudokuTest::*pick)(int, int) const) const {
        std::vector<Cell> out;
        for (int r = 0; r < 9; ++r)
            for (int c = 0; c < 9; ++c)
                if ((this->*pick)(r, c)) out.push_back({r, c});
        return out;
    }
    std::vector<Cell> hiddenCells() const { return cells(&SudokuTest::hidden); }
    std::vector<Cell> givenCells() const { return cells(&SudokuTest::shown); }
    std::vector<Cell> hiddenOf(int digit) const {
        std::vector<Cell> out;
        for (Cell cell : hiddenCells())
            if (solution(cell.r, cell.c) == digit) out.push_back(cell);
        return out;
    }
    int wrongDigit(int r, int c) const { return solution(r, c) % 9 + 1; }

    // ---- taps ----
    // When the last tap began: what it started counts time from the start of that frame.
    double tapStart() const { return h.time() - 2 * kFrame; }
    void tapNode(const eng::Node* node) {
        const eng::Vec2 at = windowCentre(node);
        h.tap(at.x, at.y);
    }
    void waitIdle(const eng::Node* node, double limit = 2.0) {
        for (double t = 0; t < limit && node->getNumberOfRunningActions() > 0; t += kFrame) h.advance(kFrame);
    }
    void select(int r, int c) {
        if (board->selectedRow == r && board->selectedCol == c) return;
        waitIdle(box(r, c));
        waitIdle(label(r, c));
        tapNode(box(r, c));
    }
    eng::Sprite* digitButton(int d) const { return board->numberButton[static_cast<std::size_t>(d - 1)]; }
    // Selects the cell and taps digit d, as a player would.
    void enter(int r, int c, int d) {
        select(r, c);
        waitIdle(digitButton(d));
        tapNode(digitButton(d));
    }
    // Fills `todo` with their solutions by taps, the digits taken in turn so that no button
    // waits out its own animation.
    void fillByTaps(std::vector<Cell> todo) {
        std::stable_sort(todo.begin(), todo.end(), [&](Cell a, Cell b) {
            auto rank = [&](Cell x) {
                int n = 0;
                for (Cell y : todo) {
                    if (y.r == x.r && y.c == x.c) break;
                    n += solution(y.r, y.c) == solution(x.r, x.c);
                }
                return n * 10 + solution(x.r, x.c);
            };
            return rank(a) < rank(b);
        });
        for (Cell cell : todo) enter(cell.r, cell.c, solution(cell.r, cell.c));
    }
    // Every hidden cell; the last entry wins the board.
    void solveByTaps() { fillByTaps(hiddenCells()); }
    void pressHint() { tapNode(board->hintBtn); }
    void pressBack() { tapNode(board->backBtn); }

    std::string mistakes() const { return board->mistakesLabel->getText(); }
    std::string clock() const { return board->clockLabel->getText(); }
    int stock() const { return eng::SettingsStore::shared().getInt("globleHintSudoku"); }
    void store(const std::string& key, int v) {
        eng::SettingsStore::shared().setInt(key, v);
        eng::SettingsStore::shared().flush();
    }
    std::size_t effects(const std::string& file) { return h.host().audio().countEffects(file); }

    // ---- popups and offers ----
    // The holder keeps pointing at a popup that has closed (and another popup may take its
    // memory): look for a live exit popup among the board's children.
    bool exitPopupOpen() const {
        if (!board) return false;
        for (const eng::Node* child : board->getChildren())
            if (dynamic_cast<const ExitGame*>(child)) return true;
        return false;
    }
    // Three wrong digits on three hidden cells; returns when the third has been entered.
    void threeMistakes() {
        std::vector<Cell> todo = hiddenCells();
        ASSERT_GE(todo.size(), 3u);
        for (int i = 0; i < 3; ++i) {
            const Cell cell = todo[static_cast<std::size_t>(i)];
            enter(cell.r, cell.c, wrongDigit(cell.r, cell.c));
        }
    }
    // Runs until the offer has popped in (the new-game button last, 0.8 s after it opens)
    // and takes taps.
    void waitOfferIn() { h.advance(0.5 + 0.8 + 2 * kFrame); }

    // ---- rewarded videos (the recording Java fake) ----
    FakeJavaCalls& java() { return h.host().java(); }
    void videoWill(FakeJavaCalls::Report report, int frames = 30) {
        java().script("showRewardAd", FakeJavaCalls::Answer::True);
        java().thenReport("showRewardAd", report, frames);
    }
    std::size_t videos() { return java().count("showRewardAd()Z"); }
    // Runs until the board's poll `key` has consumed a result; returns that time.
    double waitForResult(const std::string& key, double limit = 3.0) {
        for (double t = 0; t < limit && board->isScheduled(key); t += kFrame) h.advance(kFrame);
        EXPECT_FALSE(board->isScheduled(key));
        return h.time();
    }

    // The scene the director shows once a pending change and its fade are over.
    void waitSceneChange(double limit = 4.0) {
        eng::Director* d = eng::Director::getInstance();
        for (double t = 0; t < limit && !d->hasPendingSceneChange() && !d->isInTransition(); t += kFrame) h.advance(kFrame);
        for (double t = 0; t < limit && (d->hasPendingSceneChange() || d->isInTransition()); t += kFrame) h.advance(kFrame);
    }

    harness::Harness h;
    Sudoku* board = nullptr;
    double opened = 0;  // when the board's scene started running
};

}  // namespace sudokutest
