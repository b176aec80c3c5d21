// The exact solver against a plain breadth-first search, and the board rules it shares with
// the checker.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <unordered_map>

#include "tools/ballsort/solver.h"

using namespace bslevels;

namespace {

// Compares the A* solver with an independent breadth-first search on small seeded boards, then
// pins down the rules both rest on. Tubes are written bottom to top, so the last character or
// array entry is the ball that moves first. The reference search walks arrangements with the
// board's own `canMove` and `apply`, and keys each one by its text form to visit it once. Because
// it shares those two calls with the boards under test, the board rules get their own tests with
// expectations written by hand. Replay and the text form of paths are checked last.
Board boardFrom(const std::vector<std::string>& tubes, int spare) {
    std::vector<std::array<int, kDepth>> colours;
    // Each string must hold four digits, so this helper can only name colours 0 to 9.
    for (const auto& t : tubes) colours.push_back({t[0] - '0', t[1] - '0', t[2] - '0', t[3] - '0'});
    Board b;
    EXPECT_TRUE(b.set(colours, spare));
    return b;
}

// Gives each arrangement its own key. The bar closes each tube, empty ones too, so tubes "01" and
// "" give "01||" while "0" and "1" give "0|1|".
std::string text(const Board& b) {
    std::string s;
    for (int t = 0; t < b.tubeCount; ++t) {
        for (int k = 0; k < b.height[t]; ++k) s += char('0' + b.ball[t][k]);
        s += '|';
    }
    return s;
}

// Every legal move, every tube order: slow but plainly right.
int bfs(const Board& start) {
    std::unordered_map<std::string, int> dist{{text(start), 0}};
    std::deque<Board> queue{start};
    while (!queue.empty()) {
        // A copy, because `pop_front` destroys the element a reference would point to.
        const Board b = queue.front();
        queue.pop_front();
        const int d = dist[text(b)];
        if (b.solved()) return d;
        for (int s = 0; s < b.tubeCount; ++s)
            for (int t = 0; t < b.tubeCount; ++t) {
                if (!b.canMove(s, t)) continue;
                Board n = b;
                n.apply({s, t});
                // `emplace` inserts only an unseen arrangement. The first distance stored is the
                // shortest, so later arrivals are neither queued nor allowed to overwrite it.
                if (dist.emplace(text(n), d + 1).second) queue.push_back(n);
            }
    }
    return -1;
}

// The same seed gives the same board on each run, so a failing case can be repeated. Each colour
// gets exactly `kDepth` balls before the shuffle.
Board randomBoard(int colours, int spare, std::uint32_t seed) {
    std::vector<int> balls;
    for (int c = 0; c < colours; ++c)
        for (int k = 0; k < kDepth; ++k) balls.push_back(c);
    // A Fisher-Yates shuffle driven by a linear congruential generator that wraps at 32 bits. The
    // shift drops the lowest bits, which repeat with short periods in such a generator.
    for (int i = int(balls.size()) - 1; i > 0; --i) {
        seed = seed * 1664525u + 1013904223u;
        std::swap(balls[i], balls[(seed >> 8) % std::uint32_t(i + 1)]);
    }
    std::vector<std::array<int, kDepth>> tubes(size_t(colours), std::array<int, kDepth>{});
    // Deals the shuffled balls four to a tube: ball 6 goes to tube 1, position 2.
    for (size_t i = 0; i < balls.size(); ++i) tubes[i / kDepth][i % kDepth] = balls[i];
    Board b;
    b.set(tubes, spare);
    return b;
}

}  // namespace

TEST(BallSortBoard, MovesFollowTheBoardRules) {
    // After the setup: tube 0 "0112", tube 1 "22", tube 2 full, tube 3 "00", tube 4 empty.
    Board b = boardFrom({"0112", "2200", "3333"}, 2);
    b.apply({1, 3});  // a 0 into the first spare
    b.apply({1, 3});  // and the second 0 onto it
    struct Case {
        int from, to;
        bool ok;
        const char* why;
    } cases[] = {
        {0, 4, true, "into an empty tube"},
        {0, 1, true, "a 2 onto a 2"},
        {3, 1, false, "a 0 onto a 2"},
        {0, 2, false, "onto a full tube"},
        {4, 0, false, "from an empty tube"},
        {0, 0, false, "onto itself"},
        {0, 5, false, "past the last tube"},
        {-1, 0, false, "before the first tube"},
    };
    for (const auto& c : cases) EXPECT_EQ(b.canMove(c.from, c.to), c.ok) << c.why;
    EXPECT_FALSE(b.solved());
    EXPECT_TRUE(boardFrom({"0000", "1111"}, 2).solved());
    // Full tubes are not enough: each must hold a single colour.
    EXPECT_FALSE(boardFrom({"0001", "1110"}, 2).solved());
}

