#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/base/random.h"
#include "literal_oracle.h"
#include "sudoku/SudokuGen.h"
#include "sudoku/sudoku_solver.h"

namespace {

using Grid = std::array<int, 81>;

Grid flat(const int g[9][9]) {
    Grid out;
    for (int i = 0; i < 81; ++i) out[static_cast<std::size_t>(i)] = g[i / 9][i % 9];
    return out;
}

void load(const Grid& in, int g[9][9]) {
    for (int i = 0; i < 81; ++i) g[i / 9][i % 9] = in[static_cast<std::size_t>(i)];
}

std::string text(const Grid& g) {
    std::string s;
    for (int v : g) s += v ? static_cast<char>('0' + v) : '.';
    return s;
}

// The puzzle and solution as the board reads them from the two arrays.
void readBoard(const int num[100], const bool show[100], Grid& puzzle, Grid& solution) {
    for (int i = 0; i < 81; ++i) {
        int idx = (i / 9) * 10 + i % 9;
        solution[static_cast<std::size_t>(i)] = num[idx];
        puzzle[static_cast<std::size_t>(i)] = show[idx] ? num[idx] : 0;
    }
}

// Hands out a recorded sequence; running past its end is flagged, not undefined.
struct Replay {
    const std::vector<int>& values;
    std::size_t next = 0;
    bool overrun = false;
    int operator()() {
        if (next >= values.size()) {
            overrun = true;
            return 0;
        }
        return values[next++];
    }
};

// Independent completion counter for checking properties: plain search over row, column and
// box masks, fewest candidates first, no other inference. Stops at `limit`.
struct MaskCounter {
    Grid g;
    unsigned rows[9] = {}, cols[9] = {}, boxes[9] = {};

    explicit MaskCounter(const Grid& grid) : g(grid) {
        for (int cell = 0; cell < 81; ++cell)
            if (int v = g[static_cast<std::size_t>(cell)]) flip(cell, v);
    }
    void flip(int cell, int v) {
        int r = cell / 9, c = cell % 9;
        rows[r] ^= 1u << v;
        cols[c] ^= 1u << v;
        boxes[r / 3 * 3 + c / 3] ^= 1u << v;
    }
    int count(int limit) {
        int best = -1, bestN = 10;
        unsigned bestMask = 0;
        for (int cell = 0; cell < 81 && bestN > 1; ++cell) {
            if (g[static_cast<std::size_t>(cell)] != 0) continue;
            int r = cell / 9, c = cell % 9;
            unsigned mask = ~(rows[r] | cols[c] | boxes[r / 3 * 3 + c / 3]) & 0x3FEu;
            int n = __builtin_popcount(mask);
            if (n < bestN) {
                best = cell;
                bestN = n;
                bestMask = mask;
            }
        }
        if (best < 0) return 1;
        int found = 0;
        for (int d = 1; d <= 9 && found < limit; ++d) {
            if (!(bestMask & (1u << d))) continue;
            g[static_cast<std::size_t>(best)] = d;
            flip(best, d);
            found += count(limit - found);
            flip(best, d);
        }
        g[static_cast<std::size_t>(best)] = 0;
        return found;
    }
};

int countIndependently(const Grid& g, int limit) { return MaskCounter(g).count(limit); }

// The grid a search from empty finds with digits tried 1..9; other orders relabel it.
constexpr int kBase[9][9] = {
    {1, 2, 3, 4, 5, 6, 7, 8, 9}, {4, 5, 6, 7, 8, 9, 1, 2, 3}, {7, 8, 9, 1, 2, 3, 4, 5, 6},
    {2, 1, 4, 3, 6, 5, 8, 9, 7}, {3, 6, 5, 8, 9, 7, 2, 1, 4}, {8, 9, 7, 2, 1, 4, 3, 6, 5},
    {5, 3, 1, 6, 4, 2, 9, 7, 8}, {6, 4, 2, 9, 7, 8, 5, 3, 1}, {9, 7, 8, 5, 3, 1, 6, 4, 2},
};

class SudokuGenTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::logs::setEcho(false);
        eng::logs::clear();
        SudokuGen::printStream = nullptr;
    }
    void TearDown() override {
        eng::rnd::setScript({});
        eng::rnd::usePlatform();
        eng::clock::usePlatform();
        SudokuGen::printStream = stdout;
    }

    // Runs the board's sequence on the fast generator with libc draws for `seed`, recording
    // every value it consumed.
    static void generate(unsigned seed, std::vector<int>& consumed) {
        consumed.clear();
        std::srand(seed);
        eng::rnd::setScript([&consumed] {
            int v = std::rand();
            consumed.push_back(v);
            return static_cast<std::uint32_t>(v);
        });
        SudokuGen::generateBoard();
        eng::rnd::setScript({});
    }

    // A finished puzzle (fast generator) for `seed`, plus its solution.
    static void puzzleFor(unsigned seed, Grid& puzzle, Grid& solution) {
        std::vector<int> consumed;
        generate(seed, consumed);
        readBoard(sudokuNum, isSudokuNumShow, puzzle, solution);
    }
};

