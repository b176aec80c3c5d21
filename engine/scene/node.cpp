#include "engine/scene/node.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/action.h"
#include "engine/actions/action_manager.h"
#include "engine/base/log.h"
#include "engine/runtime/event_dispatcher.h"
#include "engine/runtime/scheduler.h"
#include "engine/scene/scene.h"

namespace eng {

namespace {
std::uint64_t g_arrival = 0;

bool drawsBefore(const Node* a, const Node* b) {
    if (a->getLocalZOrder() != b->getLocalZOrder()) return a->getLocalZOrder() < b->getLocalZOrder();
    return false;  // ties keep insertion order (children are inserted after their equals)
}
}  // namespace

Node* Node::create() { return createInit<Node>(); }

Node::Node() = default;

Node::~Node() {
    stopAllActions();
    Scheduler::shared().unscheduleAllForTarget(this);
    if (listenerCount_ > 0) EventDispatcher::shared().removeEventListenersForTarget(this);
    for (Node* child : children_) {
        child->parent_ = nullptr;
        child->release();
    }
}

// ---- geometry ----

void Node::setPosition(Vec2 p) {
    position_ = p;
    transformDirty_ = true;
}

void Node::setAnchorPoint(Vec2 anchor) {
    anchor_ = anchor;
    transformDirty_ = true;
}

void Node::setIgnoreAnchorPointForPosition(bool ignore) {
    ignoreAnchor_ = ignore;
    transformDirty_ = true;
}

void Node::setContentSize(Size size) {
    size_ = size;
    transformDirty_ = true;
}

void Node::setScale(float sx, float sy) {
    scaleX_ = sx;
    scaleY_ = sy;
    transformDirty_ = true;
}

void Node::setRotation(float degrees) {
    rotation_ = degrees;
    transformDirty_ = true;
}

bool Node::isVisibleInTree() const {
    for (const Node* n = this; n; n = n->parent_)
        if (!n->visible_) return false;
    return true;
}

void Node::setLocalZOrder(int z) {
    if (z == localZ_) return;
    if (!parent_) {
        localZ_ = z;
        return;
    }
    Node* parent = parent_;
    parent->eraseChild(this);
    localZ_ = z;
    parent->insertChild(this);
}

const AffineTransform& Node::getNodeToParentTransform() const {
    if (!transformDirty_) return transform_;
    const Vec2 anchor = getAnchorPointInPoints();
    const Vec2 origin = ignoreAnchor_ ? position_ + anchor : position_;
    float cosv = 1.f, sinv = 0.f;
    if (rotation_ != 0.f) {
        // Quarter turns are kept exact: boards compare positions with ==.
        const double turns = static_cast<double>(rotation_) / 90.0;
        if (turns == std::floor(turns)) {
            const long q = ((static_cast<long>(turns) % 4) + 4) % 4;
            static constexpr float kCos[4] = {1.f, 0.f, -1.f, 0.f};
            static constexpr float kSin[4] = {0.f, 1.f, 0.f, -1.f};
            cosv = kCos[q];
            sinv = kSin[q];
        } else {
            const double rad = static_cast<double>(rotation_) * 3.14159265358979323846 / 180.0;
            cosv = static_cast<float>(std::cos(rad));
            sinv = static_cast<float>(std::sin(rad));
        }
    }
    // Clockwise rotation with y up: x' = x cos + y sin, y' = -x sin + y cos.
    AffineTransform t;
    t.a = cosv * scaleX_;
    t.b = -sinv * scaleX_;
    t.c = sinv * scaleY_;
    t.d = cosv * scaleY_;
    t.tx = origin.x - (t.a * anchor.x + t.c * anchor.y);
    t.ty = origin.y - (t.b * anchor.x + t.d * anchor.y);
    transform_ = t;
    transformDirty_ = false;
    return transform_;
}

AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    for (const Node* p = parent_; p; p = p->parent_) t = t.then(p->getNodeToParentTransform());
    return t;
}

