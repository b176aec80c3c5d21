// A random walk of taps and back presses over the Number Puzzle board: tiles, the buttons,
// swap mode and the free-hint offer with videos earned and not, and whatever the buttons open.
// Now and then the walk finishes the board by taps along the solver's path (a swap first when
// slides cannot solve it), so the solve and the level complete are reached too. Run over a
// list of seeds. Checked every frame:
//  - at most one popup or offer is open, and after a screen change input is back within that
//    screen's entry delay (1.5 s on the board, 1.0 s on the tutorial and the home menu);
//  - the hint stock is never stored below 0;
//  - the event dispatcher is never off for longer than the board keeps it off;
//  - isPushScene never stays set on the board without a popup or overlay over it;
//  - no tile is ever left off the grid or on a taken cell once the tiles are still.
#include <cstdio>
#include <random>
#include <set>

#include "board_fixture.h"
#include "common/ExitGame.h"
#include "common/WatchVideoOffer.h"
#include "engine/scene/widgets/menu.h"
#include "numberpuzzle/LCNumPzl.h"
#include "numberpuzzle/LevelFail.h"
#include "numberpuzzle/NumPzlDemo.h"
#include "numberpuzzle/RestartGame.h"
#include "tests/harness/walk.h"

namespace nptest {
namespace {

constexpr int kSteps = 6000;
constexpr double kMaxInputOff = 10.0;
constexpr double kMaxPauseFlag = 5.0;

// A spread of seeds; BW_WALK_SEED runs another one in their place.
const unsigned kSeeds[] = {20240607u, 1u, 7u, 42u, 1009u, 31337u, 271828u, 4000000007u};

class RandomWalk : public BoardTest, public ::testing::WithParamInterface<unsigned> {
protected:
    void SetUp() override {
        store("gHintNum", 2);
        java().script("showRewardAd", FakeJavaCalls::Answer::True);
        fresh();
    }

    void fresh() {
        whichLevel = static_cast<int>(rng_() % 3);
        eng::Director::getInstance()->replaceScene(NumPzl::createScene());
        wait(1.7);
    }

    void frame() {
        h.host().stepFrame();
        watch();
    }
    void wait(double seconds) {
        for (double t = 0; t < seconds; t += kFrame) frame();
    }
    void tapAt(eng::Vec2 p) {
        h.host().touchDown(0, p);
        frame();
        h.host().touchUp(0, p);
        frame();
    }
    void tapNode(const eng::Node* n) { tapAt(harness::windowCentre(n)); }

    static bool covered() {
        return eng::probe::firstByType<ExitGame>() || eng::probe::firstByType<RestartGame>() ||
               eng::probe::firstByType<LCNumPzl>() || eng::probe::firstByType<LevelFail>();
    }

    void watch() {
        if (const std::string broke = invariants_.check(); !broke.empty()) fail(broke);
        if (stored("gHintNum") < 0) fail("gHintNum stored as " + std::to_string(stored("gHintNum")));
        const double now = h.time();
        if (eng::EventDispatcher::shared().isEnabled()) offSince_ = now;
        if (now - offSince_ > kMaxInputOff) fail("the event dispatcher stayed off");
        eng::Director* d = eng::Director::getInstance();
        NumPzl* b = runningBoard();
        if (!b || d->isInTransition() || d->hasPendingSceneChange() || !isPushScene || covered()) flagSince_ = now;
        if (now - flagSince_ > kMaxPauseFlag) fail("isPushScene stayed set with nothing over the board");
        if (b && !b->tilesMoving()) {
            std::set<int> cells;
            for (int i = 0; i < b->tileCount; ++i)
                if (b->cellOfTile(i) < 0 || !cells.insert(b->cellOfTile(i)).second) {
                    fail("a tile stands off the grid or on a taken cell");
                    break;
                }
        }
    }
    void fail(const std::string& what) {
        if (failed_) return;
        failed_ = true;
        ADD_FAILURE() << what << " at " << h.time() << " s, seed " << seed_ << "\n" << h.host().dump();
    }

