// A long random walk over the Block Move board, from a fresh install: taps anywhere and on the
// buttons, drags of one and two fingers, back presses, the remover (with its tutorial on level
// index 2), replay, skip, both offers with videos earned, not completed or never ending, the
// exit popup and the win. Now and then a level is played to its end along the solver's path.
// Checked on every frame and at rest:
//  - the event dispatcher is never off for longer than any screen keeps it off;
//  - isPushScene never stays set on a board without a popup or overlay over it;
//  - at rest no two blocks share a cell and every block stands on its cells;
//  - the checks both Block Move walks share (walk_checks.h): one popup at a time, input back
//    after a screen change, the remover stock never negative, the stars of each level complete;
//  - at the end a drag still moves a block.
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "board_fixture.h"
#include "walk_checks.h"
#include "blockmove/LCBlockMove.h"
#include "common/ExitGame.h"
#include "common/WatchVideoOffer.h"
#include "engine/runtime/event_dispatcher.h"
#include "services/JavaCalls.h"
#include "tools/blockmove/solver.h"

namespace bmtest {
namespace {

using Answer = FakeJavaCalls::Answer;
using Report = FakeJavaCalls::Report;

constexpr int kLongWalk = 20000;
constexpr int kSeedWalk = 4000;

struct Walk {
    unsigned seed;
    int steps;
    bool coverage;  // expect wins, rests and offers along the way
};
void PrintTo(const Walk& w, std::ostream* os) { *os << "seed " << w.seed << ", " << w.steps << " steps"; }
constexpr double kMaxInputOff = 10.0;
constexpr double kMaxPushWithoutPopup = 5.0;

class BoardWalk : public BoardTest, public ::testing::WithParamInterface<Walk> {
protected:
    // BW_WALK_SEED picks another walk (for exploring) in place of each listed one.
    std::mt19937 rng{harness::walkSeed(GetParam().seed)};
    double inputOffSince = -1, pushSince = -1;
    const BlockMovePzl* watched = nullptr;
    int wins = 0, offers = 0, rests = 0;
    BlockMoveWalkChecks checks;

    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }
    bool chance(int percent) { return pick(100) < percent; }

    // One frame, with the checks that hold on every frame.
    void frame() {
        h.host().stepFrame();
        const std::string broke = checks.check();
        ASSERT_TRUE(broke.empty()) << broke;
        const double now = h.time();
        if (!eng::EventDispatcher::shared().isEnabled()) {
            if (inputOffSince < 0) inputOffSince = now;
            ASSERT_LT(now - inputOffSince, kMaxInputOff) << "input dead";
        } else {
            inputOffSince = -1;
        }
        BlockMovePzl* b = runningBoard();
        const bool covered = b && (childOf<ExitGame>(b) || childOf<LCBlockMove>(b));
        // Each board has its own entry: a tester's jump to another board starts the watch again.
        if (b != watched) pushSince = -1;
        watched = b;
        if (b && isPushScene && !covered && !eng::Director::getInstance()->isInTransition()) {
            if (pushSince < 0) pushSince = now;
            ASSERT_LT(now - pushSince, kMaxPushWithoutPopup) << "isPushScene stuck on the board";
        } else {
            pushSince = -1;
        }
    }
    void frames(int n) {
        for (int i = 0; i < n && !HasFatalFailure(); ++i) frame();
    }

    void touch(int phase, int id, eng::Vec2 windowPoint) {
        if (phase == 0) h.host().touchDown(id, windowPoint);
        if (phase == 1) h.host().touchMove(id, windowPoint);
        if (phase == 2) h.host().touchUp(id, windowPoint);
        frame();
    }
    void tapWindow(eng::Vec2 p) {
        touch(0, 0, p);
        touch(2, 0, p);
    }

    // A new board of a random level (what the menus would open), when none runs.
    void ensureBoard() {
        if (runningBoard() || eng::Director::getInstance()->isInTransition()) return;
        const int pack = pick(bmrules::kPacks);
        const int level = chance(20) ? 2 : pick(bmrules::kPackSizes[pack]);
        h.host().openBlockMoveBoard(pack, level);
        frames(3);
    }

