// A long random walk of taps and back presses over the Number Puzzle and Sudoku screens, from
// the home menu and its two entries as a player reaches them: the size select and its unlock
// offer, the board with its slides, swap hint, free-hint offer, tutorial, restart and exit
// popups and level complete; the difficulty popup, the rules screen, the Sudoku board with its
// digits, hints, mistakes, game-over offer, exit popup and level complete. Every video request
// gets an answer drawn at random (earned, not completed, no video, no result ever). Now and then
// the walk finishes a board (the sliding board along the solver's path, the Sudoku from its
// solution), so both level completes come up often. Run over a list of seeds. Checked every
// frame:
//  - at most one popup or offer is open, and after a screen change input is back within that
//    screen's entry delay (1.5 s on the sliding board, 1.0 s on the others);
//  - the hint stock of the sliding board is never stored below 0;
//  - the event dispatcher is never off for more than 10 s outside a scene transition;
//  - isPushScene never stays set for more than 10 s with nothing open on the screen;
//  - the Sudoku game-over offer never shows over a won board.
// At the end, taps alone get a tile slid on a Number Puzzle board again.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "app/MainScreen.h"
#include "common/ExitGame.h"
#include "common/GameState.h"
#include "common/Nav.h"
#include "engine/base/random.h"
#include "engine/platform/settings_store.h"
#include "engine/runtime/engine.h"
#include "engine/scene/label.h"
#include "engine/scene/sprite.h"
#include "engine/scene/widgets/menu.h"
#include "numberpuzzle/LCNumPzl.h"
#include "numberpuzzle/LSNumPuz.h"
#include "numberpuzzle/NumPzl.h"
#include "numberpuzzle/NumPzlDemo.h"
#include "numberpuzzle/NumPzlRules.h"
#include "numberpuzzle/RestartGame.h"
#include "sudoku/LCSudoku.h"
#include "sudoku/LMSudoku.h"
#include "sudoku/Sudoku.h"
#include "sudoku/SudokuGen.h"
#include "sudoku/SudokuInfo.h"
#include "tests/harness/harness.h"
#include "tests/harness/nodes.h"
#include "tests/harness/walk.h"

namespace {

using harness::inTransition;
using harness::screenLayer;
using harness::somethingOpenOn;
using harness::windowCentre;

constexpr int kSteps = 20000;          // taps and back presses
constexpr double kMaxInputOff = 10.0;   // longer than any screen keeps input off
constexpr double kMaxPushAlone = 10.0;  // longer than any entry gate or win sequence
constexpr double kMaxPopupUnflagged = 1.0;  // a popup's close clears the flag as it goes
constexpr double kFrame = 1.0 / 60;

enum class Where { None, Home, NumBoard, NumTutorial, SudokuBoard, SudokuRules, Elsewhere };

const char* name(Where w) {
    switch (w) {
    case Where::None: return "none";
    case Where::Home: return "home";
    case Where::NumBoard: return "numpzl";
    case Where::NumTutorial: return "numdemo";
    case Where::SudokuBoard: return "sudoku";
    case Where::SudokuRules: return "rules";
    case Where::Elsewhere: return "elsewhere";
    }
    return "?";
}

Where where() {
    eng::Node* layer = screenLayer();
    if (!layer) return Where::None;
    if (dynamic_cast<MainScreen*>(layer)) return Where::Home;
    if (dynamic_cast<NumPzl*>(layer)) return Where::NumBoard;
    if (dynamic_cast<NumPzlDemo*>(layer)) return Where::NumTutorial;
    if (dynamic_cast<Sudoku*>(layer)) return Where::SudokuBoard;
    if (dynamic_cast<SudokuInfo*>(layer)) return Where::SudokuRules;
    return Where::Elsewhere;
}

// Everything the walk must have had on the screen at some point.
enum Seen {
    kSizeSelect, kUnlockOffer, kNumBoard, kSwapMode, kFreeHintOffer, kNumTutorial, kRestart, kNumExit,
    kNumComplete, kDifficultyOnHome, kDifficultyOnBoard, kRules, kRulesOverBoard, kSudokuBoard, kMistake, kGameOverOffer,
    kHintVideo, kSudokuExit, kSudokuComplete, kSeenCount
};
constexpr std::array<const char*, kSeenCount> kSeenName{
    "size select", "unlock offer", "number board", "swap mode", "free-hint offer", "number tutorial",
    "restart popup", "number exit popup", "number level complete", "difficulty popup on home",
    "difficulty popup on the board", "rules screen", "rules screen over a board", "sudoku board", "a mistake", "game-over offer",
    "hint video waiting", "sudoku exit popup", "sudoku level complete"};

// What is open on the screen's layer, for the trail: "ExitGame", "offer", ...
std::string openOn(const std::vector<eng::Layer*>& popups, bool offer) {
    std::string out;
    for (const eng::Layer* p : popups) {
        const char* what = dynamic_cast<const ExitGame*>(p)      ? "ExitGame"
                           : dynamic_cast<const RestartGame*>(p) ? "RestartGame"
                           : dynamic_cast<const LCNumPzl*>(p)    ? "LCNumPzl"
                           : dynamic_cast<const LSNumPuz*>(p)    ? "LSNumPuz"
                           : dynamic_cast<const LMSudoku*>(p)    ? "LMSudoku"
                           : dynamic_cast<const LCSudoku*>(p)    ? "LCSudoku"
                                                                 : "a layer";
        out += out.empty() ? what : std::string(" + ") + what;
        if (idioms::WatchVideoOffer::isOpenOn(p)) out += " with its offer";
    }
    if (offer) out += out.empty() ? "offer" : " + offer";
    return out;
}

template <class T>
T* runningLayer() {
    return dynamic_cast<T*>(screenLayer());
}

// A spread of seeds; BW_WALK_SEED runs another one in their place.
const unsigned kSeeds[] = {20240615u, 3u, 11u, 2024u, 65537u, 987654321u};

class NumberSudokuWalk : public ::testing::TestWithParam<unsigned> {
protected:
    void SetUp() override {
        SudokuGen::printStream = nullptr;
        h_.toHomeMenu();
        // The launch seeds the shared generator (deals, puzzles) from the clock: seed it again
        // so every run is the same walk.
        eng::rnd::useDeterministic(rng_());
        offSince_ = flagSince_ = clearSince_ = h_.time();
    }
    void TearDown() override { SudokuGen::printStream = stdout; }

