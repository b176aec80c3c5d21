#include "hosts/headless/script.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

#include "engine/base/strict_number.h"

namespace host {
namespace {
constexpr double kFrameSeconds = 1.0 / 60.0;

bool readNumber(std::istringstream& in, double& out) {
    std::string tok;
    if (!(in >> tok)) return false;
    char* end = nullptr;
    out = std::strtod(tok.c_str(), &end);
    return end && end != tok.c_str() && *end == '\0' && std::isfinite(out);
}
bool readPoint(std::istringstream& in, ScriptCommand& c) {
    double x, y;
    if (!readNumber(in, x) || !readNumber(in, y)) return false;
    if (std::fabs(x) > kMaxCoordinate || std::fabs(y) > kMaxCoordinate) return false;
    c.x = static_cast<float>(x);
    c.y = static_cast<float>(y);
    return true;
}
bool nothingLeft(std::istringstream& in) {
    std::string rest;
    return !(in >> rest);
}
bool allDigits(const std::string& s) {
    if (s.empty()) return false;
    for (char ch : s)
        if (ch < '0' || ch > '9') return false;
    return true;
}
// A whole number from 1 to INT_MAX written in digits only.
bool readIndex(const std::string& s, int& out) {
    std::uint64_t v = 0;
    if (!eng::strict::parseWhole(s, INT_MAX, v) || v < 1) return false;
    out = static_cast<int>(v);
    return true;
}

std::string fmtSeconds(double s) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.0f", s);
    return buf;
}

// Reads a tap-on line's rest: NAME [N], or "NAME" [N]. Returns what is wrong, or "".
std::string readTapOn(const std::string& rest, ScriptCommand& c) {
    const char* kIndex = "the index must be a whole number from 1 to 2147483647";
    const auto open = rest.find_first_not_of(" \t\r");
    if (open != std::string::npos && rest[open] == '"') {
        // A name in double quotes is taken whole, for texts that end in a number ("LVL 1").
        const auto close = rest.find('"', open + 1);
        if (close == std::string::npos) return "the name's closing quote is missing";
        c.text = rest.substr(open + 1, close - open - 1);
        if (c.text.empty()) return "the name is empty";
        std::istringstream tail(rest.substr(close + 1));
        std::string word;
        if (tail >> word) {
            if (!readIndex(word, c.index)) return kIndex;
            if (!nothingLeft(tail)) return "only an index may follow the name";
        }
        return "";
    }
    std::istringstream words(rest);
    std::vector<std::string> parts;
    for (std::string w; words >> w;) parts.push_back(w);
    // A trailing whole number is the index; a 0 (or a name of one word) stays part of the name.
    if (parts.size() >= 2 && allDigits(parts.back()) && parts.back().find_first_not_of('0') != std::string::npos) {
        if (!readIndex(parts.back(), c.index)) return kIndex;
        parts.pop_back();
    }
    for (size_t i = 0; i < parts.size(); ++i) c.text += (i ? " " : "") + parts[i];
    if (c.text.empty()) return "the name is missing";
    return "";
}
}  // namespace

double commandSeconds(const ScriptCommand& c) {
    using K = ScriptCommand::Kind;
    switch (c.kind) {
    case K::Wait: return c.seconds;
    case K::Tap:
    case K::TapOn: return 2 * kFrameSeconds;
    case K::TouchDown:
    case K::TouchMove:
    case K::TouchUp:
    case K::Back:
    case K::OpenBlockMove: return kFrameSeconds;
    default: return 0;
    }
}

