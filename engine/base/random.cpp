#include "engine/base/random.h"

#include <atomic>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <random>
#include <stdlib.h>

namespace eng {
namespace rnd {
namespace {
struct State {
    std::mutex mutex;
    bool deterministic = false;
    std::mt19937_64 gen;
    std::function<std::uint32_t()> script;
};
State& state() {
    static State* s = new State;
    return *s;
}
}  // namespace

std::uint32_t arc4random() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    if (s.script) return s.script();
    if (s.deterministic) return static_cast<std::uint32_t>(s.gen() >> 32);
    return ::arc4random();
}

std::uint32_t arc4random_uniform(std::uint32_t upperBound) {
    if (upperBound < 2) return 0;
    return arc4random() % upperBound;
}

int rand() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    if (s.script) return static_cast<int>(s.script() % (static_cast<std::uint32_t>(RAND_MAX) + 1u));
    if (s.deterministic) return static_cast<int>((s.gen() >> 33) % (static_cast<std::uint64_t>(RAND_MAX) + 1));
    return std::rand();
}

void srand(unsigned seed) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    if (s.deterministic)
        s.gen.seed(seed);
    else
        std::srand(seed);
}

void useDeterministic(std::uint64_t seed) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.deterministic = true;
    s.gen.seed(seed);
}

void usePlatform() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.deterministic = false;
    s.script = nullptr;
}

void setScript(std::function<std::uint32_t()> next) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.script = std::move(next);
}
}  // namespace rnd

namespace clock {
namespace {
std::atomic<bool> g_fixed{false};
std::atomic<std::int64_t> g_now{0};
}  // namespace

std::int64_t now() {
    if (g_fixed.load()) return g_now.load();
    return static_cast<std::int64_t>(std::time(nullptr));
}
void setFixed(std::int64_t seconds) {
    g_now.store(seconds);
    g_fixed.store(true);
}
void advance(std::int64_t seconds) { g_now.fetch_add(seconds); }
void usePlatform() { g_fixed.store(false); }
}  // namespace clock
}  // namespace eng
