// Time per generated puzzle, as the board's init sees it: construct, the four calls, delete.
// 10,000 puzzles from the fast generator and 300 from the literal procedure, seeded with
// srand(1), srand(2), ... so both make the same puzzles; then a summary with their ratio.
//   bench_sudoku [--puzzles=N] [benchmark flags]
// --puzzles=N: N puzzles from the fast generator only (run_bench.sh pairs them with qqwing).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "literal_oracle.h"
#include "sudoku/SudokuGen.h"

namespace {

constexpr long kFastPuzzles = 10000;
constexpr long kLiteralPuzzles = 300;

std::vector<double> g_fast, g_literal;  // microseconds per puzzle, in seed order

using Clock = std::chrono::steady_clock;

double micros(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::micro>(b - a).count();
}

struct Stats {
    double mean, median, p99, max;
};

Stats stats(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    double sum = 0;
    for (double x : v) sum += x;
    auto at = [&](double q) { return v[std::min(v.size() - 1, static_cast<std::size_t>(q * static_cast<double>(v.size())))]; };
    return {sum / static_cast<double>(v.size()), at(0.5), at(0.99), v.back()};
}

void report(benchmark::State& state, const std::vector<double>& samples) {
    Stats s = stats(samples);
    state.counters["mean_us"] = s.mean;
    state.counters["median_us"] = s.median;
    state.counters["p99_us"] = s.p99;
    state.counters["max_us"] = s.max;
}

void BM_FastGenerator(benchmark::State& state) {
    SudokuGen::printStream = nullptr;
    g_fast.clear();
    unsigned seed = 1;
    for (auto _ : state) {
        std::srand(seed++);
        Clock::time_point t0 = Clock::now();
        SudokuGen::generateBoard();
        Clock::time_point t1 = Clock::now();
        benchmark::DoNotOptimize(GRID_SIZE);
        g_fast.push_back(micros(t0, t1));
        state.SetIterationTime(micros(t0, t1) / 1e6);
    }
    report(state, g_fast);
}

void BM_LiteralProcedure(benchmark::State& state) {
    g_literal.clear();
    unsigned seed = 1;
    for (auto _ : state) {
        std::srand(seed++);
        Clock::time_point t0 = Clock::now();
        auto* gen = new literal::Oracle([] { return std::rand(); });
        gen->run();
        benchmark::DoNotOptimize(gen->gridSize);
        delete gen;
        Clock::time_point t1 = Clock::now();
        g_literal.push_back(micros(t0, t1));
        state.SetIterationTime(micros(t0, t1) / 1e6);
    }
    report(state, g_literal);
}

void printRow(const char* name, std::size_t n, const Stats& s) {
    std::printf("%-28s %6zu %10.1f %10.1f %10.1f %10.1f\n", name, n, s.mean, s.median, s.p99, s.max);
}

// Takes --puzzles=N out of argv; 0 when it is not there, -1 when it is not a count.
long takePuzzleCount(int& argc, char** argv) {
    long n = 0;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (std::strncmp(arg, "--puzzles=", 10) != 0) {
            argv[kept++] = argv[i];
            continue;
        }
        char* end = nullptr;
        n = std::strtol(arg + 10, &end, 10);
        if (end == arg + 10 || *end != '\0' || n < 1) n = -1;
    }
    argc = kept;
    return n;
}

}  // namespace

int main(int argc, char** argv) {
    const long puzzles = takePuzzleCount(argc, argv);
    if (puzzles < 0) {
        std::fprintf(stderr, "bench_sudoku: --puzzles wants a count of at least 1\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RegisterBenchmark("BM_FastGenerator", BM_FastGenerator)
        ->Iterations(puzzles ? puzzles : kFastPuzzles)
        ->UseManualTime()
        ->Unit(benchmark::kMicrosecond);
    if (!puzzles) {
        benchmark::RegisterBenchmark("BM_LiteralProcedure", BM_LiteralProcedure)
            ->Iterations(kLiteralPuzzles)
            ->UseManualTime()
            ->Unit(benchmark::kMicrosecond);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (g_fast.empty()) return 0;

    Stats fast = stats(g_fast);
    std::printf("\nper puzzle, microseconds       count       mean     median        p99        max\n");
    printRow("fast generator", g_fast.size(), fast);
    if (g_literal.empty()) return 0;
    Stats literal = stats(g_literal);
    std::vector<double> fastSameSeeds(g_fast.begin(), g_fast.begin() + static_cast<long>(std::min(g_fast.size(), g_literal.size())));
    Stats same = stats(fastSameSeeds);
    printRow("fast, literal's seeds", fastSameSeeds.size(), same);
    printRow("literal procedure", g_literal.size(), literal);
    std::printf("ratio literal/fast: mean %.1fx (same seeds %.1fx), median %.1fx\n", literal.mean / fast.mean,
                literal.mean / same.mean, literal.median / fast.median);
    std::printf("fast mean under 60 us: %s; p99 under 100 us: %s\n", fast.mean < 60 ? "yes" : "NO",
                fast.p99 < 100 ? "yes" : "NO");
    return 0;
}
