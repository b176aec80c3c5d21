#include "engine/runtime/director.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/action.h"
#include "engine/actions/action_manager.h"
#include "engine/base/log.h"
#include "engine/platform/task_queue.h"
#include "engine/platform/view.h"
#include "engine/runtime/event_dispatcher.h"
#include "engine/runtime/scheduler.h"
#include "engine/runtime/transition.h"
#include "engine/scene/scene.h"

namespace eng {

namespace {
constexpr Size kDefaultWinSize{768.f, 1024.f};
}

Director* Director::getInstance() {
    static Director* director = new Director;
    return director;
}

void Director::setView(View* view) { view_ = view; }

Size Director::getWinSize() const { return view_ ? view_->getDesignResolutionSize() : kDefaultWinSize; }

Vec2 Director::convertToGL(Vec2 p) const {
    if (view_) return view_->viewToDesign(p);
    return {p.x, kDefaultWinSize.height - p.y};
}

Vec2 Director::convertToUI(Vec2 p) const {
    if (view_) return view_->designToView(p);
    return {p.x, kDefaultWinSize.height - p.y};
}

void Director::setAnimationInterval(double seconds) {
    if (!(seconds > 0)) {
        log("director: ignoring animation interval %g", seconds);
        return;
    }
    interval_ = seconds;
}

// ---- scenes ----

Scene* Director::getRunningScene() const {
    if (transition_) return transition_->in_.get();
    return stack_.empty() ? nullptr : stack_.back();
}

Scene* Director::getSceneToDraw() const {
    if (transition_) return transition_->getSceneShown();
    return stack_.empty() ? nullptr : stack_.back();
}

Color3B Director::getOverlayColor() const { return transition_ ? transition_->color_ : Color3B::black(); }

std::uint8_t Director::getOverlayOpacity() const { return transition_ ? transition_->getOverlayOpacity() : 0; }

void Director::enter(Scene* scene) {
    if (!scene->isRunning()) scene->onEnter();
}

void Director::exitAndRelease(Scene* scene) {
    if (scene->isRunning()) scene->onExit();
    scene->cleanup();
    scene->autorelease();  // the stack's reference; released at the end of the frame
}

void Director::runWithScene(Scene* scene) {
    if (!scene) {
        log("runWithScene: no scene");
        return;
    }
    if (!stack_.empty() || transition_) {
        log("runWithScene: a scene already runs; replacing it");
        replaceScene(scene);
        return;
    }
    if (auto* fade = dynamic_cast<TransitionFade*>(scene)) {
        request(Change::Replace, fade, 0);
        return;
    }
    scene->retain();
    stack_.push_back(scene);
    enter(scene);
}

void Director::replaceScene(Scene* scene) { request(Change::Replace, scene, 0); }

void Director::pushScene(Scene* scene) { request(Change::Push, scene, 0); }

void Director::popScene() { request(Change::Pop, nullptr, 0); }

void Director::popScene(float fadeDuration) { request(Change::Pop, nullptr, fadeDuration > 0 ? fadeDuration : 0); }

void Director::request(Change kind, Scene* scene, float popFade) {
    if (kind != Change::Pop && !scene) {
        log("scene change without a scene ignored");
        return;
    }
    if (pending_.kind != Change::None) log("scene change replaces one not yet applied");
    Pending p;
    p.kind = kind;
    if (auto* fade = dynamic_cast<TransitionFade*>(scene)) {
        if (!fade->in_) {
            log("fade without a scene ignored");
            return;
        }
        p.fade = fade;
        p.scene = fade->in_.get();
    } else {
        p.scene = scene;
    }
    p.popFade = popFade;
    pending_ = std::move(p);
}

void Director::applyPending() {
    Pending p = std::move(pending_);
    pending_ = Pending();
    switch (p.kind) {
        case Change::None:
            return;
        case Change::Pop:
            if (stack_.size() < 2) {
                log("popScene: no scene beneath; ignored");
                return;
            }
            if (p.popFade > 0) {
                RefPtr<TransitionFade> fade = TransitionFade::create(p.popFade, stack_[stack_.size() - 2]);
                startTransition(Change::Pop, fade.get(), fade->in_.get());
                return;
            }
            {
                Scene* top = stack_.back();
                stack_.pop_back();
                exitAndRelease(top);
                enter(stack_.back());
            }
            return;
        case Change::Replace:
        case Change::Push: {
            Scene* in = p.scene.get();
            if (std::find(stack_.begin(), stack_.end(), in) != stack_.end()) {
                log("scene change to a scene already on the stack ignored");
                return;
            }
            if (stack_.empty()) {
                in->retain();
                stack_.push_back(in);
                if (p.fade) {
                    startTransition(p.kind, p.fade.get(), in);
                } else {
                    enter(in);
                }
                return;
            }
            if (p.fade) {
                startTransition(p.kind, p.fade.get(), in);
                return;
            }
            Scene* out = stack_.back();
            if (p.kind == Change::Replace) {
                stack_.pop_back();
                exitAndRelease(out);
            } else if (out->isRunning()) {
                out->onExit();
            }
            in->retain();
            stack_.push_back(in);
            enter(in);
            return;
        }
    }
}

void Director::startTransition(Change kind, TransitionFade* fade, Scene* in) {
    transition_ = fade;
    transitionKind_ = kind;
    Scene* top = stack_.empty() ? nullptr : stack_.back();
    fade->out_ = (top && top != in) ? top : nullptr;
    fade->elapsed_ = 0;
    enter(in);
    if (fade->duration_ <= kTimeEpsilon) finishTransition();
}

void Director::finishTransition() {
    RefPtr<TransitionFade> fade = transition_;
    transition_.reset();
    Scene* in = fade->in_.get();
    Scene* out = fade->out_.get();
    fade->out_.reset();
    if (out) {
        switch (transitionKind_) {
            case Change::Replace:
                stack_.pop_back();
                exitAndRelease(out);
                in->retain();
                stack_.push_back(in);
                break;
            case Change::Push:
                if (out->isRunning()) out->onExit();
                in->retain();
                stack_.push_back(in);
                break;
            case Change::Pop:
                stack_.pop_back();
                exitAndRelease(out);
                break;
            case Change::None:
                break;
        }
    }
    transitionKind_ = Change::None;
}

// ---- frame ----

void Director::step(float dt) {
    if (!animating_) return;
    if (!(dt >= 0.f) || std::isinf(dt)) dt = 0.f;
    ++frames_;
    totalTime_ += dt;

    TaskQueue::shared().drain();
    EventDispatcher::shared().deliverQueued();
    if (!paused_) {
        ActionManager::shared().update(dt);
        Scheduler::shared().update(dt);
    }
    if (transition_) {
        if (!paused_) transition_->elapsed_ += dt;
        if (transition_->elapsed_ + kTimeEpsilon >= transition_->duration_) finishTransition();
    }
    if (!transition_ && pending_.kind != Change::None) applyPending();
    if (drawHook_) drawHook_();
    AutoreleasePool::shared().drain();
}

void Director::reset() {
    if (transition_) {
        Scene* in = transition_->in_.get();
        const bool inOnStack = std::find(stack_.begin(), stack_.end(), in) != stack_.end();
        if (!inOnStack) {
            if (in->isRunning()) in->onExit();
            in->cleanup();
        }
        transition_->out_.reset();
        transition_.reset();
    }
    transitionKind_ = Change::None;
    pending_ = Pending();
    while (!stack_.empty()) {
        Scene* s = stack_.back();
        stack_.pop_back();
        exitAndRelease(s);
    }
    Scheduler::shared().unscheduleAll();
    EventDispatcher::shared().clearInput();
    EventDispatcher::shared().removeAllEventListeners();
    EventDispatcher::shared().setEnabled(true);
    AutoreleasePool::shared().drain();
    view_.reset();
    drawHook_ = nullptr;
    interval_ = 1.0 / 60.0;
    totalTime_ = 0;
    frames_ = 0;
    paused_ = false;
    animating_ = true;
    displayStats_ = false;
}

}  // namespace eng