// What one seed produced: the state the board reads afterwards.
struct Outcome {
    Grid puzzle{}, solution{};
    int score = 0;
    std::vector<int> draws;
};

// Seeds 1 to 10,000, in ranges that ctest runs as tests of their own, side by side: the
// literal procedure takes far longer than everything else in the suite.
struct SeedRange {
    unsigned first, last;
};
// Names each ctest test by its seeds.
void PrintTo(const SeedRange& r, std::ostream* out) { *out << "seeds_" << r.first << "_to_" << r.last; }

std::vector<SeedRange> seedRanges() {
    constexpr unsigned kSeeds = 10000, kPerRange = 250;
    std::vector<SeedRange> out;
    for (unsigned first = 1; first <= kSeeds; first += kPerRange) out.push_back({first, first + kPerRange - 1});
    return out;
}

class LiteralSeedRange : public SudokuGenTest, public ::testing::WithParamInterface<SeedRange> {};

TEST_P(LiteralSeedRange, MatchesTheLiteralProcedure) {
    // The fast generator runs on libc's rand() and records the values it consumes; the literal
    // procedure replays each record, so it makes the same draws without sharing random state.
    for (unsigned seed = GetParam().first; seed <= GetParam().last; ++seed) {
        Outcome f;
        for (int r = 0; r < 10; ++r) {
            sudokuNum[r * 10 + 9] = -7;
            isSudokuNumShow[r * 10 + 9] = true;
        }
        generate(seed, f.draws);
        readBoard(sudokuNum, isSudokuNumShow, f.puzzle, f.solution);
        f.score = GRID_SIZE;
        for (int r = 0; r < 9; ++r) {
            ASSERT_EQ(sudokuNum[r * 10 + 9], -7) << "tenth entry written, seed " << seed;
            ASSERT_TRUE(isSudokuNumShow[r * 10 + 9]) << "tenth entry written, seed " << seed;
        }
        ASSERT_EQ(f.draws.size(), 88u) << "two shuffles and nothing else, seed " << seed;

        Replay replay{f.draws};
        literal::Oracle o([&replay] { return replay(); });
        o.run();
        Grid puzzle, solution;
        readBoard(o.sudokuNum, o.isSudokuNumShow, puzzle, solution);
        ASSERT_FALSE(replay.overrun || replay.next != f.draws.size()) << "different number of draws, seed " << seed;
        ASSERT_EQ(text(puzzle), text(f.puzzle)) << "puzzle, seed " << seed;
        ASSERT_EQ(text(solution), text(f.solution)) << "solution, seed " << seed;
        ASSERT_EQ(o.gridSize, f.score) << "score, seed " << seed;
    }
}

INSTANTIATE_TEST_SUITE_P(TenThousandSeeds, LiteralSeedRange, ::testing::ValuesIn(seedRanges()));