    FakeJavaCalls& java() { return h_.host().java(); }

    // ---- time and input ----
    void frame() {
        h_.host().stepFrame();
        watch();
    }
    void wait(double seconds) {
        for (double t = 0; t < seconds; t += kFrame) frame();
    }
    void note(const std::string& what) {
        char line[200];
        std::snprintf(line, sizeof line, "%9.3f s  %-9s %s", h_.time(), name(where()), what.c_str());
        trail_.add(line);
    }
    void tapAt(eng::Vec2 p, const char* what = "tap") {
        char line[80];
        std::snprintf(line, sizeof line, "%s (%.0f, %.0f)", what, p.x, p.y);
        note(line);
        h_.host().touchDown(0, p);
        frame();
        h_.host().touchUp(0, p);
        frame();
        ++taps_;
    }
    void tapNode(const eng::Node* node, const char* what = "tap") { tapAt(windowCentre(node), what); }
    void back() {
        note("back");
        h_.host().back();
        frame();
        ++backs_;
    }
    double pause() {
        const unsigned r = rng_() % 100;
        if (r < 50) return (rng_() % 12) / 60.0;
        if (r < 85) return 0.2 + (rng_() % 48) / 60.0;
        return 1.0 + (rng_() % 120) / 60.0;
    }

    // ---- the watch, every frame ----
    void watch() {
        if (const std::string broke = invariants_.check(); !broke.empty()) fail(broke);
        if (const int hints = eng::SettingsStore::shared().getInt("gHintNum"); hints < 0)
            fail("gHintNum stored as " + std::to_string(hints));
        const double now = h_.time();
        const bool moving = inTransition();
        if (eng::EventDispatcher::shared().isEnabled() || moving) offSince_ = now;
        if (now - offSince_ > kMaxInputOff) fail("the event dispatcher stayed off");
        const Where w = where();
        if (w != last_) note(std::string("(now on the ") + name(w) + ")");
        last_ = w;
        eng::Node* layer = screenLayer();
        const std::vector<eng::Layer*> popups = harness::popupsOn(layer);
        const bool offer = layer && idioms::WatchVideoOffer::isOpenOn(layer);
        if (popups.size() != lastPopups_.size() || !std::equal(popups.begin(), popups.end(), lastPopups_.begin()) ||
            offer != lastOffer_) {
            std::string open = openOn(popups, offer);
            note("(open: " + (open.empty() ? std::string("nothing") : open) + ")");
            lastPopups_ = popups;
            lastOffer_ = offer;
        }
        if (moving || !isPushScene || offer || !popups.empty()) flagSince_ = now;
        if (now - flagSince_ > kMaxPushAlone) fail("isPushScene stayed set with nothing open");
        // The mirror case: a popup up while the flag is clear has a dead back key, and the
        // screen beneath takes input under it.
        if (moving || isPushScene || popups.empty()) clearSince_ = now;
        if (now - clearSince_ > kMaxPopupUnflagged) fail("a popup is open while isPushScene is clear");
        if (auto* s = dynamic_cast<Sudoku*>(layer); s && s->isWon() && s->isOfferOpen())
            fail("the game-over offer is over a won board");
        tally(layer, w, popups);
    }

