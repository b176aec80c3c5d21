// How long each screen keeps input off after its fade has ended, at most: its entry delay.
// One table for every walk, so a screen's delay is written down once.
#include "app/MainScreen.h"
#include "ballsort/BallSort.h"
#include "ballsort/BallSortDemo.h"
#include "ballsort/LMBallSort.h"
#include "ballsort/LevelBallSort.h"
#include "blockmove/BlockMovePzl.h"
#include "blockmove/BlockMovePzlDemo.h"
#include "blockmove/LevelBlockMove.h"
#include "blockmove/LevelMainBlockMove.h"
#include "numberpuzzle/NumPzl.h"
#include "numberpuzzle/NumPzlDemo.h"
#include "sudoku/Sudoku.h"
#include "sudoku/SudokuInfo.h"
#include "tests/harness/walk.h"

namespace harness {

double entryDelay(const eng::Node* screen) {
    // Input on at the end of their init.
    if (dynamic_cast<const LevelBallSort*>(screen) || dynamic_cast<const LevelBlockMove*>(screen)) return 0.0;
    if (dynamic_cast<const BallSort*>(screen) || dynamic_cast<const BallSortDemo*>(screen)) return 0.5;
    if (dynamic_cast<const BlockMovePzl*>(screen) || dynamic_cast<const BlockMovePzlDemo*>(screen))
        return BlockMovePzl::kEntryDelay;
    if (dynamic_cast<const NumPzl*>(screen)) return 1.5;
    if (dynamic_cast<const NumPzlDemo*>(screen)) return NumPzlDemo::kEntryDelay;
    if (dynamic_cast<const MainScreen*>(screen) || dynamic_cast<const LMBallSort*>(screen) ||
        dynamic_cast<const LevelMainBlockMove*>(screen) || dynamic_cast<const Sudoku*>(screen) ||
        dynamic_cast<const SudokuInfo*>(screen))
        return 1.0;
    return 2.0;
}

}  // namespace harness
