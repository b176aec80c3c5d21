#include "engine/actions/actions.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/node.h"

namespace eng {

// ---- instant ----

Show* Show::create() { return autoreleased(new Show); }
void Show::execute() { if (target_) target_->setVisible(true); }

Hide* Hide::create() { return autoreleased(new Hide); }
void Hide::execute() { if (target_) target_->setVisible(false); }

Place* Place::create(Vec2 p) { return autoreleased(new Place(p)); }
void Place::execute() { if (target_) target_->setPosition(position_); }

CallFunc* CallFunc::create(std::function<void()> fn) { return autoreleased(new CallFunc(std::move(fn))); }
void CallFunc::execute() {
    if (fn_) fn_();
}

CallFuncN* CallFuncN::create(std::function<void(Node*)> fn) { return autoreleased(new CallFuncN(std::move(fn))); }
void CallFuncN::execute() {
    if (fn_ && target_) fn_(target_);
}

RemoveSelf* RemoveSelf::create(bool cleanup) { return autoreleased(new RemoveSelf(cleanup)); }
void RemoveSelf::execute() {
    if (target_) target_->removeFromParent(cleanup_);
}

// ---- interval ----

DelayTime* DelayTime::create(float d) { return autoreleased(new DelayTime(d)); }

MoveTo* MoveTo::create(float d, Vec2 p) { return autoreleased(new MoveTo(d, p)); }
void MoveTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getPosition();
}
void MoveTo::update(float t) {
    if (!target_) return;
    if (t >= 1.f) {
        target_->setPosition(end_);
        return;
    }
    target_->setPosition(start_ + (end_ - start_) * t);
}

MoveBy* MoveBy::create(float d, Vec2 delta) { return autoreleased(new MoveBy(d, delta)); }
void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    previous_ = target->getPosition();
    startX_ = previous_.x;
    startY_ = previous_.y;
}
Vec2 MoveBy::offsetAt(float t) const { return delta_ * t; }
void MoveBy::update(float t) {
    if (!target_) return;
    // Take in whatever else moved the node since our last step, so concurrent moves add up.
    // The sums are kept in double so the end lands on start + delta exactly.
    const Vec2 now = target_->getPosition();
    startX_ += static_cast<double>(now.x) - static_cast<double>(previous_.x);
    startY_ += static_cast<double>(now.y) - static_cast<double>(previous_.y);
    const Vec2 off = t >= 1.f ? delta_ : offsetAt(t);
    target_->setPosition(static_cast<float>(startX_ + off.x), static_cast<float>(startY_ + off.y));
    previous_ = target_->getPosition();
}

JumpBy* JumpBy::create(float d, Vec2 delta, float height, int jumps) {
    return autoreleased(new JumpBy(d, delta, height, jumps));
}
Vec2 JumpBy::offsetAt(float t) const {
    const float frac = std::fmod(t * static_cast<float>(jumps_), 1.f);
    const float hop = height_ * 4.f * frac * (1.f - frac);
    return {delta_.x * t, hop + delta_.y * t};
}

JumpTo* JumpTo::create(float d, Vec2 p, float h, int j) { return autoreleased(new JumpTo(d, p, h, j)); }
void JumpTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getPosition();
}
void JumpTo::update(float t) {
    if (!target_) return;
    if (t >= 1.f) {
        target_->setPosition(end_);
        return;
    }
    const float frac = std::fmod(t * static_cast<float>(jumps_), 1.f);
    const float hop = height_ * 4.f * frac * (1.f - frac);
    const Vec2 p = start_ + (end_ - start_) * t;
    target_->setPosition(p.x, p.y + hop);
}

ScaleTo* ScaleTo::create(float d, float s) { return autoreleased(new ScaleTo(d, s, s)); }
ScaleTo* ScaleTo::create(float d, float sx, float sy) { return autoreleased(new ScaleTo(d, sx, sy)); }
void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
}
void ScaleTo::update(float t) {
    if (!target_) return;
    if (t >= 1.f) {
        target_->setScale(endX_, endY_);
        return;
    }
    target_->setScale(startX_ + (endX_ - startX_) * t, startY_ + (endY_ - startY_) * t);
}

ScaleBy* ScaleBy::create(float d, float s) { return autoreleased(new ScaleBy(d, s, s)); }
ScaleBy* ScaleBy::create(float d, float sx, float sy) { return autoreleased(new ScaleBy(d, sx, sy)); }
void ScaleBy::startWithTarget(Node* target) {
    ScaleTo::startWithTarget(target);
    endX_ = startX_ * factorX_;
    endY_ = startY_ * factorY_;
}

FadeTo* FadeTo::create(float d, std::uint8_t o) { return autoreleased(new FadeTo(d, o)); }
void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getOpacity();
}
void FadeTo::update(float t) {
    if (!target_) return;
    if (t >= 1.f) {
        target_->setOpacity(end_);
        return;
    }
    const float v = static_cast<float>(start_) + (static_cast<float>(end_) - static_cast<float>(start_)) * t;
    target_->setOpacity(static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L)));
}

FadeIn* FadeIn::create(float d) { return autoreleased(new FadeIn(d, 255)); }
FadeOut* FadeOut::create(float d) { return autoreleased(new FadeOut(d, 0)); }

RotateBy* RotateBy::create(float d, float deg) { return autoreleased(new RotateBy(d, deg)); }
void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getRotation();
}
void RotateBy::update(float t) {
    if (!target_) return;
    target_->setRotation(t >= 1.f ? start_ + delta_ : start_ + delta_ * t);
}

