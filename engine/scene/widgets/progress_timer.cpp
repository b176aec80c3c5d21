#include "engine/scene/widgets/progress_timer.h"

#include <algorithm>
#include <cmath>

#include "engine/base/log.h"
#include "engine/scene/sprite.h"

namespace eng {

namespace {
float clamp01(float v) { return std::isnan(v) ? 0.f : std::clamp(v, 0.f, 1.f); }
}  // namespace

ProgressTimer* ProgressTimer::create(Sprite* sprite) {
    auto* timer = new ProgressTimer;
    timer->initWithSprite(sprite);
    timer->autorelease();
    return timer;
}

ProgressTimer::ProgressTimer() { setAnchorPoint({0.5f, 0.5f}); }

ProgressTimer::~ProgressTimer() {
    if (sprite_) sprite_->release();
}

bool ProgressTimer::initWithSprite(Sprite* sprite) {
    if (!sprite) log("progress timer: no sprite, the bar shows nothing");
    setSprite(sprite);
    return true;
}

void ProgressTimer::setSprite(Sprite* sprite) {
    if (sprite == sprite_) return;
    if (sprite) sprite->retain();
    if (sprite_) sprite_->release();
    sprite_ = sprite;
    setContentSize(sprite_ ? sprite_->getContentSize() : Size());
    if (sprite_) {
        sprite_->setOpacity(getOpacity());
        sprite_->setColor(getColor());
    }
}

void ProgressTimer::setPercentage(float percentage) {
    if (std::isnan(percentage)) {
        log("progress timer: percentage is not a number, shown as 0");
        percentage = 0.f;
    }
    percentage_ = std::clamp(percentage, 0.f, 100.f);
}

void ProgressTimer::setMidpoint(Vec2 midpoint) { midpoint_ = {clamp01(midpoint.x), clamp01(midpoint.y)}; }

void ProgressTimer::setBarChangeRate(Vec2 rate) { rate_ = {clamp01(rate.x), clamp01(rate.y)}; }

Rect ProgressTimer::getVisibleFraction() const {
    const float a = percentage_ / 100.f;
    const float w = 1.f - rate_.x * (1.f - a);
    const float h = 1.f - rate_.y * (1.f - a);
    return {midpoint_.x * (1.f - w), midpoint_.y * (1.f - h), w, h};
}

Rect ProgressTimer::getVisibleRect() const {
    const Rect f = getVisibleFraction();
    const Size s = getContentSize();
    return {f.origin.x * s.width, f.origin.y * s.height, f.size.width * s.width, f.size.height * s.height};
}

void ProgressTimer::setOpacity(std::uint8_t opacity) {
    Node::setOpacity(opacity);
    if (sprite_) sprite_->setOpacity(opacity);
}

void ProgressTimer::setColor(Color3B color) {
    Node::setColor(color);
    if (sprite_) sprite_->setColor(color);
}

// ---- actions ----

ProgressTo* ProgressTo::create(float duration, float percent) {
    return autoreleased(new ProgressTo(duration, 0.f, percent, true));
}

ProgressFromTo* ProgressFromTo::create(float duration, float from, float to) {
    return autoreleased(new ProgressFromTo(duration, from, to, false));
}

void ProgressTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    timer_ = dynamic_cast<ProgressTimer*>(target);
    if (!timer_) {
        log("progress action: runs on a progress timer only, ignored");
        return;
    }
    if (fromStart_) from_ = timer_->getPercentage();
}

void ProgressTo::update(float t) {
    if (!timer_) return;
    timer_->setPercentage(t >= 1.f ? to_ : from_ + (to_ - from_) * t);
}

}  // namespace eng
