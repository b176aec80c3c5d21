// The shipped Ball Sort tables re-checked with the same rules and the solver the build uses,
// and the checker shown to catch each kind of broken table.
#include <gtest/gtest.h>

#include <functional>

#include "tools/ballsort/tables.h"

using namespace bslevels;

namespace {

// Runs the table checker over the real level rows and their recorded proofs, first as they are and
// then with one deliberate change at a time. The texts are read once and shared, so tests that
// need a broken table split them into lines, edit those copies and join them again. Checks of the
// rules and replays run without the exact search, which is costly; the search itself is spread
// over blocks of rows, each a test of its own. The last test shows what only that search can find:
// a recorded solution that works but is too long.
struct Files {
    std::string rows, proofs;
};

const Files& shipped(Table t) {
    // Both tables are loaded on the first call, whichever one is asked for, and kept for the life
    // of the process. A failed read is therefore reported only in the test that made that first
    // call.
    static const auto load = [](const char* name) {
        Files f;
        const std::string root = BW_SOURCE_DIR;
        EXPECT_TRUE(readFile(root + "/game/ballsort/levels_" + name + ".txt", f.rows));
        EXPECT_TRUE(readFile(root + "/tools/ballsort/proofs_" + name + ".txt", f.proofs));
        return f;
    };
    static const Files normal = load("normal"), hard = load("hard");
    return t == Table::Normal ? normal : hard;
}

// Puts back the newline after each line, the last one included, so an edited list can be handed to
// the checker as file text again.
std::string join(const std::vector<std::string>& lines) {
    std::string s;
    for (const auto& l : lines) s += l + "\n";
    return s;
}

std::string faultText(const std::vector<std::string>& faults) {
    std::string s;
    for (const auto& f : faults) s += f + "\n";
    return s;
}

// Proof line of `row` taken from another row's line.
std::string renumberedProof(const std::string& line, int row) {
    // Keeps everything from the first space on, so "71 20 0>4" becomes "70 20 0>4" for row 70. The
    // line must contain a space, or `substr` throws.
    return std::to_string(row) + line.substr(line.find(' '));
}

// The counts come back in file order, so an index equals a row number only while the proof lines
// are in row order.
std::vector<int> leastByRow(Table t) {
    std::vector<Proof> proofs;
    std::string why;
    EXPECT_TRUE(parseProofs(shipped(t).proofs, proofs, why)) << why;
    std::vector<int> least;
    for (const auto& p : proofs) least.push_back(p.least);
    return least;
}

}  // namespace

TEST(BallSortTables, ShippedTablesKeepEveryRule) {
    CheckOptions opt;
    opt.exact = false;  // the proofs are searched again, in parallel, below
    for (Table t : {Table::Normal, Table::Hard}) {
        const auto faults = checkTable(t, shipped(t).rows, shipped(t).proofs, opt);
        EXPECT_TRUE(faults.empty()) << faultText(faults);
    }
}

// The tables are harder as the player goes: within a long run of 9 or 13 tubes the last
// rows need clearly more moves than the first.
TEST(BallSortTables, LongRunsGetHarder) {
    const auto normal = leastByRow(Table::Normal), hard = leastByRow(Table::Hard);
    // These must be fatal, since the fixed indices below would read past the end of a shorter
    // list.
    ASSERT_EQ(normal.size(), 200u);
    ASSERT_EQ(hard.size(), 100u);
    // Rows count from 0, so 199 is the last normal row and 99 the last hard one. Only the ends of
    // each stretch are compared, which leaves room for small dips between them.
    EXPECT_GE(normal[199] - normal[56], 2);
    EXPECT_GE(hard[99] - hard[42], 5);
    EXPECT_GE(hard[9] - hard[0], 2);
}

// A block of rows for one exact-search test; both ends are included.
struct Chunk {
    Table table;
    int first, last;
};

// GoogleTest finds this by argument type and uses it to show the parameter in its output, instead
// of the raw bytes of the struct.
void PrintTo(const Chunk& c, std::ostream* os) {
    *os << tableName(c.table) << " rows " << c.first << ".." << c.last;
}

class ShippedRows : public testing::TestWithParam<Chunk> {};

// Every row: its recorded shortest solution solves it with the two spare tubes, and an
// exact search finds no shorter one.
TEST_P(ShippedRows, LeastNumberOfMovesIsProven) {
    const Chunk c = GetParam();
    CheckOptions opt;
    // Restricts the check to this block, and `exact` keeps its default so that the search runs.
    opt.firstRow = c.first;
    opt.lastRow = c.last;
    const auto faults = checkTable(c.table, shipped(c.table).rows, shipped(c.table).proofs, opt);
    EXPECT_TRUE(faults.empty()) << faultText(faults);
}

