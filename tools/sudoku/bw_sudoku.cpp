// bw_sudoku --seed S --count N
// Seeds the C library's rand() with srand(S) and prints N puzzles, one a line:
//   <81 puzzle characters, '.' for empty> <81 solution digits> <difficulty score>
// Standard output carries nothing else; errors go to standard error.
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/base/log.h"
#include "engine/base/strict_number.h"
#include "sudoku/SudokuGen.h"

namespace {

void usage() { std::fprintf(stderr, "usage: bw_sudoku --seed S --count N\n"); }

bool parse(const char* text, unsigned long long max, unsigned long long& out) {
    std::uint64_t v = 0;
    if (!text || !eng::strict::parseWhole(text, max, v)) return false;
    out = v;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    unsigned long long seed = 0, count = 0;
    bool haveSeed = false, haveCount = false;
    for (int i = 1; i < argc; ++i) {
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        const bool isSeed = std::strcmp(argv[i], "--seed") == 0;
        if ((isSeed && haveSeed) || (std::strcmp(argv[i], "--count") == 0 && haveCount)) {
            std::fprintf(stderr, "bw_sudoku: %s is given twice\n", argv[i]);
            usage();
            return 2;
        }
        if (isSeed && parse(value, UINT_MAX, seed)) {
            haveSeed = true;
            ++i;
        } else if (std::strcmp(argv[i], "--count") == 0 && parse(value, INT_MAX, count)) {
            haveCount = true;
            ++i;
        } else if (value && (isSeed || std::strcmp(argv[i], "--count") == 0)) {
            std::fprintf(stderr, "bw_sudoku: bad %s '%s'\n", argv[i], value);
            usage();
            return 2;
        } else {
            std::fprintf(stderr, "bw_sudoku: bad argument '%s'\n", argv[i]);
            usage();
            return 2;
        }
    }
    if (!haveSeed || !haveCount) {
        usage();
        return 2;
    }

    eng::logs::setKeep(false);
    SudokuGen::printStream = nullptr;
    std::srand(static_cast<unsigned>(seed));

    std::string line;
    for (unsigned long long n = 0; n < count; ++n) {
        SudokuGen::generateBoard();

        line.clear();
        for (int i = 0; i < 81; ++i) {
            int idx = (i / 9) * 10 + i % 9;
            line += isSudokuNumShow[idx] ? static_cast<char>('0' + sudokuNum[idx]) : '.';
        }
        line += ' ';
        for (int i = 0; i < 81; ++i) line += static_cast<char>('0' + sudokuNum[(i / 9) * 10 + i % 9]);
        line += ' ';
        line += std::to_string(GRID_SIZE);
        line += '\n';
        if (std::fwrite(line.data(), 1, line.size(), stdout) != line.size()) break;
    }
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fprintf(stderr, "bw_sudoku: could not write the output\n");
        return 1;
    }
    return 0;
}