AffineTransform Node::getWorldToNodeTransform() const { return getNodeToWorldTransform().inverted(); }

Vec2 Node::convertToNodeSpace(Vec2 worldPoint) const { return getWorldToNodeTransform().apply(worldPoint); }

Vec2 Node::convertToWorldSpace(Vec2 nodePoint) const { return getNodeToWorldTransform().apply(nodePoint); }

Vec2 Node::convertToNodeSpaceAR(Vec2 worldPoint) const {
    return convertToNodeSpace(worldPoint) - getAnchorPointInPoints();
}

Vec2 Node::convertToWorldSpaceAR(Vec2 nodePoint) const {
    return convertToWorldSpace(nodePoint + getAnchorPointInPoints());
}

Rect Node::getBoundingBox() const {
    return getNodeToParentTransform().applyToRect(Rect(0, 0, size_.width, size_.height));
}

// ---- tree ----

void Node::insertChild(Node* child) {
    child->arrival_ = ++g_arrival;
    // After every child that does not draw after it: equal z keeps insertion order.
    auto pos = std::upper_bound(children_.begin(), children_.end(), child,
                                [](const Node* a, const Node* b) { return drawsBefore(a, b); });
    children_.insert(pos, child);
    child->parent_ = this;
}

void Node::eraseChild(Node* child) {
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it != children_.end()) children_.erase(it);
    child->parent_ = nullptr;
}

void Node::addChild(Node* child) { addChild(child, child ? child->localZ_ : 0); }

void Node::addChild(Node* child, int localZ) {
    if (!child) {
        log("addChild: null child");
        return;
    }
    if (child->parent_) {
        log("addChild: node already has a parent");
        return;
    }
    if (child == this) {
        log("addChild: a node cannot be its own child");
        return;
    }
    child->retain();
    child->localZ_ = localZ;
    insertChild(child);
    if (running_) child->onEnter();
}

void Node::addChild(Node* child, int localZ, int tag) {
    if (child) child->tag_ = tag;
    addChild(child, localZ);
}

void Node::addChild(Node* child, int localZ, const std::string& name) {
    if (child) child->name_ = name;
    addChild(child, localZ);
}

Node* Node::getChildByTag(int tag) const {
    for (Node* child : children_)
        if (child->tag_ == tag) return child;
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    for (Node* child : children_)
        if (child->name_ == name) return child;
    return nullptr;
}

void Node::detachChild(Node* child, bool cleanup) {
    if (child->running_) child->onExit();
    if (cleanup) child->cleanup();
    eraseChild(child);
    // The parent's reference ends with the frame, not now: the caller may be the child's
    // own callback.
    child->autorelease();
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child || child->parent_ != this) return;
    detachChild(child, cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* child = getChildByTag(tag)) removeChild(child, cleanup);
}

void Node::removeFromParent(bool cleanup) {
    if (parent_) parent_->removeChild(this, cleanup);
}

void Node::removeAllChildren(bool cleanup) {
    while (!children_.empty()) detachChild(children_.back(), cleanup);
}

Scene* Node::getScene() const {
    const Node* n = this;
    while (n->parent_) n = n->parent_;
    return dynamic_cast<Scene*>(const_cast<Node*>(n));
}

// ---- life cycle ----

void Node::onEnter() {
    running_ = true;
    // Children may be added or removed by an override: walk a snapshot, skip leavers.
    const std::vector<Node*> snapshot = children_;
    for (Node* child : snapshot)
        if (child->parent_ == this && !child->running_) child->onEnter();
}

void Node::onExit() {
    running_ = false;
    const std::vector<Node*> snapshot = children_;
    for (Node* child : snapshot)
        if (child->parent_ == this && child->running_) child->onExit();
}

void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    if (listenerCount_ > 0) EventDispatcher::shared().removeEventListenersForTarget(this);
    const std::vector<Node*> snapshot = children_;
    for (Node* child : snapshot) child->cleanup();
}

// ---- actions ----