RotateTo* RotateTo::create(float d, float deg) { return autoreleased(new RotateTo(d, deg)); }
void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getRotation();
    float diff = std::fmod(end_ - start_, 360.f);
    if (diff > 180.f) diff -= 360.f;
    if (diff < -180.f) diff += 360.f;
    diff_ = diff;
}
void RotateTo::update(float t) {
    if (!target_) return;
    target_->setRotation(t >= 1.f ? end_ : start_ + diff_ * t);
}

ActionTween* ActionTween::create(float d, float from, float to, Apply apply) {
    return autoreleased(new ActionTween(d, from, to, std::move(apply)));
}
void ActionTween::update(float t) {
    if (!target_ || !apply_) return;
    apply_(target_, t >= 1.f ? to_ : from_ + (to_ - from_) * t);
}

// ---- composites ----

namespace {
double sumDurations(const std::vector<Action*>& actions) {
    double total = 0;
    for (const Action* a : actions) total += a->getDuration();
    return total;
}
}  // namespace

Sequence* Sequence::createFrom(const std::vector<Action*>& actions) {
    std::vector<Action*> list;
    for (Action* a : actions)
        if (a) list.push_back(a);
    return autoreleased(new Sequence(list));
}

Sequence::Sequence(const std::vector<Action*>& actions) : ActionInterval(sumDurations(actions)), actions_(actions) {
    for (Action* a : actions_) a->retain();
}

Sequence::~Sequence() {
    for (Action* a : actions_) a->release();
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    index_ = 0;
    currentStarted_ = false;
}

void Sequence::stop() {
    if (index_ < actions_.size() && currentStarted_ && !actions_[index_]->isDone()) actions_[index_]->stop();
    ActionInterval::stop();
}

double Sequence::advance(double dt) {
    if (done_) return dt;
    double left = dt;
    while (index_ < actions_.size()) {
        Action* current = actions_[index_];
        if (!currentStarted_) {
            currentStarted_ = true;
            current->startWithTarget(target_);
        }
        left = current->advance(left);
        if (!target_) return 0;  // stopped from inside a callback
        if (!current->isDone()) {
            elapsed_ += dt;
            return 0;
        }
        ++index_;
        currentStarted_ = false;
    }
    elapsed_ += dt - left;
    done_ = true;
    return left;
}

void Sequence::update(float t) {
    // Under an easing: seek forward to the eased time.
    const double goal = t >= 1.f ? duration_ : duration_ * t;
    if (goal > elapsed_ || t >= 1.f) advance(std::max(0.0, goal - elapsed_) + (t >= 1.f ? kTimeEpsilon : 0.0));
}

Repeat* Repeat::create(Action* action, std::uint32_t times) { return autoreleased(new Repeat(action, times)); }

Repeat::Repeat(Action* action, std::uint32_t times)
    : ActionInterval(action->getDuration() * static_cast<double>(times)), inner_(action), times_(times) {
    inner_->retain();
}

Repeat::~Repeat() { inner_->release(); }

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    completed_ = 0;
    inner_->startWithTarget(target);
}

void Repeat::stop() {
    if (!inner_->isDone()) inner_->stop();
    ActionInterval::stop();
}

double Repeat::advance(double dt) {
    if (done_) return dt;
    if (times_ == 0) {
        done_ = true;
        return dt;
    }
    double left = dt;
    for (;;) {
        left = inner_->advance(left);
        if (!target_) return 0;
        if (!inner_->isDone()) {
            elapsed_ += dt;
            return 0;
        }
        ++completed_;
        if (completed_ >= times_) {
            elapsed_ += dt - left;
            done_ = true;
            return left;
        }
        inner_->startWithTarget(target_);
    }
}

void Repeat::update(float t) {
    const double goal = t >= 1.f ? duration_ : duration_ * t;
    if (goal > elapsed_ || t >= 1.f) advance(std::max(0.0, goal - elapsed_) + (t >= 1.f ? kTimeEpsilon : 0.0));
}

RepeatForever* RepeatForever::create(Action* action) { return autoreleased(new RepeatForever(action)); }

RepeatForever::RepeatForever(Action* action) : inner_(action) { inner_->retain(); }
RepeatForever::~RepeatForever() { inner_->release(); }

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    inner_->startWithTarget(target);
}

void RepeatForever::stop() {
    if (!inner_->isDone()) inner_->stop();
    Action::stop();
}

double RepeatForever::advance(double dt) {
    if (done_) return dt;
    double left = dt;
    for (;;) {
        left = inner_->advance(left);
        if (!target_) return 0;
        if (!inner_->isDone()) return 0;
        inner_->startWithTarget(target_);
        // A 0 s round would spin without end: one round per frame.
        if (inner_->getDuration() <= kTimeEpsilon) return 0;
    }
}

ActionEase::ActionEase(Action* inner) : ActionInterval(inner->getDuration()), inner_(inner) { inner_->retain(); }
ActionEase::~ActionEase() { inner_->release(); }

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    inner_->startWithTarget(target);
}

void ActionEase::stop() {
    if (!inner_->isDone()) inner_->stop();
    ActionInterval::stop();
}

void ActionEase::update(float t) {
    if (t >= 1.f) {
        inner_->update(1.f);
        return;
    }
    inner_->update(std::clamp(ease(t), 0.f, 1.f));
}

EaseBounceInOut* EaseBounceInOut::create(Action* inner) { return autoreleased(new EaseBounceInOut(inner)); }

namespace {
float bounceOut(float t) {
    if (t < 1.f / 2.75f) return 7.5625f * t * t;
    if (t < 2.f / 2.75f) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}
}  // namespace

float EaseBounceInOut::ease(float t) const {
    if (t <= 0.f) return 0.f;
    if (t >= 1.f) return 1.f;
    if (t < 0.5f) return (1.f - bounceOut(1.f - t * 2.f)) * 0.5f;
    return bounceOut(t * 2.f - 1.f) * 0.5f + 0.5f;
}

}  // namespace eng
