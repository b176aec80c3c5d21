#include "sudoku/SudokuGen.h"

#include <atomic>
#include <optional>

#include "engine/base/log.h"
#include "engine/base/random.h"
#include "sudoku/sudoku_solver.h"

int sudokuNum[100];
bool isSudokuNumShow[100];
int GRID_SIZE;

std::FILE* SudokuGen::printStream = stdout;

void seedSudokuRandom() {
    static std::atomic<bool> seeded{false};
    if (seeded.exchange(true)) return;
    // The clock alone repeats for launches within one second; the platform's random source
    // tells them apart.
    eng::rnd::srand(static_cast<unsigned>(eng::clock::now()) ^ eng::rnd::arc4random());
}

namespace {

void shuffle(int* a, int n) {
    for (int i = 0; i < n - 1; ++i) {
        int k = eng::rnd::rand() % (n - i);
        if (k != 0) {
            int t = a[i];
            a[i] = a[i + k];
            a[i + k] = t;
        }
    }
}

void flatten(const int grid[9][9], int out[81]) {
    for (int i = 0; i < 81; ++i) out[i] = grid[i / 9][i % 9];
}

void unflatten(const int in[81], int grid[9][9]) {
    for (int i = 0; i < 81; ++i) grid[i / 9][i % 9] = in[i];
}

bool isEmpty(const int grid[9][9]) {
    for (int r = 0; r < 9; ++r)
        for (int c = 0; c < 9; ++c)
            if (grid[r][c] != 0) return false;
    return true;
}

void emit(const char* fmt, int value) {
    if (SudokuGen::printStream) std::fprintf(SudokuGen::printStream, fmt, value);
}

void emitText(const char* text) {
    if (SudokuGen::printStream) std::fputs(text, SudokuGen::printStream);
}

void emitEndOfRow() {
    if (!SudokuGen::printStream) return;
    std::fputc('\n', SudokuGen::printStream);
    std::fflush(SudokuGen::printStream);
}

}  // namespace

void SudokuGen::initOrders() {
    for (int i = 0; i < 81; ++i) cellOrder[i] = i;
    for (int i = 0; i < 9; ++i) digitOrder[i] = i + 1;
    for (auto& row : solutionGrid)
        for (int& v : row) v = 0;
    for (auto& row : puzzleGrid)
        for (int& v : row) v = 0;
    difficultyScore = 0;
}

SudokuGen::SudokuGen() {
    initOrders();
    shuffle(cellOrder, 81);
    shuffle(digitOrder, 9);
    gridValid = true;
}

SudokuGen::SudokuGen(const std::string& grid, bool rowMajor) {
    initOrders();
    gridValid = false;
    if (grid.size() != 81) {
        eng::log("SudokuGen: grid text has %zu characters, expected 81; ignored", grid.size());
        return;
    }
    int flat[81];
    for (int i = 0; i < 81; ++i) {
        char ch = grid[static_cast<std::size_t>(i)];
        if (ch < '0' || ch > '9') {
            eng::log("SudokuGen: grid text has a non-digit at %d; ignored", i);
            return;
        }
        int r = rowMajor ? i / 9 : i % 9;
        int c = rowMajor ? i % 9 : i / 9;
        flat[r * 9 + c] = ch - '0';
    }
    if (!sudoku_solver::givensConsistent(flat)) {
        eng::log("SudokuGen: grid text repeats a digit in a row, column or box; ignored");
        return;
    }
    unflatten(flat, puzzleGrid);
    shuffle(digitOrder, 9);
    gridValid = true;
}

bool SudokuGen::verifyGridStatus() const { return gridValid; }

std::string SudokuGen::getGrid() const {
    std::string s;
    s.reserve(81);
    for (int r = 0; r < 9; ++r)
        for (int c = 0; c < 9; ++c) s += static_cast<char>('0' + puzzleGrid[r][c]);
    return s;
}

bool SudokuGen::solveGrid() {
    int flat[81];
    flatten(puzzleGrid, flat);
    if (!sudoku_solver::firstCompletion(flat, digitOrder)) return false;
    unflatten(flat, puzzleGrid);
    return true;
}

void SudokuGen::countSoln(int& count) {
    int flat[81];
    flatten(puzzleGrid, flat);
    bool full = true;
    for (int v : flat)
        if (v == 0) full = false;
    if (full) {
        ++count;
        return;
    }
    if (count > 1) return;
    count += sudoku_solver::countCompletions(flat, 2 - count);
}

void SudokuGen::createSeed() {
    if (isEmpty(puzzleGrid)) {
        for (int r = 0; r < 9; ++r)
            for (int c = 0; c < 9; ++c) puzzleGrid[r][c] = digitOrder[sudoku_solver::kBaseGrid[r * 9 + c] - 1];
    } else if (!solveGrid()) {
        eng::log("SudokuGen: grid has no solution; kept as it is");
    }
    for (int r = 0; r < 9; ++r) {
        for (int c = 0; c < 9; ++c) {
            solutionGrid[r][c] = puzzleGrid[r][c];
            sudokuNum[r * 10 + c] = puzzleGrid[r][c];
            emit("%d ", puzzleGrid[r][c]);
        }
        emitEndOfRow();
    }
}

