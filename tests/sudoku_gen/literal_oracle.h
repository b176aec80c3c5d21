#pragma once
// The generator's procedure done literally: plain row-major searches with no propagation,
// counting to two for every clue it tries to remove. Slow on purpose; it is the reference the
// fast generator must match draw for draw. Its searches visit the same cells in the same order
// as the plain ones, only keeping track of the digits each unit holds.
#include <functional>
#include <string>

namespace literal {

// Supplies the values rand() would return, one per call.
using Draw = std::function<int()>;

bool isSafe(const int grid[9][9], int row, int col, int num);

class Oracle {
public:
    int puzzleGrid[9][9];
    int solutionGrid[9][9];
    int digitOrder[9];
    int cellOrder[81];
    int difficultyScore = 0;
    bool gridValid = true;

    // What the generator leaves in its process-wide state, kept per object here.
    int sudokuNum[100] = {};
    bool isSudokuNumShow[100] = {};
    int gridSize = 0;
    std::string printed;  // everything it would print

    explicit Oracle(const Draw& draw);  // both shuffles, empty grid

    void createSeed();
    void genPuzzle();
    void calculateDifficulty();
    void printGrid();
    void run();  // the five calls above in the board's order (constructor excluded)

    bool solveGrid();
    void countSoln(int& count);
    int branchDifficultyScore();

private:
    // The searches ask isSafe of the cells they fill one after another; the digits present in
    // each row, column and box answer it without scanning them. Rebuilt from puzzleGrid at the
    // start of every search, since callers write the grid directly.
    void markGrid();
    unsigned digitsAt(int row, int col) const;
    bool safe(unsigned held, int row, int col, int num) const;
    void put(int row, int col, int num);
    void take(int row, int col, int num);
    bool solveFrom(int cell);
    void countFrom(int cell, int& count);

    unsigned rows_[9] = {}, cols_[9] = {}, boxes_[9] = {};  // bit d: digit d present
};

}  // namespace literal
