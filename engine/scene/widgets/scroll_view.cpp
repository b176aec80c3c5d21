#include "engine/scene/widgets/scroll_view.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/action.h"
#include "engine/base/log.h"
#include "engine/scene/widgets/hit_area.h"

namespace eng {

// Moves a scroll view's offset from where it is to a target over a time.
class ScrollAction : public ActionInterval {
public:
    static ScrollAction* create(float time, float target, bool attenuated) {
        return autoreleased(new ScrollAction(time, target, attenuated));
    }
    void startWithTarget(Node* target) override {
        ActionInterval::startWithTarget(target);
        view_ = dynamic_cast<ScrollView*>(target);
        from_ = view_ ? view_->getScrollOffset() : 0.f;
    }
    void update(float t) override {
        if (!view_) return;
        if (t >= 1.f) {
            view_->applyOffset(to_);
            return;
        }
        // Attenuated: eases out (cubic), so the content slows down as it arrives.
        const float f = attenuated_ ? 1.f - (1.f - t) * (1.f - t) * (1.f - t) : t;
        view_->applyOffset(from_ + (to_ - from_) * f);
    }

private:
    ScrollAction(float time, float target, bool attenuated)
        : ActionInterval(time), to_(target), attenuated_(attenuated) {}
    ScrollView* view_ = nullptr;
    float from_ = 0.f, to_;
    bool attenuated_;
};

ScrollView* ScrollView::create() { return createInit<ScrollView>(); }

ScrollView::ScrollView() = default;

ScrollView::~ScrollView() {
    if (listener_) listener_->release();
}

bool ScrollView::init() {
    inner_ = Node::create();
    inner_->setAnchorPoint({0, 0});
    Node::addChild(inner_, 0);
    placeInner();
    return true;
}

// ---- sizes ----

void ScrollView::setContentSize(Size size) {
    Node::setContentSize(size);
    placeInner();
}

void ScrollView::setInnerContainerSize(Size size) {
    innerAsked_ = size;
    placeInner();
}

Size ScrollView::getInnerContainerSize() const { return inner_ ? inner_->getContentSize() : Size(); }

float ScrollView::getScrollRange() const {
    return std::max(0.f, getInnerContainerSize().height - getViewSize().height);
}

void ScrollView::placeInner() {
    if (!inner_) return;
    const Size view = getViewSize();
    inner_->setContentSize({std::max(innerAsked_.width, view.width), std::max(innerAsked_.height, view.height)});
    applyOffset(offset_);
}

void ScrollView::applyOffset(float offset) {
    const float range = getScrollRange();
    offset_ = std::clamp(offset, 0.f, range);
    if (inner_) inner_->setPosition(0, offset_ - range);
}

// ---- children ----

void ScrollView::addChild(Node* child, int localZ) { inner_->addChild(child, localZ); }
Node* ScrollView::getChildByTag(int tag) const { return inner_->getChildByTag(tag); }
Node* ScrollView::getChildByName(const std::string& name) const { return inner_->getChildByName(name); }
const std::vector<Node*>& ScrollView::getChildren() const { return inner_->getChildren(); }
std::size_t ScrollView::getChildrenCount() const { return inner_->getChildrenCount(); }
void ScrollView::removeChild(Node* child, bool cleanup) {
    // The container itself stays: it is the scroll view's, not the caller's.
    if (child && child != inner_) inner_->removeChild(child, cleanup);
}
void ScrollView::removeChildByTag(int tag, bool cleanup) { inner_->removeChildByTag(tag, cleanup); }
void ScrollView::removeAllChildren(bool cleanup) { inner_->removeAllChildren(cleanup); }

// ---- scrolling ----

float ScrollView::offsetForPercent(float percent) const { return getScrollRange() * percent / 100.f; }

void ScrollView::jumpToTop() {
    stopAutoScroll();
    applyOffset(0.f);
}

void ScrollView::jumpToBottom() {
    stopAutoScroll();
    applyOffset(getScrollRange());
}

void ScrollView::jumpToPercentVertical(float percent) {
    if (std::isnan(percent)) {
        log("scroll view: jump to a percent that is not a number, ignored");
        return;
    }
    stopAutoScroll();
    applyOffset(offsetForPercent(percent));
}

void ScrollView::scrollToTop(float time, bool attenuated) { startScroll(0.f, time, attenuated); }

void ScrollView::scrollToBottom(float time, bool attenuated) { startScroll(getScrollRange(), time, attenuated); }

void ScrollView::scrollToPercentVertical(float percent, float time, bool attenuated) {
    if (std::isnan(percent)) {
        log("scroll view: scroll to a percent that is not a number, ignored");
        return;
    }
    startScroll(offsetForPercent(percent), time, attenuated);
}

void ScrollView::startScroll(float targetOffset, float time, bool attenuated) {
    stopAutoScroll();
    // The target is clamped first, so the whole time is spent moving over what can be shown.
    const float target = std::clamp(targetOffset, 0.f, getScrollRange());
    const float duration = std::isfinite(time) && time > 0.f ? time : 0.f;
    Action* scroll = ScrollAction::create(duration, target, attenuated);
    scroll->setTag(kAutoScrollTag);
    runAction(scroll);
}

void ScrollView::stopAutoScroll() { stopActionByTag(kAutoScrollTag); }

bool ScrollView::isAutoScrolling() const { return getActionByTag(kAutoScrollTag) != nullptr; }

float ScrollView::getScrolledPercentVertical() const {
    const float range = getScrollRange();
    return range > 0.f ? offset_ * 100.f / range : 0.f;
}

// ---- switches ----

void ScrollView::setEnabled(bool enabled) {
    enabled_ = enabled;
    if (!enabled) endTracking();
}

void ScrollView::setTouchEnabled(bool enabled) {
    touchEnabled_ = enabled;
    if (!enabled) endTracking();
}

// ---- clipping ----

Rect ScrollView::getClippingRect() const { return widgets::worldRect(this); }

bool ScrollView::clipContains(Vec2 worldPoint) const {
    const AffineTransform toWorld = getNodeToWorldTransform();
    const float det = toWorld.a * toWorld.d - toWorld.b * toWorld.c;
    if (!std::isfinite(det) || det == 0.f) return false;
    const Size view = getViewSize();
    if (!(view.width > 0.f && view.height > 0.f)) return false;
    return Rect(0, 0, view.width, view.height).containsPoint(toWorld.inverted().apply(worldPoint));
}

bool insideClippingAncestors(const Node* node, Vec2 worldPoint) {
    for (const Node* n = node ? node->getParent() : nullptr; n; n = n->getParent())
        if (auto* view = dynamic_cast<const ScrollView*>(n))
            if (!view->clipContains(worldPoint)) return false;
    return true;
}

ScrollView* enclosingScrollView(const Node* node) {
    for (Node* n = node ? node->getParent() : nullptr; n; n = n->getParent())
        if (auto* view = dynamic_cast<ScrollView*>(n)) return view;
    return nullptr;
}

// ---- drags ----

float ScrollView::localY(Vec2 worldPoint) const { return convertToNodeSpace(worldPoint).y; }

void ScrollView::beginTracking(Touch* touch) {
    stopAutoScroll();
    trackId_ = touch->getId();
    dragging_ = false;
    trackStart_ = touch->getLocation();
    trackStartY_ = localY(trackStart_);
    trackStartOffset_ = offset_;
}

void ScrollView::endTracking() {
    trackId_ = -1;
    dragging_ = false;
}

void ScrollView::childTouchBegan(Touch* touch) {
    // Only a view that can be dragged watches its buttons' touches; the newest touch wins.
    if (!enabled_ || !touchEnabled_) return;
    beginTracking(touch);
}

bool ScrollView::childTouchMoved(Touch* touch) {
    if (trackId_ < 0 || touch->getId() != trackId_) return false;
    if (!enabled_ || !touchEnabled_) {
        const bool was = dragging_;
        endTracking();
        return was;
    }
    if (!dragging_ && (touch->getLocation() - trackStart_).length() > kDragThreshold) dragging_ = true;
    if (dragging_) applyOffset(trackStartOffset_ + (localY(touch->getLocation()) - trackStartY_));
    return dragging_;
}

void ScrollView::childTouchEnded(Touch* touch) {
    if (trackId_ >= 0 && touch->getId() == trackId_) endTracking();
}

void ScrollView::onEnter() {
    Node::onEnter();
    if (!widgets::renewListener(listener_, true)) return;
    listener_->onTouchBegan = [this](Touch* t, Event*) {
        if (!enabled_ || !touchEnabled_ || !clipContains(t->getLocation()) ||
            !insideClippingAncestors(this, t->getLocation()))
            return false;
        beginTracking(t);
        return true;
    };
    listener_->onTouchMoved = [this](Touch* t, Event*) { childTouchMoved(t); };
    listener_->onTouchEnded = [this](Touch* t, Event*) { childTouchEnded(t); };
    listener_->onTouchCancelled = [this](Touch* t, Event*) { childTouchEnded(t); };
    EventDispatcher::shared().addEventListenerWithSceneGraphPriority(listener_, this);
}

void ScrollView::onExit() {
    endTracking();
    Node::onExit();
}

}  // namespace eng
