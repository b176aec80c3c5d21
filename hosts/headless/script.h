#pragma once
// Timed input for the headless host, one command a line:
//   wait SECONDS | tap X Y | touch down|move|up ID X Y | back | background | foreground
//   dump | tap-on NAME [N] | screenshot FILE.png | video earn|fail|none
//   open blockmove PACK LEVEL   (the Block Move board of a pack and 0-based level, at once)
// Positions are in the window's design space (768x1024, origin bottom left). '#' starts a comment.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "hosts/common/cli_values.h"  // kMaxSeconds

namespace host {

// Design-space positions beyond this (either sign) are typos, not taps.
constexpr double kMaxCoordinate = 1e6;

struct ScriptCommand {
    enum class Kind { Wait, Tap, TouchDown, TouchMove, TouchUp, Back, Background, Foreground, Dump, TapOn, Screenshot, Video, OpenBlockMove };
    Kind kind = Kind::Wait;
    double seconds = 0;  // wait
    float x = 0, y = 0;  // tap, touch
    int id = 0;          // touch
    std::string text;    // tap-on name, screenshot file, video mode
    int index = 1;       // tap-on: the Nth match, from 1
    int pack = 0, level = 0;  // open blockmove
    int line = 0;
};

// Virtual time a command takes when it runs: a wait its seconds, input its frames.
double commandSeconds(const ScriptCommand& c);

// One line of a script. Blank and comment lines give no command; a line that cannot be read
// gives `error` ("line N: what is wrong: "the line"").
enum class LineResult { Command, Blank, Error };
LineResult parseLine(const std::string& raw, int lineNo, ScriptCommand& out, std::string& error);

struct ScriptParseResult {
    std::vector<ScriptCommand> commands;
    std::vector<std::string> errors;  // "line N: ..." for lines that were skipped
};

// Every line of a script; a script whose commands add up to more than kMaxSeconds of virtual
// time gets an error at the line that passes it.
ScriptParseResult parseScript(const std::string& text);
// A script file's bytes: any file but a folder, read to its end (a pipe too); nullopt (with
// `why`) when it is missing or unreadable, a folder, or longer than kMaxScriptBytes.
constexpr std::size_t kMaxScriptBytes = std::size_t{64} << 20;
std::optional<std::string> readFile(const std::string& path, std::string* why = nullptr);

}  // namespace host
