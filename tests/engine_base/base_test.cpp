#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

#include "engine/base/geometry.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/base/strict_number.h"
#include "engine/platform/task_queue.h"

using namespace eng;

TEST(Geometry, RectContainsIsInclusiveAndTouchingBoxesIntersect) {
    const Rect r(10, 20, 30, 40);
    struct Case { Vec2 p; bool inside; } cases[] = {
        {{10, 20}, true}, {{40, 60}, true}, {{25, 40}, true},
        {{9.99f, 30}, false}, {{40.01f, 30}, false}, {{20, 60.01f}, false},
    };
    for (const auto& c : cases) EXPECT_EQ(r.containsPoint(c.p), c.inside) << c.p.x << "," << c.p.y;
    EXPECT_TRUE(r.intersectsRect(Rect(40, 60, 5, 5)));   // corner touch
    EXPECT_TRUE(r.intersectsRect(Rect(0, 0, 10, 20)));   // corner touch from below left
    EXPECT_FALSE(r.intersectsRect(Rect(40.5f, 20, 5, 5)));
}

TEST(Geometry, TransformComposesAndInverts) {
    AffineTransform scale{2, 0, 0, 0.5f, 0, 0};
    AffineTransform move{1, 0, 0, 1, 100, -50};
    const AffineTransform both = scale.then(move);  // scale first, then move
    EXPECT_EQ(both.apply({10, 10}), Vec2(120, -45));
    const Vec2 back = both.inverted().apply({120, -45});
    EXPECT_FLOAT_EQ(back.x, 10);
    EXPECT_FLOAT_EQ(back.y, 10);
    const Rect bounds = both.applyToRect(Rect(0, 0, 10, 10));
    EXPECT_EQ(bounds, Rect(100, -50, 20, 5));
}

// What sscanf, strtoull and strtod would let through (a wrapped int, blanks, signs, a base
// prefix, an exponent, an empty text) is refused; plain digits in range are taken exactly.
TEST(StrictNumber, TakesPlainDigitsInRangeAndNothingElse) {
    const struct {
        const char* text;
        bool whole;  // parseWhole up to 1000
        bool decimal;  // parseDecimal up to 1000
    } numbers[] = {
        {"0", true, true}, {"1000", true, true}, {"007", true, true}, {"2.5", false, true}, {".5", false, true},
        {"5.", false, true}, {"1000.0", false, true}, {"1001", false, false}, {"1000.01", false, false},
        {"18446744073709551616", false, false}, {"", false, false}, {" 5", false, false}, {"5 ", false, false},
        {"+5", false, false}, {"-5", false, false}, {"0x10", false, false}, {"1e2", false, false},
        {".", false, false}, {"1.2.3", false, false}, {"nan", false, false}, {"inf", false, false},
    };
    for (const auto& c : numbers) {
        SCOPED_TRACE(std::string("'") + c.text + "'");
        std::uint64_t w = 99;
        double d = 99;
        EXPECT_EQ(strict::parseWhole(c.text, 1000, w), c.whole);
        EXPECT_EQ(strict::parseDecimal(c.text, 1000, d), c.decimal);
        if (c.whole) {
            EXPECT_EQ(w, std::strtoull(c.text, nullptr, 10));
        }
        if (c.decimal) {
            EXPECT_EQ(d, std::strtod(c.text, nullptr));
        }
    }
    std::uint64_t big = 0;
    EXPECT_TRUE(strict::parseWhole("18446744073709551615", UINT64_MAX, big));
    EXPECT_EQ(big, UINT64_MAX);
    EXPECT_FALSE(strict::parseWhole("18446744073709551616", UINT64_MAX, big));

    const struct {
        const char* text;
        bool ok;
    } sizes[] = {
        {"1080x1920", true}, {"1x16384", true}, {"4294968376x1920", false}, {" 1080x1920", false},
        {"+1080x1920", false}, {"0x1920", false}, {"1080x0", false}, {"16385x10", false}, {"1080x1920x3", false},
        {"1080X1920", false}, {"1080x", false}, {"x1920", false}, {"1080.5x1920", false}, {"", false},
    };
    for (const auto& c : sizes) {
        Size out{7, 7};
        EXPECT_EQ(strict::parseSize(c.text, 16384, out), c.ok) << "'" << c.text << "'";
        if (!c.ok) {
            EXPECT_EQ(out, Size(7, 7)) << "a refused size leaves the old one";
        }
    }
    Size out;
    ASSERT_TRUE(strict::parseSize("1080x1920", 16384, out));
    EXPECT_EQ(out, Size(1080, 1920));
}

TEST(Log, KeepsFormattedLinesIncludingLongOnes) {
    logs::setEcho(false);
    logs::clear();
    log("tag[%d][%d]=%d", 1, 2, 3);
    const std::string longText(3000, 'x');
    log("%s!", longText.c_str());
    const auto lines = logs::lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "tag[1][2]=3");
    EXPECT_EQ(lines[1].size(), 3001u);
    EXPECT_TRUE(logs::contains("tag[1]"));
    EXPECT_EQ(logs::count("x"), 1u);
}

TEST(Random, DeterministicModeRepeatsAndPlatformModePassesThrough) {
    rnd::useDeterministic(42);
    const std::uint32_t a1 = rnd::arc4random();
    const int r1 = rnd::rand();
    rnd::useDeterministic(42);
    EXPECT_EQ(rnd::arc4random(), a1);
    EXPECT_EQ(rnd::rand(), r1);
    EXPECT_GE(r1, 0);
    EXPECT_LE(r1, RAND_MAX);

    rnd::usePlatform();
    rnd::srand(7);
    const int libc1 = rnd::rand();
    std::srand(7);
    EXPECT_EQ(libc1, std::rand());

    int calls = 0;
    rnd::setScript([&] { return static_cast<std::uint32_t>(100 + calls++); });
    EXPECT_EQ(rnd::arc4random(), 100u);
    EXPECT_EQ(rnd::arc4random_uniform(7), 101u % 7);
    rnd::setScript(nullptr);
    EXPECT_EQ(rnd::arc4random_uniform(1), 0u);
}

TEST(Clock, FixedClockIsScriptable) {
    clock::setFixed(1000);
    EXPECT_EQ(clock::now(), 1000);
    clock::advance(5);
    EXPECT_EQ(clock::now(), 1005);
    clock::usePlatform();
    EXPECT_GT(clock::now(), 1600000000);
}

TEST(TaskQueue, RunsPostedWorkInOrderOnDrainOnly) {
    TaskQueue q;
    std::vector<int> seen;
    std::thread t([&] {
        for (int i = 0; i < 100; ++i) q.post([&seen, i] { seen.push_back(i); });
    });
    t.join();
    EXPECT_TRUE(seen.empty());
    q.post([&] { q.post([&] { seen.push_back(-1); }); });  // posted during a drain: next drain
    EXPECT_EQ(q.drain(), 101u);
    ASSERT_EQ(seen.size(), 100u);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(seen[i], i);
    EXPECT_EQ(q.drain(), 1u);
    EXPECT_EQ(seen.back(), -1);
}