    // At rest (no block steps): every block covers exactly its own cells, none shared.
    void checkAtRest(BlockMovePzl* b) {
        if (!b || isLvlDone) return;
        int covered = 0;
        for (int n = 0; n < b->blockCount(); ++n) {
            const int i = b->blockIndex(n);
            if (!b->isIdle(i) || (b->isRemoved(i))) return;
            covered += b->blockLength[size_t(i)];
        }
        // One frame so the occupancy pass has seen the rest position.
        frame();
        if (runningBoard() != b || isLvlDone) return;
        ++rests;
        int taken = 0;
        for (int c = 0; c < b->cellCount; ++c) taken += !b->isFree(c);
        ASSERT_EQ(taken, covered) << "blocks share a cell or stand between cells";
    }

    void randomDrag(BlockMovePzl* b, bool twoFingers) {
        const int i = b->blockIndex(pick(b->blockCount()));
        eng::Vec2 finger = b->block(i)->getPosition();
        touch(0, 0, b->convertToWorldSpace(finger));
        int other = -1;
        eng::Vec2 second;
        if (twoFingers) {
            other = b->blockIndex(pick(b->blockCount()));
            second = b->block(other)->getPosition();
            touch(0, 1, b->convertToWorldSpace(second));
        }
        const int steps = 1 + pick(4);
        for (int k = 0; k < steps && runningBoard() == b; ++k) {
            const float d = (chance(50) ? 1.f : -1.f) * b->pitch * (0.3f + 0.7f * float(pick(100)) / 100.f);
            finger += i < BlockMovePzl::kPerAxis ? eng::Vec2(d, 0) : eng::Vec2(0, d);
            touch(1, 0, b->convertToWorldSpace(finger));
            if (twoFingers) {
                second += other < BlockMovePzl::kPerAxis ? eng::Vec2(-d, 0) : eng::Vec2(0, -d);
                touch(1, 1, b->convertToWorldSpace(second));
            }
            frames(pick(7));
        }
        if (runningBoard() != b) return;
        touch(2, 0, b->convertToWorldSpace(finger));
        if (twoFingers) touch(2, 1, b->convertToWorldSpace(second));
    }

    // Plays the rest of the level along a shortest solution from where the blocks stand.
    void solve(BlockMovePzl* b) {
        if (isLvlDone || isPushScene || b->removeMode || b->overlay->getOpacity() != 0) return;
        std::vector<bmlevels::Placement> blocks;
        std::vector<int> indexOf;
        for (int n = 0; n < b->blockCount(); ++n) {
            const int i = b->blockIndex(n);
            if (b->isRemoved(i)) continue;
            if (!b->isIdle(i)) return;
            const eng::Vec2 p = b->block(i)->getPosition();
            const int len = b->blockLength[size_t(i)];
            const float lead = i < BlockMovePzl::kPerAxis ? (p.x - b->grid.cell[0].x) / b->pitch - (len == 2 ? 0.5f : 1.f)
                                                         : (b->grid.cell[0].y - p.y) / b->pitch - (len == 2 ? 0.5f : 1.f);
            const float line = i < BlockMovePzl::kPerAxis ? (b->grid.cell[0].y - p.y) / b->pitch : (p.x - b->grid.cell[0].x) / b->pitch;
            blocks.push_back({i < BlockMovePzl::kPerAxis, len, int(std::lround(line)), int(std::lround(lead))});
            indexOf.push_back(i);
        }
        auto puzzle = bmlevels::Puzzle::from(blocks, b->gridSize);
        if (!puzzle) return;
        // Breadth first with parents, as far as the first solved position.
        std::vector<bmlevels::State> states{puzzle->start()};
        std::vector<std::uint32_t> parent{0};
        bmlevels::StateMap seen(4096);
        seen.insert(puzzle->start(), 0);
        std::size_t goal = SIZE_MAX;
        for (std::size_t at = 0; at < states.size() && goal == SIZE_MAX; ++at) {
            if (puzzle->solved(states[at])) goal = at;
            else
                puzzle->forEachMove(states[at], [&](bmlevels::State n) {
                    if (seen.insert(n, std::uint32_t(states.size())).second) {
                        states.push_back(n);
                        parent.push_back(std::uint32_t(at));
                    }
                });
        }
        if (goal == SIZE_MAX) return;
        std::vector<bmlevels::State> path;
        for (std::uint32_t s = std::uint32_t(goal);; s = parent[s]) {
            path.insert(path.begin(), states[s]);
            if (s == 0) break;
        }
        for (std::size_t m = 1; m < path.size() && runningBoard() == b && !isLvlDone; ++m)
            for (int k = 0; k < puzzle->blockCount(); ++k) {
                const int by = puzzle->lead(path[m], k) - puzzle->lead(path[m - 1], k);
                if (by == 0) continue;
                drag(indexOf[size_t(k)], by);
                frames(1);
            }
        if (isLvlDone) ++wins;
    }