    void tally(eng::Node* layer, Where w, const std::vector<eng::Layer*>& popups) {
        using harness::among;
        auto saw = [this](Seen s) { ++seen_[s]; };
        switch (w) {
        case Where::Home:
            if (auto* sizes = among<LSNumPuz>(popups)) {
                saw(kSizeSelect);
                if (idioms::WatchVideoOffer::isOpenOn(sizes)) saw(kUnlockOffer);
            }
            if (among<LMSudoku>(popups)) saw(kDifficultyOnHome);
            break;
        case Where::NumBoard: {
            auto* b = static_cast<NumPzl*>(layer);
            saw(kNumBoard);
            if (b->swapMode) saw(kSwapMode);
            if (b->isOfferOpen()) saw(kFreeHintOffer);
            if (among<RestartGame>(popups)) saw(kRestart);
            if (among<ExitGame>(popups)) saw(kNumExit);
            if (among<LCNumPzl>(popups)) saw(kNumComplete);
            break;
        }
        case Where::NumTutorial: saw(kNumTutorial); break;
        case Where::SudokuRules:
            saw(kRules);
            // Once passed, the rules screen comes only from a board's tutorial button.
            if (eng::SettingsStore::shared().getBool("isSudokuIntroDone")) saw(kRulesOverBoard);
            break;
        case Where::SudokuBoard: {
            auto* b = static_cast<Sudoku*>(layer);
            saw(kSudokuBoard);
            if (b->mistakeCount > 0) saw(kMistake);
            if (b->isOfferOpen()) saw(kGameOverOffer);
            if (b->isScheduled(Sudoku::kHintPoll)) saw(kHintVideo);
            if (among<LMSudoku>(popups)) saw(kDifficultyOnBoard);
            if (among<ExitGame>(popups)) saw(kSudokuExit);
            if (among<LCSudoku>(popups)) saw(kSudokuComplete);
            break;
        }
        default: break;
        }
    }

    void fail(const std::string& what) {
        if (failed_) return;
        failed_ = true;
        ADD_FAILURE() << what << " on the " << name(where()) << " at " << h_.time() << " s, seed " << seed_ << ", step "
                      << taps_ + backs_
                      << "\nlast steps:\n" << trail_.text() << h_.host().dump();
    }

    // The log, read and emptied once a step: the video answers and the rewards.
    void readLog() {
        const std::string line = videos_.step();
        if (!line.empty()) note(line);
        eng::logs::clear();
    }

    // ---- the home menu ----
    // Its Number Puzzle or Sudoku entry, as a player would.
    void enterPuzzle() {
        const bool numbers = rng_() % 2 == 0;
        wait(0.3);
        eng::Node* entry = h_.host().findVisible(numbers ? "ms_number_p_icon.png" : "ms_sudoku_icon.png");
        if (!entry) {
            fail("the home menu shows no entry to tap");
            return;
        }
        tapNode(entry, numbers ? "the Number Puzzle entry" : "the Sudoku entry");
        wait(1.0 + 0.5 * (rng_() % 3));
    }

    // A screen of another puzzle (a tap went through to the home menu): back, as a player
    // would; a screen that does not let go leads back to the home menu.
    void leaveElsewhere() {
        for (int tries = 0; tries < 3 && where() == Where::Elsewhere; ++tries) {
            back();
            wait(2.5);
        }
        if (where() != Where::Elsewhere) return;
        note("(stuck on " + h_.host().sceneClass() + ": back to the home menu)");
        ++rescues_;
        eng::Director::getInstance()->replaceScene(nav::home());
        wait(2.0);
    }

