// Cost of the Ball Sort board: building one (every node, the tubes' burst emitters from the
// particle file read once per process, the level lookup and the flushed undo stock) and one
// move from the tap that lifts a ball to the frame in which it lands.
//   bench_ballsort_board --benchmark_filter=build
// Counters of the move: frames = engine frames from the lift's tap to the landing.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <unistd.h>

#include "ballsort/BallSort.h"
#include "common/GameState.h"
#include "engine/runtime/engine.h"
#include "bench/common/bench_host.h"
#include "hosts/headless/host_core.h"

namespace {

using benchhost::Host;

std::filesystem::path freshDir() { return benchhost::freshDir("board"); }

BallSort* runningBoard() {
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    if (!scene) return nullptr;
    for (eng::Node* child : scene->getChildren())
        if (auto* b = dynamic_cast<BallSort*>(child)) return b;
    return nullptr;
}

// Builds the board of mode `range(0)`, level `range(1)`, as the level grid does, and frees it.
void BM_build_board(benchmark::State& state) {
    Host h(freshDir());
    whichLevel = int(state.range(0));
    whichSubLevel = int(state.range(1));
    int tubes = 0;
    for (auto _ : state) {
        eng::Scene* scene = BallSort::createScene();
        benchmark::DoNotOptimize(scene);
        state.PauseTiming();
        if (BallSort* board = dynamic_cast<BallSort*>(scene->getChildren().front())) tubes = board->tubeCount;
        scene->cleanup();  // its listener and timers go with it
        eng::AutoreleasePool::shared().drain();
        state.ResumeTiming();
    }
    state.counters["tubes"] = tubes;
}
BENCHMARK(BM_build_board)->ArgNames({"mode", "level"})->Args({0, 0})->Args({0, 40})->Args({4, 17})->Unit(benchmark::kMicrosecond);

eng::Vec2 tubeCentre(const BallSort* board, int t) {
    const eng::Rect box = board->tubeSprite[t]->getBoundingBox();
    return board->convertToWorldSpace({box.midX(), box.midY()});
}

// One move of level 1 by taps, back and forth between tube 0 and the empty tube 4: the lift's
// tap, its rise, the drop's tap, the flight and the landing.
void BM_tap_to_landing_move(benchmark::State& state) {
    Host h(freshDir());
    whichLevel = 0;
    whichSubLevel = 0;
    eng::Director::getInstance()->replaceScene(BallSort::createScene());
    h.host.advance(0.6);
    BallSort* board = runningBoard();
    if (!board) {
        state.SkipWithError("no board");
        return;
    }
    int iteration = 0;
    std::uint64_t frames = 0;
    auto idle = [&] {
        for (int f = 0; f < 120 && board->isBusy(); ++f) h.host.stepFrame();
    };
    for (auto _ : state) {
        const int from = iteration % 2 == 0 ? 0 : 4, to = iteration % 2 == 0 ? 4 : 0;
        const std::uint64_t start = eng::Director::getInstance()->getFrameCount();
        h.host.tap(tubeCentre(board, from));
        idle();
        h.host.tap(tubeCentre(board, to));
        idle();
        frames += eng::Director::getInstance()->getFrameCount() - start;
        ++iteration;
    }
    if (board->liftTube != -1) state.SkipWithError("a move did not land");
    state.counters["frames"] = benchmark::Counter(double(frames), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_tap_to_landing_move)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
