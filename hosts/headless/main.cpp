// brindlewick_headless: runs the module without a window, at 60 virtual frames per second as
// fast as the machine allows, printing the engine log (each line with its virtual time).
//
//   brindlewick_headless [--data DIR] [--frame WxH] [--run SECONDS] [--script FILE|-]
//                        [--video earn|fail|none] [--seed N]
//
// Exit status: 0 when every command ran, 1 when one failed, 2 for a bad command line or script.
#include <cstdio>
#include <iostream>
#include <set>
#include <string>
#include <unistd.h>

#include "hosts/common/cli_values.h"
#include "hosts/headless/host_core.h"
#include "hosts/headless/screenshots.h"
#include "hosts/headless/script.h"

namespace {
constexpr const char* kProgram = "brindlewick_headless";

void usage() {
    std::fprintf(stderr,
                 "usage: brindlewick_headless [--data DIR] [--frame WxH] [--run SECONDS] [--script FILE|-]\n"
                 "                            [--video earn|fail|none] [--seed N]\n"
                 "  --data DIR      settings folder (default: a new temporary folder)\n"
                 "  --frame WxH     frame size in pixels, each 1 to 16384 (default 1080x1920)\n"
                 "  --run SECONDS   virtual time to run, 0 to 1000000 (default 6)\n"
                 "  --script FILE   timed input, one command a line, read whole from any file (a pipe\n"
                 "                  too: <(...), /dev/stdin); '-' reads commands from standard input one\n"
                 "                  at a time and answers each with a line on standard output\n"
                 "  --video MODE    rewarded videos are earned, not completed (fail) or missing (none),\n"
                 "                  1.5 s after the request; without it no video ever reports\n"
                 "  --seed N        seeds the game's randomness, so runs can be replayed\n");
}

int bad(const std::string& what) { return host::cli::refuse(kProgram, what); }
}  // namespace

int main(int argc, char** argv) {
    host::HostOptions options;
    options.keepLog = false;
    options.timedLog = true;
    double runSeconds = 6.0;
    std::string scriptPath;
    std::set<std::string> given;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            usage();
            return 0;
        }
        const bool known = arg == "--data" || arg == "--frame" || arg == "--run" || arg == "--script" ||
                           arg == "--video" || arg == "--seed";
        if (!known) {
            usage();
            return bad("unknown option '" + arg + "'");
        }
        if (!given.insert(arg).second) return bad(arg + " is given twice");
        if (i + 1 >= argc) return bad(arg + " needs a value");
        const char* value = argv[++i];
        if (arg == "--data") {
            if (!*value) return bad("--data needs a folder");
            options.dataDir = value;
        } else if (arg == "--frame") {
            if (auto why = host::cli::readFrame(arg, value, options.frame); !why.empty()) return bad(why);
        } else if (arg == "--run") {
            if (auto why = host::cli::readSeconds(arg, value, runSeconds); !why.empty()) return bad(why);
        } else if (arg == "--script") {
            if (!*value) return bad("--script needs a file, or - for standard input");
            scriptPath = value;
        } else if (arg == "--video") {
            if (!host::parseVideo(value, options.video))
                return bad(std::string("bad --video '") + value + "' (want earn, fail or none)");
        } else if (arg == "--seed") {
            std::uint64_t seed = 0;
            if (auto why = host::cli::readWhole(arg, value, seed); !why.empty()) return bad(why);
            options.seed = seed;
        }
    }

    const bool live = scriptPath == "-";
    std::vector<host::ScriptCommand> commands;
    if (!scriptPath.empty() && !live) {
        std::string why;
        auto text = host::readFile(scriptPath, &why);
        if (!text) return bad("cannot read script " + scriptPath + ": " + why);
        host::ScriptParseResult parsed = host::parseScript(*text);
        for (const std::string& e : parsed.errors) std::fprintf(stderr, "%s: script %s %s\n", kProgram, scriptPath.c_str(), e.c_str());
        if (!parsed.errors.empty()) return 2;
        commands = std::move(parsed.commands);
    }

    if (options.dataDir.empty()) {
        char tmpl[] = "/tmp/brindlewick-XXXXXX";
        if (!::mkdtemp(tmpl)) {
            std::perror("mkdtemp");
            return 1;
        }
        options.dataDir = tmpl;
        std::fprintf(stderr, "data folder: %s\n", tmpl);
    }

    host::HeadlessHost h(options);
    installScreenshots(h);
    h.start();
    int status = 0;
    if (live) {
        status = h.runLive(std::cin, std::cout, runSeconds);
    } else {
        status = h.runScript(commands, runSeconds) == 0 ? 0 : 1;
    }
    h.stop();
    return status;
}