TEST(BallSortBoard, RejectsBoardsItCannotHold) {
    Board b;
    // The limit counts the spares: 15 filled and 2 spare tubes are refused, while 14 and 2 make 16
    // and are accepted below.
    EXPECT_FALSE(b.set(std::vector<std::array<int, kDepth>>(15, {0, 0, 0, 0}), 2));  // 17 tubes
    // Colours run from 0 to `kMaxColours` - 1, so `kMaxColours` itself is already out of range.
    EXPECT_FALSE(b.set({{0, 1, 2, kMaxColours}}, 2));
    EXPECT_FALSE(b.set({{0, -1, 2, 3}}, 2));
    EXPECT_TRUE(b.set(std::vector<std::array<int, kDepth>>(14, {0, 0, 0, 0}), 2));
}

// Random boards of three to five colours, with two spare tubes and, to meet unsolvable ones,
// with one: the A* answer is the breadth-first one, and its path solves in that many moves.
TEST(BallSortSolver, FindsTheLeastNumberOfMoves) {
    int unsolvable = 0, solved = 0;
    for (int colours = 3; colours <= 5; ++colours)
        for (int spare = 1; spare <= 2; ++spare)
            for (std::uint32_t seed = 1; seed <= 12; ++seed) {
                // Mixing in the colour count gives boards of different sizes different shuffles
                // for the same loop seed.
                const Board b = randomBoard(colours, spare, seed * 7919u + std::uint32_t(colours));
                const int want = bfs(b);
                const SolveResult r = solveShortest(b);
                SCOPED_TRACE(text(b));
                if (want < 0) {
                    EXPECT_EQ(r.status, SolveResult::Status::Unsolvable);
                    ++unsolvable;
                    continue;
                }
                ASSERT_EQ(r.status, SolveResult::Status::Solved);
                EXPECT_EQ(r.moves, want);
                EXPECT_EQ(replay(b, r.path), want);
                // A* may only trust its first solution if the bound never exceeds the true
                // distance; this checks that at the start board.
                EXPECT_LE(lowerBound(b), want);
                ++solved;
            }
    EXPECT_GT(unsolvable, 0);  // both outcomes were really exercised
    EXPECT_GT(solved, 0);
}

TEST(BallSortSolver, GivesUpAtTheStateLimit) {
    const Board b = randomBoard(9, 2, 42);
    const SolveResult r = solveShortest(b, 10);
    EXPECT_EQ(r.status, SolveResult::Status::GaveUp);
    EXPECT_TRUE(r.path.empty());
    // The same board solves under the default limit, so the limit of 10 is what stopped the search
    // above.
    EXPECT_EQ(solveShortest(b).status, SolveResult::Status::Solved);
}

TEST(BallSortSolver, ReplayAcceptsOnlyLegalSolvingPaths) {
    const Board b = boardFrom({"0101", "1010"}, 2);
    const SolveResult r = solveShortest(b);
    ASSERT_EQ(r.status, SolveResult::Status::Solved);
    EXPECT_EQ(replay(b, r.path), r.moves);
    auto shortened = r.path;
    shortened.pop_back();
    EXPECT_EQ(replay(b, shortened), -1);                         // legal but not solved
    // The first move puts the top 1 of tube 0 into the empty tube 2, which leaves a 0 on top for
    // the second move.
    EXPECT_EQ(replay(b, {{0, 2}, {0, 2}}), -1);                  // a 0 onto a 1
    // Two filled and two spare tubes are numbered 0 to 3.
    EXPECT_EQ(replay(b, {{0, 4}}), -1);                          // no such tube
    // Zero moves is a valid answer, which is why failure is reported as -1 and not 0.
    EXPECT_EQ(replay(boardFrom({"0000"}, 2), {}), 0);            // solved already
}

TEST(BallSortSolver, PathTextRoundTrips) {
    const std::vector<Move> path = {{0, 4}, {12, 3}, {3, 14}};
    EXPECT_EQ(formatPath(path), "0>4 12>3 3>14");
    std::vector<Move> back;
    ASSERT_TRUE(parsePath(formatPath(path), back));
    EXPECT_EQ(back, path);
    // Covers a missing side, a wrong separator, trailing text, a three-digit tube number and a
    // doubled separator.
    for (const char* bad : {"0>", ">1", "0-1", "0>1x", "100>1", "0>>1"})
        EXPECT_FALSE(parsePath(bad, back)) << bad;
    // Empty text is a valid path of no moves, and parsing it must leave the output list empty.
    EXPECT_TRUE(parsePath("", back));
    EXPECT_TRUE(back.empty());
}