    void scriptVideo() {
        java().clear();
        java().script("showRewardAd", chance(80) ? Answer::True : Answer::False);
        const int r = pick(10);
        java().thenReport("showRewardAd", r < 5 ? Report::Earned : r < 9 ? Report::NotCompleted : Report::None, 5 + pick(60));
    }
    FakeJavaCalls& java() { return h.host().java(); }

    void step() {
        ensureBoard();
        BlockMovePzl* b = runningBoard();
        if (!b) {
            frames(1 + pick(30));
            return;
        }
        board = b;  // the fixture's drags and taps work on it
        if (b->isOfferOpen()) ++offers;
        const int r = pick(100);
        if (r < 30) {
            randomDrag(b, chance(15));
        } else if (r < 40) {
            tapWindow({float(pick(768)), float(pick(1024))});
        } else if (r < 52) {
            eng::Node* targets[] = {b->removerBtn, b->replayBtn, b->skipBtn, b->backBtn};
            if (chance(30)) scriptVideo();
            tapNode(targets[pick(4)]);
        } else if (r < 62) {
            const char* items[] = {"mb_watch_video_btn.png", "mb_close_button.png", "yes_button.png", "no_button.png",
                                   "mbc_next_btn.png", "mbc_menu_btn.png"};
            if (chance(50)) scriptVideo();
            if (eng::Node* n = h.host().findVisible(items[pick(6)])) tapNode(n);
        } else if (r < 70) {
            // A block tap (the remover's target when it is armed).
            tapNode(b->block(b->blockIndex(pick(b->blockCount()))));
        } else if (r < 76) {
            h.host().back();
            frame();
        } else if (r < 80) {
            solve(b);
        } else if (r < 82) {
            // A tester jumps to another board.
            const int pack = pick(bmrules::kPacks);
            h.host().openBlockMoveBoard(pack, pick(bmrules::kPackSizes[pack] + 3));
            frames(2);
        } else {
            frames(1 + pick(40));
        }
        if (chance(10)) checkAtRest(runningBoard());
    }
};

TEST_P(BoardWalk, LeavesInputAliveOnePopupAtATimeAndTheBlocksOnTheirCells) {
    for (int s = 0; s < GetParam().steps; ++s) {
        step();
        if (HasFatalFailure()) {
            ADD_FAILURE() << "at step " << s << " on pack " << whichLevel << " level " << whichSubLevel;
            return;
        }
    }
    if (GetParam().coverage) {
        EXPECT_GT(wins, 0);
        EXPECT_GT(rests, 0);
        EXPECT_GT(offers, 0);
    }

    // Input comes back, and a drag still moves a block on a board.
    frames(int(12.0 * 60));
    if (childOf<ExitGame>(runningBoard())) {
        tapNode(childOf<ExitGame>(runningBoard())->noBtn);
        frames(60);
    }
    if (!runningBoard() || isLvlDone || runningBoard()->isOfferOpen()) {
        storeBool(bmkeys::kRemoverDemo, true);
        h.host().openBlockMoveBoard(0, 0);
        frames(int(1.6 * 60));
    }
    board = runningBoard();
    ASSERT_NE(board, nullptr);
    ASSERT_TRUE(eng::EventDispatcher::shared().isEnabled());
    bool moved = false;
    for (int n = 0; n < board->blockCount() && !moved; ++n) {
        const int i = board->blockIndex(n);
        if (board->isRemoved(i) || board->overlay->getOpacity() != 0) continue;
        for (int by : {1, -1}) {
            const eng::Vec2 before = board->block(i)->getPosition();
            drag(i, by);
            if (board->block(i)->getPosition() != before) {
                moved = true;
                break;
            }
        }
    }
    EXPECT_TRUE(moved) << "no block moves by a drag";
}

// The long walk, then a spread of shorter ones.
std::vector<Walk> walks() {
    std::vector<Walk> out{{20240611u, kLongWalk, true}};
    for (unsigned seed = 7; seed <= 1000; seed += 111) out.push_back({seed, kSeedWalk, false});
    return out;
}
INSTANTIATE_TEST_SUITE_P(Seeds, BoardWalk, ::testing::ValuesIn(walks()),
                         [](const ::testing::TestParamInfo<Walk>& info) { return "seed" + std::to_string(info.param.seed); });

}  // namespace
}  // namespace bmtest