LineResult parseLine(const std::string& raw, int lineNo, ScriptCommand& c, std::string& error) {
    const auto hash = raw.find('#');
    const std::string line = hash == std::string::npos ? raw : raw.substr(0, hash);
    std::istringstream in(line);
    std::string word;
    if (!(in >> word)) return LineResult::Blank;
    c = ScriptCommand();
    c.line = lineNo;
    std::string what;  // what is wrong, empty when the line reads
    using K = ScriptCommand::Kind;
    if (word == "wait") {
        c.kind = K::Wait;
        if (!readNumber(in, c.seconds) || !nothingLeft(in) || c.seconds < 0 || c.seconds > kMaxSeconds)
            what = "wait wants one number of seconds from 0 to " + fmtSeconds(kMaxSeconds);
    } else if (word == "tap") {
        c.kind = K::Tap;
        if (!readPoint(in, c) || !nothingLeft(in))
            what = "tap wants X Y, each from -" + fmtSeconds(kMaxCoordinate) + " to " + fmtSeconds(kMaxCoordinate);
    } else if (word == "touch") {
        std::string phase;
        in >> phase;
        if (phase == "down") c.kind = K::TouchDown;
        else if (phase == "move") c.kind = K::TouchMove;
        else if (phase == "up") c.kind = K::TouchUp;
        std::string id;
        const bool ok = (phase == "down" || phase == "move" || phase == "up") && static_cast<bool>(in >> id) &&
                        allDigits(id) && id.size() <= 3 && readPoint(in, c) && nothingLeft(in);
        if (ok)
            c.id = std::atoi(id.c_str());
        else
            what = "touch wants down|move|up, an ID from 0 to 999 and X Y";
    } else if (word == "back" || word == "background" || word == "foreground" || word == "dump") {
        c.kind = word == "back" ? K::Back : word == "background" ? K::Background : word == "foreground" ? K::Foreground : K::Dump;
        if (!nothingLeft(in)) what = word + " takes nothing after it";
    } else if (word == "tap-on") {
        c.kind = K::TapOn;
        std::string rest;
        std::getline(in, rest);
        what = readTapOn(rest, c);
        if (!what.empty()) what = "tap-on: " + what;
    } else if (word == "screenshot") {
        c.kind = K::Screenshot;
        if (!(in >> c.text) || !nothingLeft(in)) what = "screenshot wants one file name";
    } else if (word == "open") {
        c.kind = K::OpenBlockMove;
        std::string what_;
        double pack, level;
        const bool ok = (in >> what_) && what_ == "blockmove" && readNumber(in, pack) && readNumber(in, level) &&
                        pack == std::floor(pack) && level == std::floor(level) && std::fabs(pack) < 1e6 &&
                        std::fabs(level) < 1e6 && nothingLeft(in);
        if (ok) {
            c.pack = static_cast<int>(pack);
            c.level = static_cast<int>(level);
        } else {
            what = "open wants blockmove PACK LEVEL, whole numbers";
        }
    } else if (word == "video") {
        c.kind = K::Video;
        if (!(in >> c.text) || !nothingLeft(in) || (c.text != "earn" && c.text != "fail" && c.text != "none"))
            what = "video wants earn, fail or none";
    } else {
        what = "unknown command";
    }
    if (what.empty()) return LineResult::Command;
    std::string shown = raw;
    if (!shown.empty() && shown.back() == '\r') shown.pop_back();
    error = "line " + std::to_string(lineNo) + ": " + what + ": \"" + shown + "\"";
    return LineResult::Error;
}

ScriptParseResult parseScript(const std::string& text) {
    ScriptParseResult result;
    std::istringstream lines(text);
    std::string raw;
    int lineNo = 0;
    double total = 0;
    bool overLong = false;
    while (std::getline(lines, raw)) {
        ++lineNo;
        ScriptCommand c;
        std::string error;
        switch (parseLine(raw, lineNo, c, error)) {
        case LineResult::Blank: break;
        case LineResult::Error: result.errors.push_back(error); break;
        case LineResult::Command:
            total += commandSeconds(c);
            if (total > kMaxSeconds && !overLong) {
                overLong = true;
                result.errors.push_back("line " + std::to_string(lineNo) + ": the script runs past " +
                                        fmtSeconds(kMaxSeconds) + " s of virtual time here");
            }
            result.commands.push_back(c);
            break;
        }
    }
    return result;
}

std::optional<std::string> readFile(const std::string& path, std::string* why) {
    auto fail = [&](const std::string& reason) -> std::optional<std::string> {
        if (why) *why = reason;
        return std::nullopt;
    };
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return fail(std::strerror(errno));
    if (S_ISDIR(st.st_mode)) return fail("it is a folder");
    // Anything else is read to its end: a pipe or a process substitution has no size to check
    // first, so the cap is counted while reading (it also stops an endless /dev/zero).
    std::ifstream in(path, std::ios::binary);
    if (!in) return fail(std::strerror(errno));
    std::string text;
    char buf[65536];
    while (in.read(buf, sizeof buf) || in.gcount() > 0) {
        text.append(buf, static_cast<std::size_t>(in.gcount()));
        if (text.size() > kMaxScriptBytes) return fail("it is longer than " + std::to_string(kMaxScriptBytes >> 20) + " MiB");
    }
    if (in.bad()) return fail("read error");
    return text;
}

}  // namespace host
