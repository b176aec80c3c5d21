#!/usr/bin/env bash
# Captures every screen and popup that can be reached today, as a new player meets them, with
# the headless host into one folder:
#
#   scripts/screenshots.sh [--frame WxH] [--out DIR] [--no-build]
#
# Default: 1080x1920 into shots/<frame>/. The tour starts from a first launch (a fresh data
# folder): splash, home menu, Ball Sort mode menu, theme popup (both tabs), level grid,
# tutorial, board, a finished tube bursting, level complete, the next board's settings popup
# and its theme popup, then the hard mode's board and its locked extra tube's watch-video offer.
# A second run on the same data folder goes through the other puzzles: the Number Puzzle size
# select, board, tutorial and exit popup; the Sudoku difficulty popup, rules screen, board and
# exit popup; the Block Move pack menu, level list, tutorial and a 5 x 5 and a 6 x 6 board.
# Then the states only play reaches (a level won, a mistake made), as the layout check drives
# them, on the three checked frame sizes: a wrong and a right Sudoku digit on the selected cell,
# the level complete of each puzzle, the theme popup's locked items, the Sudoku rules screen
# and the Block Move tutorial's third step.
set -euo pipefail
cd "$(dirname "$0")/.."

frame=1080x1920
out=""
build=1
while [ $# -gt 0 ]; do
  case "$1" in
    --frame) frame="$2"; shift 2 ;;
    --out) out="$2"; shift 2 ;;
    --no-build) build=0; shift ;;
    -h|--help) sed -n 2,15p "$0"; exit 0 ;;
    *) echo "screenshots: unknown argument $1" >&2; exit 2 ;;
  esac
done
[ -n "$out" ] || out="shots/$frame"

if [ "$build" = 1 ]; then
  scripts/setup.sh
  cmake --preset default >/dev/null
  cmake --build --preset default -j 6 --target brindlewick_headless test_layout
fi
host=build/default/hosts/headless/brindlewick_headless
[ -x "$host" ] || { echo "screenshots: $host is not built" >&2; exit 1; }

mkdir -p "$out"
out="$(cd "$out" && pwd)"
data="$(mktemp -d)"
tour="$(mktemp)"
trap 'rm -rf "$data" "$tour"' EXIT

