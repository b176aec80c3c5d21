#pragma once
// The one way game code reaches the platform's randomness and wall clock, so tests can
// make them deterministic. In production every call passes straight through to libc.
#include <cstdint>
#include <functional>

namespace eng {

namespace rnd {
std::uint32_t arc4random();
std::uint32_t arc4random_uniform(std::uint32_t upperBound);  // 0 when upperBound < 2
int rand();                                                  // 0..RAND_MAX
void srand(unsigned seed);

// Test control. Deterministic mode draws both functions from one seeded generator
// (rand() keeps libc's range); a script, when set, answers each call in turn first.
void useDeterministic(std::uint64_t seed);
void usePlatform();
void setScript(std::function<std::uint32_t()> next);  // empty function: no script
}  // namespace rnd

namespace clock {
std::int64_t now();  // seconds since the epoch, as time(nullptr)
void setFixed(std::int64_t seconds);
void advance(std::int64_t seconds);  // only while fixed
void usePlatform();
}  // namespace clock

}  // namespace eng
