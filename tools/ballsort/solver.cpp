/*
 * Finds a shortest solution of a ball-sorting board with an A* search, and replays, writes and
 * reads such solutions as text. solveShortest turns each position into a Key that ignores tube
 * order, stores it once in Search, and expands positions in order of moves made plus lowerBound.
 * Since keys lose the tube numbers, the path found is replayed on the starting board to recover
 * them. replay depends only on the Board rules, so it can confirm a path without the search.
 */
#include "tools/ballsort/solver.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace bslevels {

// Fills one full tube per entry, then adds the empty ones. After a false return the board may hold
// just some of the tubes and must not be used.
bool Board::set(const std::vector<std::array<int, kDepth>>& colours, int spare) {
    *this = Board{};
    if (spare < 0 || colours.size() + size_t(spare) > size_t(kMaxTubes)) return false;
    for (const auto& tube : colours) {
        for (int k = 0; k < kDepth; ++k) {
            if (tube[k] < 0 || tube[k] >= kMaxColours) return false;
            ball[tubeCount][k] = std::uint8_t(tube[k]);
        }
        height[tubeCount++] = kDepth;
    }
    tubeCount += spare;
    return true;
}

bool Board::canMove(int from, int to) const {
    if (from == to || from < 0 || to < 0 || from >= tubeCount || to >= tubeCount) return false;
    // The empty source is ruled out here, before its top ball is looked at below.
    if (height[from] == 0 || height[to] == kDepth) return false;
    return height[to] == 0 || top(to) == top(from);
}

// Does not check the move: the caller must have it from canMove or forEachMove.
void Board::apply(Move m) {
    const std::uint8_t c = ball[m.from][--height[m.from]];
    ball[m.from][height[m.from]] = 0;
    ball[m.to][height[m.to]++] = c;
}

bool Board::solved() const {
    for (int t = 0; t < tubeCount; ++t) {
        if (height[t] == 0) continue;
        if (height[t] != kDepth) return false;
        for (int k = 1; k < kDepth; ++k)
            if (ball[t][k] != ball[t][0]) return false;
    }
    return true;
}

// Least number of moves still needed, never too high as long as each colour fills exactly one tube
// in the end. A ball can stay put only in the single-coloured run at the bottom of its tube, and
// only one tube per colour can keep its run, so the longest counts. Tubes 0 0 1 1 and 1 1 0 0
// (bottom first) hold 8 balls, keep 2 + 2, and need at least 4 moves.
int lowerBound(const Board& b) {
    std::array<int, kMaxColours> longest{};
    int balls = 0;
    for (int t = 0; t < b.tubeCount; ++t) {
        const int h = b.height[t];
        if (h == 0) continue;
        balls += h;
        int run = 1;
        while (run < h && b.ball[t][run] == b.ball[t][0]) ++run;
        longest[b.ball[t][0]] = std::max(longest[b.ball[t][0]], run);
    }
    int kept = 0;
    for (int v : longest) kept += v;
    return balls - kept;
}

