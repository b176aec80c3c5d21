// Writes the two Ball Sort level tables and their proof records:
//   ballsort_gen [source dir]
// Every row not fixed by the tables' rules is drawn from a seeded generator, solved exactly,
// and placed so that the least number of moves never falls within a run of rows with the
// same tube count. The output is the same on every run.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <thread>

#include "tools/ballsort/tables.h"

using namespace bslevels;

namespace {

// splitmix64: small, fast and the same everywhere (the standard distributions are not).
struct Random {
    std::uint64_t s;
    std::uint64_t next() {
        std::uint64_t z = (s += 0x9e3779b97f4a7c15ull);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        return z ^ (z >> 31);
    }
    std::uint32_t below(std::uint32_t n) {
        const std::uint64_t limit = UINT64_MAX - UINT64_MAX % n;
        std::uint64_t r;
        do r = next();
        while (r >= limit);
        return std::uint32_t(r % n);
    }
};

struct Candidate {
    Row row;
    Proof proof;
    int gap = 0;  // moves beyond the lower bound: a second measure of how tricky it is
};

// A run of rows with the same tube count, the unit within which levels get harder.
struct Run {
    int first, last, tubes;
};

const std::vector<Run>& runs(Table t) {
    static const std::vector<Run> normal = {
        {0, 1, 4},   {2, 9, 5},   {10, 15, 7}, {16, 18, 6}, {19, 19, 5},  {20, 25, 7},
        {26, 30, 5}, {31, 39, 8}, {40, 46, 9}, {47, 53, 5}, {54, 54, 8}, {55, 199, 9},
    };
    static const std::vector<Run> hard = {
        {0, 9, 10},   {10, 16, 11}, {17, 21, 13}, {22, 30, 12}, {31, 32, 11},
        {33, 36, 13}, {37, 37, 12}, {38, 40, 13}, {41, 41, 11}, {42, 99, 13},
    };
    return t == Table::Normal ? normal : hard;
}

std::vector<std::string> sortedTubes(const Row& r) {
    auto key = r.tubes;
    std::sort(key.begin(), key.end());
    return key;
}

std::atomic<int> unsolvable{0}, gaveUp{0};

bool solveInto(Candidate& c) {
    const Board b = boardOf(c.row);
    const SolveResult r = solveShortest(b, 20'000'000);
    if (r.status == SolveResult::Status::Unsolvable) ++unsolvable;
    if (r.status == SolveResult::Status::GaveUp) ++gaveUp;
    if (r.status != SolveResult::Status::Solved) return false;
    c.proof.least = r.moves;
    c.proof.path = r.path;
    c.gap = r.moves - lowerBound(b);
    return true;
}

// `count` different rows with `tubes` tubes, solved, in the order they were drawn.
std::vector<Candidate> pool(Table t, int tubes, int count, const std::set<std::vector<std::string>>& taken) {
    Random rng{0xB417'5047ull * 1000 + std::uint64_t(t == Table::Hard) * 100 + std::uint64_t(tubes)};
    std::vector<Candidate> out;
    std::set<std::vector<std::string>> seen = taken;
    while (int(out.size()) < count) {
        std::vector<int> balls;
        for (int c = 0; c < tubes; ++c)
            for (int k = 0; k < kDepth; ++k) balls.push_back(c);
        for (int i = int(balls.size()) - 1; i > 0; --i) std::swap(balls[i], balls[rng.below(std::uint32_t(i + 1))]);
        std::vector<std::array<int, kDepth>> colours(size_t(tubes), std::array<int, kDepth>{});
        for (int i = 0; i < int(balls.size()); ++i) colours[size_t(i / kDepth)][i % kDepth] = balls[size_t(i)];
        Candidate c;
        c.row = renumbered(t, rowFromColours(t, colours));
        if (!checkRowContents(c.row).empty()) continue;  // a tube came out sorted
        if (!seen.insert(sortedTubes(c.row)).second) continue;
        out.push_back(std::move(c));
    }
    // Solve in parallel; each result depends only on its row, so the output stays fixed.
    std::vector<char> solved(out.size(), 0);
    std::atomic<size_t> next{0};
    std::vector<std::thread> workers;
    const unsigned n = std::max(1u, std::min(6u, std::thread::hardware_concurrency()));
    for (unsigned w = 0; w < n; ++w)
        workers.emplace_back([&] {
            for (size_t i; (i = next++) < out.size();) solved[i] = solveInto(out[i]);
        });
    for (auto& w : workers) w.join();
    std::vector<Candidate> kept;
    for (size_t i = 0; i < out.size(); ++i)
        if (solved[i]) kept.push_back(std::move(out[i]));
    return kept;
}

int percentile(const std::vector<Candidate>& p, double q) {
    std::vector<int> v;
    for (const auto& c : p) v.push_back(c.proof.least);
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(q * double(v.size())))];
}

