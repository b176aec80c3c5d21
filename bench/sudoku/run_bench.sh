#!/bin/sh
# Runs the Sudoku generation benchmark (the fast generator against the literal procedure),
# then pairs the fast generator with Debian's qqwing (apt-get install qqwing): each round
# makes the same number of puzzles with both, one right after the other and in turns which
# goes first, so a load on the machine weighs on both sides of a round's ratio alike.
#   bench/sudoku/run_bench.sh [build dir] [puzzles per round] [rounds]
set -eu
build=${1:-build/default}
count=${2:-1000}
rounds=${3:-5}
bench="$build/bench/sudoku/bench_sudoku"

"$bench"

if ! command -v qqwing >/dev/null 2>&1; then
    echo "qqwing not installed; paired rounds skipped"
    exit 0
fi

# Mean and median per puzzle, microseconds, of each side.
# (The benchmark library's banner on standard error is printed once above.)
fast_round() {
    "$bench" --puzzles="$count" 2>/dev/null | awk '/^fast generator / { print $4, $5; found = 1 } END { exit !found }'
}
qqwing_round() {
    qqwing --generate "$count" --one-line --timer |
        awk '/^Time:/ { t[n++] = $2 * 1000 }
             END {
                 if (n == 0) exit 1
                 for (i = 0; i < n; i++) { sum += t[i]; for (j = i; j > 0 && t[j-1] > t[j]; j--) { x = t[j]; t[j] = t[j-1]; t[j-1] = x } }
                 print sum / n, t[int(n / 2)]
             }'
}

echo
echo "paired rounds: $count puzzles each from the fast generator and from qqwing $(qqwing --version | awk '{print $2}') (--generate $count --one-line --timer)"
ratios=""
i=1
while [ "$i" -le "$rounds" ]; do
    if [ $((i % 2)) -eq 1 ]; then
        fast=$(fast_round); qq=$(qqwing_round)
    else
        qq=$(qqwing_round); fast=$(fast_round)
    fi
    ratio=$(echo "$fast $qq" | awk '{ printf "%.1f", $3 / $1 }')
    echo "$i $fast $qq $ratio" | awk '{ printf "round %d: fast mean %.1f median %.1f us; qqwing mean %.1f median %.1f us; qqwing/fast mean %.1fx, median %.1fx\n", $1, $2, $3, $4, $5, $6, $5 / $3 }'
    ratios="$ratios $ratio"
    i=$((i + 1))
done
echo "$ratios" | awk '{
    for (i = 1; i <= NF; i++) { r[i] = $i; for (j = i; j > 1 && r[j-1] > r[j]; j--) { x = r[j]; r[j] = r[j-1]; r[j-1] = x } }
    printf "qqwing/fast over %d paired rounds (means):%s; lowest %.1fx, median %.1fx\n", NF, $0, r[1], r[int((NF + 1) / 2)]
}'
