#pragma once
// Numbers as a person types them on a command line, read strictly: digits and at most a
// decimal point, nothing before or after (no sign, blank, base prefix or exponent), in range.
// What strtol, strtod and sscanf let through ("0x10", " 5", "+5", "", a wrapped int) is refused.
#include <cstdint>
#include <string_view>

#include "engine/base/geometry.h"

namespace eng::strict {

// A whole number in digits only, from 0 to `max`.
bool parseWhole(std::string_view text, std::uint64_t max, std::uint64_t& out);
// Digits with at most one decimal point ("5", "0.25", ".5", "5."), from 0 to `max`.
bool parseDecimal(std::string_view text, double max, double& out);
// "WxH": two whole numbers from 1 to `maxSide`.
bool parseSize(std::string_view text, std::uint64_t maxSide, Size& out);

}  // namespace eng::strict
