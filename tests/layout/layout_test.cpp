// Every registered screen and popup, on the phone, the tall phone and 720 x 1280: labels and
// buttons inside the frame, uncovered, and readable.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <tuple>

#include "engine/render/offscreen.h"
#include "tests/layout/layout_check.h"

namespace layout {
namespace {

const eng::Size kFrames[] = {{1080, 1920}, {1080, 2340}, {720, 1280}};

class EveryScreen : public ::testing::TestWithParam<std::tuple<std::size_t, int>> {};

TEST_P(EveryScreen, FitsTheFrameUncoveredAndReadable) {
    const auto [index, frame] = GetParam();
    ASSERT_LT(index, screens().size());
    const Screen& screen = screens()[index];
    useRealFonts();
    harness::Harness h(harness::Options{.frame = kFrames[frame]});
    screen.reach(h);
    // BW_LAYOUT_SHOTS=DIR: each case's frame as DIR/<case>.png, to look at what was checked.
    if (const char* dir = std::getenv("BW_LAYOUT_SHOTS")) {
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::string file = name.substr(name.find('/') + 1);
        eng::render::renderToPng(int(kFrames[frame].width), int(kFrames[frame].height), std::string(dir) + "/" + file + ".png");
    }
    const std::vector<Failure> failures = checkLayout(h, screen.name, screen.options);
    EXPECT_TRUE(failures.empty()) << describe(failures);
}

std::string caseName(const ::testing::TestParamInfo<EveryScreen::ParamType>& info) {
    const auto [index, frame] = info.param;
    std::string name = index < screens().size() ? screens()[index].name : "screen" + std::to_string(index);
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    const eng::Size f = kFrames[frame];
    return name + "_" + std::to_string(int(f.width)) + "x" + std::to_string(int(f.height));
}

// The registry is filled by the registrations' static objects, before tests are listed.
INSTANTIATE_TEST_SUITE_P(Layout, EveryScreen,
                         ::testing::Combine(::testing::Range<std::size_t>(0, screens().size()), ::testing::Range(0, 3)),
                         caseName);

}  // namespace
}  // namespace layout