    // ---- the Number Puzzle board ----
    bool numPlayable(const NumPzl* b) const {
        return b && runningLayer<NumPzl>() == b && !isPushScene && !b->isOfferOpen() && !b->isSolved() &&
               !inTransition();
    }
    std::vector<int> deal(const NumPzl* b) const {
        std::vector<int> cells;
        for (int i = 0; i < b->tileCount; ++i) cells.push_back(b->cellOfTile(i));
        return cells;
    }
    void tapCell(const NumPzl* b, int k) { tapAt(b->convertToWorldSpace(b->cellPos[k]), "slide"); }
    bool settle(const NumPzl* b) {
        for (int f = 0; f < 90 && b->tilesMoving(); ++f) frame();
        return numPlayable(b) && !b->tilesMoving();
    }

    // Plays the board to its end: out of swap mode (or a swap when slides cannot solve the
    // deal: the hint from the stock), then the solver's slides by taps, a run of moves in one
    // line being one tap on its farthest tile.
    void finishNumberBoard() {
        NumPzl* b = runningLayer<NumPzl>();
        if (!numPlayable(b) || !settle(b)) return;
        const int n = b->boardSide;
        bool solvable = numpzl::isSolvable(deal(b), n);
        if (!b->swapMode && !solvable) {
            if (eng::SettingsStore::shared().getInt("gHintNum") < 1) return;
            tapNode(b->hintBtn, "hint");
            wait(0.5);
            if (!numPlayable(b) || !b->swapMode) return;
        }
        if (b->swapMode) {
            note(solvable ? "finish: out of swap mode" : "finish: a swap");
            if (b->firstPick < 0) tapNode(b->tileSprite[0], "pick");
            if (!numPlayable(b) || b->firstPick < 0) return;
            // The picked tile again leaves swap mode; another one swaps (the parity flips).
            const int first = b->firstPick;
            tapNode(b->tileSprite[solvable ? first : first == 0 ? 1 : 0], "pick");
            if (!settle(b) || b->swapMode) return;
        }
        const auto moves = numpzl::solveBySlides(deal(b), n);
        if (!moves) return;
        note("finish: " + std::to_string(moves->size()) + " slides");
        std::size_t i = 0;
        while (i < moves->size()) {
            const int from = b->cellOfTile(b->blankTile());
            const int dir = (*moves)[i] - from;
            int at = from;
            std::size_t j = i;
            while (j < moves->size() && (*moves)[j] - at == dir && ((*moves)[j] / n == at / n || (*moves)[j] % n == at % n))
                at = (*moves)[j++];
            tapCell(b, at);
            if (!settle(b) && !(runningLayer<NumPzl>() == b && b->isSolved())) return;
            if (b->cellOfTile(b->blankTile()) != at) return;
            i = j;
        }
        if (b->isSolved()) ++finishedNumbers_;
    }

    // ---- the Sudoku board ----
    bool sudokuPlayable(const Sudoku* b) const {
        return b && runningLayer<Sudoku>() == b && !isPushScene && !b->isWon() && !b->isOfferOpen() && !inTransition();
    }
    // Frames until nothing in `nodes` runs an action; false when the board stopped taking input.
    bool idle(const Sudoku* b, std::initializer_list<const eng::Node*> nodes) {
        auto busy = [&] {
            for (const eng::Node* n : nodes)
                if (n->getNumberOfRunningActions() > 0) return true;
            return false;
        };
        for (int f = 0; f < 60 && busy(); ++f) frame();
        return sudokuPlayable(b) && !busy();
    }
    static int solution(int r, int c) { return sudokuNum[r * 10 + c]; }
    bool showsSolution(const Sudoku* b, int r, int c) const {
        const eng::Label* l = b->cellLabel[r][c];
        return l->isVisible() && l->getText() == std::to_string(solution(r, c));
    }
    // Selects the cell and taps digit d.
    bool enter(Sudoku* b, int r, int c, int d) {
        if (!idle(b, {b->cellBox[r][c], b->cellLabel[r][c]})) return false;
        if (b->selectedRow != r || b->selectedCol != c) tapNode(b->cellBox[r][c], "cell");
        eng::Sprite* button = b->numberButton[static_cast<std::size_t>(d - 1)];
        if (!button->isVisible() || !idle(b, {button})) return false;
        tapNode(button, "digit");
        return sudokuPlayable(b);
    }
    // Enters the solution of every cell that does not show it, by taps.
    void finishSudoku() {
        Sudoku* b = runningLayer<Sudoku>();
        if (!sudokuPlayable(b)) return;
        note("finish the sudoku");
        for (int r = 0; r < 9; ++r)
            for (int c = 0; c < 9; ++c) {
                if (!sudokuPlayable(b)) {
                    if (runningLayer<Sudoku>() == b && b->isWon()) ++finishedSudokus_;
                    return;
                }
                if (!isSudokuNumShow[r * 10 + c] && !showsSolution(b, r, c) && !enter(b, r, c, solution(r, c))) {
                    if (runningLayer<Sudoku>() == b && b->isWon()) ++finishedSudokus_;
                    return;
                }
            }
        if (b->isWon()) ++finishedSudokus_;
    }
    // Three wrong digits on hidden cells, by taps: the game-over offer follows.
    void threeMistakes() {
        Sudoku* b = runningLayer<Sudoku>();
        if (!sudokuPlayable(b)) return;
        note("three mistakes");
        int made = 0;
        for (int k = 0; k < 81 && made < 3 && sudokuPlayable(b); ++k) {
            const int r = k / 9, c = k % 9;
            if (b->cellLabel[r][c]->isVisible()) continue;
            const int wrong = solution(r, c) % 9 + 1;
            if (!b->numberButton[static_cast<std::size_t>(wrong - 1)]->isVisible()) continue;
            if (!enter(b, r, c, wrong)) return;
            ++made;
        }
    }

