// The script reader: what each command line becomes, and the limits that keep a run finite.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "hosts/headless/script.h"
#include "tests/harness/harness.h"

namespace {

using host::LineResult;
using host::ScriptCommand;
using K = ScriptCommand::Kind;

TEST(ScriptLine, CommandsReadAsWritten) {
    const struct {
        const char* line;
        K kind;
        double seconds;
        float x, y;
        int id;
        const char* text;
        int index;
    } cases[] = {
        {"wait 0.5", K::Wait, 0.5, 0, 0, 0, "", 1},
        {"wait 1000000", K::Wait, 1e6, 0, 0, 0, "", 1},
        {"tap 1e5 -3.5", K::Tap, 0, 1e5f, -3.5f, 0, "", 1},
        {"touch down 0 10 20", K::TouchDown, 0, 10, 20, 0, "", 1},
        {"touch up 999 1 2", K::TouchUp, 0, 1, 2, 999, "", 1},
        {"back  # the phone's key", K::Back, 0, 0, 0, 0, "", 1},
        {"  dump\r", K::Dump, 0, 0, 0, 0, "", 1},
        {"tap-on LVL 1", K::TapOn, 0, 0, 0, 0, "LVL", 1},
        {"tap-on b_tube_theme_0.png 10", K::TapOn, 0, 0, 0, 0, "b_tube_theme_0.png", 10},
        {"tap-on \"LVL 1\"", K::TapOn, 0, 0, 0, 0, "LVL 1", 1},
        {"tap-on \"LVL 1\" 3", K::TapOn, 0, 0, 0, 0, "LVL 1", 3},
        {"tap-on Level 0", K::TapOn, 0, 0, 0, 0, "Level 0", 1},
        {"tap-on x 2147483647", K::TapOn, 0, 0, 0, 0, "x", INT_MAX},
        {"tap-on 7", K::TapOn, 0, 0, 0, 0, "7", 1},
        {"screenshot home.png", K::Screenshot, 0, 0, 0, 0, "home.png", 1},
        {"video fail", K::Video, 0, 0, 0, 0, "fail", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        ScriptCommand cmd;
        std::string error;
        ASSERT_EQ(host::parseLine(c.line, 4, cmd, error), LineResult::Command) << error;
        EXPECT_EQ(cmd.kind, c.kind);
        EXPECT_EQ(cmd.line, 4);
        EXPECT_EQ(cmd.seconds, c.seconds);
        EXPECT_EQ(cmd.x, c.x);
        EXPECT_EQ(cmd.y, c.y);
        EXPECT_EQ(cmd.id, c.id);
        EXPECT_EQ(cmd.text, c.text);
        EXPECT_EQ(cmd.index, c.index);
    }
    for (const char* blank : {"", "   ", "# only a comment", "\r"}) {
        ScriptCommand cmd;
        std::string error;
        EXPECT_EQ(host::parseLine(blank, 1, cmd, error), LineResult::Blank) << blank;
    }
}

TEST(ScriptLine, OutOfRangeValuesAreErrorsNotWrappedOrInfinite) {
    for (const char* line : {"wait 1e17", "wait 1000000.5", "tap 1e39 5", "tap 5 -1e7", "tap inf 1",
                             "tap-on x 4294967297", "tap-on \"x\" 2147483648", "tap-on \"x\" 1e3", "touch down 1000 1 1"}) {
        SCOPED_TRACE(line);
        ScriptCommand cmd;
        std::string error;
        EXPECT_EQ(host::parseLine(line, 9, cmd, error), LineResult::Error);
        EXPECT_EQ(error.rfind("line 9: ", 0), 0u) << error;
        EXPECT_NE(error.find(std::string("\"") + line + "\""), std::string::npos) << error;
    }
}

TEST(Script, AWholeScriptIsHeldToTheVirtualTimeCap) {
    EXPECT_TRUE(host::parseScript("wait 999999\nwait 0.95\ntap 1 1\n").errors.empty());
    const auto over = host::parseScript("wait 999999\nwait 0.95\ntap 1 1\ntap 1 1\nwait 1\n");
    ASSERT_EQ(over.errors.size(), 1u);
    EXPECT_EQ(over.errors[0], "line 4: the script runs past 1000000 s of virtual time here");
    EXPECT_DOUBLE_EQ(host::commandSeconds(over.commands[2]), 2.0 / 60);
}

// Only what cannot be read as a script is refused; a pipe has no size and is read to its end.
TEST(Script, ReadFileReadsAnyFileButAFolderToItsEnd) {
    harness::TempDir dir;
    std::string why;
    EXPECT_FALSE(host::readFile(dir.str(), &why));
    EXPECT_EQ(why, "it is a folder");
    EXPECT_FALSE(host::readFile(dir.str() + "/missing", &why));
    EXPECT_EQ(why, "No such file or directory");
    std::ofstream(dir.path() / "s.txt") << "wait 1\n";
    EXPECT_EQ(host::readFile(dir.str() + "/s.txt"), "wait 1\n");
    if (::geteuid() != 0) {  // root reads it anyway
        std::filesystem::permissions(dir.path() / "s.txt", std::filesystem::perms::none);
        EXPECT_FALSE(host::readFile(dir.str() + "/s.txt", &why));
        EXPECT_EQ(why, "Permission denied");
    }
    EXPECT_EQ(host::readFile("/dev/null"), "");
    EXPECT_FALSE(host::readFile("/dev/zero", &why)) << "an endless file stops at the cap";
    EXPECT_EQ(why, "it is longer than 64 MiB");

    // A named pipe, written by another thread in pieces larger than one read.
    const std::string fifo = dir.str() + "/fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::string script;
    for (int i = 0; i < 20000; ++i) script += "wait 0.5 # " + std::to_string(i) + "\n";
    std::thread writer([&] { std::ofstream(fifo, std::ios::binary) << script; });
    const auto read = host::readFile(fifo, &why);
    writer.join();
    ASSERT_TRUE(read) << why;
    EXPECT_EQ(*read, script);
}

}  // namespace