void SudokuGen::genPuzzle() {
    int flat[81];
    flatten(puzzleGrid, flat);
    // While the current grid has exactly one completion and its givens agree, clearing a
    // cell keeps it unique exactly when no completion puts another digit there (see
    // UniqueThinner). Otherwise count to two as the plain procedure does.
    bool unique = sudoku_solver::givensConsistent(flat) && sudoku_solver::countCompletions(flat, 2) == 1;
    int known[81];
    for (int i = 0; i < 81; ++i) known[i] = flat[i];
    if (unique) sudoku_solver::firstCompletion(known, digitOrder);
    std::optional<sudoku_solver::UniqueThinner> thinner;
    if (unique) thinner.emplace(flat, known);
    bool warned = false;
    for (int k : cellOrder) {
        if (k < 0 || k > 80) {
            if (!warned) eng::log("SudokuGen: cell order holds %d, outside the grid; skipped", k);
            warned = true;
            continue;
        }
        int digit = flat[k];
        if (digit == 0) continue;
        if (thinner) {
            if (thinner->uniqueWithout(k)) {
                flat[k] = 0;
                thinner->clear(k);
            }
            continue;
        }
        flat[k] = 0;
        if (sudoku_solver::countCompletions(flat, 2) != 1) flat[k] = digit;
    }
    unflatten(flat, puzzleGrid);
}

int SudokuGen::branchDifficultyScore() {
    int grid[81], solution[81];
    flatten(puzzleGrid, grid);
    flatten(solutionGrid, solution);
    const sudoku_solver::BranchWalk w = sudoku_solver::walkBranches(grid, solution);
    if (w.empty == 0) {
        emit("Hello: %d", w.sum);
        emitText("\n");
    } else if (w.stuckAt >= 0) {
        // Without a solution the copy would never fill up.
        eng::log("SudokuGen: no solution digit for cell %d; score cut short", w.stuckAt);
    }
    return w.sum;
}

void SudokuGen::calculateDifficulty() {
    int empty = 0;
    for (int r = 0; r < 9; ++r)
        for (int c = 0; c < 9; ++c)
            if (puzzleGrid[r][c] == 0) ++empty;
    difficultyScore = branchDifficultyScore() * 100 + empty;
}

void SudokuGen::generateBoard() {
    auto* gen = new SudokuGen();
    gen->createSeed();
    gen->genPuzzle();
    gen->calculateDifficulty();
    gen->printGrid();
    delete gen;
}

void SudokuGen::printGrid() {
    for (int r = 0; r < 9; ++r) {
        for (int c = 0; c < 9; ++c) {
            int v = puzzleGrid[r][c];
            if (v != 0) {
                emit("%d", v);
                isSudokuNumShow[r * 10 + c] = true;
            } else {
                emitText(".");
                isSudokuNumShow[r * 10 + c] = false;
            }
            emitText("|");
        }
        emitEndOfRow();
    }
    GRID_SIZE = difficultyScore;
    emit("\nDifficulty of current sudoku (0 being easiest):%d\n", difficultyScore);
}

namespace {
bool inGrid(int i) { return i >= 0 && i < 9; }
}  // namespace

bool isSafe(const int grid[9][9], int row, int col, int num) {
    if (!inGrid(row) || !inGrid(col)) return false;
    return !UsedInRow(grid, row, num) && !UsedInCol(grid, col, num) &&
           !UsedInBox(grid, row - row % 3, col - col % 3, num);
}

bool FindUnassignedLocation(const int grid[9][9], int& row, int& col) {
    for (row = 0; row < 9; ++row)
        for (col = 0; col < 9; ++col)
            if (grid[row][col] == 0) return true;
    return false;
}

bool UsedInRow(const int grid[9][9], int row, int num) {
    if (!inGrid(row)) return false;
    for (int c = 0; c < 9; ++c)
        if (grid[row][c] == num) return true;
    return false;
}

bool UsedInCol(const int grid[9][9], int col, int num) {
    if (!inGrid(col)) return false;
    for (int r = 0; r < 9; ++r)
        if (grid[r][col] == num) return true;
    return false;
}

bool UsedInBox(const int grid[9][9], int boxStartRow, int boxStartCol, int num) {
    if (!inGrid(boxStartRow) || !inGrid(boxStartCol) || boxStartRow > 6 || boxStartCol > 6) return false;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            if (grid[boxStartRow + r][boxStartCol + c] == num) return true;
    return false;
}

int genRandNum(int maxLimit) {
    if (maxLimit < 1) {
        eng::log("SudokuGen: random limit %d is below 1; using 0", maxLimit);
        return 0;
    }
    return eng::rnd::rand() % maxLimit;
}
