// blockmove_gen [--seed N] [--threads N] [--out FILE] [--quiet]
// Writes the Block Move level table. Each level is a random layout whose position at the
// level's par is taken from the layout's whole move graph, so the par is exact by
// construction; blockmove_check proves it again. Layouts whose hardest position is the par
// itself are preferred, and no two levels share a move graph (one level's start is never a
// position reached while playing another). The output depends only on the seed, not on the
// number of threads.
#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <unordered_set>
#include <vector>

#include "blockmove/BlockMoveLevels.h"
#include "tools/blockmove/rules.h"
#include "tools/blockmove/solver.h"

using namespace bmlevels;

namespace {

constexpr std::uint64_t kDefaultSeed = 20261227;
constexpr size_t kComponentCap = 400'000;

// splitmix64: small, and the same sequence on every compiler (std distributions are not).
struct Rng {
    std::uint64_t s;
    explicit Rng(std::uint64_t seed) : s(seed) {}
    std::uint64_t next() {
        std::uint64_t z = (s += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }
    int below(int n) {  // uniform in [0, n)
        const std::uint64_t limit = ~std::uint64_t(0) - (~std::uint64_t(0) % std::uint64_t(n));
        std::uint64_t v;
        do v = next();
        while (v >= limit);
        return int(v % std::uint64_t(n));
    }
    int between(int lo, int hi) { return lo + below(hi - lo + 1); }
    double unit() { return double(next() >> 11) * (1.0 / 9007199254740992.0); }
};

std::uint64_t seedFor(std::uint64_t seed, int pack, int level, int attempt) {
    Rng r(seed ^ (std::uint64_t(pack) << 48) ^ (std::uint64_t(level) << 32) ^ std::uint64_t(attempt));
    r.next();
    return r.next();
}

// An end of one of the pack's block-count ranges that some level has to reach.
enum class Pin { None, FewestHorizontal, MostHorizontal, FewestVertical, MostVertical, FewestBlocks, MostBlocks };

// What one level is to be.
struct Slot {
    int pack = 0, level = 0, grid = 6, keyRow = 2, par = 0;
    bool fixed = false;
    Pin pin = Pin::None;
    double longTarget = 0;  // wanted share of 3-long blocks
    double carry = 0;       // 3-long blocks the pack is short of so far (negative: too many)
    Record record;
};

// Most blocks on a 5x5 board; beyond it hardly anything is left free to slide.
constexpr int kSmallMaxTotal = 10;

bool meetsPin(Pin pin, const PackRule& rule, int h, int v) {
    switch (pin) {
        case Pin::None: return true;
        case Pin::FewestHorizontal: return h == rule.horizontal.lo;
        case Pin::MostHorizontal: return h == rule.horizontal.hi;
        case Pin::FewestVertical: return v == rule.vertical.lo;
        case Pin::MostVertical: return v == rule.vertical.hi;
        case Pin::FewestBlocks: return h + v == rule.total.lo;
        case Pin::MostBlocks: return h + v == rule.total.hi;
    }
    return false;
}

std::vector<std::pair<int, int>> countChoices(const Slot& s) {
    const PackRule& rule = packRule(s.pack);
    std::vector<std::pair<int, int>> out;
    for (int h = rule.horizontal.lo; h <= rule.horizontal.hi; ++h)
        for (int v = rule.vertical.lo; v <= rule.vertical.hi; ++v)
            if (rule.total.holds(h + v) && (s.grid == 6 || h + v <= kSmallMaxTotal) &&
                meetsPin(s.pin, rule, h, v))
                out.push_back({h, v});
    return out;
}

struct Candidate {
    bool found = false;
    bool exact = false;  // the par is the largest least-move count of the whole move graph
    Record record;
    std::vector<std::uint64_t> keys;  // picture keys of every position of the move graph
};

Candidate tryLayout(const Slot& slot, const std::vector<std::pair<int, int>>& choices, std::uint64_t seed) {
    Candidate out;
    Rng rng(seed);
    const int n = slot.grid;
    const auto [horizontalCount, verticalCount] = choices[size_t(rng.below(int(choices.size())))];
    const int total = horizontalCount + verticalCount;
    const int longs = std::clamp(int(std::floor(slot.longTarget * total + slot.carry + rng.unit())), 0, total - 1);

    std::vector<Placement> blocks;
    const int keyLead = rng.between(0, n - 3);
    blocks.push_back({true, 2, slot.keyRow, keyLead});
    // The other blocks in a shuffled order, `longs` of them 3 long.
    std::vector<std::pair<bool, int>> rest;
    for (int i = 1; i < horizontalCount; ++i) rest.push_back({true, 2});
    for (int i = 0; i < verticalCount; ++i) rest.push_back({false, 2});
    auto shuffle = [&] {
        for (int i = int(rest.size()) - 1; i > 0; --i) std::swap(rest[size_t(i)], rest[size_t(rng.below(i + 1))]);
    };
    shuffle();
    for (int k = 0; k < longs; ++k) rest[size_t(k)].second = 3;
    shuffle();  // so the long blocks are not always placed first

    auto maskOf = [&](const Placement& p) {
        std::uint64_t m = 0;
        for (int c : cellsOf(p, n)) m |= std::uint64_t(1) << c;
        return m;
    };
    std::uint64_t occ = maskOf(blocks[0]);
    for (auto [horizontal, length] : rest) {
        std::vector<Placement> options;
        for (int line = 0; line < n; ++line)
            for (int lead = 0; lead + length <= n; ++lead) {
                Placement p{horizontal, length, line, lead};
                // A horizontal block right of the key on its row would bar the way for good.
                if (horizontal && line == slot.keyRow && lead > keyLead) continue;
                if (!(maskOf(p) & occ)) options.push_back(p);
            }
        if (options.empty()) return out;
        const Placement p = options[size_t(rng.below(int(options.size())))];
        occ |= maskOf(p);
        blocks.push_back(p);
    }
    // Horizontal blocks first, as records list them; the key block stays first.
    std::stable_partition(blocks.begin(), blocks.end(), [](const Placement& p) { return p.horizontal; });

    const auto puzzle = Puzzle::from(blocks, n);
    if (!puzzle) return out;
    const Component c = explore(*puzzle, puzzle->start(), kComponentCap);
    if (c.truncated) return out;
    const int top = c.maxDist();
    if (top < slot.par) return out;
    // Every block must take part: none may stay put in every position of the graph.
    for (int i = 1; i < puzzle->blockCount(); ++i) {
        const int at = puzzle->lead(c.states[0], i);
        bool moves = false;
        for (State s : c.states)
            if (puzzle->lead(s, i) != at) {
                moves = true;
                break;
            }
        if (!moves) return out;
    }
    std::vector<size_t> atPar;
    for (size_t i = 0; i < c.states.size(); ++i)
        if (c.dist[i] == slot.par) atPar.push_back(i);
    const State pick = c.states[atPar[size_t(rng.below(int(atPar.size())))]];
    out.found = true;
    out.exact = top == slot.par;
    out.record = recordOf(slot.pack, slot.level, n, slot.par, puzzle->placements(pick));
    out.keys.reserve(c.states.size());
    for (State s : c.states) out.keys.push_back(pictureKey(*puzzle, s));
    return out;
}

// Par of every level: the pack's par table, minus the fixed records, rising along the pack
// with a little noise so neighbours differ.
void planPars(std::vector<Slot>& slots, int pack, Rng& rng) {
    const PackRule& rule = packRule(pack);
    std::vector<int> pars;
    for (int par = kMinPar; par <= kMaxPar; ++par)
        for (int k = 0; k < rule.levelsWithPar[size_t(par)]; ++k) pars.push_back(par);
    for (const auto& s : slots)
        if (s.fixed) pars.erase(std::find(pars.begin(), pars.end(), s.par));
    const double jitter = 2.0 + 0.06 * double(slots.size());
    std::vector<std::pair<double, int>> keyed;
    for (const auto& s : slots)
        if (!s.fixed) keyed.push_back({s.level + (rng.unit() * 2 - 1) * jitter, s.level});
    std::sort(keyed.begin(), keyed.end());
    for (size_t i = 0; i < keyed.size(); ++i) slots[size_t(keyed[i].second)].par = pars[i];
}

// Each end of every block-count range that no fixed record reaches goes to one 6x6 level.
void planPins(std::vector<Slot>& slots, int pack, Rng& rng) {
    const PackRule& rule = packRule(pack);
    std::vector<int> open;
    for (const auto& s : slots)
        if (!s.fixed && s.grid == 6) open.push_back(s.level);
    for (Pin pin : {Pin::FewestHorizontal, Pin::MostHorizontal, Pin::FewestVertical, Pin::MostVertical,
                    Pin::FewestBlocks, Pin::MostBlocks}) {
        bool met = false;
        for (const auto& s : slots)
            if (s.fixed && meetsPin(pin, rule, int(s.record.hlens.size()), int(s.record.vlens.size())))
                met = true;
        if (met || open.empty()) continue;
        const int at = rng.below(int(open.size()));
        slots[size_t(open[size_t(at)])].pin = pin;
        open.erase(open.begin() + at);
    }
}

int longsOf(const Record& r) {
    return int(std::count(r.hlens.begin(), r.hlens.end(), '3') + std::count(r.vlens.begin(), r.vlens.end(), '3'));
}

}  // namespace

int main(int argc, char** argv) {
    std::uint64_t seed = kDefaultSeed;
    int threads = int(std::clamp(std::thread::hardware_concurrency(), 1u, 8u));
    bool quiet = false;
    std::string out = std::string(BW_SOURCE_DIR) + "/game/blockmove/levels.txt";
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--seed") && i + 1 < argc)
            seed = std::strtoull(argv[++i], nullptr, 10);
        else if (!std::strcmp(argv[i], "--threads") && i + 1 < argc)
            threads = std::max(1, std::atoi(argv[++i]));
        else if (!std::strcmp(argv[i], "--out") && i + 1 < argc)
            out = argv[++i];
        else if (!std::strcmp(argv[i], "--quiet"))
            quiet = true;
        else {
            std::fprintf(stderr, "usage: %s [--seed N] [--threads N] [--out FILE] [--quiet]\n", argv[0]);
            return 2;
        }
    }
    const auto t0 = std::chrono::steady_clock::now();
    std::unordered_set<std::uint64_t> used;  // picture keys of every position of every level
    auto remember = [&](const Record& r) {
        auto p = Puzzle::from(r);
        if (!p) return;
        const Component c = explore(*p, p->start(), 50'000'000);
        for (State s : c.states) used.insert(pictureKey(*p, s));
    };
    for (const auto& f : fixedRecords()) remember(f);

