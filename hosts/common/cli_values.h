#pragma once
// The values of the programs' command lines, read strictly (engine/base/strict_number.h) and
// refused with one wording in both: "bad --frame ' 1080x1920' (want WxH, each 1 to 16384)".
#include <cstdint>
#include <string>

#include "engine/base/geometry.h"

namespace host {

// The longest virtual run: the cap of a time on the command line, of each wait and of a whole script.
constexpr double kMaxSeconds = 1e6;
constexpr std::uint64_t kMaxFrameSide = 16384;

namespace cli {

// Each answers "" when `value` reads (and sets `out`), else what is wrong with it.
std::string readFrame(const std::string& option, const std::string& value, eng::Size& out);
std::string readSeconds(const std::string& option, const std::string& value, double& out);  // 0 to kMaxSeconds
std::string readWhole(const std::string& option, const std::string& value, std::uint64_t& out);

// Prints "PROGRAM: what" on standard error; answers 2, the exit status of a bad command line.
int refuse(const char* program, const std::string& what);

}  // namespace cli
}  // namespace host
