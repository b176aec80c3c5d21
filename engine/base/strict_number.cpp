#include "engine/base/strict_number.h"

#include <cstdlib>
#include <string>

namespace eng::strict {
namespace {
bool isDigit(char c) { return c >= '0' && c <= '9'; }
}  // namespace

bool parseWhole(std::string_view text, std::uint64_t max, std::uint64_t& out) {
    if (text.empty()) return false;
    std::uint64_t v = 0;
    for (char c : text) {
        if (!isDigit(c)) return false;
        const auto d = static_cast<std::uint64_t>(c - '0');
        if (v > (max - d) / 10) return false;  // v * 10 + d would pass max (or wrap)
        v = v * 10 + d;
    }
    out = v;
    return true;
}

bool parseDecimal(std::string_view text, double max, double& out) {
    bool digits = false, point = false;
    for (char c : text) {
        if (isDigit(c)) digits = true;
        else if (c == '.' && !point) point = true;
        else return false;
    }
    if (!digits) return false;
    const std::string copy(text);
    const double v = std::strtod(copy.c_str(), nullptr);
    if (!(v <= max)) return false;
    out = v;
    return true;
}

bool parseSize(std::string_view text, std::uint64_t maxSide, Size& out) {
    const auto x = text.find('x');
    if (x == std::string_view::npos) return false;
    std::uint64_t w = 0, h = 0;
    if (!parseWhole(text.substr(0, x), maxSide, w) || !parseWhole(text.substr(x + 1), maxSide, h)) return false;
    if (w < 1 || h < 1) return false;
    out = Size(static_cast<float>(w), static_cast<float>(h));
    return true;
}

}  // namespace eng::strict