    // ---- one step ----
    void randomTap(Where w) {
        eng::Node* layer = screenLayer();
        const bool bare = !somethingOpenOn(layer);
        const unsigned r = rng_() % 100;
        if (w == Where::NumBoard && bare && r < 15) {
            auto* b = static_cast<NumPzl*>(layer);
            const std::array<eng::Sprite*, 4> buttons{b->backBtn, b->replayBtn, b->tipsBtn, b->hintBtn};
            tapNode(buttons[rng_() % buttons.size()], "button");
            return;
        }
        if (w == Where::SudokuBoard && bare && r < 30) {
            auto* b = static_cast<Sudoku*>(layer);
            if (r < 18) {
                tapNode(b->numberButton[rng_() % 9], "digit");
            } else {
                const std::array<eng::Sprite*, 5> buttons{b->backBtn, b->eraseBtn, b->menuBtn, b->tutorialBtn, b->hintBtn};
                tapNode(buttons[rng_() % buttons.size()], "button");
            }
            return;
        }
        const std::vector<eng::Node*> nodes = rng_() % 4 ? harness::tapTargets() : std::vector<eng::Node*>{};
        if (!nodes.empty()) {
            eng::Vec2 p = windowCentre(nodes[rng_() % nodes.size()]);
            p.x += float(int(rng_() % 11) - 5);
            p.y += float(int(rng_() % 11) - 5);
            tapAt(p);
        } else {
            tapAt({float(rng_() % 769), float(rng_() % 1025)});
        }
    }

    void step() {
        readLog();
        const Where w = where();
        ++visited_[static_cast<int>(w)];
        if (!inTransition()) {
            if (w == Where::Home && !somethingOpenOn(screenLayer())) {
                enterPuzzle();
                return;
            }
            if (w == Where::Elsewhere || w == Where::None) {
                leaveElsewhere();
                return;
            }
            const unsigned r = rng_() % 1000;
            if (w == Where::NumBoard && r < 10) {
                finishNumberBoard();
                wait(pause());
                return;
            }
            if (w == Where::SudokuBoard && r < 8) {
                finishSudoku();
                wait(pause());
                return;
            }
            if (w == Where::SudokuBoard && r < 18) {
                threeMistakes();
                wait(pause());
                return;
            }
        }
        if (rng_() % 100 < 12)
            back();
        else
            randomTap(w);
        wait(pause());
    }

