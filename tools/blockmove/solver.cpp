#include "tools/blockmove/solver.h"

#include <algorithm>

namespace bmlevels {

namespace {
constexpr State kEmpty = ~State(0);

std::uint64_t mix(State k) {
    k ^= k >> 33;
    k *= 0xff51afd7ed558ccdULL;
    k ^= k >> 33;
    k *= 0xc4ceb9fe1a85ec53ULL;
    k ^= k >> 33;
    return k;
}
}  // namespace

StateMap::StateMap(size_t expected) {
    size_t cap = 16;
    while (cap < expected * 2) cap <<= 1;
    keys_.assign(cap, kEmpty);
    values_.assign(cap, 0);
    mask_ = cap - 1;
}

void StateMap::grow() {
    std::vector<State> oldKeys;
    std::vector<std::uint32_t> oldValues;
    oldKeys.swap(keys_);
    oldValues.swap(values_);
    keys_.assign(oldKeys.size() * 2, kEmpty);
    values_.assign(oldKeys.size() * 2, 0);
    mask_ = keys_.size() - 1;
    for (size_t i = 0; i < oldKeys.size(); ++i) {
        if (oldKeys[i] == kEmpty) continue;
        size_t h = mix(oldKeys[i]) & mask_;
        while (keys_[h] != kEmpty) h = (h + 1) & mask_;
        keys_[h] = oldKeys[i];
        values_[h] = oldValues[i];
    }
}

std::pair<std::uint32_t, bool> StateMap::insert(State key, std::uint32_t value) {
    if ((size_ + 1) * 2 > keys_.size()) grow();
    size_t h = mix(key) & mask_;
    while (keys_[h] != kEmpty) {
        if (keys_[h] == key) return {values_[h], false};
        h = (h + 1) & mask_;
    }
    keys_[h] = key;
    values_[h] = value;
    ++size_;
    return {value, true};
}

std::optional<std::uint32_t> StateMap::find(State key) const {
    size_t h = mix(key) & mask_;
    while (keys_[h] != kEmpty) {
        if (keys_[h] == key) return values_[h];
        h = (h + 1) & mask_;
    }
    return std::nullopt;
}

std::optional<Puzzle> Puzzle::from(const std::vector<Placement>& blocks, int grid) {
    if (grid < 2 || grid > 6 || blocks.empty() || blocks.size() > size_t(kMaxBlocks))
        return std::nullopt;
    if (!blocks[0].horizontal || blocks[0].length != 2) return std::nullopt;
    Puzzle p;
    p.grid_ = grid;
    p.blocks_ = blocks;
    std::uint64_t occ = 0;
    for (size_t i = 0; i < blocks.size(); ++i) {
        const auto& b = blocks[i];
        if ((b.length != 2 && b.length != 3) || b.line < 0 || b.line >= grid || b.lead < 0 ||
            b.lead + b.length > grid)
            return std::nullopt;
        std::array<std::uint64_t, 6> m{};
        for (int lead = 0; lead + b.length <= grid; ++lead) {
            Placement at = b;
            at.lead = lead;
            for (int c : cellsOf(at, grid)) m[size_t(lead)] |= std::uint64_t(1) << c;
        }
        if (occ & m[size_t(b.lead)]) return std::nullopt;
        occ |= m[size_t(b.lead)];
        p.masks_.push_back(m);
        p.start_ |= State(b.lead) << (3 * i);
    }
    return p;
}

std::optional<Puzzle> Puzzle::from(const Record& r) {
    auto blocks = placementsOf(r);
    if (!blocks) return std::nullopt;
    return from(*blocks, r.grid);
}

std::uint64_t Puzzle::occupancy(State s) const {
    std::uint64_t occ = 0;
    for (int i = 0; i < blockCount(); ++i) occ |= masks_[size_t(i)][size_t(lead(s, i))];
    return occ;
}

std::vector<Placement> Puzzle::placements(State s) const {
    std::vector<Placement> out = blocks_;
    for (int i = 0; i < blockCount(); ++i) out[size_t(i)].lead = lead(s, i);
    return out;
}

std::optional<int> leastMoves(const Puzzle& p, State from, int limit) {
    if (p.solved(from)) return 0;
    StateMap seen(4096);
    seen.insert(from, 0);
    std::vector<State> frontier{from}, next;
    for (int depth = 1; depth <= limit && !frontier.empty(); ++depth) {
        next.clear();
        bool found = false;
        for (State s : frontier) {
            p.forEachMove(s, [&](State n) {
                if (found || !seen.insert(n, 0).second) return;
                if (p.solved(n)) found = true;
                next.push_back(n);
            });
            if (found) return depth;
        }
        frontier.swap(next);
    }
    return std::nullopt;
}

std::optional<int> leastMoves(const Record& r) {
    auto p = Puzzle::from(r);
    if (!p) return std::nullopt;
    return leastMoves(*p, p->start());
}

int Component::maxDist() const {
    int best = -1;
    for (auto d : dist)
        if (d != kUnsolvable) best = std::max(best, int(d));
    return best;
}

Component explore(const Puzzle& p, State from, size_t cap) {
    Component c;
    StateMap index(4096);
    std::vector<std::uint32_t> edges, edgeStart;  // adjacency in compressed rows
    index.insert(from, 0);
    c.states.push_back(from);
    for (size_t at = 0; at < c.states.size(); ++at) {
        edgeStart.push_back(std::uint32_t(edges.size()));
        p.forEachMove(c.states[at], [&](State n) {
            auto [id, added] = index.insert(n, std::uint32_t(c.states.size()));
            if (added) c.states.push_back(n);
            edges.push_back(id);
        });
        if (c.states.size() > cap) {
            c.truncated = true;
            return c;
        }
    }
    edgeStart.push_back(std::uint32_t(edges.size()));
    // Moves are reversible, so distances to the nearest solved position come from one
    // breadth-first pass that starts at every solved position.
    c.dist.assign(c.states.size(), Component::kUnsolvable);
    std::vector<std::uint32_t> queue;
    for (size_t i = 0; i < c.states.size(); ++i)
        if (p.solved(c.states[i])) {
            c.dist[i] = 0;
            queue.push_back(std::uint32_t(i));
        }
    for (size_t q = 0; q < queue.size(); ++q) {
        const std::uint32_t u = queue[q];
        for (std::uint32_t e = edgeStart[u]; e < edgeStart[u + 1]; ++e) {
            const std::uint32_t v = edges[e];
            if (c.dist[v] != Component::kUnsolvable) continue;
            c.dist[v] = std::uint8_t(std::min(254, c.dist[u] + 1));
            queue.push_back(v);
        }
    }
    return c;
}

namespace {

// 3 bits per cell: empty, key, a block's first cell by kind and length, or a later cell.
std::pair<std::uint64_t, std::uint64_t> picture(const std::vector<Placement>& blocks, int grid) {
    std::array<std::uint8_t, 36> code{};
    for (size_t i = 0; i < blocks.size(); ++i) {
        const auto cells = cellsOf(blocks[i], grid);
        const auto& b = blocks[i];
        code[size_t(cells[0])] = i == 0 ? 1 : std::uint8_t((b.horizontal ? 2 : 4) + (b.length - 2));
        for (size_t k = 1; k < cells.size(); ++k) code[size_t(cells[k])] = b.horizontal ? 6 : 7;
    }
    std::uint64_t hi = 0, lo = 0;
    for (int c = 0; c < grid * grid; ++c) {
        if (c < 18)
            hi = (hi << 3) | code[size_t(c)];
        else
            lo = (lo << 3) | code[size_t(c)];
    }
    return {hi, lo};
}

}  // namespace

std::uint64_t pictureKey(const Puzzle& p, State s) {
    auto blocks = p.placements(s);
    auto pic = picture(blocks, p.grid());
    if (p.grid() == 5) {
        for (auto& b : blocks) {
            if (b.horizontal)
                b.line = p.grid() - 1 - b.line;
            else
                b.lead = p.grid() - b.lead - b.length;
        }
        pic = std::min(pic, picture(blocks, p.grid()));
    }
    return mix(pic.first ^ mix(pic.second + 0x9e3779b97f4a7c15ULL));
}

}  // namespace bmlevels