TEST_F(SudokuGenTest, PrintsExactlyWhatTheLiteralProcedurePrints) {
    for (unsigned seed : {1u, 2u, 77u, 4096u, 123456789u}) {
        char* buf = nullptr;
        std::size_t len = 0;
        std::FILE* mem = open_memstream(&buf, &len);
        ASSERT_NE(mem, nullptr);
        SudokuGen::printStream = mem;
        std::vector<int> consumed;
        generate(seed, consumed);
        SudokuGen::printStream = nullptr;
        std::fclose(mem);
        std::string printed(buf, len);
        std::free(buf);

        Replay replay{consumed};
        literal::Oracle o([&replay] { return replay(); });
        o.run();
        EXPECT_EQ(printed, o.printed) << "seed " << seed;
        EXPECT_EQ(printed.find("Hello: "), std::string::npos);
        EXPECT_NE(printed.find("\nDifficulty of current sudoku (0 being easiest):" + std::to_string(GRID_SIZE) + "\n"),
                  std::string::npos);
    }
}

TEST_F(SudokuGenTest, PuzzlesAreUniqueAndEveryGivenIsNeeded) {
    for (unsigned seed = 1; seed <= 1000; ++seed) {
        Grid puzzle, solution;
        puzzleFor(seed * 7919u, puzzle, solution);
        Grid g = puzzle;
        ASSERT_EQ(countIndependently(g, 2), 1) << "seed " << seed << " " << text(puzzle);
        for (int i = 0; i < 81; ++i) {
            auto cell = static_cast<std::size_t>(i);
            if (puzzle[cell] == 0) {
                continue;
            }
            ASSERT_EQ(puzzle[cell], solution[cell]);
            g[cell] = 0;
            ASSERT_EQ(countIndependently(g, 2), 2) << "seed " << seed << ": given at " << i << " is not needed";
            g[cell] = puzzle[cell];
        }
    }
}

// The thinner answers every question as counting to two would, whatever order the cells are
// asked in, and a removal it allows keeps the grid unique for the next question. Every other
// grid is transposed, so it is not the generator's base grid relabelled.
TEST_F(SudokuGenTest, ThinnerAnswersAsCountingToTwo) {
    std::mt19937 shuffle(11);
    for (unsigned seed = 1; seed <= 200; ++seed) {
        eng::rnd::setScript({});
        std::srand(seed);
        SudokuGen gen;
        gen.createSeed();
        Grid full = flat(gen.solutionGrid);
        if (seed % 2 == 0) {
            const Grid rows = full;
            for (std::size_t i = 0; i < 81; ++i) full[i] = rows[i % 9 * 9 + i / 9];
        }
        std::array<int, 81> asked;
        for (int i = 0; i < 81; ++i) asked[static_cast<std::size_t>(i)] = i;
        std::shuffle(asked.begin(), asked.end(), shuffle);
        sudoku_solver::UniqueThinner thinner(full.data(), full.data());
        Grid g = full;
        for (int k : asked) {
            auto cell = static_cast<std::size_t>(k);
            Grid without = g;
            without[cell] = 0;
            const bool unique = countIndependently(without, 2) == 1;
            ASSERT_EQ(thinner.uniqueWithout(k), unique) << "seed " << seed << ", cell " << k << ", grid " << text(g);
            if (unique) {
                thinner.clear(k);
                g = without;
            }
        }
        // Asking again about a cleared cell, or a cell off the grid, answers no.
        for (int k = 0; k < 81; ++k) {
            if (g[static_cast<std::size_t>(k)] == 0) {
                EXPECT_FALSE(thinner.uniqueWithout(k));
            }
        }
        EXPECT_FALSE(thinner.uniqueWithout(-1));
        EXPECT_FALSE(thinner.uniqueWithout(81));
    }
    // A completion that is no grid, or disagrees with a given, leaves the answers to counting.
    std::srand(5);
    SudokuGen gen;
    gen.createSeed();
    const Grid full = flat(gen.solutionGrid);
    Grid puzzle = full;
    for (int k = 0; k < 40; ++k) puzzle[static_cast<std::size_t>(k * 2)] = 0;
    Grid broken = full, other = full;
    broken[40] = 0;
    std::swap(other[0], other[1]);
    for (const Grid& wrong : {broken, other}) {
        sudoku_solver::UniqueThinner thinner(puzzle.data(), wrong.data());
        for (int k = 1; k < 81; k += 2) {
            Grid without = puzzle;
            without[static_cast<std::size_t>(k)] = 0;
            EXPECT_EQ(thinner.uniqueWithout(k), countIndependently(without, 2) == 1) << k;
        }
    }
}

