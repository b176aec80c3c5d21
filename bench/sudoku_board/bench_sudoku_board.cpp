// Cost of opening a Sudoku board: Sudoku::createScene as the difficulty popup calls it, that
// is the generator run, the 81 cells with their labels and pop-ins, the difficulty top-up, the
// flushed hint stock and every other node; then the first frame the board is drawn in (its
// actions and timers start). Each iteration builds a new puzzle (the generator's random stream
// runs on), one difficulty per run.
//   bench_sudoku_board --benchmark_filter=open
// Then a frame of a board in play, taps selecting cells.
// Counters: per-board (per-frame) microseconds (median, p99, max) over the run's iterations.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "common/GameState.h"
#include "engine/base/random.h"
#include "engine/runtime/engine.h"
#include "bench/common/bench_host.h"
#include "hosts/headless/host_core.h"
#include "sudoku/Sudoku.h"
#include "sudoku/SudokuGen.h"

namespace {

using benchhost::Host;

std::filesystem::path freshDir() { return benchhost::freshDir("sudoku_board"); }

using Clock = std::chrono::steady_clock;

void report(benchmark::State& state, std::vector<double> us) {
    if (us.empty()) return;
    std::sort(us.begin(), us.end());
    auto at = [&](double q) { return us[std::min(us.size() - 1, static_cast<std::size_t>(q * static_cast<double>(us.size())))]; };
    state.counters["median_us"] = at(0.5);
    state.counters["p99_us"] = at(0.99);
    state.counters["max_us"] = us.back();
}

// The board's construction alone (createScene), freed between iterations outside the timing.
void BM_open_board(benchmark::State& state) {
    Host h(freshDir());
    SudokuGen::printStream = nullptr;
    whichLevel = static_cast<int>(state.range(0));
    eng::rnd::srand(1);
    std::vector<double> us;
    for (auto _ : state) {
        const Clock::time_point t0 = Clock::now();
        eng::Scene* scene = Sudoku::createScene();
        const Clock::time_point t1 = Clock::now();
        benchmark::DoNotOptimize(scene);
        us.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
        state.SetIterationTime(us.back() / 1e6);
        state.PauseTiming();
        scene->cleanup();
        eng::AutoreleasePool::shared().drain();
        state.ResumeTiming();
    }
    report(state, us);
    SudokuGen::printStream = stdout;
}
BENCHMARK(BM_open_board)->ArgName("difficulty")->DenseRange(0, 2)->UseManualTime()->Iterations(5000)->Unit(benchmark::kMicrosecond);

// From the scene change to the end of the first frame that runs the board: the replaced
// scene goes, the board enters and its first frame of actions and timers runs.
void BM_open_board_to_first_frame(benchmark::State& state) {
    Host h(freshDir());
    SudokuGen::printStream = nullptr;
    whichLevel = static_cast<int>(state.range(0));
    eng::rnd::srand(1);
    std::vector<double> us;
    for (auto _ : state) {
        const Clock::time_point t0 = Clock::now();
        eng::Director::getInstance()->replaceScene(Sudoku::createScene());
        h.host.stepFrame();
        const Clock::time_point t1 = Clock::now();
        us.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
        state.SetIterationTime(us.back() / 1e6);
    }
    report(state, us);
    SudokuGen::printStream = stdout;
}
BENCHMARK(BM_open_board_to_first_frame)->ArgName("difficulty")->DenseRange(0, 2)->UseManualTime()->Iterations(3000)->Unit(benchmark::kMicrosecond);

// One frame of a board in play (its entry over, the clock ticking), every other frame taking a
// tap that selects another cell: the touch handler's tests and the repaint of the selection.
void BM_board_frame(benchmark::State& state) {
    Host h(freshDir());
    SudokuGen::printStream = nullptr;
    whichLevel = static_cast<int>(state.range(0));
    eng::rnd::srand(1);
    eng::Director::getInstance()->replaceScene(Sudoku::createScene());
    h.host.advance(2.0);
    auto* board = dynamic_cast<Sudoku*>(eng::Director::getInstance()->getRunningScene()->getChildren().front());
    if (!board) {
        state.SkipWithError("no board");
        return;
    }
    std::vector<double> us;
    int frame = 0;
    for (auto _ : state) {
        const int cell = (frame / 2) % 81;
        const eng::Vec2 at = board->convertToWorldSpace(board->cellBox[cell / 9][cell % 9]->getPosition());
        const Clock::time_point t0 = Clock::now();
        if (frame % 2 == 0) h.host.touchDown(0, at);
        else h.host.touchUp(0, at);
        h.host.stepFrame();
        const Clock::time_point t1 = Clock::now();
        ++frame;
        us.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
        state.SetIterationTime(us.back() / 1e6);
    }
    report(state, us);
    state.counters["selected"] = board->selectedRow * 9 + board->selectedCol;
    SudokuGen::printStream = stdout;
}
BENCHMARK(BM_board_frame)->ArgName("difficulty")->DenseRange(0, 2)->UseManualTime()->Iterations(20000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