// Draws unused candidates by least number of moves, oldest first.
class Buckets {
public:
    explicit Buckets(std::vector<Candidate> p) : pool_(std::move(p)) {
        for (size_t i = 0; i < pool_.size(); ++i) byLeast_[pool_[i].proof.least].push_back(i);
    }
    const std::vector<Candidate>& all() const { return pool_; }
    // The unused candidate nearest to `target` within [lo, hi] (the lower one on a tie).
    bool take(double target, int lo, int hi, Candidate& out) {
        int best = -1;
        double bestDist = 1e9;
        for (auto& [least, list] : byLeast_) {
            if (list.empty() || least < lo || least > hi) continue;
            const double d = std::fabs(least - target);
            if (d < bestDist) {
                bestDist = d;
                best = least;
            }
        }
        if (best < 0) return false;
        auto& list = byLeast_[best];
        out = pool_[list.front()];
        list.erase(list.begin());
        return true;
    }

private:
    std::vector<Candidate> pool_;
    std::map<int, std::vector<size_t>> byLeast_;
};

bool build(Table t, std::vector<Candidate>& rows) {
    rows.assign(size_t(rowCount(t)), Candidate{});
    std::vector<bool> placed(rows.size(), false);
    std::set<std::vector<std::string>> taken;
    for (const auto& [i, tubes] : fixedRows(t)) {
        Candidate& c = rows[size_t(i)];
        std::string why;
        if (!parseRow(t, formatRow(Row{tubes, {}}), c.row, why) || !solveInto(c)) {
            std::fprintf(stderr, "%s row %d: the listed level does not parse or solve\n", tableName(t), i);
            return false;
        }
        placed[size_t(i)] = true;
        taken.insert(sortedTubes(c.row));
    }
    // A copy stands where the second row of a same-level pair is; placed after its first.
    std::map<int, int> copyOf;
    for (auto [a, b] : sameRows(t)) copyOf[b] = a;
    for (auto [b, a] : copyOf)
        if (placed[size_t(a)]) {
            rows[size_t(b)] = rows[size_t(a)];
            placed[size_t(b)] = true;
        }

    std::map<int, int> need;
    for (const Run& run : runs(t)) need[run.tubes] += run.last - run.first + 1;
    std::map<int, Buckets> pools;
    for (auto [tubes, n] : need) {
        // Long runs need many rows from the ends of the range; short ones a few hundred.
        const int size = std::max(600, n * 60);
        auto solved = pool(t, tubes, size, taken);
        std::map<int, int> histogram;
        for (const auto& c : solved) ++histogram[c.proof.least];
        std::fprintf(stderr, "%s, %d tubes: %d of %d candidates solved (%d unsolvable, %d too hard to prove); least moves:rows",
                     tableName(t), tubes, int(solved.size()), size, unsolvable.exchange(0), gaveUp.exchange(0));
        for (auto [least, n] : histogram) std::fprintf(stderr, " %d:%d", least, n);
        std::fprintf(stderr, "\n");
        if (int(solved.size()) < n) {
            std::fprintf(stderr, "%s: too few solvable rows with %d tubes\n", tableName(t), tubes);
            return false;
        }
        pools.emplace(tubes, Buckets(std::move(solved)));
    }

    for (const Run& run : runs(t)) {
        Buckets& p = pools.at(run.tubes);
        const int len = run.last - run.first + 1;
        const bool fixedFirst = placed[size_t(run.first)], fixedLast = placed[size_t(run.last)];
        const int lo = fixedFirst ? rows[size_t(run.first)].proof.least
                                  : percentile(p.all(), len >= 20 ? 0.002 : 0.2);
        const int hi = fixedLast ? rows[size_t(run.last)].proof.least
                                 : std::max(percentile(p.all(), 0.8), lo + (len - 1) / 3);
        // Between two placed rows, the free ones take the values of a straight ramp, then
        // are sorted, so the run never falls.
        int segStart = run.first;
        while (segStart <= run.last) {
            int below = -1000, above = 1000;
            for (int i = segStart - 1; i >= run.first; --i)
                if (placed[size_t(i)]) {
                    below = rows[size_t(i)].proof.least;
                    break;
                }
            std::vector<int> free;
            int i = segStart;
            for (; i <= run.last && !placed[size_t(i)]; ++i)
                if (!copyOf.count(i)) free.push_back(i);
            if (i <= run.last) above = rows[size_t(i)].proof.least;
            std::vector<Candidate> chosen;
            for (int row : free) {
                const double target = len == 1 ? (lo + hi) / 2.0 : lo + double(hi - lo) * (row - run.first) / (len - 1);
                Candidate c;
                if (!p.take(target, std::max(below, 0), above, c)) {
                    std::fprintf(stderr, "%s row %d: no candidate with least in %d..%d\n", tableName(t), row, below, above);
                    return false;
                }
                chosen.push_back(std::move(c));
            }
            std::stable_sort(chosen.begin(), chosen.end(), [](const Candidate& a, const Candidate& b) {
                return a.proof.least != b.proof.least ? a.proof.least < b.proof.least : a.gap < b.gap;
            });
            for (size_t k = 0; k < free.size(); ++k) {
                rows[size_t(free[k])] = chosen[k];
                placed[size_t(free[k])] = true;
            }
            for (int r = segStart; r < i; ++r)
                if (copyOf.count(r)) {
                    rows[size_t(r)] = rows[size_t(copyOf[r])];
                    placed[size_t(r)] = true;
                }
            segStart = i + 1;
        }
    }
    // The one row numbered out of first-appearance order: colours 0 and 1 trade names.
    if (const int u = unorderedRow(t); u >= 0) {
        auto colours = rows[size_t(u)].row.colours;
        for (auto& tube : colours)
            for (int& c : tube) c = c == 0 ? 1 : c == 1 ? 0 : c;
        rows[size_t(u)].row = rowFromColours(t, colours);
    }
    return true;
}

