// The rules the two shipped Ball Sort level tables must satisfy, the proof records that go
// with them (each row's least number of moves and one shortest solution) and the checker
// that the build, the tests and the generator share.
#pragma once

#include <array>
#include <map>
#include <string>
#include <vector>

#include "tools/ballsort/solver.h"

namespace bslevels {

enum class Table { Normal, Hard };

constexpr int kSpareTubes = 2;  // the extra tube stays locked: rows must solve without it
constexpr int kMinTubes = 1, kMaxTubesPerRow = 15;

int rowCount(Table t);                 // 200, 100
char firstChar(Table t);               // '0', 'a'
int colourLimit(Table t);              // 9, 13
const char* tableName(Table t);        // "normal", "hard"
// Rows that must read exactly as given (row index -> tube strings).
const std::map<int, std::vector<std::string>>& fixedRows(Table t);
// Pairs of rows that hold the same level; every other row is different.
const std::vector<std::pair<int, int>>& sameRows(Table t);
// Filled tubes -> number of rows with that many.
const std::map<int, int>& filledHistogram(Table t);
// The one row whose colours are not numbered in order of first appearance, or -1.
int unorderedRow(Table t);

// One row: its tube strings and their colours, bottom ball first.
struct Row {
    std::vector<std::string> tubes;
    std::vector<std::array<int, kDepth>> colours;
};

// Splits a line into tube strings and reads their colours. Empty on a malformed line (a
// tube that is not four characters of the table's alphabet, stray spaces, a tube count
// outside 1..15); `why` then says what is wrong.
bool parseRow(Table t, const std::string& line, Row& out, std::string& why);
std::string formatRow(const Row& r);
Row rowFromColours(Table t, const std::vector<std::array<int, kDepth>>& colours);

// The row's tubes plus the two spare tubes.
Board boardOf(const Row& r);

// True when colours are numbered 0, 1, 2 ... in order of first appearance, reading tube 0
// from the bottom, then tube 1 and so on.
bool inFirstAppearanceOrder(const Row& r);
// The same level renumbered that way.
Row renumbered(Table t, const Row& r);

// Faults of a row on its own, apart from its place in the table: every colour four times,
// as many colours as tubes, no tube sorted at the start.
std::vector<std::string> checkRowContents(const Row& r);

// Proof record of one row: least number of moves and a shortest solution.
struct Proof {
    int least = -1;
    std::vector<Move> path;
};
// "<row> <least> <from>><to> ..." per line, one line per row in row order.
std::string formatProofs(const std::vector<Proof>& proofs);
bool parseProofs(const std::string& text, std::vector<Proof>& out, std::string& why);

struct CheckOptions {
    bool exact = true;             // re-prove each row's least number of moves by search
    std::size_t stateLimit = 20'000'000;
    int firstRow = 0, lastRow = -1;  // rows whose proofs are checked (-1: to the end)
};

// Faults of a table's text (one row per line) with its proof records: every rule above,
// the row count, filled tubes per row and their places, the fixed and repeated rows, each
// row solvable with its two spare tubes by the recorded shortest solution, and the least
// number of moves never falling within a run of rows with the same tube count.
std::vector<std::string> checkTable(Table t, const std::string& rowsText,
                                    const std::string& proofText, const CheckOptions& opt = {});

bool readFile(const std::string& path, std::string& out);
std::vector<std::string> splitLines(const std::string& text);  // no final empty line

}  // namespace bslevels
