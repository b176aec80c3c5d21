// Time of the table check's exact search, per row and per table:
//   bench_ballsort_tables --benchmark_filter='solve_row/hard'
// Counters: states = positions stored by the search, least = the row's least number of moves.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "tools/ballsort/tables.h"

using namespace bslevels;

namespace {

std::vector<Row> loadRows(Table t) {
    std::string text;
    const std::string path = std::string(BW_SOURCE_DIR) + "/game/ballsort/levels_" + tableName(t) + ".txt";
    std::vector<Row> rows;
    if (!readFile(path, text)) {
        std::fprintf(stderr, "cannot read %s\n", path.c_str());
        return rows;
    }
    for (const auto& line : splitLines(text)) {
        Row r;
        std::string why;
        if (parseRow(t, line, r, why)) rows.push_back(r);
    }
    return rows;
}

void solveRow(benchmark::State& state, Board board) {
    SolveResult r;
    for (auto _ : state) {
        r = solveShortest(board);
        benchmark::DoNotOptimize(r.moves);
    }
    state.counters["states"] = double(r.states);
    state.counters["least"] = r.moves;
}

// The whole table as the check searches it; per_row is the mean time of one row.
void solveTable(benchmark::State& state, std::vector<Board> boards) {
    for (auto _ : state)
        for (const Board& b : boards) benchmark::DoNotOptimize(solveShortest(b).moves);
    state.counters["per_row"] = benchmark::Counter(double(boards.size()),
                                                   benchmark::Counter::kIsIterationInvariantRate |
                                                       benchmark::Counter::kInvert);
}

}  // namespace

int main(int argc, char** argv) {
    for (Table t : {Table::Normal, Table::Hard}) {
        std::vector<Board> boards;
        const auto rows = loadRows(t);
        for (size_t i = 0; i < rows.size(); ++i) {
            boards.push_back(boardOf(rows[i]));
            benchmark::RegisterBenchmark(("solve_row/" + std::string(tableName(t)) + "/" + std::to_string(i)).c_str(),
                                         solveRow, boards.back())
                ->Unit(benchmark::kMillisecond);
        }
        benchmark::RegisterBenchmark(("solve_table/" + std::string(tableName(t))).c_str(), solveTable, boards)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