namespace {

// A position with the tubes' order ignored: one 16-bit code per tube (colour + 1 per slot,
// bottom in the low nibble, 0 for no ball), sorted high to low, packed into four words.
struct Key {
    std::uint64_t w[4];
    bool operator==(const Key& o) const { return std::memcmp(w, o.w, sizeof w) == 0; }
};

std::uint16_t tubeCode(const Board& b, int t) {
    std::uint16_t code = 0;
    // Adding 1 keeps colour 0 apart from an empty slot: colours 2 then 0 from the bottom give
    // 0x13.
    for (int k = 0; k < b.height[t]; ++k) code |= std::uint16_t((b.ball[t][k] + 1) << (4 * k));
    return code;
}

Key keyOf(const Board& b) {
    std::array<std::uint16_t, kMaxTubes> codes{};
    for (int t = 0; t < b.tubeCount; ++t) codes[t] = tubeCode(b, t);
    std::sort(codes.begin(), codes.begin() + b.tubeCount, std::greater<>());
    Key k{};
    for (int i = 0; i < kMaxTubes; ++i) k.w[i / 4] |= std::uint64_t(codes[i]) << (16 * (i % 4));
    return k;
}

// The tubes come back in sorted order, so their indices differ from those of the board the key was
// made from.
Board boardOf(const Key& k, int tubeCount) {
    Board b;
    b.tubeCount = tubeCount;
    for (int t = 0; t < tubeCount; ++t) {
        const auto code = std::uint16_t(k.w[t / 4] >> (16 * (t % 4)));
        int h = 0;
        while (h < kDepth && ((code >> (4 * h)) & 15) != 0) {
            b.ball[t][h] = std::uint8_t(((code >> (4 * h)) & 15) - 1);
            ++h;
        }
        b.height[t] = std::uint8_t(h);
    }
    return b;
}

std::uint64_t hashOf(const Key& k) {
    std::uint64_t h = 0x9e3779b97f4a7c15ull;
    for (auto w : k.w) {
        h ^= w;
        h *= 0xff51afd7ed558ccdull;
        // Brings high bits down, because the table picks its slot from the low bits.
        h ^= h >> 32;
    }
    return h;
}

// The moves worth trying: into an empty tube only the first one (they are all alike), and
// never a lone ball from one empty-to-be tube into another.
template <class F>
void forEachMove(const Board& b, F&& f) {
    int firstEmpty = -1;
    for (int t = 0; t < b.tubeCount; ++t)
        if (b.height[t] == 0) {
            firstEmpty = t;
            break;
        }
    for (int s = 0; s < b.tubeCount; ++s) {
        if (b.height[s] == 0) continue;
        const int c = b.top(s);
        for (int d = 0; d < b.tubeCount; ++d) {
            if (d == s) continue;
            if (b.height[d] == 0) {
                // Neither skipped move loses a solution: another empty tube gives the same key as
                // the first, and moving a lone ball gives the key of b itself.
                if (d != firstEmpty || b.height[s] == 1) continue;
            } else if (b.height[d] == kDepth || b.top(d) != c) {
                continue;
            }
            f(Move{s, d});
        }
    }
}

struct Node {
    Key key;
    std::uint32_t parent;
    std::uint8_t g;
    bool closed;
};

// Stores each position once, found through a hash table with linear probing. A slot holds the node
// index plus 1, with 0 for free, and the table size stays a power of two so that the mask works.
// Indices stay valid as nodes grows; references into it do not.
class Search {
public:
    explicit Search(std::size_t limit) : limit_(limit) {
        slots_.assign(1u << 16, 0);
        mask_ = slots_.size() - 1;
    }

    // Index of the node for `k`, inserting it when new; `fresh` tells which.
    std::uint32_t find(const Key& k, bool& fresh) {
        std::size_t i = hashOf(k) & mask_;
        while (slots_[i] != 0) {
            const std::uint32_t n = slots_[i] - 1;
            if (nodes[n].key == k) {
                fresh = false;
                return n;
            }
            i = (i + 1) & mask_;
        }
        fresh = true;
        // The parent and g are placeholders that the caller has to set.
        nodes.push_back(Node{k, 0, 0, false});
        slots_[i] = std::uint32_t(nodes.size());
        // Keeps the table at most half full, so a probe always meets a free slot.
        if (nodes.size() * 2 > slots_.size()) grow();
        return std::uint32_t(nodes.size() - 1);
    }

    // find does not enforce the limit; callers ask here first.
    bool full() const { return nodes.size() >= limit_; }
    std::vector<Node> nodes;

private:
    void grow() {
        std::vector<std::uint32_t> next(slots_.size() * 2, 0);
        const std::size_t mask = next.size() - 1;
        for (std::uint32_t n = 0; n < nodes.size(); ++n) {
            std::size_t i = hashOf(nodes[n].key) & mask;
            while (next[i] != 0) i = (i + 1) & mask;
            next[i] = n + 1;
        }
        slots_.swap(next);
        mask_ = mask;
    }

    std::size_t limit_;
    std::vector<std::uint32_t> slots_;
    std::size_t mask_;
};

constexpr int kMaxCost = 255;

}  // namespace

