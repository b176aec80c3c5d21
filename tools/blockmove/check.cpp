// blockmove_check [--no-solve] [--components] [levels.txt]
// Re-checks a Block Move level table: every rule of the table and, unless --no-solve, that
// every par is the least number of moves. --components also reports levels whose start
// positions can be reached from one another (the same puzzle met twice).
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include "tools/blockmove/rules.h"
#include "tools/blockmove/solver.h"

using namespace bmlevels;

int main(int argc, char** argv) {
    std::string path = std::string(BW_SOURCE_DIR) + "/game/blockmove/levels.txt";
    CheckOptions opt;
    bool components = false;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--no-solve"))
            opt.solve = false;
        else if (!std::strcmp(argv[i], "--components"))
            components = true;
        else if (argv[i][0] == '-') {
            std::fprintf(stderr, "usage: %s [--no-solve] [--components] [levels.txt]\n", argv[0]);
            return 2;
        } else
            path = argv[i];
    }
    const auto t0 = std::chrono::steady_clock::now();
    const auto text = readFile(path);
    if (!text) {
        std::fprintf(stderr, "cannot read %s\n", path.c_str());
        return 2;
    }
    const ParsedFile parsed = parseText(*text);
    auto faults = parsed.errors;
    for (auto& f : checkTable(parsed.records, opt)) faults.push_back(std::move(f));

    if (components) {
        std::map<std::uint64_t, const Record*> seen;
        for (const auto& r : parsed.records) {
            auto puzzle = Puzzle::from(r);
            if (!puzzle) continue;
            const Component c = explore(*puzzle, puzzle->start(), 20'000'000);
            const Record* clash = nullptr;
            for (State s : c.states)
                if (auto [it, added] = seen.emplace(pictureKey(*puzzle, s), &r);
                    !added && it->second != &r && !clash)
                    clash = it->second;
            if (clash)
                faults.push_back("pack " + std::to_string(r.pack) + " level " +
                                 std::to_string(r.level) + ": reachable from pack " +
                                 std::to_string(clash->pack) + " level " +
                                 std::to_string(clash->level));
        }
    }
    const double secs =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    for (const auto& f : faults) std::printf("FAULT %s\n", f.c_str());
    std::printf("%zu records, %zu faults, %.2f s\n", parsed.records.size(), faults.size(), secs);
    return faults.empty() ? 0 : 1;
}