TEST_F(SudokuGenTest, FullGridIsTheBaseGridRelabelledByDigitOrder) {
    const std::array<int, 9> orders[] = {
        {1, 2, 3, 4, 5, 6, 7, 8, 9}, {9, 8, 7, 6, 5, 4, 3, 2, 1}, {5, 3, 9, 1, 7, 2, 8, 6, 4}, {2, 1, 3, 4, 5, 6, 7, 9, 8},
    };
    for (const auto& order : orders) {
        Grid expected;
        for (int i = 0; i < 81; ++i) expected[static_cast<std::size_t>(i)] = order[static_cast<std::size_t>(kBase[i / 9][i % 9] - 1)];

        SudokuGen fromTable;
        std::copy(order.begin(), order.end(), fromTable.digitOrder);
        fromTable.createSeed();
        EXPECT_EQ(flat(fromTable.puzzleGrid), expected);
        EXPECT_EQ(flat(fromTable.solutionGrid), expected);
        for (int i = 0; i < 81; ++i) EXPECT_EQ(sudokuNum[(i / 9) * 10 + i % 9], expected[static_cast<std::size_t>(i)]);

        SudokuGen searched;
        std::copy(order.begin(), order.end(), searched.digitOrder);
        ASSERT_TRUE(searched.solveGrid());
        EXPECT_EQ(flat(searched.puzzleGrid), expected);

        std::vector<int> none;
        Replay replay{none};
        literal::Oracle o([&replay] { return replay(); });
        std::copy(order.begin(), order.end(), o.digitOrder);
        ASSERT_TRUE(o.solveGrid());
        EXPECT_EQ(flat(o.puzzleGrid), expected);
    }
}

// Grids beyond the live path (partly filled, unsolvable, clashing givens) for the inner
// operations, each checked against the literal procedure.
class SudokuInnerOperations : public SudokuGenTest {
protected:
    struct Case {
        const char* name;
        Grid grid;
        int completions;  // as the literal counter finds them, capped at 2
    };
    std::vector<Case> cases() {
        Grid puzzle, solution;
        puzzleFor(31337, puzzle, solution);
        Grid one = solution;
        one[40] = 0;
        Grid loose = puzzle;
        for (int cleared = 0, i = 0; cleared < 4; ++i)
            if (loose[static_cast<std::size_t>(i)]) loose[static_cast<std::size_t>(i)] = 0, ++cleared;
        // A digit that is safe in an empty cell but is not the solution's leaves no completion.
        Grid dead = puzzle;
        int g[9][9];
        load(puzzle, g);
        bool placed = false;
        for (int i = 0; i < 81 && !placed; ++i)
            for (int d = 1; d <= 9 && !placed; ++d)
                if (!puzzle[static_cast<std::size_t>(i)] && d != solution[static_cast<std::size_t>(i)] &&
                    literal::isSafe(g, i / 9, i % 9, d))
                    dead[static_cast<std::size_t>(i)] = d, placed = true;
        Grid clash = solution;
        for (std::size_t i : {3u, 4u, 5u, 12u, 13u, 14u, 30u, 31u, 50u, 60u, 70u}) clash[i] = 0;
        clash[1] = solution[0];  // the same digit twice in row 0 and in box 0
        return {
            {"full grid", solution, 1},          {"one empty cell", one, 1},
            {"unique puzzle", puzzle, 1},        {"several completions", loose, 2},
            {"no completion", dead, 0},          {"clashing givens", clash, 1},
        };
    }
};

