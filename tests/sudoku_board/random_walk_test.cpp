// Random walks of taps and back presses over the Sudoku board and everything it opens (the
// exit popup, the difficulty popup, the rules screen, the game-over offer, the hint video, the
// level complete), with videos earned, not completed or never answered at random, one walk
// per seed of a list. Now and then a walk plays the board out by taps or makes three mistakes
// on purpose, so the win and the offer come up often. It must never crash and never leave
// input dead; every frame:
//  - at most one popup or offer is open, and after every screen change input comes back
//    within the screen's entry delay (the checks every walk shares);
//  - the hint stock is never negative;
//  - the event dispatcher is never off for longer than any screen keeps it off;
//  - isPushScene never stays set on a board with nothing open over it;
//  - the game-over offer never shows over a won board;
//  - the clock never ticks faster than once a second, and never under the exit popup;
//  - at the end, taps alone select a cell of a board again.
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>

#include "board_fixture.h"
#include "engine/runtime/probe.h"
#include "engine/scene/draw_order.h"
#include "sudoku/LMSudoku.h"
#include "sudoku/SudokuInfo.h"
#include "tests/harness/walk.h"

namespace sudokutest {
namespace {

// Steps per seed: every seed of the list sees a win, the offer and each screen the board opens,
// and the list stays a few seconds under the sanitizers.
constexpr int kSteps = 6000;
constexpr unsigned kSeeds[] = {20240612u, 1u, 2u, 3u, 4u, 5u};
// The entry delay of every screen the walk reaches (board, rules screen, home menu).
constexpr double kEntryDelay = 1.0;
constexpr double kMaxInputOff = 10.0;  // longer than any screen keeps input off
constexpr double kMaxPauseFlag = 5.0;  // longer than any entry lock or the win's 3.5 s

enum class Where { None, Home, Board, Other };

const char* name(Where w) {
    switch (w) {
    case Where::None: return "none";
    case Where::Home: return "home";
    case Where::Board: return "board";
    case Where::Other: return "other";
    }
    return "?";
}

Where where() {
    eng::Node* layer = screenLayer();
    if (!layer) return Where::None;
    if (dynamic_cast<MainScreen*>(layer)) return Where::Home;
    if (dynamic_cast<Sudoku*>(layer)) return Where::Board;
    return Where::Other;
}

using harness::onWindow;

using harness::inTransition;

// A popup or overlay (a layer other than the banner strip) on the board.
bool popupOn(const eng::Node* board) {
    for (const eng::Node* child : board->getChildren())
        if (dynamic_cast<const eng::Layer*>(child) && !dynamic_cast<const eng::ColorLayer*>(child)) return true;
    return false;
}

class SudokuWalk : public SudokuTest, public ::testing::WithParamInterface<unsigned> {
protected:
    void SetUp() override {
        rng_.seed(harness::walkSeed(GetParam()));
        eng::rnd::useDeterministic(rng_());
        offSince_ = flagSince_ = h.time();
        openBoard();
    }

    void frame() {
        h.host().stepFrame();
        watch();
    }
    void wait(double seconds) {
        for (double t = 0; t < seconds; t += kFrame) frame();
    }
    void note(const std::string& what) {
        char line[160];
        std::snprintf(line, sizeof line, "%9.3f s  %-6s %s", h.time(), name(where()), what.c_str());
        trail_.push_back(line);
        if (std::getenv("BW_WALK_TRACE")) std::printf("%s\n", line);
        if (trail_.size() > 40) trail_.erase(trail_.begin());
    }
    void tapAt(eng::Vec2 p) {
        char what[64];
        std::snprintf(what, sizeof what, "tap (%.0f, %.0f)", p.x, p.y);
        note(what);
        h.host().touchDown(0, p);
        frame();
        h.host().touchUp(0, p);
        frame();
        ++taps_;
    }
    void tapAt(const eng::Node* node) { tapAt(windowCentre(node)); }
    void pressBackKey() {
        note("back");
        h.host().back();
        frame();
        ++backs_;
    }

    void openBoard() {
        note("open a board");
        whichLevel = static_cast<int>(rng_() % 3);
        eng::Director::getInstance()->replaceScene(Sudoku::createScene());
        wait(1.2);
    }