// Normal gives 8 blocks of 25 rows and hard gives 10 blocks of 10, so each row falls in exactly
// one block. The starts 175 and 90 end at 199 and 99. Separate blocks let a runner spread the slow
// searches out, and a failure names a narrow range.
std::vector<Chunk> chunks() {
    std::vector<Chunk> out;
    for (int i = 0; i < 200; i += 25) out.push_back({Table::Normal, i, i + 24});
    for (int i = 0; i < 100; i += 10) out.push_back({Table::Hard, i, i + 9});
    return out;
}

// Test names must be unique and made of letters, digits and underscores, so the first block of a
// table ends in "_0_24".
INSTANTIATE_TEST_SUITE_P(Tables, ShippedRows, testing::ValuesIn(chunks()), [](const auto& info) {
    return std::string(tableName(info.param.table)) + "_" + std::to_string(info.param.first) + "_" +
           std::to_string(info.param.last);
});

// Each broken table, from the shipped one with one fault put in, and a part of what the
// checker must say about it.
struct Breakage {
    const char* name;
    Table table;
    // Edits the split lines in place. A change that should break only a rule about rows must also
    // carry the matching proof line along.
    std::function<void(std::vector<std::string>& rows, std::vector<std::string>& proofs)> breakIt;
    const char* fault;
};

// Shows the case by its name; the struct holds a `std::function`, whose bytes would say nothing in
// a report.
void PrintTo(const Breakage& b, std::ostream* os) { *os << b.name; }

class BrokenTable : public testing::TestWithParam<Breakage> {};

TEST_P(BrokenTable, IsRejected) {
    const Breakage& b = GetParam();
    // Fresh copies for each case, so an edit cannot leak into the shared texts or into the next
    // case.
    auto rows = splitLines(shipped(b.table).rows);
    auto proofs = splitLines(shipped(b.table).proofs);
    b.breakIt(rows, proofs);
    CheckOptions opt;
    // The expected faults come from the rules or from replaying the recorded moves, so the search
    // would only cost time.
    opt.exact = false;
    const std::string faults = faultText(checkTable(b.table, join(rows), join(proofs), opt));
    // Looks for a part of the whole report, because one edit may break several rules at once. Only
    // the named fault has to be among them.
    EXPECT_NE(faults.find(b.fault), std::string::npos) << "faults:\n" << faults;
}

using Lines = std::vector<std::string>;