bool write(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    return bool(out);
}

}  // namespace

int main(int argc, char** argv) {
    const std::string root = argc > 1 ? argv[1] : BW_SOURCE_DIR;
    int status = 0;
    for (Table t : {Table::Normal, Table::Hard}) {
        std::vector<Candidate> rows;
        if (!build(t, rows)) return 1;
        std::string text;
        std::vector<Proof> proofs;
        for (const auto& c : rows) {
            text += formatRow(c.row) + "\n";
            proofs.push_back(c.proof);
        }
        const std::string proofText = formatProofs(proofs);
        CheckOptions opt;
        opt.exact = false;  // just solved; ballsort_check proves it again from the files
        const auto faults = checkTable(t, text, proofText, opt);
        for (const auto& f : faults) std::fprintf(stderr, "%s\n", f.c_str());
        if (!faults.empty()) {
            status = 1;
            continue;
        }
        const std::string name = tableName(t);
        if (!write(root + "/game/ballsort/levels_" + name + ".txt", text) ||
            !write(root + "/tools/ballsort/proofs_" + name + ".txt", proofText)) {
            std::fprintf(stderr, "cannot write the %s table under %s\n", name.c_str(), root.c_str());
            return 1;
        }
        std::printf("%s: least moves by row:", name.c_str());
        for (size_t i = 0; i < rows.size(); ++i)
            std::printf("%s%d", i % 20 == 0 ? "\n  " : " ", rows[i].proof.least);
        std::printf("\n");
    }
    return status;
}