    // ---- the watch, every frame ----
    void watch() {
        const double now = h.time();
        if (const std::string broke = invariants_.check(); !broke.empty()) fail(broke);
        if (stock() < 0) fail("the hint stock went negative: " + std::to_string(stock()));
        const bool dispatcher = eng::EventDispatcher::shared().isEnabled();
        if (dispatcher) offSince_ = now;
        if (now - offSince_ > kMaxInputOff) fail("the event dispatcher stayed off");
        const Where w = where();
        if (w != last_) note(std::string("(now on the ") + name(w) + ")");
        if (dynamic_cast<SudokuInfo*>(screenLayer())) ++seenRules_;
        last_ = w;

        Sudoku* b = w == Where::Board ? runningBoard() : nullptr;
        board = b;  // the fixture's helpers look at the running board only
        if (b && (b != watched_ || b->elapsedSeconds < ticks_)) {
            watched_ = b;
            ticks_ = b->elapsedSeconds;
            lastTick_ = now;
        } else if (b && away_) {
            // Back from the rules screen pushed over it: its clock may have ticked unseen
            // during the fade, and keeps its phase.
            ticks_ = b->elapsedSeconds;
            unseenPhase_ = true;
        }
        away_ = !b;
        if (!b || inTransition()) {
            flagSince_ = now;
            return;
        }
        if (b->isWon() && b->isOfferOpen()) fail("the game-over offer is over a won board");
        if (b->isWon()) ++seenWins_;
        if (b->isOfferOpen()) ++seenOffers_;
        for (const eng::Node* child : b->getChildren()) {
            if (dynamic_cast<const ExitGame*>(child)) ++seenExit_;
            if (dynamic_cast<const LMSudoku*>(child)) ++seenDifficulty_;
            if (dynamic_cast<const LCSudoku*>(child)) ++seenLevelComplete_;
        }
        if (b->elapsedSeconds != ticks_) {
            if (b->elapsedSeconds != ticks_ + 1 || (!unseenPhase_ && now - lastTick_ < 1.0 - 1.5 * kFrame))
                fail("the clock ran fast: " + std::to_string(ticks_) + " to " + std::to_string(b->elapsedSeconds) +
                     " after " + std::to_string(now - lastTick_) + " s");
            unseenPhase_ = false;
            if (exitPopupOpen()) fail("the clock ticked under the exit popup");
            ticks_ = b->elapsedSeconds;
            lastTick_ = now;
        }
        if (!isPushScene || popupOn(b)) flagSince_ = now;
        if (now - flagSince_ > kMaxPauseFlag) fail("isPushScene stayed set with nothing open");
    }

    void fail(const std::string& what) {
        if (failed_) return;
        failed_ = true;
        std::string trail;
        for (const std::string& line : trail_) trail += line + "\n";
        ADD_FAILURE() << what << " on the " << name(where()) << " at " << h.time() << " s, step " << taps_ + backs_
                      << "\nlast steps:\n" << trail << h.host().dump();
    }

    void scriptVideo() {
        const unsigned r = rng_() % 10;
        java().script("showRewardAd", FakeJavaCalls::Answer::True);
        if (r == 0) return;  // shown, and no result ever comes
        java().thenReport("showRewardAd", r < 7 ? FakeJavaCalls::Report::Earned : FakeJavaCalls::Report::NotCompleted,
                          1 + int(rng_() % 240));
    }

    std::vector<eng::Node*> targets() { return harness::tapTargets(); }

    double pause() {
        const unsigned r = rng_() % 100;
        if (r < 50) return (rng_() % 12) / 60.0;
        if (r < 85) return 0.2 + (rng_() % 48) / 60.0;
        return 1.0 + (rng_() % 120) / 60.0;
    }

    bool boardTakesInput(const Sudoku* b) const {
        return b && !isPushScene && !b->isWon() && !b->isOfferOpen() && !inTransition();
    }

    // The board `b` is still the running one and takes input (the fixture's helpers then look
    // at it: the watch keeps `board` on the running board).
    bool still(const Sudoku* b) const { return runningBoard() == b && boardTakesInput(b); }
    // Frames until `busy` is false or the board is gone; false when it is gone.
    template <class Busy>
    bool waitWhile(const Sudoku* b, Busy busy) {
        for (int f = 0; f < 60 && busy(); ++f) {
            frame();
            if (!still(b)) return false;
        }
        return still(b);
    }

    // Enters the solution of every cell that does not show it, by taps.
    void playOut() {
        Sudoku* b = runningBoard();
        if (!boardTakesInput(b)) return;
        note("play out");
        for (int r = 0; r < 9; ++r)
            for (int c = 0; c < 9; ++c) {
                if (!still(b)) return;
                if (showsSolution(r, c) || shown(r, c)) continue;
                if (!waitWhile(b, [&] { return box(r, c)->getNumberOfRunningActions() || label(r, c)->getNumberOfRunningActions(); }))
                    return;
                if (b->selectedRow != r || b->selectedCol != c) tapAt(box(r, c));
                if (!still(b)) return;
                eng::Sprite* button = digitButton(solution(r, c));
                if (!waitWhile(b, [&] { return button->getNumberOfRunningActions() > 0; })) return;
                tapAt(button);
            }
        ++playedOut_;
    }

