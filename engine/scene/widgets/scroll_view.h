#pragma once
// A vertically scrolling view.
//
// The scroll view's content size is its view: the rectangle (0, 0, view size) in its own
// space that shows a window onto the inner container. Its anchor starts at (0, 0). The inner
// container is a plain node whose size is set apart (never smaller than the view) and whose
// bottom-left corner sits at (0, innerY) in the scroll view's space. Children added to the
// scroll view, through any pointer type, go into the inner container; their position is a
// position in the content.
//
// Offset and percent. The scroll range is R = inner height - view height (0 when the
// content fits). The offset is how far the content is scrolled down from its top, 0..R:
//     innerY = offset - R
// so offset 0 shows the top of the content (the container's top edge on the view's top
// edge, innerY = -R) and offset R its bottom (innerY = 0). A vertical percent p stands for
// offset = R * p / 100: 0 is the top, 100 the bottom. Any percent is accepted; the offset
// shown is clamped to 0..R (a percent that is not a number is ignored, with a log line).
// Resizing the view or the container keeps the offset (clamped again).
//
// jumpTo... moves at once. scrollTo... moves over a time as an action on the scroll view
// (started mid-frame it waits a frame, like any action), linear in time without
// attenuation, easing out with it; it ends exactly on the target. A jump, a new scroll or a
// drag stops the running one.
//
// Touch. A disabled scroll view (setEnabled(false)) keeps its buttons from taking taps;
// scrolling by code works regardless. Drag scrolling needs touch on as well
// (setTouchEnabled). A touch that begins on a button inside is the button's, but once it
// has moved past kDragThreshold design units from where it began, the scroll view takes it
// over: the button hears "cancelled" and the content follows the finger. A touch that
// begins on the view itself (not on a button) is claimed and swallowed only while the view
// is enabled and touch enabled. There is no inertia: the content stops where the finger
// lifts. Bounce is kept as a setting only; the offset never leaves 0..R.
//
// Clipping: the renderer draws the content clipped to getClippingRect(); widgets inside
// take no tap outside it (clipContains).
#include <cstdint>
#include <string>
#include <vector>

#include "engine/runtime/event_dispatcher.h"
#include "engine/scene/node.h"

namespace eng {

class Touch;

class ScrollView : public Node {
public:
    enum class Direction { Vertical };
    static constexpr float kDragThreshold = 10.f;  // design units
    static constexpr int kAutoScrollTag = 0x5c011;  // tag of the scroll action

    static ScrollView* create();
    const char* typeName() const override { return "ScrollView"; }
    ScrollView();
    bool init() override;

    void setDirection(Direction direction) { direction_ = direction; }
    Direction getDirection() const { return direction_; }

    // The view size.
    void setContentSize(Size size) override;
    Size getViewSize() const { return getContentSize(); }

    void setInnerContainerSize(Size size);
    // The container's size: the size asked for, grown to the view where it is smaller.
    Size getInnerContainerSize() const;
    Node* getInnerContainer() const { return inner_; }

    // ---- children: these act on the inner container ----
    using Node::addChild;
    void addChild(Node* child, int localZ) override;
    Node* getChildByTag(int tag) const;
    Node* getChildByName(const std::string& name) const;
    const std::vector<Node*>& getChildren() const;
    std::size_t getChildrenCount() const;
    void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeAllChildren(bool cleanup = true);

    // ---- position of the content ----
    void jumpToTop();
    void jumpToBottom();
    void jumpToPercentVertical(float percent);
    void scrollToTop(float time, bool attenuated = false);
    void scrollToBottom(float time, bool attenuated = false);
    void scrollToPercentVertical(float percent, float time, bool attenuated);
    void stopAutoScroll();
    bool isAutoScrolling() const;

    float getScrollRange() const;    // R
    float getScrollOffset() const { return offset_; }  // 0..R
    // The offset shown as a percent, 0..100 (0 when nothing scrolls).
    float getScrolledPercentVertical() const;

    // ---- switches ----
    void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }
    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return touchEnabled_; }
    void setBounceEnabled(bool enabled) { bounce_ = enabled; }
    bool isBounceEnabled() const { return bounce_; }
    void setScrollBarOpacity(std::uint8_t opacity) { scrollBarOpacity_ = opacity; }
    std::uint8_t getScrollBarOpacity() const { return scrollBarOpacity_; }

    // ---- clipping ----
    // The view rectangle in design space (axis-aligned), what the renderer clips to.
    Rect getClippingRect() const;
    // The design-space point lies inside the view rectangle (through the whole chain).
    bool clipContains(Vec2 worldPoint) const;

    // ---- drags ----
    bool isDragging() const { return dragging_; }
    // Widgets inside forward the touches they claimed. childTouchMoved returns true once the
    // scroll view has taken the touch over (the widget then cancels its press).
    void childTouchBegan(Touch* touch);
    bool childTouchMoved(Touch* touch);
    void childTouchEnded(Touch* touch);

    void onEnter() override;
    void onExit() override;

protected:
    ~ScrollView() override;

private:
    friend class ScrollAction;
    void applyOffset(float offset);
    float offsetForPercent(float percent) const;
    void placeInner();
    void startScroll(float targetOffset, float time, bool attenuated);
    void beginTracking(Touch* touch);
    void endTracking();
    float localY(Vec2 worldPoint) const;

    Direction direction_ = Direction::Vertical;
    Node* inner_ = nullptr;
    Size innerAsked_;
    float offset_ = 0.f;
    bool enabled_ = true;
    bool touchEnabled_ = true;
    bool bounce_ = false;
    std::uint8_t scrollBarOpacity_ = 255;
    TouchListener* listener_ = nullptr;

    int trackId_ = -1;
    bool dragging_ = false;
    Vec2 trackStart_;
    float trackStartY_ = 0.f;
    float trackStartOffset_ = 0.f;
};

// Every ancestor scroll view of `node` holds the design-space point in its view.
bool insideClippingAncestors(const Node* node, Vec2 worldPoint);
// The nearest ancestor scroll view of `node`, or null.
ScrollView* enclosingScrollView(const Node* node);

}  // namespace eng