# Taps of a move list "from>to ..." on the running board (tube t is the (t+1)th tube drawn).
moves() {
  for m in $1; do
    printf 'tap-on b_tube_theme_0.png %d\nwait 0.4\ntap-on b_tube_theme_0.png %d\nwait 0.7\n' \
      $((${m%>*} + 1)) $((${m#*>} + 1))
  done
}

{
  cat <<EOF
wait 1
screenshot $out/01_splash.png
wait 6.5
screenshot $out/02_home.png
tap-on ms_ball_s_puzzle_icon.png
wait 2.6
screenshot $out/03_mode_menu.png
tap-on b_lvl_theme_btn.png
wait 1.2
screenshot $out/04_theme_ball.png
tap-on b_tag_btn.png
wait 1
screenshot $out/05_theme_skin.png
tap-on pop_close_btn.png
wait 1
tap-on play_0.png
wait 3
screenshot $out/06_level_grid.png
tap-on b_level_select_btn.png
wait 2.6
screenshot $out/07_tutorial.png
tap-on b_tube_theme_0.png 2
wait 0.4
tap-on b_tube_theme_0.png 1
wait 3.2
screenshot $out/08_board.png
EOF
  # Level 1's shortest solution; the last move finishes the last tubes.
  moves "0>4 0>4 3>4 0>5 2>0 2>0 5>2 1>2 1>4 3>1 3>1"
  cat <<EOF
tap-on b_tube_theme_0.png 4
wait 0.4
tap-on b_tube_theme_0.png 1
wait 0.6
screenshot $out/09_tube_burst.png
wait 2.6
screenshot $out/10_level_complete.png
tap-on lc_next_btn.png
wait 2.6
tap-on b_setting_btn.png
wait 1
screenshot $out/11_settings.png
tap-on bs_themes_btn.png
wait 1.5
screenshot $out/12_settings_theme.png
tap-on pop_close_btn.png
wait 1.2
tap-on b_setting_btn.png
wait 1
tap-on bs_levels_btn.png
wait 3.2
back
wait 2
tap-on play_4.png
wait 3
tap-on b_level_select_btn.png
wait 2.6
screenshot $out/13_board_hard.png
tap-on b_tube_theme_0.png 13
wait 1
screenshot $out/14_offer_extra_tube.png
EOF
} > "$tour"

"$host" --data "$data" --frame "$frame" --script "$tour" 2>"$out/log.txt" >/dev/null || {
  echo "screenshots: the tour failed, see $out/log.txt" >&2
  exit 1
}

cat > "$tour" <<EOF
wait 7.5
tap-on ms_number_p_icon.png
wait 1.5
screenshot $out/15_size_select.png
tap-on 1_open.png
wait 3.2
screenshot $out/16_number_board.png
tap-on tips_btn.png
wait 2.5
screenshot $out/17_number_tutorial.png
back
wait 2
tap-on back_btn.png
wait 1.2
screenshot $out/18_number_exit.png
tap-on yes_button.png
wait 3
tap-on ms_sudoku_icon.png
wait 1.5
screenshot $out/19_sudoku_difficulty.png
tap-on s_mode_1.png
wait 2.6
screenshot $out/20_sudoku_rules.png
tap-on t_skip_btn.png
wait 3.5
screenshot $out/21_sudoku_board.png
back
wait 1.2
screenshot $out/22_sudoku_exit.png
tap-on yes_button.png
wait 3
tap-on ms_unblock_wook_icon.png
wait 2.6
screenshot $out/23_block_packs.png
tap-on mb_packege_btn.png
wait 2.8
screenshot $out/24_block_levels.png
tap-on mb_lvl_select_btn.png
wait 2.8
screenshot $out/25_block_tutorial.png
open blockmove 0 0
wait 2
screenshot $out/26_block_board_5x5.png
open blockmove 2 0
wait 2
screenshot $out/27_block_board_6x6.png
EOF
"$host" --data "$data" --frame "$frame" --script "$tour" 2>>"$out/log.txt" >/dev/null || {
  echo "screenshots: the second tour failed, see $out/log.txt" >&2
  exit 1
}
# The played states, as the layout check reaches them (it writes what it checks).
layout=build/default/tests/layout/test_layout
states=(
  "28_sudoku_wrong_digit:Sudoku_board__a_wrong_digit_in_the_selected_cell"
  "29_sudoku_right_digit:Sudoku_board__a_right_digit_in_the_selected_cell"
  "30_sudoku_rules:Sudoku_rules_screen"
  "31_sudoku_level_complete:Sudoku_level_complete"
  "32_number_level_complete:Number_Puzzle_level_complete"
  "33_number_board_3x3:Number_Puzzle_board__3_x_3"
  "34_number_size_select:Number_Puzzle_size_select"
  "35_block_level_complete:Block_Move_level_complete"
  "36_block_tutorial_step3:Block_Move_tutorial__step_3"
  "37_block_level_list_stars:Block_Move_level_list__a_long_pack_half_solved"
  "38_ballsort_level_complete:Ball_Sort_level_complete"
  "39_theme_locked_items:theme_popup_over_the_mode_menu__BALL_tab"
  "40_ballsort_settings:Ball_Sort_settings_popup"
)
case "$frame" in
  1080x1920|1080x2340|720x1280)
    if [ -x "$layout" ]; then
      filter=""
      for s in "${states[@]}"; do filter="$filter:*/${s#*:}_$frame"; done
      shotsDir="$(mktemp -d)"
      BW_SOURCE_DIR="$PWD" BW_LAYOUT_SHOTS="$shotsDir" "$layout" --gtest_filter="Layout/${filter#:}" >>"$out/log.txt" 2>&1 ||
        echo "screenshots: the layout check failed on some of these states, see $out/log.txt" >&2
      for s in "${states[@]}"; do
        [ -f "$shotsDir/${s#*:}_$frame.png" ] && mv "$shotsDir/${s#*:}_$frame.png" "$out/${s%%:*}.png"
      done
      rm -rf "$shotsDir"
    else
      echo "screenshots: $layout is not built, the played states are left out" >&2
    fi ;;
  *) echo "screenshots: the played states are captured on 1080x1920, 1080x2340 and 720x1280 only" >&2 ;;
esac

if grep -E "cannot|failed|no visible" "$out/log.txt" >/dev/null; then
  grep -E "cannot|failed|no visible" "$out/log.txt" >&2
fi
ls "$out"/*.png
