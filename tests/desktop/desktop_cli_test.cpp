// The desktop program from outside: bad command lines are refused before anything starts, and
// the software renderer runs the window without OpenGL (under a virtual display when there is one).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <thread>
#include <vector>

#include "tests/harness/harness.h"
#include "tests/headless/child_process.h"

namespace {

using headless::Child;
using headless::Result;
using headless::slurp;

class DesktopCli : public ::testing::Test {
protected:
    std::string file(const std::string& name) const { return (tmp.path() / name).string(); }
    harness::TempDir tmp;
};

// The values sscanf and strtod let through (a wrapped int, a blank, a sign, an empty text, a
// hexadecimal number) are refused with the headless host's wording, before SDL starts.
TEST_F(DesktopCli, BadValuesAreRefusedBeforeAnythingStarts) {
    const struct {
        std::vector<std::string> args;
        std::string error;
    } cases[] = {
        {{"--frame", "4294968376x1920"}, "bad --frame '4294968376x1920' (want WxH, each 1 to 16384)"},
        {{"--frame", " 1080x1920"}, "bad --frame ' 1080x1920'"},
        {{"--frame", "+1080x1920"}, "bad --frame '+1080x1920'"},
        {{"--frame", "1080x1920x3"}, "bad --frame '1080x1920x3'"},
        {{"--frame", "16385x10"}, "bad --frame '16385x10'"},
        {{"--quit-after", ""}, "bad --quit-after '' (want seconds from 0 to 1000000)"},
        {{"--quit-after", "0x10"}, "bad --quit-after '0x10'"},
        {{"--quit-after", "-1"}, "bad --quit-after '-1'"},
        {{"--quit-after", "1e7"}, "bad --quit-after '1e7'"},
        {{"--screenshot", " 3", "a.png"}, "bad --screenshot ' 3'"},
        {{"--screenshot", "3"}, "--screenshot needs SECONDS and FILE.png"},
        {{"--screenshot", "3", ""}, "--screenshot needs a file name"},
        {{"--video=maybe"}, "bad --video 'maybe' (want earn, fail or none)"},
        {{"--data", ""}, "--data needs a folder"},
        {{"--frame"}, "--frame needs a value"},
        {{"--fast"}, "unknown option '--fast'"},
    };
    for (const auto& c : cases) {
        std::string shown;
        for (const auto& a : c.args) shown += "[" + a + "] ";
        SCOPED_TRACE(shown);
        const Result r = headless::run(BW_DESKTOP_BIN, c.args, "", file("stderr.txt"));
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find("brindlewick_desktop: " + c.error), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find("desktop: frame"), std::string::npos) << "nothing started";
    }
}

// Width, height, bit depth and colour type of a PNG file's header; zeros when it is none.
struct PngHeader {
    std::uint32_t width = 0, height = 0;
    int depth = 0, colourType = 0;
};
PngHeader pngHeader(const std::string& path) {
    const std::string b = slurp(path);
    PngHeader h;
    if (b.size() < 26 || b.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 || b.compare(12, 4, "IHDR") != 0) return h;
    auto u32 = [&](std::size_t at) {
        std::uint32_t v = 0;
        for (std::size_t i = 0; i < 4; ++i) v = v << 8 | static_cast<unsigned char>(b[at + i]);
        return v;
    };
    h.width = u32(16);
    h.height = u32(20);
    h.depth = static_cast<unsigned char>(b[24]);
    h.colourType = static_cast<unsigned char>(b[25]);
    return h;
}

// Asked for by option or by SDL's own variable, the software renderer presents the window
// without SDL's OpenGL framebuffer path, so no Mesa (llvmpipe) is loaded; the screenshot comes
// from the project's PNG writer (RGB, 8 bits).
TEST_F(DesktopCli, SoftwareRendererLoadsNoOpenGl) {
    if (!std::filesystem::exists("/usr/bin/xvfb-run")) GTEST_SKIP() << "no xvfb-run";
    const struct {
        const char* name;
        std::vector<std::string> env;   // for /usr/bin/env
        std::vector<std::string> args;  // the program's own
    } cases[] = {
        {"--software", {}, {"--software"}},
        {"SDL_RENDER_DRIVER=software", {"SDL_RENDER_DRIVER=software"}, {}},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string tag = std::to_string(n++);
        const std::string pidFile = file("pid" + tag), err = file("err" + tag), shot = file("shot" + tag + ".png");
        // Under the sanitizers, a leak inside the system's D-Bus library is not the program's.
        const char* lsan = std::getenv("LSAN_OPTIONS");
        std::vector<std::string> args{std::string("LSAN_OPTIONS=") + (lsan ? std::string(lsan) + ":" : "") +
                                      "suppressions=" BW_LSAN_SUPPRESSIONS};
        args.insert(args.end(), c.env.begin(), c.env.end());
        // The shell under the virtual display writes the program's pid, so its maps can be read.
        for (const std::string& a : std::initializer_list<std::string>{
                 "/usr/bin/xvfb-run", "-a", "-s", "-screen 0 1280x1024x24", "/bin/bash", "-c",
                 "\"$0\" \"$@\" & echo $! > " + pidFile + "; wait $!", BW_DESKTOP_BIN, "--data", file("data" + tag),
                 "--screenshot", "1", shot, "--quit-after", "2"})
            args.push_back(a);
        for (const auto& a : c.args) args.push_back(a);
        Child child("/usr/bin/env", args, err);

        // Once the screenshot is written the window has been drawn and presented.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (slurp(err).find("screenshot " + shot) == std::string::npos && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        const std::string pid = slurp(pidFile);
        const std::string maps = pid.empty() ? "" : slurp("/proc/" + pid.substr(0, pid.find('\n')) + "/maps");
        EXPECT_EQ(child.wait(), 0) << slurp(err);
        const std::string log = slurp(err);
        ASSERT_NE(log.find("screenshot " + shot + " (540x960)"), std::string::npos) << log;
        EXPECT_NE(log.find("desktop: drawing with software"), std::string::npos) << log;
        ASSERT_NE(maps.find("brindlewick_desktop"), std::string::npos) << "the program's maps were read";
        for (const char* lib : {"libGL", "libEGL", "_dri.so", "libLLVM", "libgallium"})
            EXPECT_EQ(maps.find(lib), std::string::npos) << lib << " is loaded";
        const PngHeader png = pngHeader(shot);
        EXPECT_EQ(png.width, 540u);
        EXPECT_EQ(png.height, 960u);
        EXPECT_EQ(png.depth, 8);
        EXPECT_EQ(png.colourType, 2) << "RGB, as the project's writer saves a frame";
    }
}

}  // namespace