TEST_F(SudokuInnerOperations, CountSolnAddsAsTheLiteralCounter) {
    std::vector<int> none;
    for (const Case& c : cases()) {
        for (int start : {0, 1, 2, 5, -1}) {
            SudokuGen gen;
            load(c.grid, gen.puzzleGrid);
            Replay replay{none};
            literal::Oracle o([&replay] { return replay(); });
            std::copy(std::begin(gen.digitOrder), std::end(gen.digitOrder), o.digitOrder);
            load(c.grid, o.puzzleGrid);
            int fastCount = start, literalCount = start;
            gen.countSoln(fastCount);
            o.countSoln(literalCount);
            EXPECT_EQ(fastCount, literalCount) << c.name << ", starting at " << start;
            if (start == 0) {
                EXPECT_EQ(literalCount, c.completions) << c.name;
            }
            EXPECT_EQ(flat(gen.puzzleGrid), c.grid) << c.name;
        }
    }
}

TEST_F(SudokuInnerOperations, SolveGridFindsTheLiteralSearchsFirstCompletion) {
    std::vector<int> none;
    for (const Case& c : cases()) {
        SudokuGen gen;
        load(c.grid, gen.puzzleGrid);
        Replay replay{none};
        literal::Oracle o([&replay] { return replay(); });
        std::copy(std::begin(gen.digitOrder), std::end(gen.digitOrder), o.digitOrder);
        load(c.grid, o.puzzleGrid);
        EXPECT_EQ(gen.solveGrid(), o.solveGrid()) << c.name;
        EXPECT_EQ(flat(gen.puzzleGrid), flat(o.puzzleGrid)) << c.name;
    }
}

TEST_F(SudokuInnerOperations, GenPuzzleThinsAsTheLiteralProcedure) {
    std::vector<int> none;
    for (const Case& c : cases()) {
        SudokuGen gen;
        load(c.grid, gen.puzzleGrid);
        load(c.grid, gen.solutionGrid);
        Replay replay{none};
        literal::Oracle o([&replay] { return replay(); });
        std::copy(std::begin(gen.digitOrder), std::end(gen.digitOrder), o.digitOrder);
        std::copy(std::begin(gen.cellOrder), std::end(gen.cellOrder), o.cellOrder);
        load(c.grid, o.puzzleGrid);
        load(c.grid, o.solutionGrid);
        gen.genPuzzle();
        o.genPuzzle();
        EXPECT_EQ(flat(gen.puzzleGrid), flat(o.puzzleGrid)) << c.name;
    }
}

TEST_F(SudokuGenTest, DifficultyScoreEdgeCases) {
    Grid puzzle, solution;
    puzzleFor(2024, puzzle, solution);
    struct Case {
        const char* name;
        std::vector<int> cleared;  // cells emptied from the full grid
        int score;
        bool hello;
    } cases[] = {
        {"full grid", {}, 0, true},
        {"one empty cell", {40}, 1, false},
        {"one empty cell per row, column and box", {0, 12, 24, 28, 40, 52, 56, 68, 80}, 9, false},
    };
    for (const Case& c : cases) {
        char* buf = nullptr;
        std::size_t len = 0;
        std::FILE* mem = open_memstream(&buf, &len);
        SudokuGen::printStream = mem;
        SudokuGen gen;
        load(solution, gen.puzzleGrid);
        load(solution, gen.solutionGrid);
        for (int cell : c.cleared) gen.puzzleGrid[cell / 9][cell % 9] = 0;
        gen.calculateDifficulty();
        SudokuGen::printStream = nullptr;
        std::fclose(mem);
        std::string printed(buf, len);
        std::free(buf);
        EXPECT_EQ(gen.difficultyScore, c.score) << c.name;
        EXPECT_EQ(printed, c.hello ? "Hello: 0\n" : "") << c.name;
    }
    // The walk sums as the literal one does on a real puzzle, which branches somewhere, and on
    // grids the solution does not fit, where cells run out of candidates.
    Grid otherPuzzle, otherSolution;
    puzzleFor(77, otherPuzzle, otherSolution);
    // Four empty cells take the solution digit of their right-hand neighbour.
    Grid wrongGivens = puzzle;
    for (std::size_t i = 0, n = 0; i < 81 && n < 4; ++i)
        if (wrongGivens[i] == 0) wrongGivens[i] = solution[i - i % 9 + (i + 1) % 9], ++n;
    struct Walk {
        const char* name;
        Grid puzzle, solution;
    } walks[] = {
        {"real puzzle", puzzle, solution},
        {"another puzzle's solution", puzzle, otherSolution},
        {"givens the solution disagrees with", wrongGivens, solution},
    };
    for (const Walk& w : walks) {
        SudokuGen gen;
        load(w.puzzle, gen.puzzleGrid);
        load(w.solution, gen.solutionGrid);
        std::vector<int> none;
        Replay replay{none};
        literal::Oracle o([&replay] { return replay(); });
        load(w.puzzle, o.puzzleGrid);
        load(w.solution, o.solutionGrid);
        EXPECT_EQ(gen.branchDifficultyScore(), o.branchDifficultyScore()) << w.name;
    }
}