SolveResult solveShortest(const Board& start, std::size_t stateLimit) {
    SolveResult result;
    Search search(stateLimit);
    // Open list: by f, then the deepest g first, which reaches the goal sooner on ties.
    std::vector<std::vector<std::vector<std::uint32_t>>> open(kMaxCost + 1);
    bool fresh = false;
    const std::uint32_t root = search.find(keyOf(start), fresh);
    search.nodes[root].parent = root;
    int f0 = lowerBound(start);
    open[f0].resize(1);
    open[f0][0].push_back(root);
    bool gaveUp = false;
    std::int64_t goal = -1;

    // A move lengthens at most one counted run, by one ball, so the bound drops by at most 1 while
    // g rises by 1. Hence f never falls along a path, finished buckets need no second visit, and
    // the first solved position taken out is reached in the fewest moves.
    for (int f = f0; f <= kMaxCost && goal < 0; ++f) {
        auto& byG = open[f];
        for (int g = int(byG.size()) - 1; g >= 0 && goal < 0;) {
            if (byG[g].empty()) {
                --g;
                continue;
            }
            const std::uint32_t n = byG[g].back();
            byG[g].pop_back();
            // A shorter route pushes the node again without removing the old entry; leftovers are
            // dropped here.
            if (search.nodes[n].closed || search.nodes[n].g != g) continue;
            search.nodes[n].closed = true;
            const Board b = boardOf(search.nodes[n].key, start.tubeCount);
            if (b.solved()) {
                goal = n;
                break;
            }
            bool deeper = false;
            forEachMove(b, [&](Move m) {
                if (gaveUp) return;
                Board next = b;
                next.apply(m);
                const Key k = keyOf(next);
                bool isNew = false;
                if (search.full()) {
                    gaveUp = true;
                    return;
                }
                const std::uint32_t c = search.find(k, isNew);
                Node& node = search.nodes[c];
                const int ng = g + 1;
                // Keeps the known route unless the new one is shorter. Closed nodes already have
                // their least g.
                if (!isNew && (node.closed || node.g <= ng)) return;
                node.g = std::uint8_t(ng);
                node.parent = n;
                const int nf = ng + lowerBound(next);
                if (nf > kMaxCost) return;
                auto& bucket = open[nf];
                if (int(bucket.size()) <= ng) bucket.resize(ng + 1);
                bucket[ng].push_back(c);
                if (nf == f) deeper = true;
            });
            if (gaveUp) break;
            // The child went into this same f at g + 1, above the current position, so start again
            // from the deepest bucket.
            if (deeper) g = int(byG.size()) - 1;
        }
        if (gaveUp) break;
        // Swapping with an empty vector frees the memory of the finished cost level.
        std::vector<std::vector<std::uint32_t>>().swap(open[f]);
    }
    result.states = search.nodes.size();
    if (goal < 0) {
        result.status = gaveUp ? SolveResult::Status::GaveUp : SolveResult::Status::Unsolvable;
        return result;
    }
    // Back from the goal through the parents, then replay on the real tubes to name them.
    std::vector<Key> chain;
    for (std::uint32_t n = std::uint32_t(goal);; n = search.nodes[n].parent) {
        chain.push_back(search.nodes[n].key);
        if (n == root) break;
    }
    std::reverse(chain.begin(), chain.end());
    Board b = start;
    // Tries legal moves until one gives the next key. Any match will do, since boards with equal
    // keys differ only in tube order.
    for (size_t i = 1; i < chain.size(); ++i) {
        bool found = false;
        for (int s = 0; s < b.tubeCount && !found; ++s)
            for (int d = 0; d < b.tubeCount && !found; ++d) {
                if (!b.canMove(s, d)) continue;
                Board next = b;
                next.apply(Move{s, d});
                if (keyOf(next) == chain[i]) {
                    result.path.push_back(Move{s, d});
                    b = next;
                    found = true;
                }
            }
        if (!found) {  // cannot happen: every stored parent is one move away
            result.status = SolveResult::Status::GaveUp;
            result.path.clear();
            return result;
        }
    }
    result.status = SolveResult::Status::Solved;
    result.moves = int(result.path.size());
    return result;
}

// Works on its own copy of the board. Returns -1 for an illegal move or an unsolved end, and 0 for
// an empty path on a solved board.
int replay(Board b, const std::vector<Move>& path) {
    for (const Move& m : path) {
        if (!b.canMove(m.from, m.to)) return -1;
        b.apply(m);
    }
    return b.solved() ? int(path.size()) : -1;
}

std::string formatPath(const std::vector<Move>& path) {
    std::string out;
    char buf[16];
    for (const Move& m : path) {
        std::snprintf(buf, sizeof buf, "%s%d>%d", out.empty() ? "" : " ", m.from, m.to);
        out += buf;
    }
    return out;
}

// Reads text such as "0>3 2>1"; empty text gives an empty path. Tube numbers are not compared with
// a board here, which canMove does during replay. On failure out keeps the moves read so far.
bool parsePath(const std::string& text, std::vector<Move>& out) {
    out.clear();
    size_t i = 0;
    auto number = [&](int& v) {
        if (i >= text.size() || text[i] < '0' || text[i] > '9') return false;
        v = 0;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
            v = v * 10 + (text[i++] - '0');
            // Stopping above 99 also keeps a long row of digits from overflowing v.
            if (v > 99) return false;
        }
        return true;
    };
    while (i < text.size()) {
        if (text[i] == ' ') {
            ++i;
            continue;
        }
        Move m;
        if (!number(m.from) || i >= text.size() || text[i++] != '>' || !number(m.to)) return false;
        out.push_back(m);
    }
    return true;
}

}  // namespace bslevels
