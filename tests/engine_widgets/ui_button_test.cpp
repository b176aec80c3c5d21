#include <functional>
#include <string>
#include <vector>

#include "widget_fixture.h"

using namespace eng;
using widget_test::WidgetTest;
using Type = UIButton::TouchEventType;

namespace {

const char* name(Type t) {
    switch (t) {
    case Type::Began: return "began";
    case Type::Moved: return "moved";
    case Type::Ended: return "ended";
    case Type::Cancelled: return "cancelled";
    }
    return "?";
}

class UIButtonTest : public WidgetTest {
protected:
    // A "btn.png" button (100 x 50) at `at` in `parent`, recording its events. (A template, so
    // a scroll view parent gets it through its own addChild.)
    template <class Parent>
    UIButton* button(Parent* parent, Vec2 at, const std::string& pressed = "btn_on.png",
                     const std::string& disabled = "btn_off.png") {
        UIButton* b = UIButton::create("btn.png", pressed, disabled);
        b->setPosition(at);
        b->addTouchEventListener([this](Ref* sender, Type t) {
            events.push_back(std::to_string(static_cast<Node*>(sender)->getTag()) + ":" + name(t));
        });
        parent->addChild(b);
        return b;
    }
    std::vector<std::string> take() { return std::exchange(events, {}); }
    std::vector<std::string> events;
};

using Steps = std::function<void()>;

struct SequenceCase {
    const char* name;
    Steps steps;
    std::vector<std::string> expected;
};

TEST_F(UIButtonTest, EndedOnlyForATouchThatEndsInsideOtherwiseCancelled) {
    UIButton* b = button(scene, {200, 200});
    b->setTag(7);
    EXPECT_EQ(b->getTag(), 7);
    const std::vector<SequenceCase> cases = {
        {"tap", [] { down({200, 200}); up({200, 200}); }, {"7:began", "7:ended"}},
        {"move inside", [] { down({200, 200}); move({240, 210}); up({240, 210}); }, {"7:began", "7:moved", "7:ended"}},
        {"lift outside", [] { down({200, 200}); up({300, 200}); }, {"7:began", "7:cancelled"}},
        {"out and back in", [] { down({200, 200}); move({300, 300}); move({200, 200}); up({200, 200}); },
         {"7:began", "7:moved", "7:moved", "7:ended"}},
        {"system cancel", [] { down({200, 200}); cancel({200, 200}); }, {"7:began", "7:cancelled"}},
        {"edge is inside", [] { down({250, 225}); up({150, 175}); }, {"7:began", "7:ended"}},
        {"began outside", [] { down({251, 200}); up({200, 200}); }, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.steps();
        frames(1);
        EXPECT_EQ(take(), c.expected);
        EXPECT_FALSE(b->isHighlighted());
    }
}

TEST_F(UIButtonTest, PicturesFollowPressAndEnabledState) {
    UIButton* b = button(scene, {200, 200});
    down({200, 200});
    frames(1);
    EXPECT_TRUE(b->isHighlighted());
    EXPECT_EQ(b->pictureName(), "btn_on.png");
    EXPECT_EQ(b->getContentSize(), Size(100, 50));  // the hit area stays the normal picture's
    move({400, 400});
    frames(1);
    EXPECT_EQ(b->pictureName(), "btn.png");
    up({400, 400});
    frames(1);
    b->setEnabled(false);
    EXPECT_EQ(b->pictureName(), "btn_off.png");
    b->setEnabled(true);
    EXPECT_EQ(b->pictureName(), "btn.png");

    // Without pressed or disabled pictures the normal one shows throughout.
    UIButton* plain = button(scene, {500, 500}, "", "");
    down({500, 500});
    frames(1);
    EXPECT_EQ(plain->pictureName(), "btn.png");
    plain->setEnabled(false);
    EXPECT_EQ(plain->pictureName(), "btn.png");
}

TEST_F(UIButtonTest, SwitchesAndSwallowing) {
    Layer* screen = add(Layer::create());
    listenBelow(screen);
    UIButton* b = button(scene, {200, 200});
    b->setTag(1);

    tap({200, 200});
    EXPECT_EQ(belowBegan, 0);  // swallowed
    take();
    b->setEnabled(false);
    tap({200, 200});
    b->setEnabled(true);
    b->setTouchEnabled(false);
    tap({200, 200});
    EXPECT_TRUE(take().empty());
    EXPECT_EQ(belowBegan, 2);  // not claimed: passed beneath

    // Switched off mid-press: the press ends as cancelled, the lift reports nothing more.
    b->setTouchEnabled(true);
    down({200, 200});
    frames(1);
    b->setEnabled(false);
    up({200, 200});
    frames(1);
    EXPECT_EQ(take(), (std::vector<std::string>{"1:began", "1:cancelled"}));
}

TEST_F(UIButtonTest, OpacityZeroIsHittableOnlyWithSomethingVisible) {
    UIButton* b = button(scene, {200, 200});
    b->setOpacity(0);
    tap({200, 200});
    EXPECT_TRUE(take().empty());  // nothing of it shows

    Sprite* art = Sprite::create("art.png");
    art->setPosition(50, 25);
    b->addChild(art);
    tap({200, 200});
    EXPECT_EQ(take(), (std::vector<std::string>{"-1:began", "-1:ended"}));

    art->setVisible(false);
    tap({200, 200});
    EXPECT_TRUE(take().empty());
    art->setVisible(true);
    art->setOpacity(0);
    tap({200, 200});
    EXPECT_TRUE(take().empty());
}

TEST_F(UIButtonTest, HitAreaThroughASqueezedLayer) {
    Layer* layer = add(Layer::create());
    layer->setScale(1, 0.76f);
    button(layer, {384, 612});  // world centre (384, 588), box y 569..607
    tap({384, 600});
    EXPECT_EQ(take().size(), 2u);
    tap({384, 632});  // inside the unsqueezed box only
    EXPECT_TRUE(take().empty());
}

TEST_F(UIButtonTest, ClippedToTheParentScrollViewsVisibleRectangle) {
    ScrollView* view = add(ScrollView::create());
    view->setPosition(100, 100);
    view->setContentSize({400, 300});      // world 100..500 x 100..400
    view->setInnerContainerSize({400, 1000});
    view->jumpToTop();                      // inner container at y -700
    // Straddles the view's top edge: content y 990 -> world 390, box world 365..415.
    UIButton* b = button(view, {200, 990});
    EXPECT_EQ(b->getParent(), view->getInnerContainer());
    tap({300, 410});  // on the button, above the view
    EXPECT_TRUE(take().empty());
    tap({300, 395});
    EXPECT_EQ(take().size(), 2u);

    // A disabled scroll view keeps its buttons from taking taps.
    view->setEnabled(false);
    tap({300, 395});
    EXPECT_TRUE(take().empty());
}

}  // namespace