Action* Node::runAction(Action* action) {
    if (!action) return nullptr;
    if (action->getTarget()) {
        log("runAction: the action already runs");
        return action;
    }
    action->retain();
    actions_.push_back(action);
    ActionManager& manager = ActionManager::shared();
    action->startedInPass_ = manager.updating_ ? manager.pass_ : 0;
    if (actionSlot_ < 0) manager.addTarget(this);
    action->retain();  // held across the first step
    action->startWithTarget(this);
    ++actionsBusy_;
    action->advance(0);
    --actionsBusy_;
    if (action->isDone()) {
        auto it = std::find(actions_.begin(), actions_.end(), action);
        if (it != actions_.end()) removeActionAt(static_cast<std::size_t>(it - actions_.begin()));
    }
    if (actionsBusy_ == 0) compactActions();
    action->release();
    return action;
}

void Node::removeActionAt(std::size_t index) {
    Action* action = actions_[index];
    actions_[index] = nullptr;
    if (action->getTarget()) action->stop();
    action->release();
}

void Node::compactActions() {
    actions_.erase(std::remove(actions_.begin(), actions_.end(), nullptr), actions_.end());
    if (actions_.empty()) ActionManager::shared().removeTarget(this);
}

void Node::stepActions(float dt) {
    ++actionsBusy_;
    const std::uint64_t pass = ActionManager::shared().pass_;
    const std::size_t count = actions_.size();
    for (std::size_t i = 0; i < count && i < actions_.size(); ++i) {
        Action* action = actions_[i];
        if (!action || action->startedInPass_ == pass) continue;  // started during this step
        action->retain();
        action->advance(dt);
        if (action->isDone() && i < actions_.size() && actions_[i] == action) removeActionAt(i);
        action->release();
        if (!isActive()) break;
    }
    --actionsBusy_;
    if (actionsBusy_ == 0) compactActions();
}

void Node::stopAllActions() {
    for (std::size_t i = 0; i < actions_.size(); ++i)
        if (actions_[i]) removeActionAt(i);
    if (actionsBusy_ == 0) compactActions();
}

void Node::stopAction(Action* action) {
    auto it = std::find(actions_.begin(), actions_.end(), action);
    if (!action || it == actions_.end()) return;
    removeActionAt(static_cast<std::size_t>(it - actions_.begin()));
    if (actionsBusy_ == 0) compactActions();
}

void Node::stopActionByTag(int tag) {
    if (Action* action = getActionByTag(tag)) stopAction(action);
}

Action* Node::getActionByTag(int tag) const {
    for (Action* action : actions_)
        if (action && action->getTag() == tag) return action;
    return nullptr;
}

std::size_t Node::getNumberOfRunningActions() const {
    std::size_t n = 0;
    for (const Action* action : actions_) n += action != nullptr && !action->isDone();
    return n;
}

// ---- timers ----

void Node::schedule(TimerCallback callback, const std::string& key) {
    schedule(std::move(callback), 0.f, kRepeatForever, 0.f, key);
}

void Node::schedule(TimerCallback callback, float interval, const std::string& key) {
    schedule(std::move(callback), interval, kRepeatForever, 0.f, key);
}

void Node::schedule(TimerCallback callback, float interval, unsigned repeat, float delay, const std::string& key) {
    Scheduler::shared().schedule(std::move(callback), this, interval, repeat, delay, key);
}

void Node::scheduleOnce(TimerCallback callback, float delay, const std::string& key) {
    Scheduler::shared().schedule(std::move(callback), this, 0.f, 0, delay, key);
}

void Node::unschedule(const std::string& key) { Scheduler::shared().unschedule(key, this); }

bool Node::isScheduled(const std::string& key) const { return Scheduler::shared().isScheduled(key, this); }

void Node::scheduleUpdate() { Scheduler::shared().scheduleUpdate(this); }

void Node::unscheduleUpdate() { Scheduler::shared().unscheduleUpdate(this); }

void Node::unscheduleAllCallbacks() { Scheduler::shared().unscheduleAllForTarget(this); }

}  // namespace eng
