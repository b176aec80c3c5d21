#pragma once
// Exact Sudoku search for the generator: candidate bit sets, naked and hidden singles, and
// branching on the cell with the fewest candidates.
//
// A grid is 81 cells, row-major; 0 is an empty cell, anything else is filled. A completion
// gives every empty cell a digit 1..9 that no filled cell and no other empty cell of its row,
// column or box holds. Filled cells are not checked against each other: a plain row-major
// search never looks at them either, and the generator must answer exactly as that search.
#include <bit>
#include <cstdint>

namespace sudoku_solver {

// The grid a row-major search from an empty grid finds when it tries digits 1..9 in order.
// Every cell tries digits in the same order, so any other order only relabels it.
inline constexpr int kBaseGrid[81] = {
    1, 2, 3, 4, 5, 6, 7, 8, 9, 4, 5, 6, 7, 8, 9, 1, 2, 3, 7, 8, 9, 1, 2, 3, 4, 5, 6,
    2, 1, 4, 3, 6, 5, 8, 9, 7, 3, 6, 5, 8, 9, 7, 2, 1, 4, 8, 9, 7, 2, 1, 4, 3, 6, 5,
    5, 3, 1, 6, 4, 2, 9, 7, 8, 6, 4, 2, 9, 7, 8, 5, 3, 1, 9, 7, 8, 5, 3, 1, 6, 4, 2,
};

// Number of digits in a nine-bit candidate set. A table, because targets without a count
// instruction would otherwise call into the runtime library.
struct DigitCounts {
    std::uint8_t n[512];
};
constexpr DigitCounts makeDigitCounts() {
    DigitCounts t{};
    for (unsigned m = 0; m < 512; ++m) t.n[m] = static_cast<std::uint8_t>(std::popcount(m));
    return t;
}
inline constexpr DigitCounts kDigitCounts = makeDigitCounts();
inline int countDigits(std::uint16_t mask) { return kDigitCounts.n[mask & 0x1FF]; }

// Number of completions of `grid`, counting stops at `limit` (>= 1). A grid with no empty
// cell has exactly one.
int countCompletions(const int grid[81], int limit);

// The completion a plain search would find first: empty cells taken in row-major order, digits
// tried in `digitOrder`. Written into `grid`; false (grid untouched) when there is none.
bool firstCompletion(int grid[81], const int digitOrder[9]);

// True when no row, column or box holds a digit twice and every filled cell holds 1..9.
bool givensConsistent(const int grid[81]);

// The difficulty walk: fill the empty cell with the fewest candidates (the earliest on a tie)
// with its digit in `solution`, adding (candidates - 1)^2, until one empty cell is left, which
// is scored and not filled. Candidates are the digits no filled cell of its row, column or box
// holds. A cell whose solution digit is not 1..9 stops the walk before it is scored.
struct BranchWalk {
    int sum = 0;
    int empty = 0;     // empty cells of `grid`; with none there is nothing to walk
    int stuckAt = -1;  // the cell that stopped the walk, or -1
};
BranchWalk walkBranches(const int grid[81], const int solution[81]);

// Cells as an 81-bit set: cells 0..63 in `lo`, 64..80 in `hi`.
struct CellSet {
    std::uint64_t lo = 0, hi = 0;
};

// Thins a grid with exactly one completion one given at a time, answering for each given
// whether the grid stays unique without it. While it is unique, it is unique without the
// given exactly when no completion puts another digit in that cell. The search runs on one
// bit set of candidate cells per digit, and starts from the givens' own candidate sets, which
// are kept from one question to the next instead of being rebuilt from the 81 cells; it stops
// as soon as the known completion fits the cells still open, and most second completions are
// found before any search, as swaps of two rows, two columns or two digits of the completion.
class UniqueThinner {
public:
    // `grid`: consistent givens with exactly one completion, `solution` (when that is not a
    // full grid agreeing with the givens, every answer is counted out plainly).
    UniqueThinner(const int grid[81], const int solution[81]);

    // Whether the grid without its given at `cell` still has exactly one completion. The
    // givens are not changed. False for a cell that holds no given.
    bool uniqueWithout(int cell) const;
    // Takes the given at `cell` away.
    void clear(int cell);

    // The swap cycles of a completion, as bit sets of positions; 0 where the swap would break
    // a box. Pairs of rows [r1][r2][column], of columns [c1][c2][row] and of digits
    // [a][b][row], the first of each pair the smaller.
    struct Cycles {
        std::uint16_t row[9][9][9], col[9][9][9], digit[9][9][9];
    };

private:
    bool swapFrees(int cell) const;
    static void blockedBy(CellSet givens, CellSet& blocked, std::uint32_t& done);

    int grid_[81];
    bool counting_ = false;
    CellSet solution_[9];  // cells whose digit in the completion is d + 1
    // The completion's cycles: the base grid's when it is that grid relabelled, else traced_.
    bool base_ = false;
    Cycles traced_;
    std::int8_t label_[81];  // each cell's digit in the cycles' labelling, less one
    // Where givens stand: columns in each row, rows in each column, and for each label the
    // rows whose cell of that label holds a given.
    std::uint16_t colsGiven_[9], rowsGiven_[9], digitRowsGiven_[9];
    CellSet given_[9];     // cells whose given is digit d + 1
    CellSet blocked_[9];   // their peers
    std::uint32_t done_[9];  // the units that hold them
    std::uint16_t row_[9], col_[9], box_[9];  // digits given in each unit, bit d
};

}  // namespace sudoku_solver
