#include "engine/scene/widgets/ui_button.h"

#include "engine/scene/widgets/hit_area.h"
#include "engine/scene/widgets/scroll_view.h"

namespace eng {

UIButton* UIButton::create(const std::string& normal, const std::string& pressed, const std::string& disabled) {
    auto* button = new UIButton;
    button->initWithPictures(normal, pressed, disabled);
    button->autorelease();
    return button;
}

UIButton::~UIButton() {
    if (listener_) listener_->release();
}

bool UIButton::initWithPictures(const std::string& normal, const std::string& pressed, const std::string& disabled) {
    normal_ = normal;
    pressed_ = pressed;
    disabled_ = disabled;
    setPicture(normal_);
    normalSize_ = getContentSize();
    return true;
}

void UIButton::showPicture() {
    const std::string* want = &normal_;
    if (!enabled_ && !disabled_.empty())
        want = &disabled_;
    else if (enabled_ && highlighted_ && !pressed_.empty())
        want = &pressed_;
    if (pictureName() != *want) setPicture(*want);
    setContentSize(normalSize_);
}

void UIButton::setHighlighted(bool on) {
    if (highlighted_ == on) return;
    highlighted_ = on;
    showPicture();
}

void UIButton::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (!enabled) highlighted_ = false;
    showPicture();
    if (!enabled) dropPress(true);
}

void UIButton::setTouchEnabled(bool enabled) {
    if (touchEnabled_ == enabled) return;
    touchEnabled_ = enabled;
    if (!enabled) dropPress(true);
}

void UIButton::setSwallowTouches(bool swallow) {
    swallow_ = swallow;
    if (listener_) listener_->setSwallowTouches(swallow);
}

bool UIButton::takesTouches() const {
    if (!enabled_ || !touchEnabled_) return false;
    for (const Node* n = getParent(); n; n = n->getParent()) {
        if (auto* button = dynamic_cast<const UIButton*>(n); button && !button->isEnabled()) return false;
        if (auto* view = dynamic_cast<const ScrollView*>(n); view && !view->isEnabled()) return false;
    }
    return true;
}

bool UIButton::hitTest(Vec2 worldPoint) const {
    return takesTouches() && widgets::hasVisibleContent(this) && widgets::boxContains(this, worldPoint) &&
           insideClippingAncestors(this, worldPoint);
}

void UIButton::emit(TouchEventType type) {
    if (!callback_) return;
    // The callback may remove the button or switch it off: keep it alive through the call.
    RefPtr<UIButton> self(this);
    TouchCallback callback = callback_;
    callback(this, type);
}

void UIButton::dropPress(bool notify) {
    const bool was = touchId_ >= 0;
    touchId_ = -1;
    handedOver_ = -1;
    setHighlighted(false);
    if (was && notify) emit(TouchEventType::Cancelled);
}

bool UIButton::touchBegan(Touch* touch) {
    if (touchId_ >= 0 || handedOver_ >= 0) {
        const int held = touchId_ >= 0 ? touchId_ : handedOver_;
        // Another finger is on the button: one touch at a time.
        if (listener_ && listener_->hasClaimed(held) && held != touch->getId()) return false;
        // The end of the last touch never came (input was off meanwhile): forget it quietly.
        dropPress(false);
    }
    if (!hitTest(touch->getLocation())) return false;
    touchId_ = touch->getId();
    setHighlighted(true);
    if (ScrollView* view = enclosingScrollView(this)) view->childTouchBegan(touch);
    emit(TouchEventType::Began);
    return true;
}

void UIButton::touchMoved(Touch* touch) {
    if (handedOver_ >= 0 && touch->getId() == handedOver_) {
        if (ScrollView* view = enclosingScrollView(this)) view->childTouchMoved(touch);
        return;
    }
    if (touchId_ < 0 || touch->getId() != touchId_) return;
    if (ScrollView* view = enclosingScrollView(this); view && view->childTouchMoved(touch)) {
        // A drag: the scroll view follows the finger from now on, the press is over.
        touchId_ = -1;
        handedOver_ = touch->getId();
        setHighlighted(false);
        emit(TouchEventType::Cancelled);
        return;
    }
    setHighlighted(hitTest(touch->getLocation()));
    emit(TouchEventType::Moved);
}

void UIButton::touchEnded(Touch* touch, bool cancelled) {
    if (handedOver_ >= 0 && touch->getId() == handedOver_) {
        handedOver_ = -1;
        if (ScrollView* view = enclosingScrollView(this)) view->childTouchEnded(touch);
        return;
    }
    if (touchId_ < 0 || touch->getId() != touchId_) return;
    if (ScrollView* view = enclosingScrollView(this)) view->childTouchEnded(touch);
    const bool inside = !cancelled && hitTest(touch->getLocation());
    touchId_ = -1;
    setHighlighted(false);
    emit(inside ? TouchEventType::Ended : TouchEventType::Cancelled);
}

void UIButton::onEnter() {
    Sprite::onEnter();
    if (!widgets::renewListener(listener_, swallow_)) return;
    listener_->onTouchBegan = [this](Touch* t, Event*) { return touchBegan(t); };
    listener_->onTouchMoved = [this](Touch* t, Event*) { touchMoved(t); };
    listener_->onTouchEnded = [this](Touch* t, Event*) { touchEnded(t, false); };
    listener_->onTouchCancelled = [this](Touch* t, Event*) { touchEnded(t, true); };
    EventDispatcher::shared().addEventListenerWithSceneGraphPriority(listener_, this);
}

void UIButton::onExit() {
    // Leaving the scene mid-press: released without a report (the listener hears no more).
    dropPress(false);
    Sprite::onExit();
}

}  // namespace eng