TEST_F(SudokuGenTest, ScoringWithoutASolutionStopsAndLogs) {
    SudokuGen gen;  // solutionGrid not filled: createSeed never ran
    gen.puzzleGrid[0][0] = 0;
    gen.calculateDifficulty();
    EXPECT_TRUE(eng::logs::contains("no solution digit"));
    EXPECT_EQ(gen.difficultyScore, 81);
}

TEST_F(SudokuGenTest, TextConstructorLoadsOrRejects) {
    Grid puzzle, solution;
    puzzleFor(555, puzzle, solution);
    std::string rows, cols;
    for (int i = 0; i < 81; ++i) {
        rows += static_cast<char>('0' + puzzle[static_cast<std::size_t>(i)]);
        cols += static_cast<char>('0' + puzzle[static_cast<std::size_t>((i % 9) * 9 + i / 9)]);
    }
    auto withDigit = [&](int cell, int digit) {
        std::string s = rows;
        s[static_cast<std::size_t>(cell)] = static_cast<char>('0' + digit);
        return s;
    };
    // A digit put in an empty cell so that it repeats in exactly one kind of unit.
    int rowDup = -1, colDup = -1, boxDup = -1;
    for (int i = 0; i < 81; ++i) {
        if (puzzle[static_cast<std::size_t>(i)]) continue;
        int r = i / 9, c = i % 9;
        for (int d = 1; d <= 9; ++d) {
            bool inRow = false, inCol = false, inBox = false;
            for (int k = 0; k < 81; ++k) {
                if (puzzle[static_cast<std::size_t>(k)] != d) continue;
                inRow |= k / 9 == r;
                inCol |= k % 9 == c;
                inBox |= k / 27 == r / 3 && (k % 9) / 3 == c / 3;
            }
            if (rowDup < 0 && inRow && !inCol && !inBox) rowDup = i * 10 + d;
            if (colDup < 0 && !inRow && inCol && !inBox) colDup = i * 10 + d;
            if (boxDup < 0 && !inRow && !inCol && inBox) boxDup = i * 10 + d;
        }
    }
    ASSERT_GE(rowDup, 0);
    ASSERT_GE(colDup, 0);
    ASSERT_GE(boxDup, 0);

    struct Case {
        const char* name;
        std::string grid;
        bool rowMajor;
        bool valid;
        const char* logPart;
    } cases[] = {
        {"row-major", rows, true, true, nullptr},
        {"column-major", cols, false, true, nullptr},
        {"too short", rows.substr(0, 80), true, false, "80 characters"},
        {"too long", rows + "0", true, false, "82 characters"},
        {"not a digit", withDigit(5, 0).replace(5, 1, "x"), true, false, "non-digit"},
        {"repeat in a row", withDigit(rowDup / 10, rowDup % 10), true, false, "repeats a digit"},
        {"repeat in a column", withDigit(colDup / 10, colDup % 10), true, false, "repeats a digit"},
        {"repeat in a box", withDigit(boxDup / 10, boxDup % 10), true, false, "repeats a digit"},
    };
    for (const Case& c : cases) {
        eng::logs::clear();
        int draws = 0;
        eng::rnd::setScript([&draws] { return static_cast<std::uint32_t>(++draws); });
        SudokuGen gen(c.grid, c.rowMajor);
        eng::rnd::setScript({});
        EXPECT_EQ(gen.verifyGridStatus(), c.valid) << c.name;
        EXPECT_EQ(draws, c.valid ? 8 : 0) << c.name;  // only digitOrder is shuffled
        EXPECT_EQ(gen.getGrid(), c.valid ? rows : std::string(81, '0')) << c.name;
        if (c.logPart) {
            EXPECT_TRUE(eng::logs::contains(c.logPart)) << c.name;
        }
        for (int i = 0; i < 81; ++i) EXPECT_EQ(gen.cellOrder[i], i) << c.name;
    }
}

