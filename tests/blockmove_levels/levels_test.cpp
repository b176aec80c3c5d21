#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "blockmove/BlockMoveLevels.h"
#include "tools/blockmove/rules.h"

using namespace bmlevels;

namespace {

const std::string kSource = BW_SOURCE_DIR;
const std::string kLevels = kSource + "/game/blockmove/levels.txt";
const std::string kChecker = BW_BLOCKMOVE_CHECK;

std::vector<Record> shipped() {
    const auto text = readFile(kLevels);
    EXPECT_TRUE(text) << "cannot read " << kLevels;
    const ParsedFile parsed = parseText(text.value_or(""));
    for (const auto& e : parsed.errors) ADD_FAILURE() << e;
    return parsed.records;
}

bool anyContains(const std::vector<std::string>& faults, const std::string& part) {
    return std::any_of(faults.begin(), faults.end(),
                       [&](const std::string& f) { return f.find(part) != std::string::npos; });
}

std::string joined(const std::vector<std::string>& faults) {
    std::string s;
    for (const auto& f : faults) s += f + "\n";
    return s;
}

struct RunResult {
    int status = -1;
    std::string output;
};

RunResult run(const std::string& command) {
    RunResult r;
    FILE* p = popen((command + " 2>&1").c_str(), "r");
    if (!p) return r;
    char buf[4096];
    while (size_t n = fread(buf, 1, sizeof buf, p)) r.output.append(buf, n);
    const int raw = pclose(p);
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return r;
}

}  // namespace

TEST(ShippedLevels, EveryRuleHoldsAndEveryParIsTheLeast) {
    const auto records = shipped();
    ASSERT_EQ(records.size(), 581u);
    const auto faults = checkTable(records);
    EXPECT_TRUE(faults.empty()) << joined(faults);
}

// Each case breaks one rule of a good record (pack 3 level 164) and names the fault expected.
TEST(RecordChecker, CatchesEachFaultOfARecord) {
    const Record good = fixedRecords()[9];
    ASSERT_EQ(good.pack, 3);
    ASSERT_TRUE(checkRecord(good).empty()) << joined(checkRecord(good));
    struct Case {
        const char* what;
        void (*edit)(Record&);
        const char* fault;
    } cases[] = {
        {"par above the least", [](Record& r) { r.par = 15; }, "par 15 but solved in 14"},
        {"par below the least", [](Record& r) { r.par = 13; }, "par 13 but solved in 14"},
        {"two blocks on one cell", [](Record& r) { r.vrefs[0] = 13; }, "share cell 13"},
        {"3-long block a third off the board", [](Record& r) { r.hrefs[4] = 30, r.hlens[4] = '3'; },
         "leaves the board"},
        {"2-long block wrapping into the next row", [](Record& r) { r.hrefs[1] = 5; },
         "leaves the board"},
        {"wrong grid size", [](Record& r) { r.grid = 5; }, "expected 6"},
        {"key block 3 long", [](Record& r) { r.hlens[0] = '3', r.hrefs[0] = 13; }, "key block must be"},
        {"key block on another row", [](Record& r) { r.hrefs[0] = 18; }, "expected row 2"},
        {"block of length 4", [](Record& r) { r.vlens[0] = '4'; }, "'4' is not 2 or 3"},
        {"too many blocks", [](Record& r) {
             for (int c : {0, 1, 4}) r.vlens += '2', r.vrefs.push_back(c);
         }, "out of range"},
        {"unsolvable", [](Record& r) { r.hrefs[2] = 6; }, "cannot be solved"},
    };
    for (const auto& c : cases) {
        Record r = good;
        c.edit(r);
        const auto faults = checkRecord(r);
        EXPECT_TRUE(anyContains(faults, c.fault)) << c.what << ":\n" << joined(faults);
    }
}

