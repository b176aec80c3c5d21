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

// Whether `grid` has a completion in which the empty cell `cell` holds a digit other than
// `digit`. `hint`, when not null, is a known completion that steers the search (only its
// speed, never its answer).
bool hasCompletionAvoiding(const int grid[81], int cell, int digit, const int hint[81] = nullptr);

// The completion a plain search would find first: empty cells taken in row-major order, digits
// tried in `digitOrder`. Written into `grid`; false (grid untouched) when there is none.
bool firstCompletion(int grid[81], const int digitOrder[9]);

// True when no row, column or box holds a digit twice and every filled cell holds 1..9.
bool givensConsistent(const int grid[81]);

}  // namespace sudoku_solver