    // Three wrong digits on hidden cells, by taps.
    void threeWrong() {
        Sudoku* b = runningBoard();
        if (!boardTakesInput(b)) return;
        note("three mistakes");
        int made = 0;
        for (Cell cell : hiddenCells()) {
            if (made == 3 || !still(b)) return;
            const int d = wrongDigit(cell.r, cell.c);
            if (!digitButton(d)->isVisible()) continue;
            tapAt(box(cell.r, cell.c));
            if (!still(b)) return;
            eng::Sprite* button = digitButton(d);
            if (!waitWhile(b, [&] { return button->getNumberOfRunningActions() > 0; })) return;
            tapAt(button);
            ++made;
        }
    }

    void randomStep() {
        visited_[where()] += 1;
        const Where w = where();
        if (w == Where::Home && !inTransition()) {
            wait(1.0);
            if (where() == Where::Home && !inTransition()) openBoard();
            return;
        }
        const unsigned r = rng_() % 1000;
        if (w == Where::Board && r < 8) {
            playOut();
        } else if (w == Where::Board && r < 20) {
            threeWrong();
        } else if (rng_() % 100 < 12) {
            pressBackKey();
        } else {
            std::vector<eng::Node*> nodes = rng_() % 4 ? targets() : std::vector<eng::Node*>{};
            if (!nodes.empty()) {
                eng::Vec2 p = windowCentre(nodes[rng_() % nodes.size()]);
                p.x += float(int(rng_() % 11) - 5);
                p.y += float(int(rng_() % 11) - 5);
                tapAt(p);
            } else {
                tapAt(eng::Vec2{float(rng_() % 769), float(rng_() % 1025)});
            }
        }
        wait(pause());
    }

    // Taps (and back presses) that get a cell selected on a board from wherever the walk ended.
    bool guidedSelect() {
        for (int step = 0; step < 40; ++step) {
            wait(2.5);
            Sudoku* b = runningBoard();
            if (!b) {
                if (where() == Where::Home) openBoard();
                else pressBackKey();
                continue;
            }
            board = b;
            if (b->isOfferOpen()) {
                tapAt(b->secChanceOffer->closeButton());
                continue;
            }
            if (popupOn(b) || isPushScene) {
                pressBackKey();
                continue;
            }
            const Cell target = b->selectedRow == 0 && b->selectedCol == 0 ? Cell{1, 1} : Cell{0, 0};
            tapAt(box(target.r, target.c));
            if (b->selectedRow == target.r && b->selectedCol == target.c) return true;
        }
        return false;
    }

    std::mt19937 rng_;
    harness::WalkInvariants invariants_{kEntryDelay};
    double offSince_ = 0, flagSince_ = 0, lastTick_ = 0;
    int ticks_ = 0;
    Sudoku* watched_ = nullptr;
    bool away_ = false, unseenPhase_ = false;
    bool failed_ = false;
    int taps_ = 0, backs_ = 0, playedOut_ = 0;
    long seenWins_ = 0, seenOffers_ = 0, seenExit_ = 0, seenDifficulty_ = 0, seenLevelComplete_ = 0, seenRules_ = 0;
    std::map<Where, int> visited_;
    std::vector<std::string> trail_;
    Where last_ = Where::None;
};

TEST_P(SudokuWalk, TapsAndBacksLeaveInputAlive) {
    while (taps_ + backs_ < kSteps && !failed_) {
        if (rng_() % 8 == 0) scriptVideo();
        randomStep();
    }
    EXPECT_FALSE(failed_);
    EXPECT_GE(taps_ + backs_, kSteps);
    EXPECT_GT(visited_[Where::Board], 0);
    EXPECT_GT(seenWins_, 0);
    EXPECT_GT(seenOffers_, 0);
    EXPECT_GT(playedOut_, 0);
    // Everything the board opens was on the screen at some point.
    EXPECT_GT(seenExit_, 0);
    EXPECT_GT(seenDifficulty_, 0);
    EXPECT_GT(seenLevelComplete_, 0);
    EXPECT_GT(seenRules_, 0);

    wait(5.0);
    EXPECT_TRUE(guidedSelect()) << "no cell could be selected by taps after the walk\n" << h.host().dump();
    std::printf("walk %u: %d taps, %d backs, %d boards played out, %ld frames with the offer, %.0f s of play\n",
                GetParam(), taps_, backs_, playedOut_, seenOffers_, h.time());
}

INSTANTIATE_TEST_SUITE_P(Seeds, SudokuWalk, ::testing::ValuesIn(kSeeds),
                         [](const ::testing::TestParamInfo<unsigned>& info) { return "seed" + std::to_string(info.param); });

}  // namespace
}  // namespace sudokutest
