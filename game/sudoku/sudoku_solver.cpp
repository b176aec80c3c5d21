#include "sudoku/sudoku_solver.h"

#include <bit>
#include <cstdint>

namespace sudoku_solver {
namespace {

constexpr std::uint16_t kAll = 0x1FF;

struct Tables {
    std::uint8_t peers[81][20];
    std::uint8_t units[27][9];  // rows, then columns, then boxes
    std::uint8_t rowOf[81], colOf[81], boxOf[81];
    std::uint32_t unitsOf[81];  // bit u set when the cell lies in units[u]
};

constexpr Tables makeTables() {
    Tables t{};
    for (int cell = 0; cell < 81; ++cell) {
        int r = cell / 9, c = cell % 9, b = (r / 3) * 3 + c / 3;
        t.rowOf[cell] = static_cast<std::uint8_t>(r);
        t.colOf[cell] = static_cast<std::uint8_t>(c);
        t.boxOf[cell] = static_cast<std::uint8_t>(b);
        t.units[r][c] = static_cast<std::uint8_t>(cell);
        t.units[9 + c][r] = static_cast<std::uint8_t>(cell);
        t.units[18 + b][(r % 3) * 3 + c % 3] = static_cast<std::uint8_t>(cell);
        t.unitsOf[cell] = (1u << r) | (1u << (9 + c)) | (1u << (18 + b));
        int n = 0;
        for (int other = 0; other < 81; ++other) {
            if (other == cell) continue;
            int orow = other / 9, ocol = other % 9;
            bool sameBox = orow / 3 == r / 3 && ocol / 3 == c / 3;
            if (orow == r || ocol == c || sameBox) t.peers[cell][n++] = static_cast<std::uint8_t>(other);
        }
    }
    return t;
}

constexpr Tables kT = makeTables();

inline bool single(std::uint16_t m) { return (m & (m - 1)) == 0; }

struct Board {
    std::uint16_t cand[81];  // candidate digits, bit d-1; a settled cell keeps exactly one
    bool settled[81];        // given, assigned, or queued for assignment
    int open;                // cells not yet settled
    std::uint32_t dirty;     // units whose candidates changed since their last hidden-single scan
    bool hidden;             // hidden singles are sound only when the givens are consistent
};

// Settles `cell` on `bit` and strips that digit from its peers, settling every peer left with
// one candidate. False on a contradiction.
bool assign(Board& b, int cell, std::uint16_t bit) {
    int stack[81];
    int sp = 0;
    b.cand[cell] = bit;
    b.settled[cell] = true;
    b.dirty |= kT.unitsOf[cell];
    stack[sp++] = cell;
    while (sp > 0) {
        int x = stack[--sp];
        std::uint16_t m = b.cand[x];
        --b.open;
        for (std::uint8_t p : kT.peers[x]) {
            std::uint16_t pc = b.cand[p];
            if (!(pc & m)) continue;
            pc = static_cast<std::uint16_t>(pc & ~m);
            if (!pc) return false;
            b.cand[p] = pc;
            b.dirty |= kT.unitsOf[p];
            if (!b.settled[p] && single(pc)) {
                b.settled[p] = true;
                stack[sp++] = p;
            }
        }
    }
    return true;
}

// Hidden singles until nothing changes, rescanning only the units that changed. False on a
// contradiction.
bool propagate(Board& b) {
    if (!b.hidden) return true;
    while (b.dirty && b.open > 0) {
        std::uint32_t todo = b.dirty;
        b.dirty = 0;
        while (todo) {
            int u = std::countr_zero(todo);
            todo &= todo - 1;
            const auto& unit = kT.units[u];
            std::uint16_t once = 0, twice = 0, done = 0;
            for (std::uint8_t c : unit) {
                std::uint16_t m = b.cand[c];
                twice |= once & m;
                once |= m;
                if (b.settled[c]) done |= m;
            }
            if (once != kAll) return false;
            std::uint16_t uniq = static_cast<std::uint16_t>(once & ~twice & ~done);
            while (uniq) {
                std::uint16_t bit = static_cast<std::uint16_t>(uniq & -uniq);
                uniq = static_cast<std::uint16_t>(uniq ^ bit);
                for (std::uint8_t c : unit) {
                    if (!(b.cand[c] & bit)) continue;
                    if (!b.settled[c] && !assign(b, c, bit)) return false;
                    break;
                }
            }
        }
    }
    return true;
}

// Builds the board of `grid`, optionally with one digit barred from one empty cell, and runs
// the naked singles that follow. False when the grid has no completion.
bool build(const int grid[81], Board& b, int barCell, int barDigit) {
    std::uint16_t rows[9] = {}, cols[9] = {}, boxes[9] = {};
    b.hidden = true;
    for (int cell = 0; cell < 81; ++cell) {
        int v = grid[cell];
        if (v == 0) continue;
        if (v < 1 || v > 9) {
            b.hidden = false;
            continue;
        }
        std::uint16_t bit = static_cast<std::uint16_t>(1u << (v - 1));
        int r = kT.rowOf[cell], c = kT.colOf[cell], x = kT.boxOf[cell];
        if ((rows[r] | cols[c] | boxes[x]) & bit) b.hidden = false;
        rows[r] |= bit;
        cols[c] |= bit;
        boxes[x] |= bit;
    }
    b.open = 0;
    b.dirty = (1u << 27) - 1;
    for (int cell = 0; cell < 81; ++cell) {
        int v = grid[cell];
        if (v != 0) {
            b.cand[cell] = (v >= 1 && v <= 9) ? static_cast<std::uint16_t>(1u << (v - 1)) : 0;
            b.settled[cell] = true;
            continue;
        }
        std::uint16_t m = static_cast<std::uint16_t>(
            kAll & ~(rows[kT.rowOf[cell]] | cols[kT.colOf[cell]] | boxes[kT.boxOf[cell]]));
        if (cell == barCell && barDigit >= 1 && barDigit <= 9)
            m = static_cast<std::uint16_t>(m & ~(1u << (barDigit - 1)));
        if (!m) return false;
        b.cand[cell] = m;
        b.settled[cell] = false;
        ++b.open;
    }
    for (int cell = 0; cell < 81; ++cell) {
        if (!b.settled[cell] && single(b.cand[cell])) {
            // assign() counts the cell down once more when it is settled.
            if (!assign(b, cell, b.cand[cell])) return false;
        }
    }
    return true;
}

int fewestCandidates(const Board& b) {
    int best = -1, bestN = 10;
    for (int cell = 0; cell < 81; ++cell) {
        if (b.settled[cell]) continue;
        int n = countDigits(b.cand[cell]);
        if (n < bestN) {
            best = cell;
            bestN = n;
            if (n == 2) break;
        }
    }
    return best;
}

int count(Board& b, int limit, const int* hint) {
    if (!propagate(b)) return 0;
    if (b.open == 0) return 1;
    int cell = fewestCandidates(b);
    int found = 0;
    std::uint16_t m = b.cand[cell];
    if (hint && hint[cell] >= 1 && hint[cell] <= 9) {
        // Another completion usually agrees with the known one on most cells: try its digit
        // first. The order never changes the answer, only how soon it is found.
        std::uint16_t bit = static_cast<std::uint16_t>(1u << (hint[cell] - 1));
        if (m & bit) {
            m = static_cast<std::uint16_t>(m ^ bit);
            Board next = b;
            if (assign(next, cell, bit)) {
                found += count(next, limit, hint);
                if (found >= limit) return found;
            }
        }
    }
    while (m) {
        std::uint16_t bit = static_cast<std::uint16_t>(m & -m);
        m = static_cast<std::uint16_t>(m ^ bit);
        Board next = b;
        if (assign(next, cell, bit)) {
            found += count(next, limit - found, hint);
            if (found >= limit) break;
        }
    }
    return found;
}

bool first(Board& b, const int digitOrder[9], int out[81]) {
    if (!propagate(b)) return false;
    int cell = 0;
    while (cell < 81 && b.settled[cell]) ++cell;
    if (cell == 81) {
        for (int i = 0; i < 81; ++i) out[i] = std::countr_zero(b.cand[i]) + 1;
        return true;
    }
    for (int i = 0; i < 9; ++i) {
        int d = digitOrder[i];
        if (d < 1 || d > 9) continue;
        std::uint16_t bit = static_cast<std::uint16_t>(1u << (d - 1));
        if (!(b.cand[cell] & bit)) continue;
        Board next = b;
        if (assign(next, cell, bit) && first(next, digitOrder, out)) return true;
    }
    return false;
}

}  // namespace

int countCompletions(const int grid[81], int limit) {
    if (limit < 1) return 0;
    Board b;
    if (!build(grid, b, -1, 0)) return 0;
    return count(b, limit, nullptr);
}

bool hasCompletionAvoiding(const int grid[81], int cell, int digit, const int hint[81]) {
    Board b;
    if (!build(grid, b, cell, digit)) return false;
    return count(b, 1, hint) > 0;
}

bool firstCompletion(int grid[81], const int digitOrder[9]) {
    Board b;
    if (!build(grid, b, -1, 0)) return false;
    int out[81];
    if (!first(b, digitOrder, out)) return false;
    for (int i = 0; i < 81; ++i)
        if (grid[i] == 0) grid[i] = out[i];
    return true;
}

bool givensConsistent(const int grid[81]) {
    std::uint16_t rows[9] = {}, cols[9] = {}, boxes[9] = {};
    for (int cell = 0; cell < 81; ++cell) {
        int v = grid[cell];
        if (v == 0) continue;
        if (v < 1 || v > 9) return false;
        std::uint16_t bit = static_cast<std::uint16_t>(1u << (v - 1));
        int r = kT.rowOf[cell], c = kT.colOf[cell], x = kT.boxOf[cell];
        if ((rows[r] | cols[c] | boxes[x]) & bit) return false;
        rows[r] |= bit;
        cols[c] |= bit;
        boxes[x] |= bit;
    }
    return true;
}

}  // namespace sudoku_solver