// Each entry holds a test name, the table, the edit and the text to find. Row and tube numbers
// count from 0 in both the edits and the messages. A fatal assertion inside an edit leaves only
// that lambda, so `IsRejected` still goes on to its check.
INSTANTIATE_TEST_SUITE_P(
    Checker, BrokenTable,
    testing::Values(
        Breakage{"BadDigit", Table::Normal, [](Lines& r, Lines&) { r[5][0] = '9'; }, "row 5: tube 0 has the bad character '9'"},
        Breakage{"BadLetter", Table::Hard, [](Lines& r, Lines&) { r[3][2] = 'n'; }, "row 3: tube 0 has the bad character 'n'"},
        Breakage{"UpperCase", Table::Hard, [](Lines& r, Lines&) { r[3][0] = 'A'; }, "bad character 'A'"},
        Breakage{"SixteenTubes", Table::Normal, [](Lines& r, Lines&) { for (int i = 0; i < 7; ++i) r[60] += " 0123"; },
                 "row 60: 16 tubes, outside 1..15"},
        Breakage{"EmptyLine", Table::Normal, [](Lines& r, Lines&) { r[7].clear(); }, "row 7: empty line"},
        Breakage{"ShortTube", Table::Normal, [](Lines& r, Lines&) { r[8].erase(3, 1); }, "not four characters"},
        Breakage{"DoubleSpace", Table::Normal, [](Lines& r, Lines&) { r[8].insert(4, " "); }, "row 8: tube 1 is \"\""},
        Breakage{"CarriageReturn", Table::Hard, [](Lines& r, Lines&) { r[8] += "\r"; }, "row 8: tube 9"},
        Breakage{"ColourCount", Table::Normal, [](Lines& r, Lines&) { r[9][3] = r[9][3] == '0' ? '1' : '0'; }, "row 9: colour"},
        Breakage{"SortedTube", Table::Normal,
                 [](Lines& r, Lines&) { r[60] = "0000 1111 2222 3333 4444 5555 6666 7777 8888"; }, "row 60: tube 0 is sorted"},
        Breakage{"ColoursOutOfOrder", Table::Normal,
                 [](Lines& r, Lines&) {
                     // Both names are exchanged in one pass, so a changed character is not changed
                     // back. The colour counts stay right and only the numbering order breaks.
                     for (char& ch : r[61]) ch = ch == '0' ? '1' : ch == '1' ? '0' : ch;
                 },
                 "row 61: colours are not numbered in first-appearance order"},
        Breakage{"Row33InOrder", Table::Normal,
                 [](Lines& r, Lines&) {
                     Row row;
                     std::string why;
                     ASSERT_TRUE(parseRow(Table::Normal, r[33], row, why));
                     // Row 33 is an exception to the numbering rule, so putting its colours in
                     // first-appearance order is the fault here.
                     r[33] = formatRow(renumbered(Table::Normal, row));
                 },
                 "row 33: colours must not be numbered"},
        Breakage{"ListedRowChanged", Table::Normal,
                 [](Lines& r, Lines&) { r[0] = "0122 3321 0332 1100"; }, "row 0 is not the listed level"},
        Breakage{"ListedHardRowChanged", Table::Hard,
                 [](Lines& r, Lines&) { std::swap(r[17], r[18]); }, "row 17 is not the listed level"},
        Breakage{"Repeat", Table::Normal,
                 [](Lines& r, Lines& p) {
                     r[70] = r[71];
                     // The proof moves with the row, so the copied level still has moves that
                     // solve it and the repeat is what stands out.
                     p[70] = renumberedProof(p[71], 70);
                 },
                 "row 71 repeats row 70"},
        Breakage{"RepeatInAnotherOrder", Table::Normal,
                 [](Lines& r, Lines& p) {
                     // A row whose last two tubes can trade places without new colour names.
                     for (int i = 60; i < 199; ++i) {
                         Row row;
                         std::string why;
                         ASSERT_TRUE(parseRow(Table::Normal, r[size_t(i)], row, why));
                         // The row holds its tubes in two forms, and both must be swapped to stay
                         // in step: the order test and the formatting may read either.
                         std::swap(row.tubes[7], row.tubes[8]);
                         std::swap(row.colours[7], row.colours[8]);
                         // If the swap makes a higher colour appear before a lower one, the row
                         // would break the numbering rule too, so the next row is tried.
                         if (!inFirstAppearanceOrder(row)) continue;
                         // Overwrites the following row with the reordered copy. The loop ends at
                         // 198, so `i + 1` reaches 199 at most, the last row.
                         r[size_t(i + 1)] = formatRow(row);
                         p[size_t(i + 1)] = renumberedProof(p[size_t(i)], i + 1);
                         return;
                     }
                     // Reports that no row suited the edit, so the table was left unchanged.
                     FAIL() << "no row to reorder";
                 },
                 "repeats row"},
        Breakage{"PairApart", Table::Normal, [](Lines& r, Lines&) { r[116] = r[117]; }, "rows 115 and 116 must hold the same level"},
        Breakage{"TooManyEights", Table::Normal, [](Lines& r, Lines&) { r[100] = r[54]; }, "filled tubes per row"},
        Breakage{"SevenBeforeRowTen", Table::Normal, [](Lines& r, Lines&) { r[9] = r[11]; }, "row 9 has 7 tubes before row 10"},
        Breakage{"NineBeforeRowForty", Table::Normal, [](Lines& r, Lines&) { r[39] = r[41]; }, "row 39 has 9 tubes before row 40"},
        Breakage{"ThirteenBeforeRowSeventeen", Table::Hard, [](Lines& r, Lines&) { r[16] = r[18]; },
                 "row 16 has 13 tubes before row 17"},
        Breakage{"RowThirtySevenNotTwelve", Table::Hard, [](Lines& r, Lines&) { r[37] = r[36]; }, "row 37 has 13 tubes, not 12"},
        Breakage{"RowCount", Table::Normal, [](Lines& r, Lines&) { r.pop_back(); }, "table has 199 rows, not 200"},
        Breakage{"LeastMiscounted", Table::Normal,
                 [](Lines&, Lines& p) {
                     // The search for a space starts after "5 ", so it finds the end of the move
                     // count. In "5 13 0>4", `sp` is 4, the count read is "13" and the line
                     // becomes "5 14 0>4". The offset 2 fits only a row number of one digit.
                     const size_t sp = p[5].find(' ', 2);
                     const int least = std::stoi(p[5].substr(2, sp - 2));
                     p[5] = "5 " + std::to_string(least + 1) + p[5].substr(sp);
                 },
                 "recorded moves but least"},
        Breakage{"PathDoesNotSolve", Table::Hard,
                 [](Lines&, Lines& p) { p[6] = p[6].substr(0, p[6].rfind(' ')); }, "row 6: the recorded moves do not solve it"},
        Breakage{"PathUsesTheExtraTube", Table::Normal,
                 [](Lines&, Lines& p) {
                     // Row 12 has 7 filled tubes: 7 and 8 are the spares, 9 the locked extra tube.
                     const size_t gt = p[12].find('>');
                     // The first '>' belongs to the first move, and the space after it ends that
                     // move's target. Only the target changes: "3>7" becomes "3>9", a tube that a
                     // board of 7 filled and 2 spare tubes does not have.
                     const size_t end = p[12].find(' ', gt);
                     p[12] = p[12].substr(0, gt + 1) + "9" + p[12].substr(end);
                 },
                 "row 12: the recorded moves do not solve it with two spare tubes"},
        Breakage{"ProofLineMissing", Table::Hard, [](Lines&, Lines& p) { p.erase(p.begin() + 3); }, "proof line 3"},
        Breakage{"RunFalls", Table::Normal,
                 [](Lines& r, Lines& p) {
                     // Rows and proofs trade places together, so each proof still fits its level
                     // and the change shows as a fall in move counts along the run.
                     std::swap(r[100], r[190]);
                     // Saved first, because the next line overwrites it.
                     const std::string a = p[100];
                     p[100] = renumberedProof(p[190], 100);
                     p[190] = renumberedProof(a, 190);
                 },
                 "of the same run"}),
    [](const auto& info) { return std::string(info.param.name); });

