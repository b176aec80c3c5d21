// The Block Move screens and popups in the layout check, each reached as a player gets there
// from the home menu: the pack menu and its unlock offer, a level list, the tutorial (at its
// first and its third step), boards of the 5 x 5 and the 6 x 6 grid, the exit popup, the remover and skip offers and the level complete.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "blockmove/BlockMovePzl.h"
#include "blockmove/BlockMovePzlDemo.h"
#include "blockmove/BlockMoveRules.h"
#include "blockmove/BlockMoveState.h"
#include "blockmove/LCBlockMove.h"
#include "blockmove/LevelBlockMove.h"
#include "blockmove/LevelMainBlockMove.h"
#include "engine/runtime/probe.h"
#include "engine/scene/sprite.h"
#include "tests/harness/nodes.h"
#include "tests/layout/layout_check.h"
#include "tools/blockmove/solver.h"

namespace layout {
namespace {

// The remover's prompt waits parked off screen until a remover is armed.
const Options kBoard{.allowedOutside = {"Tap on Block to Remove"}};

// `atHome` stores what the first launch would overwrite (the remover stock).
void toPackMenu(harness::Harness& h, const std::function<void()>& atHome = {}) {
    toHome(h);
    if (atHome) atHome();
    tap(h, "ms_unblock_wook_icon.png");
    waitFor(h, [] { return harness::running<LevelMainBlockMove>() != nullptr; }, 3.0);
    waitScene(h, 1.2);
}

void toLevelList(harness::Harness& h, int pack, const std::function<void()>& atHome = {}) {
    toPackMenu(h, atHome);
    tap(h, "mb_packege_btn.png", pack + 1);
    waitFor(h, [] { return harness::running<LevelBlockMove>() != nullptr; }, 3.0);
    waitScene(h, 1.7);  // the list's glide to the current row
}

// The board of `level` of `pack` (0-based), its tutorials done, through the level list.
BlockMovePzl* toBoard(harness::Harness& h, int pack, int level, const std::function<void()>& atHome = {}) {
    setStored("isBlockMovePzlDemo", true);
    setStored(bmkeys::kRemoverDemo, true);
    if (pack > 1) setStored(bmkeys::isLvlOpen(pack), true);
    setStored(bmkeys::crntLvl(pack), level);
    toLevelList(h, pack, atHome);
    tap(h, "mb_lvl_select_btn.png");
    waitFor(h, [] { return harness::running<BlockMovePzl>() != nullptr; }, 3.0);
    waitScene(h, BlockMovePzl::kEntryDelay + 0.1);
    return harness::running<BlockMovePzl>();
}

// Wins the running board by drags along a shortest solution.
void solve(harness::Harness& h, BlockMovePzl* board, int pack, int level) {
    const bmlevels::Record* record = bmrules::levelRecord(pack, level);
    const auto puzzle = record ? bmlevels::Puzzle::from(*record) : std::nullopt;
    ASSERT_TRUE(puzzle);
    using bmlevels::State;
    std::vector<State> states{puzzle->start()};
    std::vector<std::uint32_t> parent{0};
    bmlevels::StateMap seen(4096);
    seen.insert(puzzle->start(), 0);
    std::vector<State> path;
    for (std::size_t at = 0; at < states.size() && path.empty(); ++at) {
        if (puzzle->solved(states[at])) {
            for (std::uint32_t i = std::uint32_t(at);; i = parent[i]) {
                path.insert(path.begin(), states[i]);
                if (i == 0) break;
            }
            break;
        }
        puzzle->forEachMove(states[at], [&](State n) {
            if (seen.insert(n, std::uint32_t(states.size())).second) {
                states.push_back(n);
                parent.push_back(std::uint32_t(at));
            }
        });
    }
    ASSERT_GE(path.size(), 2u);
    const int horizontal = int(record->hlens.size());
    auto step = [&](eng::Vec2 p, int phase) {
        const eng::Vec2 w = board->convertToWorldSpace(p);
        if (phase == 0) h.host().touchDown(0, w);
        if (phase == 1) h.host().touchMove(0, w);
        if (phase == 2) h.host().touchUp(0, w);
        h.host().stepFrame();
    };
    for (std::size_t m = 1; m < path.size(); ++m) {
        int moved = -1, by = 0;
        for (int b = 0; b < puzzle->blockCount(); ++b)
            if (puzzle->lead(path[m], b) != puzzle->lead(path[m - 1], b)) {
                moved = b;
                by = puzzle->lead(path[m], b) - puzzle->lead(path[m - 1], b);
            }
        ASSERT_GE(moved, 0);
        const int index = moved < horizontal ? moved : BlockMovePzl::kPerAxis + moved - horizontal;
        // A vertical block's place counts from the top row: +1 is one cell down.
        const eng::Vec2 unit = index < BlockMovePzl::kPerAxis ? eng::Vec2(board->pitch, 0) : eng::Vec2(0, -board->pitch);
        eng::Vec2 finger = board->block(index)->getPosition();
        step(finger, 0);
        for (int k = 0; k < std::abs(by); ++k) {
            finger += by < 0 ? eng::Vec2(-unit.x, -unit.y) : unit;
            step(finger, 1);
            for (int f = 0; f < 60 && board->block(index)->getActionByTag(BlockMovePzl::kStepActionTag); ++f)
                h.host().stepFrame();
        }
        step(finger, 2);
        for (int f = 0; f < 60 && !board->isIdle(index); ++f) h.host().stepFrame();
    }
}

// The offers' own watch button comes last in their pop-in.
void waitOffer(harness::Harness& h) {
    waitFor(h, [&h] { return h.host().findVisible("mb_watch_video_btn.png") != nullptr; }, 4.0, 1.0);
}

// The tutorial, as the first level's play button opens it, with its first `steps` steps played
// by drags (block 1 two cells right, the column two cells up).
BlockMovePzlDemo* toTutorial(harness::Harness& h, int steps) {
    toLevelList(h, 0);
    tap(h, "mb_lvl_select_btn.png");
    waitFor(h, [] { return harness::running<BlockMovePzlDemo>() != nullptr; }, 3.0);
    waitScene(h, 1.6);
    BlockMovePzlDemo* demo = harness::running<BlockMovePzlDemo>();
    if (!demo) return nullptr;
    const std::pair<int, eng::Vec2> moves[] = {{BlockMovePzlDemo::kStepBlock, {30, 0}}, {BlockMovePzlDemo::kColumnBlock, {0, 30}}};
    for (int k = 0; k < steps && k < 2; ++k) {
        const auto [block, by] = moves[k];
        eng::Vec2 finger = demo->blockSprite[block]->getPosition();
        h.host().touchDown(0, demo->convertToWorldSpace(finger));
        h.host().stepFrame();
        for (int i = 0; i < 10; ++i) {
            finger += by;
            h.host().touchMove(0, demo->convertToWorldSpace(finger));
            h.advance(0.12);
        }
        h.host().touchUp(0, demo->convertToWorldSpace(finger));
        h.advance(1.0);
    }
    EXPECT_EQ(demo->step(), steps + 1);
    return demo;
}

LAYOUT_SCREEN("Block Move tutorial", [](harness::Harness& h) { toTutorial(h, 0); }, kBoard);

// The key block's step: the cue arrow on the red block.
LAYOUT_SCREEN("Block Move tutorial, step 3", [](harness::Harness& h) { toTutorial(h, 2); }, kBoard);

LAYOUT_SCREEN("Block Move pack menu", [](harness::Harness& h) { toPackMenu(h); });

LAYOUT_SCREEN("Block Move pack menu, packs solved and open",
              [](harness::Harness& h) {
                  setStored(bmkeys::crntLvl(0), bmrules::kPackSizes[0]);
                  setStored(bmkeys::crntLvl(1), 57);
                  setStored(bmkeys::isLvlOpen(2), true);
                  toPackMenu(h);
              });

LAYOUT_SCREEN("Block Move pack unlock offer",
              [](harness::Harness& h) {
                  toPackMenu(h);
                  tap(h, "mb_packege_btn.png", 4);
                  waitFor(h, [&h] { return h.host().findVisible("unlock_button.png") != nullptr; }, 4.0, 1.0);
              });

LAYOUT_SCREEN("Block Move level list", [](harness::Harness& h) { toLevelList(h, 0); });

LAYOUT_SCREEN("Block Move level list, a long pack half solved",
              [](harness::Harness& h) {
                  setStored(bmkeys::crntLvl(1), 61);
                  for (int level = 0; level < 61; ++level) setStored(bmkeys::star(1, level), 1 + level % 3);
                  toLevelList(h, 1);
              });

LAYOUT_SCREEN("Block Move board, 5 x 5", [](harness::Harness& h) { toBoard(h, 0, 1); }, kBoard);

LAYOUT_SCREEN("Block Move board, 6 x 6", [](harness::Harness& h) { toBoard(h, 0, 7); }, kBoard);

LAYOUT_SCREEN("Block Move board, a 6 x 6 pack", [](harness::Harness& h) { toBoard(h, 2, 0); }, kBoard);

LAYOUT_SCREEN("Block Move exit popup over the board",
              [](harness::Harness& h) {
                  toBoard(h, 0, 1);
                  tap(h, "mb_back_btn.png");
                  h.advance(1.2);
              });

LAYOUT_SCREEN("Block Move free remover offer",
              [](harness::Harness& h) {
                  toBoard(h, 0, 1, [] { setStored(bmkeys::kRemover, 0); });
                  tap(h, "mb_hint_btn.png");
                  waitOffer(h);
              });

LAYOUT_SCREEN("Block Move skip offer",
              [](harness::Harness& h) {
                  toBoard(h, 0, 1);
                  tap(h, "mb_skip_lvl_btn.png");
                  waitOffer(h);
              });

LAYOUT_SCREEN("Block Move level complete",
              [](harness::Harness& h) {
                  BlockMovePzl* board = toBoard(h, 0, 1);
                  ASSERT_NE(board, nullptr);
                  solve(h, board, 0, 1);
                  waitFor(h, [] { return harness::running<BlockMovePzl>() && eng::probe::firstByType<LCBlockMove>(); }, 4.0,
                          2.5);
              });

}  // namespace
}  // namespace layout
