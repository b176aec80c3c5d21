// Exact solver of Ball Sort boards: tubes of four, one ball at a time, onto a ball of the same
// colour or into an empty tube. Used offline by the table generator, the table checker and
// the table tests; never part of the module.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace bslevels {

constexpr int kDepth = 4;        // balls per tube
constexpr int kMaxTubes = 16;    // 13 filled + 2 spare is the largest board the tables need
constexpr int kMaxColours = 15;  // a colour is stored as colour + 1 in four bits

struct Move {
    int from = 0;
    int to = 0;
    bool operator==(const Move&) const = default;
};

struct Board {
    int tubeCount = 0;
    std::array<std::array<std::uint8_t, kDepth>, kMaxTubes> ball{};  // colour by slot, bottom first
    std::array<std::uint8_t, kMaxTubes> height{};

    // `filled` tubes as given by `colours` (bottom first) plus `spare` empty tubes. False when
    // the board is too large, a tube is not four balls or a colour is out of range.
    bool set(const std::vector<std::array<int, kDepth>>& colours, int spare);

    int top(int t) const { return ball[t][height[t] - 1]; }
    bool canMove(int from, int to) const;
    void apply(Move m);  // assumes canMove
    bool solved() const;  // every tube empty or four balls of one colour
};

// Least moves still needed, never more than the true number: every colour keeps at most its
// longest bottom run in place, every other ball of it has to move at least once.
int lowerBound(const Board& b);

struct SolveResult {
    enum class Status { Solved, Unsolvable, GaveUp };
    Status status = Status::GaveUp;
    int moves = -1;            // length of `path` when solved
    std::vector<Move> path;    // tube indices of the board as given
    std::size_t states = 0;    // distinct positions stored
};

// A* over positions with the tubes' order ignored. Solved results are shortest. Gives up
// when more than `stateLimit` positions would be stored.
SolveResult solveShortest(const Board& start, std::size_t stateLimit = 20'000'000);

// Applies `path` from `start`: the number of moves when each is legal and the end is solved,
// otherwise -1.
int replay(Board start, const std::vector<Move>& path);

std::string formatPath(const std::vector<Move>& path);            // "0>4 1>5 ..."
bool parsePath(const std::string& text, std::vector<Move>& out);  // the inverse

}  // namespace bslevels
