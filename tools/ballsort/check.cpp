// Checks the shipped Ball Sort tables against every rule, replays each row's recorded
// shortest solution and proves by search that no row has a shorter one:
//   ballsort_check <normal rows> <normal proofs> <hard rows> <hard proofs> [stamp file]
// Exits 1 and lists the faults when anything is wrong; writes the stamp file when all holds.
#include <cstdio>
#include <fstream>

#include "tools/ballsort/tables.h"

using namespace bslevels;

int main(int argc, char** argv) {
    if (argc != 5 && argc != 6) {
        std::fprintf(stderr, "usage: %s <normal rows> <normal proofs> <hard rows> <hard proofs> [stamp]\n", argv[0]);
        return 2;
    }
    int faults = 0;
    for (int i = 0; i < 2; ++i) {
        const Table t = i == 0 ? Table::Normal : Table::Hard;
        std::string rows, proofs;
        if (!readFile(argv[1 + 2 * i], rows) || !readFile(argv[2 + 2 * i], proofs)) {
            std::fprintf(stderr, "ballsort_check: cannot read %s or %s\n", argv[1 + 2 * i], argv[2 + 2 * i]);
            ++faults;
            continue;
        }
        for (const auto& f : checkTable(t, rows, proofs)) {
            std::fprintf(stderr, "ballsort_check: %s\n", f.c_str());
            ++faults;
        }
    }
    if (faults > 0) {
        std::fprintf(stderr, "ballsort_check: %d fault(s) in the Ball Sort tables\n", faults);
        return 1;
    }
    if (argc == 6) {
        std::ofstream stamp(argv[5]);
        stamp << "ok\n";
    }
    std::printf("ballsort_check: both Ball Sort tables hold\n");
    return 0;
}
