// The headless program from outside: its command line, its scripts, the live session, the
// log's virtual time and --seed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "child_process.h"
#include "engine/platform/settings_store.h"
#include "tests/harness/harness.h"

namespace {

using headless::Child;
using headless::Result;

class Cli : public ::testing::Test {
protected:
    std::string file(const std::string& name) const { return (tmp.path() / name).string(); }
    std::string write(const std::string& name, const std::string& text) const {
        std::ofstream(file(name), std::ios::binary) << text;
        return file(name);
    }
    Result run(std::vector<std::string> args, const std::string& input = "") {
        return headless::run(args, input, file("stderr.txt"));
    }
    harness::TempDir tmp;
};

TEST_F(Cli, BadCommandLinesAreRefusedNamingTheOptionBeforeAnythingRuns) {
    std::filesystem::create_directories(tmp.path() / "a folder");
    const struct {
        std::vector<std::string> args;
        std::string error;
    } cases[] = {
        {{"--frame", "4294968376x1920"}, "bad --frame '4294968376x1920'"},
        {{"--frame", " 1080x1920"}, "bad --frame ' 1080x1920'"},
        {{"--frame", "+1080x1920"}, "bad --frame '+1080x1920'"},
        {{"--frame", "0x1920"}, "bad --frame '0x1920'"},
        {{"--frame", "1080x1920x3"}, "bad --frame '1080x1920x3'"},
        {{"--run", ""}, "bad --run ''"},
        {{"--run", "1e7"}, "bad --run '1e7'"},
        {{"--run", "-1"}, "bad --run '-1'"},
        {{"--run", "nan"}, "bad --run 'nan'"},
        {{"--run", "5s"}, "bad --run '5s'"},
        {{"--run", "0x10"}, "bad --run '0x10'"},
        {{"--seed", " 5"}, "bad --seed ' 5'"},
        {{"--seed", "-5"}, "bad --seed '-5'"},
        {{"--seed", "18446744073709551616"}, "bad --seed '18446744073709551616'"},
        {{"--seed", "1", "--seed", "2"}, "--seed is given twice"},
        {{"--data", "x", "--data", "y"}, "--data is given twice"},
        {{"--video", "maybe"}, "bad --video 'maybe'"},
        {{"--video"}, "--video needs a value"},
        {{"--script", file("a folder")}, "cannot read script " + file("a folder") + ": it is a folder"},
        {{"--script", file("missing.txt")}, "cannot read script " + file("missing.txt") + ": No such file"},
        {{"--script", ""}, "--script needs a file"},
        {{"--data", ""}, "--data needs a folder"},
        {{"--fast"}, "unknown option '--fast'"},
    };
    for (const auto& c : cases) {
        std::string shown;
        for (const auto& a : c.args) shown += "[" + a + "] ";
        SCOPED_TRACE(shown);
        const Result r = run(c.args);
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find(c.error), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find("module start"), std::string::npos) << "nothing ran";
        EXPECT_EQ(r.out, "");
    }
}

TEST_F(Cli, BadScriptLinesAreRefusedNamingTheLineBeforeAnythingRuns) {
    const struct {
        const char* script;
        const char* error;
    } cases[] = {
        {"wait 1\nwait 1e17\n", "line 2: wait wants one number of seconds from 0 to 1000000: \"wait 1e17\""},
        {"wait -1\n", "line 1: wait wants one number"},
        {"wait nan\n", "line 1: wait wants one number"},
        {"wait\n", "line 1: wait wants one number"},
        {"wait 600000\nwait 300000\nwait 200000\n", "line 3: the script runs past 1000000 s of virtual time"},
        {"tap 1e39 5\n", "line 1: tap wants X Y"},
        {"tap 5\n", "line 1: tap wants X Y"},
        {"tap-on ms_play_btn.png 4294967297\n", "line 1: tap-on: the index must be a whole number"},
        {"tap-on \"LVL 1\" 2147483648\n", "line 1: tap-on: the index must be a whole number"},
        {"tap-on \"LVL 1\" 2.5\n", "line 1: tap-on: the index must be a whole number"},
        {"tap-on \"LVL 1\n", "line 1: tap-on: the name's closing quote is missing"},
        {"tap-on\n", "line 1: tap-on: the name is missing"},
        {"touch down 1.5 3 4\n", "line 1: touch wants down|move|up"},
        {"touch press 1 3 4\n", "line 1: touch wants down|move|up"},
        {"video maybe\n", "line 1: video wants earn, fail or none"},
        {"dump now\n", "line 1: dump takes nothing after it"},
        {"# fine\n\njump 3\n", "line 3: unknown command: \"jump 3\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        const std::string path = write("script.txt", c.script);
        const Result r = run({"--script", path});
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find("script " + path + " " + c.error), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find("module start"), std::string::npos) << "nothing ran";
    }
}