    std::vector<Record> table;
    for (int pack = 0; pack < kPackCount; ++pack) {
        Rng planRng(seedFor(seed, pack, 0xffff, 0));
        std::vector<Slot> slots(size_t(kPackSize[size_t(pack)]));
        for (int l = 0; l < int(slots.size()); ++l) {
            Slot& s = slots[size_t(l)];
            s.pack = pack, s.level = l, s.grid = gridOf(pack, l), s.keyRow = keyRowOf(pack, l);
        }
        // Block and 3-long counts so far, the fixed records counted from the start so that the
        // generated levels make up their share.
        int blocksSoFar = 0, longsSoFar = 0;
        for (const auto& f : fixedRecords())
            if (f.pack == pack) {
                Slot& s = slots[size_t(f.level)];
                s.fixed = true, s.record = f, s.par = f.par;
                blocksSoFar += f.blockCount();
                longsSoFar += longsOf(f);
            }
        planPars(slots, pack, planRng);
        planPins(slots, pack, planRng);
        const double share = pack == 0 ? 0.17 : 0.28;

        for (size_t at = 0; at < slots.size(); ++at) {
            Slot& s = slots[at];
            if (s.fixed) {
                table.push_back(s.record);
                continue;
            }
            s.longTarget = share;
            s.carry = share * blocksSoFar - longsSoFar;
            const auto ts = std::chrono::steady_clock::now();
            std::optional<Candidate> chosen, fallback;
            int attempt = 0;
            // Attempts run in fixed batches and are judged in attempt order, so the output does
            // not depend on the number of threads.
            constexpr int batch = 64;
            // Prefer a layout whose hardest position is the par itself; take a position inside
            // a harder graph only when that does not turn up.
            constexpr int exactBudget = 64 * 64;
            constexpr int pinBudget = 64 * 640;
            auto choices = countChoices(s);
            if (choices.empty()) {
                s.pin = Pin::None;
                choices = countChoices(s);
            }
            while (!chosen) {
                std::vector<Candidate> found(static_cast<size_t>(batch));
                std::atomic<int> nextJob{0};
                std::vector<std::thread> pool;
                for (int t = 0; t < threads; ++t)
                    pool.emplace_back([&] {
                        for (int j; (j = nextJob++) < batch;)
                            found[size_t(j)] = tryLayout(s, choices, seedFor(seed, pack, s.level, attempt + j));
                    });
                for (auto& th : pool) th.join();
                for (auto& c : found) {
                    ++attempt;
                    if (!c.found || used.count(c.keys.front())) continue;
                    if (c.exact) {
                        chosen = std::move(c);
                        break;
                    }
                    if (!fallback) fallback = std::move(c);
                }
                if (!chosen && attempt >= exactBudget && fallback) chosen = std::move(fallback);
                if (!chosen && attempt >= pinBudget && s.pin != Pin::None) {
                    // Hand the range end on to a later 6x6 level and take this one freely.
                    for (size_t later = at + 1; later < slots.size(); ++later)
                        if (!slots[later].fixed && slots[later].grid == 6 && slots[later].pin == Pin::None) {
                            slots[later].pin = s.pin;
                            break;
                        }
                    s.pin = Pin::None;
                    choices = countChoices(s);
                }
                if (!chosen && attempt > 400000) {
                    std::fprintf(stderr, "pack %d level %d: no layout found (par %d)\n", pack, s.level, s.par);
                    return 1;
                }
            }
            for (auto k : chosen->keys) used.insert(k);
            table.push_back(chosen->record);
            blocksSoFar += chosen->record.blockCount();
            longsSoFar += longsOf(chosen->record);
            if (!quiet)
                std::fprintf(stderr, "pack %d level %3d: par %2d grid %d %-10s %-10s %s attempts %6d %.2fs\n",
                             pack, s.level, s.par, s.grid, chosen->record.hlens.c_str(), chosen->record.vlens.c_str(),
                             chosen->exact ? "exact" : "inner", attempt,
                             std::chrono::duration<double>(std::chrono::steady_clock::now() - ts).count());
        }
    }

