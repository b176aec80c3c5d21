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

bool findEmpty(const int grid[9][9], int& row, int& col) {
    for (row = 0; row < 9; ++row)
        for (col = 0; col < 9; ++col)
            if (grid[row][col] == 0) return true;
    return false;
}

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

bool Oracle::solveGrid() {
    int row, col;
    if (!findEmpty(puzzleGrid, row, col)) return true;
    for (int i = 0; i < 9; ++i) {
        int d = digitOrder[i];
        if (isSafe(puzzleGrid, row, col, d)) {
            puzzleGrid[row][col] = d;
            if (solveGrid()) return true;
            puzzleGrid[row][col] = 0;
        }
    }
    return false;
}

void Oracle::countSoln(int& count) {
    int row, col;
    if (!findEmpty(puzzleGrid, row, col)) {
        ++count;
        return;
    }
    if (count > 1) return;
    for (int i = 0; i < 9 && count < 2; ++i) {
        int d = digitOrder[i];
        if (isSafe(puzzleGrid, row, col, d)) {
            puzzleGrid[row][col] = d;
            countSoln(count);
        }
        puzzleGrid[row][col] = 0;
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