TEST_F(SudokuGenTest, ConstructorShufflesCellsThenDigitsOnRand) {
    // Scripted draws of 0 keep both orders as they start; k = 1 at every step rotates each left.
    struct Case {
        std::uint32_t draw;
        int firstCell, lastCell, firstDigit, lastDigit;
    } cases[] = {{0, 0, 80, 1, 9}, {1, 1, 0, 2, 1}};
    for (const Case& c : cases) {
        int calls = 0;
        eng::rnd::setScript([&] {
            ++calls;
            return c.draw;
        });
        SudokuGen gen;
        eng::rnd::setScript({});
        EXPECT_EQ(calls, 88);
        EXPECT_EQ(gen.cellOrder[0], c.firstCell);
        EXPECT_EQ(gen.cellOrder[80], c.lastCell);
        EXPECT_EQ(gen.digitOrder[0], c.firstDigit);
        EXPECT_EQ(gen.digitOrder[8], c.lastDigit);
        EXPECT_EQ(gen.difficultyScore, 0);
        EXPECT_TRUE(gen.verifyGridStatus());
        EXPECT_EQ(gen.getGrid(), std::string(81, '0'));
    }
}

TEST_F(SudokuGenTest, HelpersAgreeWithTheSafetyTestAndRejectBadArguments) {
    Grid puzzle, solution;
    puzzleFor(99, puzzle, solution);
    int g[9][9];
    load(puzzle, g);
    for (int cell = 0; cell < 81; ++cell)
        for (int d = 1; d <= 9; ++d)
            ASSERT_EQ(isSafe(g, cell / 9, cell % 9, d), literal::isSafe(g, cell / 9, cell % 9, d)) << cell << " " << d;
    int row = -1, col = -1;
    ASSERT_TRUE(FindUnassignedLocation(g, row, col));
    int firstEmpty = static_cast<int>(std::find(puzzle.begin(), puzzle.end(), 0) - puzzle.begin());
    EXPECT_EQ(row * 9 + col, firstEmpty);
    load(solution, g);
    EXPECT_FALSE(FindUnassignedLocation(g, row, col));

    EXPECT_FALSE(isSafe(g, 9, 0, 1));
    EXPECT_FALSE(isSafe(g, 0, -1, 1));
    EXPECT_FALSE(UsedInRow(g, 9, solution[0]));
    EXPECT_FALSE(UsedInBox(g, 7, 0, solution[0]));

    eng::rnd::setScript([] { return 47u; });
    EXPECT_EQ(genRandNum(10), 7);
    EXPECT_EQ(genRandNum(0), 0);
    EXPECT_TRUE(eng::logs::contains("random limit 0"));
}

TEST_F(SudokuGenTest, SeedOnceSeedsFromTheClockOnlyTheFirstTime) {
    // Nothing else in this program calls it, so this is the first call in the process.
    auto draws = [] {
        std::vector<int> v;
        for (int i = 0; i < 4; ++i) v.push_back(eng::rnd::rand());
        return v;
    };
    eng::clock::setFixed(1700000000);
    eng::rnd::useDeterministic(3);
    const std::uint32_t platform = eng::rnd::arc4random();
    eng::rnd::useDeterministic(3);
    seedSudokuRandom();
    std::vector<int> seeded = draws();
    eng::rnd::useDeterministic(1700000000u ^ platform);
    EXPECT_EQ(seeded, draws());

    eng::clock::advance(500);
    eng::rnd::useDeterministic(3);
    seedSudokuRandom();
    std::vector<int> later = draws();
    eng::rnd::useDeterministic(3);
    EXPECT_EQ(later, draws());
}

}  // namespace
