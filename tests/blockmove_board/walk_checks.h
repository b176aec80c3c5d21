#pragma once
// What both Block Move walks (the board's and the menus') check once a frame, besides their
// own rules: the shared walk invariants (one popup, overlay or offer at a time; input back
// after a screen change within that screen's entry delay), a remover stock that never goes
// negative, and a level complete whose stars follow the star rule for the moves its board
// counted, stored as the higher of the best stored when the board opened and the new count.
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

class BlockMoveWalkChecks {
public:
    // The entry delay of each screen, counted from the end of its fade.
    static double entryDelay(const eng::Node* layer) {
        if (dynamic_cast<const BlockMovePzl*>(layer) || dynamic_cast<const BlockMovePzlDemo*>(layer))
            return BlockMovePzl::kEntryDelay;
        if (dynamic_cast<const LevelBlockMove*>(layer)) return 0.0;  // on at the end of its init
        return 1.0;                                                  // the home menu and the pack menu
    }

    // What broke this frame, or an empty string.
    std::string check() {
        if (std::string broke = invariants_.check(); !broke.empty()) return broke;
        if (eng::SettingsStore::shared().getInt(bmkeys::kRemover) < 0) return "the remover stock went negative";
        return checkStars();
    }

private:
    std::string checkStars() {
        auto* b = dynamic_cast<BlockMovePzl*>(harness::screenLayer());
        if (b != board_) {
            board_ = b;
            overlaySeen_ = false;
            if (b) starsBefore_ = storedStars(whichLevel, whichSubLevel);
        }
        LCBlockMove* lc = b ? harness::childOf<LCBlockMove>(b) : nullptr;
        if (!lc || overlaySeen_) return {};
        overlaySeen_ = true;
        const int want = LCBlockMove::starsFor(b->moveCounter, best);
        if (lc->starCount() != want)
            return "the level complete shows " + std::to_string(lc->starCount()) + " stars for " +
                   std::to_string(b->moveCounter) + " moves on par " + std::to_string(best);
        const int kept = storedStars(whichLevel, whichSubLevel);
        if (kept != std::max(starsBefore_, want))
            return "stored stars " + std::to_string(kept) + " after " + std::to_string(want) + " earned over " +
                   std::to_string(starsBefore_);
        return {};
    }

    harness::WalkInvariants invariants_{1.0, entryDelay};
    BlockMovePzl* board_ = nullptr;
    bool overlaySeen_ = false;
    int starsBefore_ = 0;
};

}  // namespace bmtest
