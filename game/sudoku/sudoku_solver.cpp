#include "sudoku/sudoku_solver.h"

#include <algorithm>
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

// Builds the board of `grid` and runs the naked singles that follow. False when the grid has
// no completion.
bool build(const int grid[81], Board& b) {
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

int count(Board& b, int limit) {
    if (!propagate(b)) return 0;
    if (b.open == 0) return 1;
    int cell = fewestCandidates(b);
    int found = 0;
    std::uint16_t m = b.cand[cell];
    while (m) {
        std::uint16_t bit = static_cast<std::uint16_t>(m & -m);
        m = static_cast<std::uint16_t>(m ^ bit);
        Board next = b;
        if (assign(next, cell, bit)) {
            found += count(next, limit - found);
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
    if (!build(grid, b)) return 0;
    return count(b, limit);
}

bool firstCompletion(int grid[81], const int digitOrder[9]) {
    Board b;
    if (!build(grid, b)) return false;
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

// ---- bit sets of cells, one per digit ----

namespace {

inline CellSet operator&(CellSet a, CellSet b) { return {a.lo & b.lo, a.hi & b.hi}; }
inline CellSet operator|(CellSet a, CellSet b) { return {a.lo | b.lo, a.hi | b.hi}; }
inline CellSet operator~(CellSet a) { return {~a.lo, ~a.hi & ((std::uint64_t{1} << 17) - 1)}; }
inline CellSet& operator&=(CellSet& a, CellSet b) { return a = a & b; }
inline CellSet& operator|=(CellSet& a, CellSet b) { return a = a | b; }
inline bool none(CellSet a) { return (a.lo | a.hi) == 0; }
inline bool any(CellSet a) { return !none(a); }
// Exactly one cell.
inline bool one(CellSet a) {
    return a.lo ? (a.lo & (a.lo - 1)) == 0 && a.hi == 0 : a.hi && (a.hi & (a.hi - 1)) == 0;
}
inline int first(CellSet a) { return a.lo ? std::countr_zero(a.lo) : 64 + std::countr_zero(a.hi); }
inline CellSet withoutFirst(CellSet a) {
    if (a.lo) return {a.lo & (a.lo - 1), a.hi};
    return {0, a.hi & (a.hi - 1)};
}
constexpr CellSet cellBit(int cell) {
    return cell < 64 ? CellSet{std::uint64_t{1} << cell, 0} : CellSet{0, std::uint64_t{1} << (cell - 64)};
}

struct SetTables {
    CellSet cell[81];
    CellSet peers[81];  // the 20 other cells of its row, column and box
    std::uint32_t peerUnits[81];  // the units that hold one of them
    CellSet unit[27];   // rows, columns, boxes
    CellSet all;
};

constexpr SetTables makeSetTables() {
    SetTables t{};
    for (int c = 0; c < 81; ++c) {
        t.cell[c] = cellBit(c);
        t.all = {t.all.lo | t.cell[c].lo, t.all.hi | t.cell[c].hi};
        for (std::uint8_t p : kT.peers[c]) {
            t.peers[c] = {t.peers[c].lo | cellBit(p).lo, t.peers[c].hi | cellBit(p).hi};
            t.peerUnits[c] |= kT.unitsOf[p];
        }
    }
    for (int u = 0; u < 27; ++u)
        for (std::uint8_t c : kT.units[u]) t.unit[u] = {t.unit[u].lo | cellBit(c).lo, t.unit[u].hi | cellBit(c).hi};
    return t;
}

constexpr SetTables kS = makeSetTables();

}  // namespace

// Filling a cell only takes its digit from its peers, so the candidate counts are kept from
// one step to the next, with the open cells of each count as a set: the lowest count's first
// cell is the earliest cell with the fewest candidates.
BranchWalk walkBranches(const int grid[81], const int solution[81]) {
    BranchWalk w;
    std::uint16_t rows[9] = {}, cols[9] = {}, boxes[9] = {};
    for (int cell = 0; cell < 81; ++cell) {
        const int v = grid[cell];
        if (v < 1 || v > 9) continue;
        const auto bit = static_cast<std::uint16_t>(1u << (v - 1));
        rows[kT.rowOf[cell]] |= bit;
        cols[kT.colOf[cell]] |= bit;
        boxes[kT.boxOf[cell]] |= bit;
    }
    // A filled cell keeps no candidates, so filling a peer never touches it. The open cells
    // that can take each digit find the peers a filled cell takes it from.
    std::uint16_t cand[81];
    CellSet byCount[10] = {}, takes[9] = {};
    for (int cell = 0; cell < 81; ++cell) {
        cand[cell] = 0;
        if (grid[cell] != 0) continue;
        ++w.empty;
        const auto m = static_cast<std::uint16_t>(
            kAll & ~(rows[kT.rowOf[cell]] | cols[kT.colOf[cell]] | boxes[kT.boxOf[cell]]));
        cand[cell] = m;
        byCount[countDigits(m)] |= kS.cell[cell];
        for (unsigned left = m; left; left &= left - 1) takes[std::countr_zero(left)] |= kS.cell[cell];
    }
    for (int left = w.empty; left > 0; --left) {
        int n = 0;
        while (none(byCount[n])) ++n;
        const int best = first(byCount[n]);
        const int digit = solution[best];
        if (digit < 1 || digit > 9) {
            w.stuckAt = best;
            return w;
        }
        w.sum += (n - 1) * (n - 1);
        byCount[n] &= ~kS.cell[best];
        for (unsigned m = cand[best]; m; m &= m - 1) takes[std::countr_zero(m)] &= ~kS.cell[best];
        cand[best] = 0;
        const auto bit = static_cast<std::uint16_t>(1u << (digit - 1));
        for (CellSet hit = takes[digit - 1] & kS.peers[best]; any(hit); hit = withoutFirst(hit)) {
            const int p = first(hit);
            const int k = countDigits(cand[p]);
            byCount[k] &= ~kS.cell[p];
            byCount[k - 1] |= kS.cell[p];
            cand[p] = static_cast<std::uint16_t>(cand[p] & ~bit);
        }
        takes[digit - 1] &= ~kS.peers[best];
    }
    return w;
}

namespace {

// A search state: for each digit the cells that can still hold it, read together with the
// open cells (a settled cell keeps the bits it had) and the cells settled on it; the
// (digit, unit) pairs settled; and what changed since the last scan for hidden singles.
struct Bits {
    CellSet cand[9];
    CellSet placed[9];       // cells settled on the digit (givens included)
    CellSet open;
    std::uint32_t done[9];   // bit u: the digit is settled in unit u
    std::uint32_t dirty[9];  // bit u: the digit's cells in unit u changed since it was scanned
    std::uint32_t closed;    // units that lost an open cell since the last scan, for every digit
};

// Settles the open `cell` on digit d. False when the cell cannot take it.
inline bool place(Bits& b, int cell, int d) {
    const CellSet bit = kS.cell[cell];
    if (none(b.cand[d] & b.open & bit)) return false;
    const std::uint32_t units = kT.unitsOf[cell];
    b.cand[d] &= ~kS.peers[cell];
    b.placed[d] |= bit;
    b.dirty[d] |= kS.peerUnits[cell];
    b.closed |= units;
    b.open &= ~bit;
    b.done[d] |= units;
    return true;
}

enum class Settled { Contradiction, Open, Complete };

// Whether giving every open cell its digit in `known` (a completion of the givens) completes
// the grid: it does when each of those digits is still a candidate there, since the known
// digits never clash with each other and a placed digit is no candidate in its peers.
inline bool knownFits(const Bits& b, const CellSet known[9]) {
    for (int d = 0; d < 9; ++d)
        if (any(b.open & known[d] & ~b.cand[d])) return false;
    return true;
}

// Naked and hidden singles until nothing changes, or until the known completion fits what
// is left. Contradiction: an open cell without a candidate, or a digit with no place left in
// a unit that lacks it.
Settled settle(Bits& b, const CellSet known[9]) {
    for (;;) {
        if (none(b.open) || knownFits(b, known)) return Settled::Complete;
        // Open cells with one candidate, counted bit-sliced over the digits.
        CellSet ones{}, twos{};
        for (int d = 0; d < 9; ++d) {
            const CellSet c = b.cand[d] & b.open;
            twos |= ones & c;
            ones |= c;
        }
        if (any(b.open & ~ones)) return Settled::Contradiction;
        const CellSet singles = ones & ~twos;
        if (any(singles)) {
            // Digit by digit; a single whose digit a single placed before it took is a
            // contradiction.
            for (int d = 0; d < 9; ++d)
                for (CellSet mine = singles & b.cand[d]; any(mine); mine = withoutFirst(mine))
                    if (!place(b, first(mine), d)) return Settled::Contradiction;
            if (any(singles & b.open)) return Settled::Contradiction;
            continue;
        }
        // Hidden singles, in the units whose cells for the digit changed.
        bool placed = false;
        const std::uint32_t closed = b.closed;
        b.closed = 0;
        for (int d = 0; d < 9; ++d) {
            std::uint32_t todo = (b.dirty[d] | closed) & ~b.done[d];
            b.dirty[d] = 0;
            const CellSet places = b.open | b.placed[d];
            while (todo) {
                const int u = std::countr_zero(todo);
                todo &= todo - 1;
                const CellSet in = b.cand[d] & places & kS.unit[u];
                if (none(in)) return Settled::Contradiction;
                if (one(in) && any(in & b.open)) {
                    if (!place(b, first(in), d)) return Settled::Contradiction;
                    placed = true;
                }
            }
        }
        if (!placed) return Settled::Open;
    }
}

// Whether the state has a completion; `known` is a completion of the givens it started from.
bool completes(Bits& b, const CellSet known[9]) {
    switch (settle(b, known)) {
    case Settled::Contradiction: return false;
    case Settled::Complete: return true;
    case Settled::Open: break;
    }
    // The known completion stops fitting only at open cells that lost their known digit:
    // another completion differs there, so branch on one of them, the one with the fewest
    // candidates (two when there is one).
    CellSet lost{};
    for (int d = 0; d < 9; ++d) lost |= b.open & known[d] & ~b.cand[d];
    CellSet ones{}, twos{}, threes{};
    for (int d = 0; d < 9; ++d) {
        const CellSet c = b.cand[d] & lost;
        threes |= twos & c;
        twos |= ones & c;
        ones |= c;
    }
    const CellSet pairs = twos & ~threes;
    int cell;
    if (any(pairs)) {
        cell = first(pairs);
    } else {
        cell = -1;
        int best = 10;
        for (CellSet open = lost; any(open); open = withoutFirst(open)) {
            const int c = first(open);
            int n = 0;
            for (int d = 0; d < 9; ++d) n += any(b.cand[d] & kS.cell[c]);
            if (n < best) best = n, cell = c;
        }
    }
    for (int d = 0; d < 9; ++d) {
        if (none(b.cand[d] & kS.cell[cell])) continue;
        Bits next = b;
        if (place(next, cell, d) && completes(next, known)) return true;
    }
    return false;
}

}  // namespace

// Two kinds of second grids are cheap to find and stand behind nine second completions of a
// thinned grid in ten: two rows (or two columns) trading their digits on a cycle of columns
// (rows) where both hold the same digits, and two digits trading places along a cycle of the
// rows that hold them, when the boxes stay whole. Each is a second completion once none of the
// cells it changes holds a given. The completion stays the same while the grid thins, so the
// cycles are traced once, as bit sets of positions.
namespace {

constexpr UniqueThinner::Cycles traceCycles(const int known[81]) {
    UniqueThinner::Cycles out{};
    std::int8_t colOf[9][9] = {}, rowOf[9][9] = {};  // [row][digit] and [column][digit]
    for (int c = 0; c < 81; ++c) {
        colOf[c / 9][known[c] - 1] = static_cast<std::int8_t>(c % 9);
        rowOf[c % 9][known[c] - 1] = static_cast<std::int8_t>(c / 9);
    }
    // Follows the permutation `next` (position p at bits 4p) from each position, and stores
    // each cycle, or 0 when `keep` rejects it, at every position on it.
    auto trace = [](std::uint64_t next, std::uint16_t cycles[9], auto keep) {
        unsigned seen = 0;
        for (int p0 = 0; p0 < 9; ++p0) {
            if (seen & (1u << p0)) continue;
            unsigned cycle = 0;
            unsigned p = static_cast<unsigned>(p0);
            do {
                cycle |= 1u << p;
                p = static_cast<unsigned>(next >> (4 * p)) & 0xF;
            } while (p != static_cast<unsigned>(p0));
            seen |= cycle;
            const auto kept = static_cast<std::uint16_t>(keep(cycle, p0) ? cycle : 0);
            for (unsigned left = cycle; left; left &= left - 1) cycles[std::countr_zero(left)] = kept;
        }
    };
    // Row pairs: the columns where l1 and l2 hold the same digits. Within a band any such
    // cycle keeps the boxes whole; across bands, one that stays in one stack. Column pairs the
    // same way down the rows.
    for (int l1 = 0; l1 < 9; ++l1) {
        for (int l2 = l1 + 1; l2 < 9; ++l2) {
            std::uint64_t byCol = 0, byRow = 0;
            for (int p = 0; p < 9; ++p) {
                byCol |= std::uint64_t(colOf[l2][known[l1 * 9 + p] - 1]) << (4 * p);
                byRow |= std::uint64_t(rowOf[l2][known[p * 9 + l1] - 1]) << (4 * p);
            }
            const bool oneBand = l1 / 3 == l2 / 3;
            auto inBoxes = [oneBand](unsigned cycle, int p0) {
                return oneBand || (cycle & ~(0x7u << (p0 / 3 * 3))) == 0;
            };
            trace(byCol, out.row[l1][l2], inBoxes);
            trace(byRow, out.col[l1][l2], inBoxes);
        }
    }
    // Digit pairs: swapping them in a row moves each into the other's column, whose row must
    // swap too. A row where they sit in different stacks moves them between boxes, so a band
    // keeps its boxes whole when it swaps all of those rows or none.
    for (int a = 0; a < 9; ++a) {
        for (int b = a + 1; b < 9; ++b) {
            std::uint64_t next = 0;
            unsigned moving = 0;
            for (int r = 0; r < 9; ++r) {
                next |= std::uint64_t(rowOf[colOf[r][b]][a]) << (4 * r);
                if (colOf[r][a] / 3 != colOf[r][b] / 3) moving |= 1u << r;
            }
            trace(next, out.digit[a][b], [moving](unsigned cycle, int) {
                for (unsigned band = 0x7; band < 0x200; band <<= 3) {
                    const unsigned m = cycle & moving & band;
                    if (m != 0 && m != (moving & band)) return false;
                }
                return true;
            });
        }
    }
    return out;
}

// The generator's completions are all the base grid relabelled, and relabelling keeps the
// cycles.
constexpr UniqueThinner::Cycles kBaseCycles = traceCycles(kBaseGrid);

}  // namespace

// Whether one of the swaps through `cell` changes no given but the cell's own.
bool UniqueThinner::swapFrees(int cell) const {
    const Cycles& cycles = base_ ? kBaseCycles : traced_;
    const int row = cell / 9, col = cell % 9, a = label_[cell];
    // Positions of givens on the cell's lines, without the cell.
    const unsigned inRow = colsGiven_[row] & ~(1u << col);
    const unsigned inCol = rowsGiven_[col] & ~(1u << row);
    const unsigned ofDigit = digitRowsGiven_[a] & ~(1u << row);
    for (int other = 0; other < 9; ++other) {
        if (other == row) continue;
        const unsigned cycle = cycles.row[std::min(row, other)][std::max(row, other)][col];
        if (cycle && !(cycle & (inRow | colsGiven_[other]))) return true;
    }
    for (int other = 0; other < 9; ++other) {
        if (other == col) continue;
        const unsigned cycle = cycles.col[std::min(col, other)][std::max(col, other)][row];
        if (cycle && !(cycle & (inCol | rowsGiven_[other]))) return true;
    }
    for (int b = 0; b < 9; ++b) {
        if (b == a) continue;
        const unsigned cycle = cycles.digit[std::min(a, b)][std::max(a, b)][row];
        if (cycle && !(cycle & (ofDigit | digitRowsGiven_[b]))) return true;
    }
    return false;
}

UniqueThinner::UniqueThinner(const int grid[81], const int solution[81]) {
    for (int d = 0; d < 9; ++d) given_[d] = solution_[d] = {};
    for (int u = 0; u < 9; ++u) row_[u] = col_[u] = box_[u] = colsGiven_[u] = rowsGiven_[u] = digitRowsGiven_[u] = 0;
    // The search leans on the completion; one that is not a full grid agreeing with the givens
    // leaves every answer to counting.
    counting_ = !givensConsistent(solution);
    for (int c = 0; c < 81; ++c) {
        grid_[c] = grid[c];
        if (solution[c] == 0 || (grid[c] != 0 && grid[c] != solution[c])) counting_ = true;
        if (solution[c] >= 1 && solution[c] <= 9) {
            solution_[solution[c] - 1] |= kS.cell[c];
        }
        const int v = grid[c];
        if (v < 1 || v > 9) continue;
        colsGiven_[c / 9] |= static_cast<std::uint16_t>(1u << (c % 9));
        rowsGiven_[c % 9] |= static_cast<std::uint16_t>(1u << (c / 9));

        given_[v - 1] |= kS.cell[c];
        const auto bit = static_cast<std::uint16_t>(1u << (v - 1));
        row_[kT.rowOf[c]] |= bit;
        col_[kT.colOf[c]] |= bit;
        box_[kT.boxOf[c]] |= bit;
    }
    for (int d = 0; d < 9; ++d) blockedBy(given_[d], blocked_[d], done_[d]);
    if (counting_) return;
    // Relabelled when each digit stands where the first row's digit of the same label does.
    base_ = true;
    for (int c = 0; c < 81; ++c) base_ = base_ && solution[c] == solution[kBaseGrid[c] - 1];
    if (!base_) traced_ = traceCycles(solution);
    for (int c = 0; c < 81; ++c) {
        label_[c] = static_cast<std::int8_t>((base_ ? kBaseGrid[c] : solution[c]) - 1);
        if (grid_[c] != 0) digitRowsGiven_[label_[c]] |= static_cast<std::uint16_t>(1u << (c / 9));
    }
}

// The peers of `givens` (of one digit) and the units that hold them.
void UniqueThinner::blockedBy(CellSet givens, CellSet& blocked, std::uint32_t& done) {
    blocked = {};
    done = 0;
    for (CellSet g = givens; any(g); g = withoutFirst(g)) {
        const int c = first(g);
        blocked |= kS.peers[c];
        done |= kT.unitsOf[c];
    }
}

void UniqueThinner::clear(int cell) {
    if (cell < 0 || cell > 80) return;
    const int v = grid_[cell];
    if (v < 1 || v > 9) return;
    grid_[cell] = 0;
    given_[v - 1] &= ~kS.cell[cell];
    colsGiven_[cell / 9] &= static_cast<std::uint16_t>(~(1u << (cell % 9)));
    rowsGiven_[cell % 9] &= static_cast<std::uint16_t>(~(1u << (cell / 9)));
    if (!counting_) digitRowsGiven_[label_[cell]] &= static_cast<std::uint16_t>(~(1u << (cell / 9)));
    blockedBy(given_[v - 1], blocked_[v - 1], done_[v - 1]);
    const auto keep = static_cast<std::uint16_t>(~(1u << (v - 1)));
    row_[kT.rowOf[cell]] &= keep;
    col_[kT.colOf[cell]] &= keep;
    box_[kT.boxOf[cell]] &= keep;
}

bool UniqueThinner::uniqueWithout(int cell) const {
    if (cell < 0 || cell > 80) return false;
    const int v = grid_[cell];
    if (v < 1 || v > 9) return false;
    const int d = v - 1;
    if (counting_) {
        int without[81];
        for (int c = 0; c < 81; ++c) without[c] = grid_[c];
        without[cell] = 0;
        return countCompletions(without, 2) == 1;
    }
    // The digits the cell could take once its given is gone, other than its own.
    const auto unitBit = static_cast<std::uint16_t>(1u << d);
    const std::uint16_t used = static_cast<std::uint16_t>(
        (row_[kT.rowOf[cell]] | col_[kT.colOf[cell]] | box_[kT.boxOf[cell]]) | unitBit);
    if ((~used & kAll) == 0) return true;

    CellSet givenCells{};
    for (int e = 0; e < 9; ++e) givenCells |= given_[e];
    givenCells &= ~kS.cell[cell];
    const CellSet open = kS.all & ~givenCells;
    // Without it, the other givens of its digit still leave the cell the only place for the
    // digit in one of its units.
    CellSet blockedOwn;
    std::uint32_t doneOwn;
    blockedBy(given_[d] & ~kS.cell[cell], blockedOwn, doneOwn);
    const CellSet placesOwn = open & ~blockedOwn & ~kS.cell[cell];
    for (std::uint32_t u = kT.unitsOf[cell]; u; u &= u - 1)
        if (none(placesOwn & kS.unit[std::countr_zero(u)])) return true;

    if (swapFrees(cell)) return false;

    // The givens without this one.
    Bits b;
    b.open = open;
    for (int e = 0; e < 9; ++e) {
        const bool own = e == d;
        b.placed[e] = given_[e] & ~kS.cell[cell];
        b.cand[e] = b.placed[e] | (open & ~(own ? blockedOwn : blocked_[e]));
        b.done[e] = own ? doneOwn : done_[e];
        b.dirty[e] = (1u << 27) - 1;
    }
    b.closed = 0;
    // Unique exactly when no other digit can stand in the cell.
    b.cand[d] &= ~kS.cell[cell];
    return !completes(b, solution_);
}

}  // namespace sudoku_solver