TEST(TableChecker, CatchesFaultsOfTheWholeTable) {
    const auto good = shipped();
    ASSERT_EQ(good.size(), 581u);
    const CheckOptions fast{false};
    auto at = [](std::vector<Record>& t, int pack, int level) -> Record& {
        return *std::find_if(t.begin(), t.end(),
                             [&](const Record& r) { return r.pack == pack && r.level == level; });
    };
    {  // a missing level
        auto t = good;
        t.erase(t.begin() + 3);
        EXPECT_TRUE(anyContains(checkTable(t, fast), "pack 0: 49 levels, expected 50"));
    }
    {  // one par moved to another value breaks the pack's par table
        auto t = good;
        Record& r = at(t, 2, 5);
        r.par = r.par == 13 ? 12 : 13;
        EXPECT_TRUE(anyContains(checkTable(t, fast), "levels with par 13, expected 16"));
    }
    {  // a layout met again with its blocks listed in another order
        auto t = good;
        Record copy = at(t, 4, 10);
        std::reverse(copy.vlens.begin(), copy.vlens.end());
        std::reverse(copy.vrefs.begin(), copy.vrefs.end());
        copy.level = 11;
        at(t, 4, 11) = copy;
        EXPECT_TRUE(anyContains(checkTable(t, fast), "pack 4 level 11: repeats the layout of pack 4 level 10"));
    }
    {  // a fixed record changed
        auto t = good;
        at(t, 1, 122).par = 11;
        EXPECT_TRUE(anyContains(checkTable(t, fast), "pack 1 level 122: differs from the fixed record"));
    }
    {  // records out of order
        auto t = good;
        std::swap(t[10], t[11]);
        EXPECT_TRUE(anyContains(checkTable(t, fast), "out of order"));
    }
}

TEST(TableChecker, CatchesBlockCountRangesAndLongShare) {
    // Only the fixed records: far too few levels, so the pack-wide rules must all complain.
    const auto faults = checkTable(fixedRecords(), CheckOptions{false});
    EXPECT_TRUE(anyContains(faults, "pack 0: horizontal blocks run 4 to 7, expected 2 to 7"));
    EXPECT_TRUE(anyContains(faults, "pack 0: share of 3-long blocks is 0.12"));
    EXPECT_TRUE(anyContains(faults, "pack 4: blocks in all run 10 to 12, expected 7 to 14"));
}

TEST(LevelFile, ParsesRecordsSkipsCommentsAndNamesBadLines) {
    const std::string text =
        "# header\n"
        "0 0 5 5 2222 10,6,8,23 22 17,13   # trailing comment\n"
        "\n"
        "0 1 5 5 2222 10,6,8 22 17,13\n"
        "0 2 5 x 22 10,6 22 17,13\n"
        "0 3 5 5 22 10,,6 22 17,13\n"
        "0 4 5 5 22 10,6 22\n";
    const ParsedFile f = parseText(text);
    ASSERT_EQ(f.records.size(), 1u);
    EXPECT_EQ(f.records[0], fixedRecords()[0]);
    EXPECT_EQ(formatRecord(f.records[0]), "0 0 5 5 2222 10,6,8,23 22 17,13");
    ASSERT_EQ(f.errors.size(), 4u);
    EXPECT_EQ(f.errors[0].rfind("line 4:", 0), 0u) << f.errors[0];
    EXPECT_EQ(f.errors[3].rfind("line 7:", 0), 0u) << f.errors[3];
}

// The command-line checker reads a table from a file, prints each fault and fails on any;
// a file it cannot read is an error of its own, never a pass.
TEST(CheckerTool, PrintsEachFaultAndFails) {
    const auto dir = std::filesystem::temp_directory_path() /
                     ("bw_blockmove_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto path = (dir / "levels.txt").string();
    {
        std::ofstream o(path);
        for (Record r : fixedRecords()) {
            if (r.pack == 0 && r.level == 0) r.par = 6;         // above the least
            if (r.pack == 2 && r.level == 129) r.vrefs[0] = 15;  // onto the key block
            if (r.pack == 3 && r.level == 0) r.hrefs[1] = 6;       // 3-long block off column 0
            o << formatRecord(r) << "\n";
        }
    }
    const RunResult r = run(kChecker + " " + path);
    const RunResult missing = run(kChecker + " " + (dir / "none.txt").string());
    std::filesystem::remove_all(dir);
    EXPECT_EQ(r.status, 1) << r.output;
    for (const char* want : {"FAULT pack 0 level 0: par 6 but solved in 5",
                             "FAULT pack 2 level 129: blocks 0 and 4 share cell 15",
                             "FAULT pack 3 level 0: horizontal block 1 (length '3', cell 6) is malformed "
                             "or leaves the board",
                             "12 records,"})
        EXPECT_NE(r.output.find(want), std::string::npos) << want << "\n" << r.output;
    EXPECT_EQ(r.output.find("pack 4 level 92: par"), std::string::npos) << r.output;
    EXPECT_EQ(missing.status, 2) << missing.output;
    EXPECT_NE(missing.output.find("cannot read"), std::string::npos) << missing.output;
}
