#include "engine/runtime/scheduler.h"

#include <algorithm>

#include "engine/actions/action.h"
#include "engine/scene/node.h"

namespace eng {

Scheduler& Scheduler::shared() {
    static Scheduler* scheduler = new Scheduler;
    return *scheduler;
}

Scheduler::Timer* Scheduler::find(const std::string& key, const Node* target) const {
    for (const auto& t : timers_)
        if (!t->dead && t->target == target && t->key == key) return t.get();
    return nullptr;
}

void Scheduler::kill(Timer& timer) {
    if (timer.dead) return;
    timer.dead = true;
    if (timer.target) --timer.target->timerCount_;
    holes_ = true;
}

void Scheduler::schedule(Callback callback, Node* target, float interval, unsigned repeat, float delay,
                         const std::string& key) {
    if (Timer* old = find(key, target)) kill(*old);
    auto timer = std::make_unique<Timer>();
    timer->callback = std::move(callback);
    timer->target = target;
    timer->key = key;
    timer->interval = std::max(0.f, interval);
    timer->delay = std::max(0.f, delay);
    timer->waitDelay = delay > 0.f;
    timer->repeat = repeat;
    if (target) ++target->timerCount_;
    timers_.push_back(std::move(timer));
    if (!updating_) compact();
}

void Scheduler::unschedule(const std::string& key, const Node* target) {
    if (Timer* t = find(key, target)) kill(*t);
    if (!updating_) compact();
}

bool Scheduler::isScheduled(const std::string& key, const Node* target) const { return find(key, target) != nullptr; }

void Scheduler::unscheduleAllForTarget(const Node* target) {
    if (!target) return;
    if (target->timerCount_ > 0)
        for (auto& t : timers_)
            if (!t->dead && t->target == target) kill(*t);
    if (target->hasUpdate_) unscheduleUpdate(const_cast<Node*>(target));
    if (!updating_) compact();
}

void Scheduler::scheduleUpdate(Node* target) {
    if (!target || target->hasUpdate_) return;
    target->hasUpdate_ = true;
    updates_.push_back({target, false});
}

void Scheduler::unscheduleUpdate(Node* target) {
    if (!target || !target->hasUpdate_) return;
    target->hasUpdate_ = false;
    for (auto& u : updates_)
        if (!u.dead && u.target == target) u.dead = true;
    holes_ = true;
    if (!updating_) compact();
}

void Scheduler::compact() {
    if (!holes_) return;
    timers_.erase(std::remove_if(timers_.begin(), timers_.end(), [](const auto& t) { return t->dead; }), timers_.end());
    updates_.erase(std::remove_if(updates_.begin(), updates_.end(), [](const UpdateEntry& u) { return u.dead; }),
                   updates_.end());
    holes_ = false;
}

void Scheduler::runTimer(Timer& t, double dt) {
    if (t.interval <= 0 && !t.waitDelay) {
        // Every frame: one run with the frame's time.
        t.callback(static_cast<float>(dt));
        if (t.dead) return;
        if (t.repeat != kRepeatForever && ++t.runs > t.repeat) kill(t);
        return;
    }
    t.elapsed += dt;
    for (;;) {
        const double need = t.waitDelay ? t.delay : t.interval;
        if (t.elapsed + kTimeEpsilon < need) return;
        t.elapsed = std::max(0.0, t.elapsed - need);
        t.waitDelay = false;
        t.callback(static_cast<float>(need > 0 ? need : dt));
        if (t.dead) return;
        if (t.repeat != kRepeatForever && ++t.runs > t.repeat) {
            kill(t);
            return;
        }
        if (t.interval <= 0) {
            t.elapsed = 0;
            return;
        }
        if (t.target && !t.target->isActive()) return;
    }
}

void Scheduler::update(float dt) {
    ++updating_;
    const std::size_t updateCount = updates_.size();
    for (std::size_t i = 0; i < updateCount; ++i) {
        if (updates_[i].dead) continue;
        Node* target = updates_[i].target;
        if (!target->isActive()) continue;
        target->retain();
        target->update(dt);
        target->release();
    }
    const std::size_t timerCount = timers_.size();
    for (std::size_t i = 0; i < timerCount; ++i) {
        Timer& t = *timers_[i];
        if (t.dead) continue;
        if (t.target && !t.target->isActive()) continue;
        Node* target = t.target;
        if (target) target->retain();
        runTimer(t, dt);
        if (target) target->release();
    }
    --updating_;
    if (!updating_) compact();
}

void Scheduler::unscheduleAll() {
    for (auto& t : timers_) kill(*t);
    for (auto& u : updates_) {
        if (!u.dead) u.target->hasUpdate_ = false;
        u.dead = true;
    }
    holes_ = true;
    if (!updating_) compact();
}

std::size_t Scheduler::timerCount() const {
    std::size_t n = 0;
    for (const auto& t : timers_) n += !t->dead;
    return n;
}

}  // namespace eng
