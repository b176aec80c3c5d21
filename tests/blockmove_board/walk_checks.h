#pragma once
// What both Block Move walks (the board's and the menus') check once a frame, besides their
// own rules: the shared walk invariants (one popup, overlay or offer at a time; input back
// after a screen change within that screen's entry delay), a remover stock that never goes
// negative, and the level's stars (StarCheck).
#include <algorithm>
#include <string>

#include "blockmove/BlockMovePzl.h"
#include "blockmove/BlockMovePzlDemo.h"
#include "blockmove/BlockMoveState.h"
#include "blockmove/LCBlockMove.h"
#include "blockmove/LevelBlockMove.h"
#include "common/GameState.h"
#include "engine/platform/settings_store.h"
#include "tests/harness/nodes.h"
#include "tests/harness/walk.h"

namespace bmtest {

// Block Move's star rule: three up to the par, two up to four moves more, one beyond.
inline int starRule(int moves, int par) { return moves <= par ? 3 : moves <= par + 4 ? 2 : 1; }

// The stars of the level on the running board (null: none): unchanged until its level
// complete opens; then the overlay shows the star rule for the moves the board counted, and the
// store keeps the higher of that and what it held when the board opened.
class StarCheck {
public:
    // What broke this frame, or an empty string.
    std::string check(BlockMovePzl* b) {
        if (b != board_) {
            board_ = b;
            overlaySeen_ = false;
            if (b) {
                pack_ = whichLevel;
                level_ = whichSubLevel;
                starsBefore_ = stored();
            }
        }
        if (!b || overlaySeen_) return {};
        const int kept = stored();
        LCBlockMove* lc = harness::childOf<LCBlockMove>(b);
        if (!lc) {
            if (kept != starsBefore_)
                return bmkeys::star(pack_, level_) + " changed to " + std::to_string(kept) + " without a level complete";
            return {};
        }
        overlaySeen_ = true;
        ++seen_;
        const int want = starRule(b->moveCounter, best);
        if (lc->starCount() != want)
            return "the level complete shows " + std::to_string(lc->starCount()) + " stars for " +
                   std::to_string(b->moveCounter) + " moves on par " + std::to_string(best);
        if (kept != std::max(starsBefore_, want))
            return "stored stars " + std::to_string(kept) + " after " + std::to_string(want) + " earned over " +
                   std::to_string(starsBefore_);
        return {};
    }
    int seen() const { return seen_; }  // level completes checked

private:
    // As stored, unclamped: a value out of range is a fault too.
    int stored() const { return eng::SettingsStore::shared().getInt(bmkeys::star(pack_, level_)); }

    BlockMovePzl* board_ = nullptr;
    bool overlaySeen_ = false;
    int pack_ = 0, level_ = 0, starsBefore_ = 0, seen_ = 0;
};

class BlockMoveWalkChecks {
public:
    // What broke this frame, or an empty string.
    std::string check() {
        if (std::string broke = invariants_.check(); !broke.empty()) return broke;
        if (eng::SettingsStore::shared().getInt(bmkeys::kRemover) < 0) return "the remover stock went negative";
        return stars_.check(dynamic_cast<BlockMovePzl*>(harness::screenLayer()));
    }

private:
    harness::WalkInvariants invariants_;
    StarCheck stars_;
};

}  // namespace bmtest
