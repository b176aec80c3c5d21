/*
 * Wraps the strict number parsers for command-line options. An empty string means success;
 * anything else is a finished refusal, which a caller can pass to refuse and use its 2 as the exit
 * status.
 */
#include "hosts/common/cli_values.h"

#include <cstdio>

#include "engine/base/strict_number.h"

namespace host::cli {
namespace {
std::string bad(const std::string& option, const std::string& value, const std::string& want) {
    return "bad " + option + " '" + value + "' (want " + want + ")";
}
}  // namespace

std::string readFrame(const std::string& option, const std::string& value, eng::Size& out) {
    if (eng::strict::parseSize(value, kMaxFrameSide, out)) return {};
    return bad(option, value, "WxH, each 1 to " + std::to_string(kMaxFrameSide));
}

std::string readSeconds(const std::string& option, const std::string& value, double& out) {
    if (eng::strict::parseDecimal(value, kMaxSeconds, out)) return {};
    // The cast makes the limit print as 1000000; std::to_string on the double itself would give
    // 1000000.000000.
    return bad(option, value, "seconds from 0 to " + std::to_string(static_cast<long long>(kMaxSeconds)));
}

std::string readWhole(const std::string& option, const std::string& value, std::uint64_t& out) {
    // The cap is the type's own maximum, so no narrower limit applies here.
    if (eng::strict::parseWhole(value, UINT64_MAX, out)) return {};
    return bad(option, value, "a whole number from 0 to " + std::to_string(UINT64_MAX));
}

int refuse(const char* program, const std::string& what) {
    std::fprintf(stderr, "%s: %s\n", program, what.c_str());
    return 2;
}

}  // namespace host::cli