    // Taps (and back presses) that get a tile slid on a Number Puzzle board from wherever the
    // walk ended.
    bool guidedSlide() {
        for (int step = 0; step < 60; ++step) {
            wait(2.5);
            eng::Node* layer = screenLayer();
            switch (where()) {
            case Where::Home:
                if (auto* sizes = harness::popupOn<LSNumPuz>(layer)) {
                    if (sizes->offer && sizes->offer->closeButton()) tapNode(sizes->offer->closeButton());
                    else tapNode(sizes->sizeBtn[0]);
                } else if (auto* modes = harness::popupOn<LMSudoku>(layer)) {
                    tapNode(modes->closeBtn);
                } else if (eng::Node* entry = h_.host().findVisible("ms_number_p_icon.png")) {
                    tapNode(entry);
                }
                break;
            case Where::NumBoard: {
                auto* b = static_cast<NumPzl*>(layer);
                if (auto* lc = harness::popupOn<LCNumPzl>(b)) {
                    tapNode(lc->againBtn);
                } else if (b->isOfferOpen() && b->offer && b->offer->closeButton()) {
                    tapNode(b->offer->closeButton());
                } else if (auto* exit = harness::popupOn<ExitGame>(b)) {
                    tapNode(exit->noBtn);
                } else if (auto* restart = harness::popupOn<RestartGame>(b)) {
                    tapNode(restart->noBtn);
                } else if (somethingOpenOn(b)) {
                    back();
                } else if (b->swapMode) {
                    if (b->firstPick < 0) tapNode(b->tileSprite[0]);
                    tapNode(b->tileSprite[b->firstPick < 0 ? 0 : b->firstPick]);
                } else {
                    const int moves = b->moveCount;
                    const int blank = b->cellOfTile(b->blankTile());
                    const int n = b->boardSide;
                    const int next = blank % n ? blank - 1 : blank + 1;
                    tapAt(b->convertToWorldSpace(b->cellPos[next]));
                    if (b->moveCount == moves + 1) return true;
                }
                break;
            }
            case Where::SudokuBoard: {
                auto* b = static_cast<Sudoku*>(layer);
                if (auto* lc = harness::popupOn<LCSudoku>(b)) tapNode(lc->homeBtn);
                else if (auto* exit = harness::popupOn<ExitGame>(b)) tapNode(exit->yesBtn);
                else if (b->isOfferOpen() && b->secChanceOffer->closeButton()) tapNode(b->secChanceOffer->closeButton());
                else if (auto* modes = harness::popupOn<LMSudoku>(b)) tapNode(modes->closeBtn);
                else tapNode(b->backBtn);
                break;
            }
            default: back(); break;
            }
        }
        return false;
    }

    harness::Harness h_;
    const unsigned seed_ = harness::walkSeed(GetParam());
    std::mt19937 rng_{seed_};
    harness::WalkInvariants invariants_;
    harness::VideoDice videos_{h_.host().java(), rng_};
    harness::Trail trail_{30};
    double offSince_ = 0, flagSince_ = 0, clearSince_ = 0;
    bool failed_ = false;
    int taps_ = 0, backs_ = 0, finishedNumbers_ = 0, finishedSudokus_ = 0, rescues_ = 0;
    std::array<long, kSeenCount> seen_{};
    std::array<int, 7> visited_{};
    Where last_ = Where::None;
    std::vector<eng::Layer*> lastPopups_;
    bool lastOffer_ = false;
};

TEST_P(NumberSudokuWalk, TwentyThousandTapsAndBacksLeaveInputAliveAndNoOfferOverAWin) {
    while (taps_ + backs_ < kSteps && !failed_) step();
    EXPECT_FALSE(failed_);
    EXPECT_GE(taps_ + backs_, kSteps);

    for (int s = 0; s < kSeenCount; ++s) EXPECT_GT(seen_[s], 0) << "never on the screen: " << kSeenName[s];
    EXPECT_GT(finishedNumbers_, 0);
    EXPECT_GT(finishedSudokus_, 0);
    readLog();
    EXPECT_GT(videos_.earned, 0u);
    EXPECT_GT(videos_.refused, 0u);
    int unlocked = 0;
    for (int size = LSNumPuz::kAlwaysOpen; size < LSNumPuz::kSizes; ++size)
        unlocked += eng::SettingsStore::shared().getBool(LSNumPuz::openKey(size));
    EXPECT_GT(unlocked, 0) << "no size was opened by an earned video";

    wait(kMaxInputOff + 1);
    EXPECT_TRUE(guidedSlide()) << "no tile could be slid by taps after the walk\nlast steps:\n"
                               << trail_.text() << h_.host().dump();
    std::printf("walk: %d taps, %d backs, %d number boards and %d sudokus finished, %zu videos (%zu earned, %zu "
                "refused), %d times back home, %.0f s of play\n",
                taps_, backs_, finishedNumbers_, finishedSudokus_, videos_.requests, videos_.earned, videos_.refused,
                rescues_, h_.time());
}

INSTANTIATE_TEST_SUITE_P(Seeds, NumberSudokuWalk, ::testing::ValuesIn(kSeeds));

}  // namespace
