#include <cmath>

#include "widget_fixture.h"

using namespace eng;
using widget_test::WidgetTest;

namespace {

class ProgressTimerTest : public WidgetTest {
protected:
    ProgressTimer* bar(Vec2 midpoint, Vec2 rate, float percent) {
        ProgressTimer* t = ProgressTimer::create(Sprite::create("bar.png"));
        t->setType(ProgressTimer::Type::Bar);
        t->setMidpoint(midpoint);
        t->setBarChangeRate(rate);
        t->setPercentage(percent);
        return add(t);
    }
};

struct BarCase {
    const char* name;
    Vec2 midpoint, rate;
    float percent;
    Rect fraction;  // of the picture
};

TEST_F(ProgressTimerTest, VisiblePartFollowsMidpointRateAndPercentage) {
    const BarCase cases[] = {
        {"from the left, empty", {0, 0.5f}, {1, 0}, 0, {0, 0, 0, 1}},
        {"from the left, 40%", {0, 0.5f}, {1, 0}, 40, {0, 0, 0.4f, 1}},
        {"from the left, full", {0, 0.5f}, {1, 0}, 100, {0, 0, 1, 1}},
        {"from the bottom up, 30%", {0.5f, 0}, {0, 1}, 30, {0, 0, 1, 0.3f}},
        {"from the right, 25%", {1, 0.5f}, {1, 0}, 25, {0.75f, 0, 0.25f, 1}},
        {"from the centre, both axes, 50%", {0.5f, 0.5f}, {1, 1}, 50, {0.25f, 0.25f, 0.5f, 0.5f}},
    };
    for (const BarCase& c : cases) {
        SCOPED_TRACE(c.name);
        ProgressTimer* t = bar(c.midpoint, c.rate, c.percent);
        const Rect f = t->getVisibleFraction();
        EXPECT_FLOAT_EQ(f.origin.x, c.fraction.origin.x);
        EXPECT_FLOAT_EQ(f.origin.y, c.fraction.origin.y);
        EXPECT_FLOAT_EQ(f.size.width, c.fraction.size.width);
        EXPECT_FLOAT_EQ(f.size.height, c.fraction.size.height);
        const Rect r = t->getVisibleRect();  // the same in the timer's space (200 x 20)
        EXPECT_FLOAT_EQ(r.size.width, c.fraction.size.width * 200);
        EXPECT_FLOAT_EQ(r.size.height, c.fraction.size.height * 20);
    }
}

TEST_F(ProgressTimerTest, StateTheRendererReads) {
    Sprite* s = Sprite::create("bar.png");
    ProgressTimer* t = add(ProgressTimer::create(s));
    EXPECT_EQ(t->getSprite(), s);
    EXPECT_EQ(t->getContentSize(), Size(200, 20));
    EXPECT_EQ(t->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(t->getType(), ProgressTimer::Type::Bar);
    t->setOpacity(128);
    EXPECT_EQ(s->getOpacity(), 128);

    // Out-of-range values are held to their ranges; not a number counts as 0.
    t->setPercentage(250);  // e.g. a corrupt stored count
    EXPECT_EQ(t->getPercentage(), 100.f);
    t->setPercentage(-3);
    EXPECT_EQ(t->getPercentage(), 0.f);
    t->setPercentage(std::nanf(""));
    EXPECT_EQ(t->getPercentage(), 0.f);
    EXPECT_TRUE(logs::contains("progress timer: percentage is not a number"));
    t->setMidpoint({-1, 2});
    EXPECT_EQ(t->getMidpoint(), Vec2(0, 1));

    // Without a sprite it stays a working node that shows nothing.
    ProgressTimer* none = add(ProgressTimer::create(nullptr));
    none->setPercentage(50);
    EXPECT_EQ(none->getVisibleRect().size, Size(0, 0));
}

TEST_F(ProgressTimerTest, ProgressActionsAreLinearAndLandExactly) {
    ProgressTimer* t = bar({0.5f, 0}, {0, 1}, 30);
    t->runAction(ProgressTo::create(1.0f, 40));
    frames(30);
    EXPECT_NEAR(t->getPercentage(), 35.f, 1e-3);
    frames(30);
    EXPECT_EQ(t->getPercentage(), 40.f);
    EXPECT_EQ(t->getNumberOfRunningActions(), 0u);

    t->runAction(Sequence::create(DelayTime::create(0.9f), ProgressFromTo::create(0.3f, 90, 100)));
    frames(53);
    EXPECT_EQ(t->getPercentage(), 40.f);
    frames(1);  // the wait is over: the bar starts from 90
    EXPECT_NEAR(t->getPercentage(), 90.f, 1e-3);
    frames(18);
    EXPECT_EQ(t->getPercentage(), 100.f);

    // On anything else it does nothing but say so.
    Node* n = add(Node::create());
    n->runAction(ProgressTo::create(0.1f, 50));
    frames(10);
    EXPECT_TRUE(logs::contains("progress action: runs on a progress timer only"));
}

}  // namespace
