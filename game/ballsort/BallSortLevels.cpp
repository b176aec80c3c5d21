#include "ballsort/BallSortLevels.h"

#include <algorithm>
#include <map>
#include <string>

#include "ballsort_levels_hard.h"
#include "ballsort_levels_normal.h"
#include "engine/base/log.h"
#include "engine/base/random.h"

namespace {

constexpr int kMinTubes = 1, kMaxTubes = 15;

const char* nameOf(BallSortTable t) { return t == BallSortTable::Normal ? "normal" : "hard"; }

// Why the row is unusable, or empty when it is fine.
std::string readRow(BallSortTable table, std::string_view line, BallSortRow& row) {
    const char first = table == BallSortTable::Normal ? '0' : 'a';
    const int colours = table == BallSortTable::Normal ? 9 : 13;
    size_t at = 0;
    while (at < line.size()) {
        if (line[at] == ' ') {
            ++at;
            continue;
        }
        const size_t end = std::min(line.find(' ', at), line.size());
        const std::string_view tube = line.substr(at, end - at);
        at = end;
        if (tube.size() != 4) return "tube \"" + std::string(tube) + "\" is not four balls";
        std::array<int, 4> tags{};
        for (int k = 0; k < 4; ++k) {
            tags[k] = tube[k] - first;
            if (tags[k] < 0 || tags[k] >= colours) return std::string("bad character '") + tube[k] + "'";
        }
        if (row.tubeStr.size() >= size_t(kMaxTubes)) return "more than 15 tubes";
        row.tubeStr.emplace_back(tube);
        row.tag.push_back(tags);
    }
    if (row.filledCount() < kMinTubes) return "no tubes";
    std::map<int, int> balls;
    for (const auto& tube : row.tag)
        for (int c : tube) ++balls[c];
    for (auto [colour, n] : balls)
        if (n != 4) return "colour " + std::to_string(colour) + " has " + std::to_string(n) + " balls";
    return {};
}

const std::vector<std::optional<BallSortRow>>& tableOf(BallSortTable t) {
    static const auto normal = parseBallSortTable(
        BallSortTable::Normal, std::string_view(bw_data::ballsort_levels_normal, bw_data::ballsort_levels_normal_size));
    static const auto hard = parseBallSortTable(
        BallSortTable::Hard, std::string_view(bw_data::ballsort_levels_hard, bw_data::ballsort_levels_hard_size));
    return t == BallSortTable::Normal ? normal : hard;
}

// Row 0 as listed, for a table whose own row 0 is unusable.
const BallSortRow& lastResort(BallSortTable t) {
    static const BallSortRow normal = *parseBallSortTable(BallSortTable::Normal, "0122 3321 1100 0332")[0];
    static const BallSortRow hard = *parseBallSortTable(
        BallSortTable::Hard, "abcd bcef fgeh hcge bhig addi faij ijbg jeaj hfcd")[0];
    return t == BallSortTable::Normal ? normal : hard;
}

const BallSortRow& rowOf(BallSortTable t, int row) {
    const auto& table = tableOf(t);
    if (row >= 0 && size_t(row) < table.size() && table[size_t(row)]) return *table[size_t(row)];
    eng::log("BallSortLevels: %s row %d is not usable, playing row 0", nameOf(t), row);
    if (!table.empty() && table[0]) return *table[0];
    return lastResort(t);
}

}  // namespace

std::vector<std::optional<BallSortRow>> parseBallSortTable(BallSortTable table, std::string_view text) {
    std::vector<std::optional<BallSortRow>> rows;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = std::min(text.find('\n', at), text.size());
        std::string_view line = text.substr(at, end - at);
        at = end + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        BallSortRow row;
        const std::string why = readRow(table, line, row);
        if (why.empty()) {
            rows.emplace_back(std::move(row));
        } else {
            eng::log("BallSortLevels: %s row %d rejected: %s", nameOf(table), int(rows.size()), why.c_str());
            rows.emplace_back(std::nullopt);
        }
    }
    return rows;
}

int ballSortNormalRowFor(int whichLevel, int whichSubLevel) {
    if (whichLevel == 0 && whichSubLevel < kBallSortNormalRows) {
        if (whichSubLevel >= 0) return whichSubLevel;
        eng::log("BallSortLevels: level %d of mode 0 has no row, playing row 0", whichSubLevel);
        return 0;
    }
    return int(eng::rnd::arc4random() % 100u + 100u);
}

int ballSortHardRowFor(int whichSubLevel) {
    if (whichSubLevel < kBallSortHardRows) {
        if (whichSubLevel >= 0) return whichSubLevel;
        eng::log("BallSortLevels: level %d of mode 4 has no row, playing row 0", whichSubLevel);
        return 0;
    }
    return int(eng::rnd::arc4random() % 67u + 33u);
}

const BallSortRow& ballSortNormalRow(int row) { return rowOf(BallSortTable::Normal, row); }
const BallSortRow& ballSortHardRow(int row) { return rowOf(BallSortTable::Hard, row); }