// A script need not be a regular file: a process substitution, a pipe on standard input or an
// empty device is read to its end, and its lines are held to the same rules.
TEST_F(Cli, ScriptFromAPipeIsReadToItsEnd) {
    const std::string bin = BW_HEADLESS_BIN;
    auto viaShell = [&](const std::string& folder, const std::string& substituted) {
        // bash -c 'exec "$0" ... --script <(printf ...)' BIN: the path is /dev/fd/N, a pipe.
        return headless::run("/bin/bash",
                             {"-c", "exec \"$0\" --data " + file(folder) + " --run 0 --script <(printf '" + substituted + "')", bin},
                             "", file("stderr.txt"));
    };
    const struct {
        const char* name;
        Result result;
        int status;
        const char* out;  // the start of standard output
        const char* err;  // part of standard error
    } cases[] = {
        {"process substitution", viaShell("d1", "wait 7\\ndump\\n"), 0, "scene MainScreen input=on", "module start"},
        {"/dev/stdin from a pipe", run({"--data", file("d2"), "--run", "0", "--script", "/dev/stdin"}, "wait 1.5\ndump\n"), 0,
         "scene SplaceScreen input=on isPushScene=0 time=1.500", "module start"},
        {"/dev/null", run({"--data", file("d3"), "--run", "1", "--script", "/dev/null"}), 0, "", "[0.000] main: module start"},
        {"a bad line in a pipe", viaShell("d4", "wait 1\\nwait 1e17\\n"), 2, "", "line 2: wait wants one number of seconds"},
        {"a pipe past the time cap", viaShell("d5", "wait 600000\\nwait 600000\\n"), 2, "",
         "line 2: the script runs past 1000000 s"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.result.status, c.status) << c.result.err;
        EXPECT_EQ(c.result.out.rfind(c.out, 0), 0u) << c.result.out;
        EXPECT_NE(c.result.err.find(c.err), std::string::npos) << c.result.err;
    }
}

TEST_F(Cli, ScriptRunsItsCommandsAndSaysWhetherOneFailed) {
    Result ok = run({"--data", file("d1"), "--run", "0", "--script", write("ok.txt", "wait 7\ntap-on \"ms_sound_on_button.png\"\ndump\n")});
    EXPECT_EQ(ok.status, 0) << ok.err;
    EXPECT_EQ(ok.out.rfind("scene MainScreen input=on isPushScene=", 0), 0u) << ok.out;
    Result failed = run({"--data", file("d2"), "--run", "0", "--script", write("bad.txt", "wait 1\ntap-on nothing-here.png\n")});
    EXPECT_EQ(failed.status, 1);
    EXPECT_NE(failed.err.find("tap-on: no visible node \"nothing-here.png\" number 1"), std::string::npos);
}

TEST_F(Cli, LogLinesCarryTheVirtualTime) {
    const Result r = run({"--data", file("d"), "--run", "2.5"});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.err.find("[0.000] main: module start\n"), std::string::npos) << r.err;
    // The splash starts the ad service 2.0 s after the launch.
    EXPECT_NE(r.err.find("[2.000] java call initReward()V at 2.000s\n"), std::string::npos) << r.err;
}

TEST_F(Cli, LiveSessionAnswersEveryLineAndGoesOnAfterAnError) {
    Child child({"--data", file("d"), "--run", "0", "--script", "-"}, file("stderr.txt"));
    EXPECT_EQ(child.answer("wait 7"), "ok 7.000");
    const std::vector<std::string> dump = child.ask("dump");
    ASSERT_GE(dump.size(), 3u);
    EXPECT_EQ(dump.front(), "scene MainScreen input=on isPushScene=0 time=7.000");
    EXPECT_EQ(dump[1].rfind("Scene pos=(0,0)", 0), 0u) << dump[1];
    EXPECT_EQ(dump.back(), "ok 7.000");
    EXPECT_EQ(child.answer("tap-on no-such-picture.png"), "error line 3: tap-on: no visible node \"no-such-picture.png\" number 1");
    EXPECT_EQ(child.answer("leap 3"), "error line 4: unknown command: \"leap 3\"");
    EXPECT_EQ(child.answer(""), "ok 7.000");
    EXPECT_EQ(child.answer("# a comment"), "ok 7.000");
    EXPECT_EQ(child.answer("tap 384 512"), "ok 7.033");  // two frames
    EXPECT_EQ(child.answer("back"), "ok 7.050");
    EXPECT_EQ(child.answer("wait 0.95"), "ok 8.000");
    child.closeInput();
    EXPECT_EQ(child.wait(), 2) << "a line could not be read";

    Child quiet({"--data", file("d"), "--run", "0", "--script", "-"}, file("stderr2.txt"));
    EXPECT_EQ(quiet.answer("wait 1"), "ok 1.000");
    quiet.closeInput();
    EXPECT_EQ(quiet.wait(), 0);

    Child missed({"--data", file("d"), "--run", "0", "--script", "-"}, file("stderr3.txt"));
    EXPECT_EQ(missed.answer("tap-on \"LVL 1\" 2"), "error line 1: tap-on: no visible node \"LVL 1\" number 2");
    missed.closeInput();
    EXPECT_EQ(missed.wait(), 1) << "a command failed";
}

// A shuffled Ball Sort level past the tables (mode 1), reached by taps, dumped.
TEST_F(Cli, SameSeedGivesTheSameDumpsAnotherSeedAnother) {
    const std::string script = write("seed.txt",
                                     "wait 7\ntap-on ms_ball_s_puzzle_icon.png\nwait 2.5\ntap-on play_1.png\nwait 2.7\n"
                                     "tap-on b_level_select_btn.png\nwait 2.5\ndump\nback\nwait 2\ndump\n");
    auto play = [&](const std::string& seed, const std::string& folder) {
        const std::string data = file(folder);
        {
            eng::SettingsStore s;  // the tutorial has been seen: a level opens its board
            s.open(data);
            s.setBool("isBallSortDemo", true);
            s.flush();
        }
        const Result r = run({"--data", data, "--seed", seed, "--run", "0", "--script", script});
        EXPECT_EQ(r.status, 0) << r.err;
        return r.out;
    };
    const std::string first = play("42", "a"), again = play("42", "b"), other = play("43", "c");
    ASSERT_NE(first.find("scene BallSort "), std::string::npos) << first;
    EXPECT_TRUE(first == again) << "two runs with --seed 42 differ";
    EXPECT_FALSE(first == other) << "--seed 43 deals the same board as --seed 42";
}

}  // namespace
