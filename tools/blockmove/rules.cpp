#include "tools/blockmove/rules.h"

#include <algorithm>
#include <map>
#include <set>
#include <sstream>

#include "tools/blockmove/solver.h"

namespace bmlevels {

namespace {

const std::array<PackRule, kPackCount> kRules = {{
    {{5, 10}, {2, 7}, {2, 7}, {6, 11}, 8, {0, 0, 0, 0, 0, 3, 3, 16, 14, 11, 3}, 0.165, 0.175},
    {{6, 12}, {2, 9}, {2, 8}, {7, 14}, 9, {0, 0, 0, 0, 0, 0, 2, 20, 34, 45, 20, 1, 1}, 0.25, 0.31},
    {{7, 13}, {3, 7}, {2, 7}, {7, 12}, 9, {0, 0, 0, 0, 0, 0, 0, 9, 36, 40, 27, 5, 17, 16}, 0.25,
     0.31},
    {{7, 15}, {2, 10}, {2, 8}, {7, 14}, 12,
     {0, 0, 0, 0, 0, 0, 0, 2, 0, 1, 19, 22, 42, 34, 28, 17}, 0.25, 0.31},
    {{10, 17}, {3, 9}, {3, 9}, {7, 14}, 14,
     {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 9, 18, 13, 8, 14, 16, 11}, 0.25, 0.31},
}};

// Small (5x5) boards; every other level is 6x6.
const std::set<std::pair<int, int>>& smallBoards() {
    static const std::set<std::pair<int, int>> s = [] {
        std::set<std::pair<int, int>> out;
        for (int l : {0, 1, 2, 3, 4, 5, 6, 8, 14, 17, 18, 20, 21, 22, 26, 27, 28, 29, 31, 32, 33,
                      34, 35})
            out.insert({0, l});
        for (int l : {8, 14, 17, 18, 21, 51, 54, 55, 57, 58, 59, 60}) out.insert({1, l});
        return out;
    }();
    return s;
}

Record rec(int pack, int level, int grid, int par, const char* hl, std::vector<int> hr,
           const char* vl, std::vector<int> vr) {
    return Record{pack, level, grid, par, hl, std::move(hr), vl, std::move(vr)};
}

std::string where(const Record& r) {
    return "pack " + std::to_string(r.pack) + " level " + std::to_string(r.level) + ": ";
}

}  // namespace

const PackRule& packRule(int pack) { return kRules.at(size_t(pack)); }

int gridOf(int pack, int level) { return smallBoards().count({pack, level}) ? 5 : 6; }

int keyRowOf(int pack, int level) {
    return (pack == 0 && level == 26) || (pack == 1 && level == 14) ? 1 : 2;
}

const std::vector<Record>& fixedRecords() {
    static const std::vector<Record> s = {
        rec(0, 0, 5, 5, "2222", {10, 6, 8, 23}, "22", {17, 13}),
        rec(0, 26, 5, 9, "2322223", {5, 1, 11, 13, 16, 18, 22}, "22", {15, 4}),
        rec(0, 49, 6, 6, "22222", {14, 24, 28, 31, 4}, "22232", {6, 1, 2, 27, 16}),
        rec(1, 0, 6, 9, "22222", {12, 3, 18, 28, 31}, "23223", {1, 20, 27, 10, 17}),
        rec(1, 122, 6, 10, "2222", {12, 3, 25, 27}, "22322", {2, 14, 15, 10, 29}),
        rec(2, 0, 6, 10, "22222", {12, 1, 7, 20, 28}, "32233", {24, 26, 9, 10, 11}),
        rec(2, 129, 6, 12, "2233", {14, 3, 19, 34}, "2223", {6, 26, 21, 22}),
        rec(2, 149, 6, 12, "22222", {14, 4, 7, 21, 34}, "2232223", {6, 13, 26, 3, 27, 10, 23}),
        rec(3, 0, 6, 11, "23222", {12, 2, 22, 30, 34}, "22233", {20, 9, 21, 10, 11}),
        rec(3, 164, 6, 14, "232222", {12, 2, 9, 19, 30, 33}, "222322", {18, 8, 26, 22, 5, 29}),
        rec(4, 0, 6, 10, "22322", {12, 2, 8, 20, 27}, "22233", {0, 19, 26, 10, 23}),
        rec(4, 92, 6, 15, "222222", {12, 3, 10, 21, 25, 30}, "222222", {18, 2, 14, 9, 27, 17}),
    };
    return s;
}

std::string layoutKey(const Record& r) {
    auto blocks = placementsOf(r);
    std::ostringstream o;
    o << r.grid << ':';
    if (!blocks || blocks->empty()) {
        o << "bad:" << formatRecord(r);
        return o.str();
    }
    // The key block is told apart from the others; the others' order does not matter.
    std::vector<Placement> rest(blocks->begin() + 1, blocks->end());
    std::sort(rest.begin(), rest.end());
    auto put = [&](const Placement& p) {
        o << (p.horizontal ? 'h' : 'v') << p.length << '@' << p.line << ',' << p.lead << ';';
    };
    put(blocks->front());
    for (const auto& p : rest) put(p);
    return o.str();
}

std::vector<std::string> checkRecord(const Record& r, const CheckOptions& opt) {
    std::vector<std::string> faults;
    auto fault = [&](const std::string& s) { faults.push_back(where(r) + s); };
    if (r.pack < 0 || r.pack >= kPackCount) {
        fault("no such pack");
        return faults;
    }
    const PackRule& rule = packRule(r.pack);
    if (r.grid != gridOf(r.pack, r.level))
        fault("grid size " + std::to_string(r.grid) + ", expected " +
              std::to_string(gridOf(r.pack, r.level)));
    const int h = int(r.hlens.size()), v = int(r.vlens.size());
    if (h < 2 || h > 10) fault("horizontal length string must have 2 to 10 characters");
    if (v < 2 || v > 9) fault("vertical length string must have 2 to 9 characters");
    for (char c : r.hlens + r.vlens)
        if (c != '2' && c != '3') {
            fault(std::string("block length '") + c + "' is not 2 or 3");
            break;
        }
    if (!rule.horizontal.holds(h)) fault(std::to_string(h) + " horizontal blocks, out of range");
    if (!rule.vertical.holds(v)) fault(std::to_string(v) + " vertical blocks, out of range");
    if (!rule.total.holds(h + v)) fault(std::to_string(h + v) + " blocks in all, out of range");
    if (!rule.par.holds(r.par)) fault("par " + std::to_string(r.par) + " out of the pack's range");
    std::string why;
    auto blocks = placementsOf(r, &why);
    if (!blocks) {
        fault(why);
        return faults;
    }
    if (blocks->empty() || blocks->front().length != 2 || !blocks->front().horizontal) {
        fault("the key block must be the first horizontal block and 2 long");
        return faults;
    }
    if (blocks->front().line != keyRowOf(r.pack, r.level))
        fault("key block on row " + std::to_string(blocks->front().line) + ", expected row " +
              std::to_string(keyRowOf(r.pack, r.level)));
    std::map<int, int> owner;
    for (size_t i = 0; i < blocks->size(); ++i)
        for (int c : cellsOf((*blocks)[i], r.grid))
            if (auto [it, added] = owner.emplace(c, int(i)); !added)
                fault("blocks " + std::to_string(it->second) + " and " + std::to_string(i) +
                      " share cell " + std::to_string(c));
    if (!faults.empty() || !opt.solve) return faults;
    auto puzzle = Puzzle::from(*blocks, r.grid);
    if (!puzzle) {
        fault("cannot be set up on the board");
        return faults;
    }
    const auto least = leastMoves(*puzzle, puzzle->start());
    if (!least)
        fault("cannot be solved");
    else if (*least != r.par)
        fault("par " + std::to_string(r.par) + " but solved in " + std::to_string(*least));
    return faults;
}

std::vector<std::string> checkTable(const std::vector<Record>& records, const CheckOptions& opt) {
    std::vector<std::string> faults;
    std::array<std::vector<const Record*>, kPackCount> packs;
    for (const auto& r : records) {
        for (auto& f : checkRecord(r, opt)) faults.push_back(std::move(f));
        if (r.pack >= 0 && r.pack < kPackCount) packs[size_t(r.pack)].push_back(&r);
    }
    // Records run pack by pack, each pack's levels 0, 1, 2, ... without gaps or repeats.
    for (size_t i = 1; i < records.size(); ++i) {
        const auto& a = records[i - 1];
        const auto& b = records[i];
        if (std::make_pair(b.pack, b.level) <= std::make_pair(a.pack, a.level))
            faults.push_back(where(b) + "out of order or repeated");
    }
    for (int p = 0; p < kPackCount; ++p) {
        const auto& list = packs[size_t(p)];
        const PackRule& rule = packRule(p);
        const std::string name = "pack " + std::to_string(p) + ": ";
        if (int(list.size()) != kPackSize[size_t(p)])
            faults.push_back(name + std::to_string(list.size()) + " levels, expected " +
                             std::to_string(kPackSize[size_t(p)]));
        std::set<int> levels;
        for (auto* r : list) levels.insert(r->level);
        if (!list.empty() && (*levels.begin() != 0 || *levels.rbegin() != int(levels.size()) - 1 ||
                              levels.size() != list.size()))
            faults.push_back(name + "level indices are not 0 to " +
                             std::to_string(list.size() - 1));
        std::array<int, kMaxPar + 1> hist{};
        std::vector<int> pars;
        int hLo = 99, hHi = -1, vLo = 99, vHi = -1, tLo = 99, tHi = -1, blocks = 0, longs = 0;
        for (auto* r : list) {
            if (r->par >= 0 && r->par <= kMaxPar) ++hist[size_t(r->par)];
            pars.push_back(r->par);
            const int h = int(r->hlens.size()), v = int(r->vlens.size());
            hLo = std::min(hLo, h), hHi = std::max(hHi, h);
            vLo = std::min(vLo, v), vHi = std::max(vHi, v);
            tLo = std::min(tLo, h + v), tHi = std::max(tHi, h + v);
            blocks += h + v;
            longs += int(std::count(r->hlens.begin(), r->hlens.end(), '3') +
                         std::count(r->vlens.begin(), r->vlens.end(), '3'));
        }
        for (int par = 0; par <= kMaxPar; ++par)
            if (hist[size_t(par)] != rule.levelsWithPar[size_t(par)])
                faults.push_back(name + std::to_string(hist[size_t(par)]) + " levels with par " +
                                 std::to_string(par) + ", expected " +
                                 std::to_string(rule.levelsWithPar[size_t(par)]));
        if (list.empty()) continue;
        std::sort(pars.begin(), pars.end());
        if (pars[pars.size() / 2] != rule.medianPar ||
            pars[(pars.size() - 1) / 2] != rule.medianPar)
            faults.push_back(name + "median par is not " + std::to_string(rule.medianPar));
        auto span = [&](const char* what, Range want, int lo, int hi) {
            if (lo != want.lo || hi != want.hi)
                faults.push_back(name + what + " run " + std::to_string(lo) + " to " +
                                 std::to_string(hi) + ", expected " + std::to_string(want.lo) +
                                 " to " + std::to_string(want.hi));
        };
        span("horizontal blocks", rule.horizontal, hLo, hHi);
        span("vertical blocks", rule.vertical, vLo, vHi);
        span("blocks in all", rule.total, tLo, tHi);
        const double share = blocks ? double(longs) / blocks : 0;
        if (share < rule.minLongShare || share > rule.maxLongShare)
            faults.push_back(name + "share of 3-long blocks is " + std::to_string(share));
    }
    std::map<std::pair<int, int>, const Record*> byPlace;
    for (const auto& r : records) byPlace[{r.pack, r.level}] = &r;
    for (const auto& want : fixedRecords()) {
        auto it = byPlace.find({want.pack, want.level});
        if (it == byPlace.end() || !(*it->second == want))
            faults.push_back(where(want) + "differs from the fixed record " + formatRecord(want));
    }
    std::map<std::string, const Record*> layouts;
    for (const auto& r : records)
        if (auto [it, added] = layouts.emplace(layoutKey(r), &r); !added)
            faults.push_back(where(r) + "repeats the layout of pack " +
                             std::to_string(it->second->pack) + " level " +
                             std::to_string(it->second->level));
    return faults;
}

}  // namespace bmlevels
