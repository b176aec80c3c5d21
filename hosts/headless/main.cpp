// brindlewick_headless: runs the module without a window, at 60 virtual frames per second as
// fast as the machine allows, printing the engine log.
//
//   brindlewick_headless [--data DIR] [--frame WxH] [--run SECONDS] [--script FILE]
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

#include "hosts/headless/host_core.h"
#include "hosts/headless/screenshots.h"
#include "hosts/headless/script.h"

namespace {
void usage() {
    std::fprintf(stderr,
                 "usage: brindlewick_headless [--data DIR] [--frame WxH] [--run SECONDS] [--script FILE]\n"
                 "  --data DIR      settings folder (default: a new temporary folder)\n"
                 "  --frame WxH     frame size in pixels (default 1080x1920)\n"
                 "  --run SECONDS   virtual time to run (default 6)\n"
                 "  --script FILE   timed input, one command a line\n");
}

bool parseFrame(const char* text, eng::Size& out) {
    int w = 0, h = 0;
    char extra = 0;
    if (std::sscanf(text, "%dx%d%c", &w, &h, &extra) != 2 || w < 1 || h < 1 || w > 16384 || h > 16384) return false;
    out = eng::Size(static_cast<float>(w), static_cast<float>(h));
    return true;
}
}  // namespace

int main(int argc, char** argv) {
    host::HostOptions options;
    options.keepLog = false;
    double runSeconds = 6.0;
    std::string scriptPath;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--data" && hasValue) {
            options.dataDir = argv[++i];
        } else if (arg == "--frame" && hasValue) {
            if (!parseFrame(argv[++i], options.frame)) {
                std::fprintf(stderr, "bad --frame %s (want WxH)\n", argv[i]);
                return 2;
            }
        } else if (arg == "--run" && hasValue) {
            char* end = nullptr;
            runSeconds = std::strtod(argv[++i], &end);
            if (!end || *end || !(runSeconds >= 0) || runSeconds > 1e6) {
                std::fprintf(stderr, "bad --run %s\n", argv[i]);
                return 2;
            }
        } else if (arg == "--script" && hasValue) {
            scriptPath = argv[++i];
        } else if (arg == "--help" || arg == "-h") {
            usage();
            return 0;
        } else {
            usage();
            return 2;
        }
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

    std::vector<host::ScriptCommand> commands;
    if (!scriptPath.empty()) {
        auto text = host::readFile(scriptPath);
        if (!text) {
            std::fprintf(stderr, "cannot read script %s\n", scriptPath.c_str());
            return 2;
        }
        host::ScriptParseResult parsed = host::parseScript(*text);
        for (const std::string& e : parsed.errors) std::fprintf(stderr, "script %s\n", e.c_str());
        if (!parsed.errors.empty()) return 2;
        commands = std::move(parsed.commands);
    }

    host::HeadlessHost h(options);
    installScreenshots(h);
    h.start();
    const int failures = h.runScript(commands, runSeconds);
    h.stop();
    return failures == 0 ? 0 : 1;
}
