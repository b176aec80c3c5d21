// The Sudoku screens and popups in the layout check, each reached as a player gets there from
// the home menu: the difficulty popup, the rules screen, the board (with a wrong and a right
// digit on the selected cell), its game-over offer and the level complete.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/runtime/probe.h"
#include "engine/scene/label.h"
#include "engine/scene/sprite.h"
#include "sudoku/LCSudoku.h"
#include "sudoku/Sudoku.h"
#include "sudoku/SudokuGen.h"
#include "tests/harness/nodes.h"
#include "tests/layout/layout_check.h"

namespace layout {
namespace {

const Options kDifficulty{.buttons = {"s_mode_*"}};
const Options kBoard{.buttons = {"s_num_*"}};

void toDifficulty(harness::Harness& h) {
    toHome(h);
    tap(h, "ms_sudoku_icon.png");
    h.advance(1.5);
}

Sudoku* toBoard(harness::Harness& h, int mode) {
    setStored("isSudokuIntroDone", true);
    toDifficulty(h);
    tap(h, "s_mode_" + std::to_string(mode) + ".png");
    waitFor(h, [] { return harness::running<Sudoku>() != nullptr; }, 4.0);
    waitScene(h, 1.1);  // its one-second entry gate
    return harness::running<Sudoku>();
}

void waitIdle(harness::Harness& h, const eng::Node* node) {
    for (double t = 0; t < 2 && node->getNumberOfRunningActions() > 0; t += 1.0 / 60) h.advance(1.0 / 60);
}

void tapNode(harness::Harness& h, const eng::Node* node) {
    const eng::Vec2 at = harness::windowCentre(node);
    h.tap(at.x, at.y);
}

void enter(harness::Harness& h, Sudoku* board, int r, int c, int digit) {
    if (board->selectedRow != r || board->selectedCol != c) {
        waitIdle(h, board->cellBox[r][c]);
        waitIdle(h, board->cellLabel[r][c]);
        tapNode(h, board->cellBox[r][c]);
    }
    eng::Sprite* button = board->numberButton[static_cast<std::size_t>(digit - 1)];
    waitIdle(h, button);
    tapNode(h, button);
}

struct Cell {
    int r, c, digit;
};

std::vector<Cell> hiddenCells(const Sudoku* board) {
    std::vector<Cell> out;
    for (int r = 0; r < 9; ++r)
        for (int c = 0; c < 9; ++c)
            if (!board->cellLabel[r][c]->isVisible()) out.push_back({r, c, sudokuNum[r * 10 + c]});
    return out;
}

LAYOUT_SCREEN("Sudoku difficulty popup", [](harness::Harness& h) { toDifficulty(h); }, kDifficulty);

LAYOUT_SCREEN("Sudoku rules screen",
              [](harness::Harness& h) {
                  toDifficulty(h);
                  tap(h, "s_mode_0.png");
                  waitScene(h, 0.1);
                  waitFor(h, [&h] { return h.host().findVisible("t_skip_btn.png") != nullptr; }, 4.0, 1.5);
              });

LAYOUT_SCREEN("Sudoku board", [](harness::Harness& h) { toBoard(h, 0); }, kBoard);

LAYOUT_SCREEN("Sudoku board, hardest", [](harness::Harness& h) { toBoard(h, 2); }, kBoard);

// The first empty cell of a fresh board given a digit, shown on it as the selected cell:
// `right` entered, then another cell selected and this one again.
void digitOnSelectedCell(harness::Harness& h, bool right) {
    Sudoku* board = toBoard(h, 0);
    ASSERT_NE(board, nullptr);
    const std::vector<Cell> todo = hiddenCells(board);
    ASSERT_GE(todo.size(), 2u);
    const Cell cell = todo[0];
    enter(h, board, cell.r, cell.c, right ? cell.digit : cell.digit % 9 + 1);
    if (right)
        for (const Cell& next : {todo[1], cell}) {
            h.advance(0.5);
            waitIdle(h, board->cellBox[next.r][next.c]);
            tapNode(h, board->cellBox[next.r][next.c]);
        }
    h.advance(0.5);
    EXPECT_EQ(board->selectedRow, cell.r);
    EXPECT_EQ(board->selectedCol, cell.c);
    EXPECT_EQ(board->cellBox[cell.r][cell.c]->pictureName(), "s_box_3_select.png");
}

// A digit on the selected cell: a wrong one in red, a right one in brown.
LAYOUT_SCREEN("Sudoku board, a wrong digit in the selected cell",
              [](harness::Harness& h) { digitOnSelectedCell(h, false); }, kBoard);

LAYOUT_SCREEN("Sudoku board, a right digit in the selected cell",
              [](harness::Harness& h) { digitOnSelectedCell(h, true); }, kBoard);

LAYOUT_SCREEN("Sudoku game-over offer",
              [](harness::Harness& h) {
                  Sudoku* board = toBoard(h, 0);
                  ASSERT_NE(board, nullptr);
                  const std::vector<Cell> todo = hiddenCells(board);
                  ASSERT_GE(todo.size(), 3u);
                  for (int i = 0; i < 3; ++i) enter(h, board, todo[i].r, todo[i].c, todo[i].digit % 9 + 1);
                  h.advance(0.5 + 0.8 + 0.5);
              },
              kBoard);

LAYOUT_SCREEN("Sudoku level complete",
              [](harness::Harness& h) {
                  Sudoku* board = toBoard(h, 0);
                  ASSERT_NE(board, nullptr);
                  std::vector<Cell> todo = hiddenCells(board);
                  // The digits in turn, so that no button waits out its own animation.
                  std::vector<int> rank(todo.size());
                  for (std::size_t i = 0, seen[10] = {}; i < todo.size(); ++i)
                      rank[i] = static_cast<int>(seen[todo[i].digit]++) * 10 + todo[i].digit;
                  std::vector<std::size_t> order(todo.size());
                  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
                  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return rank[a] < rank[b]; });
                  for (std::size_t i : order) enter(h, board, todo[i].r, todo[i].c, todo[i].digit);
                  EXPECT_TRUE(waitFor(h, [] { return eng::probe::firstByType<LCSudoku>() != nullptr; }, 5.0, 2.5));
              },
              kBoard);

}  // namespace
}  // namespace layout
