// The Ball Sort screens and popups in the layout check, each reached as a player gets there
// from a first launch.
#include "tests/layout/ballsort_screens.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace layout {

namespace {
// The theme popup's items are its buttons; on a locked item the unlock button stands on the
// item (and hides its name wholly). The tabs stand above the panel, under it in drawing order.
Options themeOptions() {
    return Options{.buttons = {"theme_*", "b_tag_select.png"},
                   .allowedCovers = {{"theme_*", "unlock_theme_btn.png"}},
                   .outsidePanel = {"*close*", "b_tag_*"}};
}
const Options kBoard{.buttons = {"b_tube_video_icon.png"}};
}  // namespace

void toModeMenu(harness::Harness& h) {
    toHome(h);
    tap(h, "ms_ball_s_puzzle_icon.png");
    h.advance(0.6);
    waitScene(h, 1.1);
}

void toLevelGrid(harness::Harness& h, int mode) {
    toModeMenu(h);
    tap(h, "play_" + std::to_string(mode) + ".png");
    h.advance(0.1);
    waitScene(h, 1.7);
}

void toBoard(harness::Harness& h, int mode) {
    setStored("isBallSortDemo", true);
    toLevelGrid(h, mode);
    tap(h, "b_level_select_btn.png");
    h.advance(1.1);
    waitScene(h, 0.7);
}

std::vector<std::pair<int, int>> shortestSolution(int row) {
    const char* source = std::getenv("BW_SOURCE_DIR");
    std::ifstream in(std::string(source ? source : ".") + "/tools/ballsort/proofs_normal.txt");
    std::string line;
    for (int i = 0; std::getline(in, line); ++i) {
        if (i != row) continue;
        std::istringstream words(line);
        int index = 0, least = 0;
        words >> index >> least;
        std::vector<std::pair<int, int>> moves;
        for (std::string m; words >> m;) {
            const auto gt = m.find('>');
            moves.emplace_back(std::stoi(m.substr(0, gt)), std::stoi(m.substr(gt + 1)));
        }
        return moves;
    }
    return {};
}

void playMoves(harness::Harness& h, const std::vector<std::pair<int, int>>& moves) {
    for (const auto& [from, to] : moves) {
        tap(h, "b_tube_theme_0.png", from + 1);
        h.advance(0.4);
        tap(h, "b_tube_theme_0.png", to + 1);
        h.advance(0.7);
    }
}

namespace {

LAYOUT_SCREEN("Ball Sort mode menu", [](harness::Harness& h) { toModeMenu(h); },
              Options{.buttons = {"play_*"}});

LAYOUT_SCREEN("Ball Sort mode menu, progress in every mode",
              [](harness::Harness& h) {
                  for (int mode = 0; mode < 5; ++mode) setStored("gBSPCLvl_" + std::to_string(mode), 37 + 53 * mode);
                  toModeMenu(h);
              },
              Options{.buttons = {"play_*"}});

LAYOUT_SCREEN("theme popup over the mode menu, BALL tab",
              [](harness::Harness& h) {
                  toModeMenu(h);
                  tap(h, "b_lvl_theme_btn.png");
                  h.advance(1.2);
              },
              themeOptions());

LAYOUT_SCREEN("theme popup over the mode menu, SKIN tab",
              [](harness::Harness& h) {
                  toModeMenu(h);
                  tap(h, "b_lvl_theme_btn.png");
                  h.advance(1.2);
                  tap(h, "b_tag_btn.png");
                  h.advance(1.0);
              },
              themeOptions());

LAYOUT_SCREEN("theme popup, every item unlocked",
              [](harness::Harness& h) {
                  for (const char* key : {"gTheme_0_1", "gTheme_0_2", "gTheme_1_1", "gTheme_1_2"}) setStored(key, true);
                  toModeMenu(h);
                  tap(h, "b_lvl_theme_btn.png");
                  h.advance(1.2);
              },
              themeOptions());

LAYOUT_SCREEN("Ball Sort level grid", [](harness::Harness& h) { toLevelGrid(h, 0); });

LAYOUT_SCREEN("Ball Sort level grid, 12 levels solved",
              [](harness::Harness& h) {
                  setStored("gBSPCLvl_0", 12);
                  toLevelGrid(h, 0);
              });

LAYOUT_SCREEN("theme popup over the level grid",
              [](harness::Harness& h) {
                  toLevelGrid(h, 0);
                  tap(h, "b_lvl_theme_btn.png");
                  h.advance(1.2);
              },
              themeOptions());

// The pointing hand stands on a ball's number on purpose.
LAYOUT_SCREEN("Ball Sort tutorial",
              [](harness::Harness& h) {
                  toLevelGrid(h, 0);
                  tap(h, "b_level_select_btn.png");
                  h.advance(1.1);
                  waitScene(h, 0.6);
              },
              Options{.allowedCovers = {{"b_theme_*", "hand_ind.png"}}});

LAYOUT_SCREEN("Ball Sort board", [](harness::Harness& h) { toBoard(h, 0); }, kBoard);

LAYOUT_SCREEN("Ball Sort board, hard mode", [](harness::Harness& h) { toBoard(h, 4); }, kBoard);

LAYOUT_SCREEN("extra tube offer",
              [](harness::Harness& h) {
                  toBoard(h, 4);  // 10 filled tubes and a locked extra tube, the 13th
                  tap(h, "b_tube_theme_0.png", 13);
                  h.advance(0.9);
              },
              kBoard);

LAYOUT_SCREEN("Ball Sort settings popup",
              [](harness::Harness& h) {
                  toBoard(h, 0);
                  tap(h, "b_setting_btn.png");
                  h.advance(1.2);
              });

LAYOUT_SCREEN("theme popup over the settings popup",
              [](harness::Harness& h) {
                  toBoard(h, 0);
                  tap(h, "b_setting_btn.png");
                  h.advance(1.2);
                  tap(h, "bs_themes_btn.png");
                  h.advance(1.6);
              },
              themeOptions());

LAYOUT_SCREEN("Ball Sort level complete",
              [](harness::Harness& h) {
                  toBoard(h, 0);
                  playMoves(h, shortestSolution(0));
                  h.advance(3.0);
              });

// A tenth level: the full tube, its turning burst and the longer message.
LAYOUT_SCREEN("Ball Sort level complete, tenth level",
              [](harness::Harness& h) {
                  setStored("gBSPCLvl_0", 9);
                  toBoard(h, 0);
                  playMoves(h, shortestSolution(9));
                  h.advance(3.0);
              });

}  // namespace
}  // namespace layout