    std::ofstream o(out, std::ios::binary);
    if (!o) {
        std::fprintf(stderr, "cannot write %s\n", out.c_str());
        return 1;
    }
    o << "# Block Move levels, one per line: PACK LEVEL GRID PAR HLENS HREFS VLENS VREFS\n"
         "# HLENS/VLENS: length (2 or 3) of each horizontal/vertical block, the key block first.\n"
         "# HREFS/VREFS: reference cell (row * GRID + column) of each block, in the same order.\n"
         "# PAR is the least number of moves (a slide of any distance is one move).\n"
         "# Written by tools/blockmove/blockmove_gen --seed " << seed
      << "; re-checked by blockmove_check.\n";
    int lastPack = -1;
    for (const auto& r : table) {
        if (r.pack != lastPack) {
            o << "# pack " << r.pack << ": " << kPackSize[size_t(r.pack)] << " levels\n";
            lastPack = r.pack;
        }
        o << formatRecord(r) << '\n';
    }
    o.close();
    const auto faults = checkTable(table);
    for (const auto& f : faults) std::fprintf(stderr, "FAULT %s\n", f.c_str());
    std::fprintf(stderr, "wrote %zu levels to %s in %.1f s\n", table.size(), out.c_str(),
                 std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    return faults.empty() ? 0 : 1;
}
