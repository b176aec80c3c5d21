#include "literal_oracle.h"

#include <vector>

namespace literal {
namespace {

void shuffle(int* a, int n, const Draw& draw) {
    for (int i = 0; i <= n - 2; ++i) {
        int k = draw() % (n - i);
        if (k != 0) {
            int t = a[i];
            a[i] = a[i + k];
            a[i + k] = t;
        }
    }
}

// The first empty cell at or after `from`, in row-major order.
bool findEmpty(const int grid[9][9], int from, int& row, int& col) {
    for (int cell = from; cell < 81; ++cell) {
        row = cell / 9;
        col = cell % 9;
        if (grid[row][col] == 0) return true;
    }
    return false;
}

int boxOf(int row, int col) { return row / 3 * 3 + col / 3; }

}  // namespace

bool isSafe(const int grid[9][9], int row, int col, int num) {
    for (int c = 0; c < 9; ++c)
        if (grid[row][c] == num) return false;
    for (int r = 0; r < 9; ++r)
        if (grid[r][col] == num) return false;
    int r0 = row - row % 3, c0 = col - col % 3;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            if (grid[r0 + r][c0 + c] == num) return false;
    return true;
}

Oracle::Oracle(const Draw& draw) {
    for (int i = 0; i < 81; ++i) cellOrder[i] = i;
    shuffle(cellOrder, 81, draw);
    for (int i = 0; i < 9; ++i) digitOrder[i] = i + 1;
    shuffle(digitOrder, 9, draw);
    for (auto& row : puzzleGrid)
        for (int& v : row) v = 0;
    for (auto& row : solutionGrid)
        for (int& v : row) v = 0;
    difficultyScore = 0;
    gridValid = true;
}

void Oracle::markGrid() {
    for (int u = 0; u < 9; ++u) rows_[u] = cols_[u] = boxes_[u] = 0;
    for (int r = 0; r < 9; ++r)
        for (int c = 0; c < 9; ++c) {
            int v = puzzleGrid[r][c];
            if (v < 1 || v > 9) continue;
            rows_[r] |= 1u << v;
            cols_[c] |= 1u << v;
            boxes_[boxOf(r, c)] |= 1u << v;
        }
}

// The digits the cell's units hold, as digitsAt() gave them: a search puts each digit back
// before it tries the next, so they stay the same through its loop.
bool Oracle::safe(unsigned held, int row, int col, int num) const {
    if (num < 1 || num > 9) return isSafe(puzzleGrid, row, col, num);
    return !(held & (1u << num));
}

unsigned Oracle::digitsAt(int row, int col) const { return rows_[row] | cols_[col] | boxes_[boxOf(row, col)]; }

// Only ever called for a digit safe at the cell, so no unit held it before.
void Oracle::put(int row, int col, int num) {
    puzzleGrid[row][col] = num;
    if (num < 1 || num > 9) return;
    rows_[row] |= 1u << num;
    cols_[col] |= 1u << num;
    boxes_[boxOf(row, col)] |= 1u << num;
}

void Oracle::take(int row, int col, int num) {
    puzzleGrid[row][col] = 0;
    if (num < 1 || num > 9) return;
    rows_[row] &= ~(1u << num);
    cols_[col] &= ~(1u << num);
    boxes_[boxOf(row, col)] &= ~(1u << num);
}

bool Oracle::solveGrid() {
    markGrid();
    return solveFrom(0);
}

// Cells before `cell` are filled: each level fills the first empty cell.
bool Oracle::solveFrom(int cell) {
    int row, col;
    if (!findEmpty(puzzleGrid, cell, row, col)) return true;
    const unsigned held = digitsAt(row, col);
    for (int i = 0; i < 9; ++i) {
        int d = digitOrder[i];
        if (safe(held, row, col, d)) {
            put(row, col, d);
            if (solveFrom(row * 9 + col + 1)) return true;
            take(row, col, d);
        }
    }
    return false;
}

void Oracle::countSoln(int& count) {
    markGrid();
    countFrom(0, count);
}

void Oracle::countFrom(int cell, int& count) {
    int row, col;
    if (!findEmpty(puzzleGrid, cell, row, col)) {
        ++count;
        return;
    }
    if (count > 1) return;
    const unsigned held = digitsAt(row, col);
    for (int i = 0; i < 9 && count < 2; ++i) {
        int d = digitOrder[i];
        if (safe(held, row, col, d)) {
            put(row, col, d);
            countFrom(row * 9 + col + 1, count);
            take(row, col, d);
        }
    }
}

void Oracle::createSeed() {
    solveGrid();
    for (int r = 0; r < 9; ++r) {
        for (int c = 0; c < 9; ++c) {
            solutionGrid[r][c] = puzzleGrid[r][c];
            sudokuNum[r * 10 + c] = puzzleGrid[r][c];
            printed += std::to_string(puzzleGrid[r][c]) + " ";
        }
        printed += "\n";
    }
}

void Oracle::genPuzzle() {
    for (int i = 0; i < 81; ++i) {
        int k = cellOrder[i];
        int r = k / 9, c = k % 9;
        int digit = puzzleGrid[r][c];
        puzzleGrid[r][c] = 0;
        int count = 0;
        countSoln(count);
        if (count != 1) puzzleGrid[r][c] = digit;
    }
}

int Oracle::branchDifficultyScore() {
    int copy[9][9];
    for (int r = 0; r < 9; ++r)
        for (int c = 0; c < 9; ++c) copy[r][c] = puzzleGrid[r][c];
    int sum = 0;
    struct Entry {
        int row, col;
        std::vector<int> candidates;
    };
    for (;;) {
        std::vector<Entry> empties;
        for (int r = 0; r < 9; ++r)
            for (int c = 0; c < 9; ++c) {
                if (copy[r][c] != 0) continue;
                Entry e{r, c, {}};
                for (int d = 1; d <= 9; ++d)
                    if (isSafe(copy, r, c, d)) e.candidates.push_back(d);
                empties.push_back(std::move(e));
            }
        if (empties.empty()) {
            printed += "Hello: " + std::to_string(sum) + "\n";
            return sum;
        }
        std::size_t best = 0;
        for (std::size_t j = 1; j < empties.size(); ++j)
            if (empties[j].candidates.size() < empties[best].candidates.size()) best = j;
        const Entry& e = empties[best];
        copy[e.row][e.col] = solutionGrid[e.row][e.col];
        int n = static_cast<int>(e.candidates.size());
        sum += (n - 1) * (n - 1);
        if (empties.size() == 1) return sum;
    }
}

void Oracle::calculateDifficulty() {
    int empty = 0;
    for (int r = 0; r < 9; ++r)
        for (int c = 0; c < 9; ++c)
            if (puzzleGrid[r][c] == 0) ++empty;
    difficultyScore = branchDifficultyScore() * 100 + empty;
}

void Oracle::printGrid() {
    for (int r = 0; r < 9; ++r) {
        for (int c = 0; c < 9; ++c) {
            if (puzzleGrid[r][c] != 0) {
                printed += std::to_string(puzzleGrid[r][c]);
                isSudokuNumShow[r * 10 + c] = true;
            } else {
                printed += ".";
                isSudokuNumShow[r * 10 + c] = false;
            }
            printed += "|";
        }
        printed += "\n";
    }
    gridSize = difficultyScore;
    printed += "\nDifficulty of current sudoku (0 being easiest):" + std::to_string(difficultyScore) + "\n";
}

void Oracle::run() {
    createSeed();
    genPuzzle();
    calculateDifficulty();
    printGrid();
}

}  // namespace literal
