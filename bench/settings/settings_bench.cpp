// Cost of the write-then-flush rule: every settings write in the game is followed by a flush,
// and each flush is a durable (fsynced) SQLite commit.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/base/log.h"
#include "engine/platform/settings_store.h"

namespace fs = std::filesystem;

namespace {
struct TempStore {
    fs::path dir;
    eng::SettingsStore store;
    TempStore() {
        eng::logs::setEcho(false);
        std::string tmpl = (fs::temp_directory_path() / "bw_bench_settings_XXXXXX").string();
        if (::mkdtemp(tmpl.data())) dir = tmpl;
    }
    ~TempStore() {
        store.close();
        std::error_code ec;
        if (!dir.empty()) fs::remove_all(dir, ec);
    }
};
}  // namespace

static void BM_SetAndFlushOneKey(benchmark::State& state) {
    TempStore t;
    if (t.dir.empty() || !t.store.open(t.dir.string())) {
        state.SkipWithError("no temporary store");
        return;
    }
    int value = 0;
    for (auto _ : state) {
        t.store.setInt("globleUndo", ++value);
        if (!t.store.flush()) {
            state.SkipWithError("flush failed");
            break;
        }
    }
    state.SetLabel(fs::temp_directory_path().string());
}
BENCHMARK(BM_SetAndFlushOneKey)->Unit(benchmark::kMicrosecond);

// The first-launch batch: nine keys, one flush. A value changes every time, since SQLite skips
// writing rows whose bytes are unchanged and the commit would then cost no sync.
static void BM_SetAndFlushLaunchBatch(benchmark::State& state) {
    TempStore t;
    if (t.dir.empty() || !t.store.open(t.dir.string())) {
        state.SkipWithError("no temporary store");
        return;
    }
    int value = 0;
    for (auto _ : state) {
        t.store.setBool("Launch", true);
        t.store.setInt("globleHint", ++value);
        t.store.setInt("globleBlockRemover", 5);
        t.store.setInt("gHintNum", 5);
        t.store.setBool("isMusic", true);
        t.store.setBool("isSFX", true);
        for (int pack = 0; pack < 3; ++pack) t.store.setBool("gBMPisLvlOpen_" + std::to_string(pack), true);
        if (!t.store.flush()) {
            state.SkipWithError("flush failed");
            break;
        }
    }
}
BENCHMARK(BM_SetAndFlushLaunchBatch)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
