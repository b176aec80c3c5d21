#include "engine/actions/action.h"

#include <algorithm>

namespace eng {

void Action::startWithTarget(Node* target) {
    target_ = target;
    done_ = false;
}

void Action::stop() {
    target_ = nullptr;
    done_ = true;
}

double ActionInstant::advance(double dt) {
    if (done_) return dt;
    done_ = true;
    execute();
    return dt;
}

void ActionInstant::update(float t) {
    if (t >= 1.f) advance(0);
}

void ActionInterval::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    elapsed_ = 0;
}

double ActionInterval::advance(double dt) {
    if (done_) return dt;
    elapsed_ += dt;
    if (elapsed_ + kTimeEpsilon >= duration_) {
        const double left = std::max(0.0, elapsed_ - duration_);
        elapsed_ = duration_;
        done_ = true;
        update(1.f);
        return left;
    }
    update(static_cast<float>(elapsed_ / duration_));
    return 0;
}

}  // namespace eng