    // One step of the walk on whatever is showing.
    void step() {
        board = runningBoard();
        if (!board) {
            // Left the board (the tutorial pushed, a popup's Yes, the level complete's buttons).
            if (eng::probe::firstByType<NumPzlDemo>()) {
                h.host().back();
                wait(1.5);
            } else {
                fresh();
            }
            return;
        }
        if (board->isOfferOpen() && board->offer) {
            if (rng_() % 3 == 0) {
                const bool earned = rng_() % 2 == 0;
                java().thenReport("showRewardAd", earned ? FakeJavaCalls::Report::Earned : FakeJavaCalls::Report::NotCompleted, 10);
                tapNode(board->offer->watchButton());
            } else if (rng_() % 3 == 0) {
                tapNode(board->offer->closeButton());
            } else {
                tapAt({float(rng_() % 768), float(rng_() % 1024)});
            }
            wait(0.1 * double(rng_() % 12));
            return;
        }
        if (board->isSolved() && !board->tilesMoving() && rng_() % 4 == 0) {
            // As a player would: wait for the level complete and take its again button.
            for (int f = 0; f < 180 && !eng::probe::firstByType<LCNumPzl>(); ++f) frame();
            if (LCNumPzl* lc = eng::probe::firstByType<LCNumPzl>()) {
                wait(2.0);
                tapNode(lc->againBtn);
                wait(2.2);
            }
            return;
        }
        if (covered()) {
            h.host().back();
            wait(1.0);
            return;
        }
        const unsigned r = rng_() % 100;
        if (r < 60) {
            tapNode(board->tileSprite[rng_() % static_cast<unsigned>(board->tileCount)]);
        } else if (r < 70) {
            tapNode(board->hintBtn);
        } else if (r < 74) {
            tapNode(board->backBtn);
        } else if (r < 77) {
            tapNode(board->replayBtn);
        } else if (r < 79) {
            tapNode(board->tipsBtn);
        } else if (r < 83) {
            h.host().back();
            frame();
        } else if (r < 85) {
            finishBoard();
        } else {
            tapAt({float(rng_() % 768), float(rng_() % 1024)});
        }
        wait(kFrame * double(rng_() % 20));
    }

    // Plays the board to its end: out of swap mode, a swap when slides cannot solve it, then the
    // solver's taps.
    void finishBoard() {
        wait(1.5);
        board = runningBoard();
        if (!board || isPushScene || board->isOfferOpen() || board->isSolved()) return;
        while (board->tilesMoving()) frame();
        if (board->swapMode) {
            if (board->firstPick >= 0) tapNode(board->tileSprite[board->firstPick]);
            else return;
        }
        if (!numpzl::isSolvable(deal(), board->boardSide)) {
            if (stored("gHintNum") < 1) store("gHintNum", 1);
            tapNode(board->hintBtn);
            wait(0.5);
            if (!board->swapMode) return;
            tapNode(board->tileSprite[0]);
            tapNode(board->tileSprite[1]);
            wait(0.3);
        }
        const auto moves = numpzl::solveBySlides(deal(), board->boardSide);
        if (!moves) return;
        playBlankMoves(*moves);
        ++finished_;
    }

    const unsigned seed_ = harness::walkSeed(GetParam());
    std::mt19937 rng_{seed_};
    harness::WalkInvariants invariants_;
    double offSince_ = 0;
    double flagSince_ = 0;
    bool failed_ = false;
    int finished_ = 0;
};

TEST_P(RandomWalk, InputNeverStaysDeadAndTilesStayOnTheGrid) {
    for (int i = 0; i < kSteps && !failed_; ++i) step();
    EXPECT_GT(finished_, 3) << "the walk reached the solve";
    // Taps alone still play: a fresh board takes a slide.
    fresh();
    board = runningBoard();
    ASSERT_NE(board, nullptr);
    wait(2.0);
    if (isPushScene) h.host().back();
    wait(1.5);
    const int moves = board->moveCount;
    for (int k = 0; k < board->tileCount && board->moveCount == moves; ++k) {
        tapAt(board->convertToWorldSpace(board->cellPos[k]));
        wait(0.2);
    }
    EXPECT_EQ(board->moveCount, moves + 1);
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomWalk, ::testing::ValuesIn(kSeeds));

}  // namespace
}  // namespace nptest