// A recorded solution that is longer than needed passes the replay but not the search.
TEST(BallSortTables, SearchCatchesALongerRecordedSolution) {
    auto rows = splitLines(shipped(Table::Normal).rows);
    auto proofs = splitLines(shipped(Table::Normal).proofs);
    Row row;
    std::string why;
    ASSERT_TRUE(parseRow(Table::Normal, rows[4], row, why));
    std::vector<Proof> parsed;
    ASSERT_TRUE(parseProofs(join(proofs), parsed, why));
    // A copy, so `parsed[4].least` keeps the true count for the message expected at the end.
    Proof p = parsed[4];
    // Once solved, a ball out of a finished tube into an empty one and straight back.
    Board b = boardOf(row);
    // Confirms that the shipped path solves the row before it is lengthened; the board is then
    // moved to that solved position.
    ASSERT_EQ(replay(b, p.path), p.least);
    for (const Move& m : p.path) b.apply(m);
    int full = -1, empty = -1;
    // Ends with the last empty tube and the last filled one. Any such pair would do.
    for (int t = 0; t < b.tubeCount; ++t) (b.height[t] == 0 ? empty : full) = t;
    ASSERT_GE(full, 0);
    ASSERT_GE(empty, 0);
    p.path.push_back(Move{full, empty});
    // The way back is legal because the ball lands on its own colour in a tube with one free
    // place. The board ends solved again, two moves later.
    p.path.push_back(Move{empty, full});
    p.least += 2;
    // The count is raised along with the path, so the line agrees with itself and a replay has
    // nothing to object to.
    proofs[4] = "4 " + std::to_string(p.least) + " " + formatPath(p.path);
    CheckOptions opt;
    // Limits both checks to the edited row, so the exact search runs for one level only.
    opt.firstRow = opt.lastRow = 4;
    CheckOptions replayOnly = opt;
    replayOnly.exact = false;
    const std::string replayed = faultText(checkTable(Table::Normal, join(rows), join(proofs), replayOnly));
    // The colon keeps the match to row 4, since a message for row 44 does not contain "row 4:".
    EXPECT_EQ(replayed.find("row 4:"), std::string::npos) << replayed;
    const std::string faults = faultText(checkTable(Table::Normal, join(rows), join(proofs), opt));
    // The search must report both numbers: the true least count and the recorded one, which is 2
    // higher.
    EXPECT_NE(faults.find("row 4: least number of moves is " + std::to_string(parsed[4].least) + ", recorded " +
                          std::to_string(p.least)),
              std::string::npos)
        << faults;
}
