#include <cmath>
#include <string>
#include <vector>

#include "widget_fixture.h"

using namespace eng;
using widget_test::WidgetTest;
using Type = UIButton::TouchEventType;

namespace {

class ScrollViewTest : public WidgetTest {
protected:
    // A view of 768 x 1000 at (0, 0) over a container 3000 high: range R = 2000.
    ScrollView* list(Node* parent = nullptr) {
        ScrollView* v = ScrollView::create();
        v->setDirection(ScrollView::Direction::Vertical);
        v->setContentSize({768, 1000});
        v->setInnerContainerSize({768, 3000});
        (parent ? parent : scene)->addChild(v);
        return v;
    }
    UIButton* button(ScrollView* view, Vec2 at) {
        UIButton* b = UIButton::create("btn.png");
        b->setPosition(at);
        b->addTouchEventListener([this](Ref*, Type t) { events.push_back(t); });
        view->addChild(b, 0, 3);
        return b;
    }
    std::vector<Type> events;
};

struct PercentCase {
    float percent;
    float offset;  // shown, clamped to 0..2000
    float innerY;  // offset - R
};

TEST_F(ScrollViewTest, PercentOffsetAndInnerContainerPosition) {
    ScrollView* v = list();
    EXPECT_EQ(v->getScrollRange(), 2000.f);
    const PercentCase cases[] = {
        {0, 0, -2000},         // the top: the container's top edge on the view's top edge
        {100, 2000, 0},        // the bottom
        {25, 500, -1500},
        {-7.155f, 0, -2000},   // below 0 and above 100 are accepted and clamped
        {126.405f, 2000, 0},
    };
    for (const PercentCase& c : cases) {
        SCOPED_TRACE(c.percent);
        v->jumpToPercentVertical(c.percent);
        EXPECT_FLOAT_EQ(v->getScrollOffset(), c.offset);
        EXPECT_FLOAT_EQ(v->getInnerContainer()->getPositionY(), c.innerY);
        EXPECT_FLOAT_EQ(v->getScrolledPercentVertical(), c.offset / 20.f);
    }
    v->jumpToTop();
    EXPECT_EQ(v->getInnerContainer()->getPosition(), Vec2(0, -2000));
    v->jumpToBottom();
    EXPECT_EQ(v->getInnerContainer()->getPosition(), Vec2(0, 0));

    v->jumpToPercentVertical(std::nanf(""));
    EXPECT_EQ(v->getScrollOffset(), 2000.f);
    EXPECT_TRUE(logs::contains("not a number"));
}

TEST_F(ScrollViewTest, ChildrenAddedThroughANodePointerGoIntoTheContainerAtOnce) {
    ScrollView* v = list();
    v->jumpToTop();
    Node* asNode = v;
    Sprite* s = Sprite::create("art.png");
    s->setPosition(100, 2900);
    asNode->addChild(s, 0, 4);
    EXPECT_EQ(s->getParent(), v->getInnerContainer());
    EXPECT_EQ(v->getChildByTag(4), s);
    EXPECT_EQ(s->getPosition(), Vec2(100, 2900));
    EXPECT_EQ(v->getInnerContainer()->convertToWorldSpace(s->getPosition()), Vec2(100, 900));
    EXPECT_TRUE(s->isRunning());
}

TEST_F(ScrollViewTest, SizesAndChildrenGoIntoTheInnerContainer) {
    ScrollView* v = list();
    v->jumpToPercentVertical(50);
    // Growing the container keeps the offset from the top; a container smaller than the view
    // grows to the view and nothing scrolls.
    v->setInnerContainerSize({768, 5000});
    EXPECT_EQ(v->getScrollOffset(), 1000.f);
    EXPECT_EQ(v->getInnerContainer()->getPositionY(), 1000.f - 4000.f);
    v->setInnerContainerSize({300, 200});
    EXPECT_EQ(v->getInnerContainerSize(), Size(768, 1000));
    EXPECT_EQ(v->getScrollRange(), 0.f);
    EXPECT_EQ(v->getScrolledPercentVertical(), 0.f);
    EXPECT_EQ(v->getInnerContainer()->getPositionY(), 0.f);

    UIButton* b = button(v, {100, 100});
    EXPECT_EQ(b->getParent(), v->getInnerContainer());
    EXPECT_EQ(v->getChildByTag(3), b);
    EXPECT_EQ(v->getChildrenCount(), 1u);
    v->removeAllChildren();
    EXPECT_EQ(v->getChildrenCount(), 0u);
    EXPECT_EQ(v->getInnerContainer()->getParent(), v);
}

TEST_F(ScrollViewTest, ScrollWithoutAttenuationIsLinearAndLandsExactly) {
    ScrollView* v = list();
    v->jumpToBottom();
    // The home menu's intro: wait 0.5 s, then scroll to the top in 0.5 s (started mid-step,
    // so it counts from the next frame and ends at 1.0 s).
    scene->runAction(Sequence::create(DelayTime::create(0.5f), CallFunc::create([v] { v->scrollToTop(0.5f); })));
    frames(30);
    EXPECT_TRUE(v->isAutoScrolling());
    EXPECT_EQ(v->getScrollOffset(), 2000.f);
    frames(15);
    EXPECT_NEAR(v->getScrollOffset(), 1000.f, 0.5f);  // halfway in time, halfway in distance
    frames(14);
    EXPECT_GT(v->getScrollOffset(), 0.f);
    frames(1);
    EXPECT_EQ(v->getScrollOffset(), 0.f);
    EXPECT_EQ(v->getInnerContainer()->getPositionY(), -2000.f);
    EXPECT_FALSE(v->isAutoScrolling());

    // Attenuated: ahead of the linear path at the midpoint, same exact end.
    v->scrollToPercentVertical(100, 1.f, true);
    frames(30);
    EXPECT_GT(v->getScrollOffset(), 1500.f);
    frames(30);
    EXPECT_EQ(v->getScrollOffset(), 2000.f);

    // An out-of-range target is clamped first, so the whole time is spent on the way there.
    v->jumpToPercentVertical(7.155f);
    const float start = v->getScrollOffset();
    v->scrollToPercentVertical(-7.155f, 0.5f, false);
    frames(15);
    EXPECT_NEAR(v->getScrollOffset(), start / 2, 0.5f);
    frames(15);
    EXPECT_EQ(v->getScrollOffset(), 0.f);

    // A jump stops a scroll in progress.
    v->scrollToBottom(1.f);
    frames(10);
    v->jumpToTop();
    frames(60);
    EXPECT_EQ(v->getScrollOffset(), 0.f);
}

TEST_F(ScrollViewTest, ADragCancelsTheButtonItBeganOnAndMovesTheContent) {
    Layer* layer = add(Layer::create());
    layer->setScale(1, 0.5f);  // a drag of 50 design units is 100 in the view's space
    ScrollView* v = list(layer);
    v->jumpToPercentVertical(50);                 // offset 1000, inner y -1000
    UIButton* b = button(v, {384, 1500});         // view y 500 -> world 512 + (500 - 512) * 0.5 = 506
    const Vec2 on = {384, 506};

    // Below the threshold the press stays the button's.
    down(on);
    move(on + Vec2(0, 9));
    up(on + Vec2(0, 9));
    frames(1);
    EXPECT_EQ(events, (std::vector<Type>{Type::Began, Type::Moved, Type::Ended}));
    EXPECT_EQ(v->getScrollOffset(), 1000.f);

    // Past it the scroll view takes the touch: cancelled, and the content follows the finger.
    events.clear();
    down(on);
    move(on + Vec2(0, 11));
    move(on + Vec2(0, 50));
    up(on + Vec2(0, 50));
    frames(1);
    EXPECT_EQ(events, (std::vector<Type>{Type::Began, Type::Cancelled}));
    EXPECT_FLOAT_EQ(v->getScrollOffset(), 1100.f);
    EXPECT_FALSE(b->isHighlighted());
    EXPECT_FALSE(v->isDragging());

    // With its touch off the view never drags: the button (now 100 higher in the view, 50
    // in design space) keeps the touch.
    events.clear();
    v->setTouchEnabled(false);
    const Vec2 moved = on + Vec2(0, 50);
    down(moved);
    move(moved + Vec2(0, 20));
    move(moved);
    up(moved);
    frames(1);
    EXPECT_EQ(events, (std::vector<Type>{Type::Began, Type::Moved, Type::Moved, Type::Ended}));
    EXPECT_FLOAT_EQ(v->getScrollOffset(), 1100.f);
}

TEST_F(ScrollViewTest, DraggingTheViewItselfScrollsClampedAndSwallows) {
    Layer* screen = add(Layer::create());
    listenBelow(screen);
    ScrollView* v = list();
    v->setPosition(0, 24);  // world 0..768 x 24..1024
    v->jumpToTop();
    down({300, 500});
    move({300, 700});
    frames(1);
    EXPECT_TRUE(v->isDragging());
    EXPECT_EQ(v->getScrollOffset(), 200.f);
    move({300, 100});  // past the top: held at 0
    up({300, 100});
    frames(1);
    EXPECT_EQ(v->getScrollOffset(), 0.f);
    EXPECT_EQ(belowBegan, 0);

    // A drag stops a scroll in progress.
    v->scrollToBottom(1.f);
    frames(5);
    down({300, 500});
    frames(1);
    EXPECT_FALSE(v->isAutoScrolling());
    up({300, 500});

    // Outside the view, or with touch off, the view claims nothing.
    tap({300, 10});
    v->setTouchEnabled(false);
    tap({300, 500});
    EXPECT_EQ(belowBegan, 2);
}

TEST_F(ScrollViewTest, ClippingRectangleIsTheViewInDesignSpace) {
    Layer* layer = add(Layer::create());
    layer->setScale(1, 0.76f);
    ScrollView* v = ScrollView::create();
    v->setAnchorPoint({0.5f, 0.5f});
    v->setContentSize({768, 1090});
    v->setPosition(384, 645);
    v->setScrollBarOpacity(30);
    layer->addChild(v);
    const Rect clip = v->getClippingRect();
    // Layer space 0..768 x 100..1190, squeezed about y 512.
    EXPECT_FLOAT_EQ(clip.minX(), 0.f);
    EXPECT_FLOAT_EQ(clip.maxX(), 768.f);
    EXPECT_NEAR(clip.minY(), 512 + (100 - 512) * 0.76f, 1e-3);
    EXPECT_NEAR(clip.maxY(), 512 + (1190 - 512) * 0.76f, 1e-3);
    EXPECT_TRUE(v->clipContains({10, 512}));
    EXPECT_FALSE(v->clipContains({10, clip.maxY() + 1}));
    EXPECT_EQ(v->getScrollBarOpacity(), 30);
}

}  // namespace
