#include "engine/runtime/event_dispatcher.h"

#include <algorithm>
#include <unordered_map>

#include "engine/base/log.h"
#include "engine/runtime/director.h"
#include "engine/scene/draw_order.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"

namespace eng {

TouchListener* TouchListener::create() {
    auto* l = new TouchListener;
    l->autorelease();
    return l;
}

bool TouchListener::hasClaimed(int touchId) const {
    return std::find(claimed_.begin(), claimed_.end(), touchId) != claimed_.end();
}

void EventListener::setEnabled(bool enabled) {
    if (enabled_ && !enabled && registered_ && kind_ == Kind::Touch)
        EventDispatcher::shared().cancelClaims(static_cast<TouchListener*>(this));
    enabled_ = enabled;
}

KeyListener* KeyListener::create() {
    auto* l = new KeyListener;
    l->autorelease();
    return l;
}

EventDispatcher& EventDispatcher::shared() {
    static EventDispatcher* dispatcher = new EventDispatcher;
    return *dispatcher;
}

void EventDispatcher::setEnabled(bool enabled) {
    if (enabled_ && !enabled) cancelClaims(nullptr);
    enabled_ = enabled;
}

// ---- listeners ----

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    if (!listener || !node) {
        log("addEventListener: listener and node are both needed");
        return;
    }
    if (listener->registered_) {
        log("addEventListener: the listener is already registered");
        return;
    }
    listener->retain();
    listener->registered_ = true;
    listener->node_ = node;
    ++node->listenerCount_;
    listeners_.push_back(listener);
}

void EventDispatcher::unregister(EventListener* listener) {
    listener->registered_ = false;
    if (listener->node_) --listener->node_->listenerCount_;
    listener->node_ = nullptr;
    if (listener->kind_ == EventListener::Kind::Touch) static_cast<TouchListener*>(listener)->claimed_.clear();
    holes_ = true;
}

void EventDispatcher::removeEventListener(EventListener* listener) {
    if (!listener || !listener->registered_) return;
    unregister(listener);
    if (!dispatching_) compact();
}

void EventDispatcher::removeEventListenersForTarget(const Node* node) {
    if (!node || node->listenerCount_ == 0) return;
    for (EventListener* l : listeners_)
        if (l->registered_ && l->node_ == node) unregister(l);
    if (!dispatching_) compact();
}

void EventDispatcher::removeAllEventListeners() {
    for (EventListener* l : listeners_)
        if (l->registered_) unregister(l);
    if (!dispatching_) compact();
}

std::size_t EventDispatcher::listenerCount() const {
    std::size_t n = 0;
    for (const EventListener* l : listeners_) n += l->registered_;
    return n;
}

void EventDispatcher::compact() {
    if (!holes_) return;
    std::vector<EventListener*> gone;
    auto keep = std::stable_partition(listeners_.begin(), listeners_.end(),
                                      [](const EventListener* l) { return l->registered_; });
    gone.assign(keep, listeners_.end());
    listeners_.erase(keep, listeners_.end());
    holes_ = false;
    for (EventListener* l : gone) l->release();
}

// ---- cancelled touches ----

void EventDispatcher::cancelClaims(TouchListener* only, int id) {
    for (EventListener* l : listeners_) {
        if (!l->registered_ || l->kind_ != EventListener::Kind::Touch) continue;
        auto* tl = static_cast<TouchListener*>(l);
        if (only && tl != only) continue;
        auto& claimed = tl->claimed_;
        for (auto it = claimed.begin(); it != claimed.end();) {
            if (id >= 0 && *it != id) {
                ++it;
                continue;
            }
            auto touch = touches_.find(*it);
            if (touch != touches_.end()) cancels_.push_back({RefPtr<TouchListener>(tl), touch->second});
            it = claimed.erase(it);
        }
    }
}

void EventDispatcher::deliverCancels() {
    // A cancel handler may switch input off again and queue more; those claims are gone, so
    // this ends.
    while (!cancels_.empty()) {
        std::vector<Cancel> batch;
        batch.swap(cancels_);
        ++dispatching_;
        for (Cancel& c : batch) {
            TouchListener* tl = c.listener.get();
            if (!tl->registered_ || !tl->onTouchCancelled) continue;
            Event event(Event::Type::Touch);
            event.current_ = tl->node_;
            tl->onTouchCancelled(c.touch.get(), &event);
        }
        --dispatching_;
    }
    if (!dispatching_) compact();
}

// ---- input queue ----

void EventDispatcher::queue(Raw raw) {
    std::lock_guard<std::mutex> lock(queueMutex_);
    queue_.push_back(raw);
}

void EventDispatcher::touchDown(int id, Vec2 p) { queue({Phase::Began, id, p}); }
void EventDispatcher::touchMove(int id, Vec2 p) { queue({Phase::Moved, id, p}); }
void EventDispatcher::touchUp(int id, Vec2 p) { queue({Phase::Ended, id, p}); }
void EventDispatcher::touchCancel(int id, Vec2 p) { queue({Phase::Cancelled, id, p}); }
void EventDispatcher::keyReleased(int keyCode) { queue({Phase::Key, keyCode, {}}); }

std::size_t EventDispatcher::queuedCount() const {
    std::lock_guard<std::mutex> lock(queueMutex_);
    return queue_.size();
}

void EventDispatcher::clearInput() {
    {
        std::lock_guard<std::mutex> lock(queueMutex_);
        queue_.clear();
    }
    touches_.clear();
    cancels_.clear();
    for (EventListener* l : listeners_)
        if (l->kind_ == EventListener::Kind::Touch) static_cast<TouchListener*>(l)->claimed_.clear();
}

bool EventDispatcher::inputOpen() const {
    const Director* d = Director::getInstance();
    return enabled_ && !d->isInTransition() && d->getRunningScene() != nullptr;
}

void EventDispatcher::deliverQueued() {
    std::vector<Raw> batch;
    {
        std::lock_guard<std::mutex> lock(queueMutex_);
        batch.swap(queue_);
    }
    // Cancels queued since the last input step (input went off in a timer or an action).
    deliverCancels();
    for (const Raw& raw : batch) {
        if (raw.phase == Phase::Key) {
            if (inputOpen()) deliverKey(raw.id);
        } else {
            deliverTouch(raw);
        }
        deliverCancels();
    }
}

// ---- ordering ----

bool EventDispatcher::eligible(const EventListener* l) const {
    if (!l->registered_ || !l->enabled_ || !l->node_) return false;
    const Node* node = l->node_;
    return node->isActive() && node->isVisibleInTree() && node->getScene() == Director::getInstance()->getRunningScene();
}

std::vector<EventListener*> EventDispatcher::ordered(EventListener::Kind kind) const {
    std::vector<EventListener*> out;
    Scene* scene = Director::getInstance()->getRunningScene();
    if (!scene) return out;
    bool any = false;
    for (const EventListener* l : listeners_) any = any || (l->registered_ && l->kind_ == kind);
    if (!any) return out;

    std::vector<Node*> order;
    collectDrawOrder(scene, order, true);
    std::unordered_map<const Node*, std::size_t> rank;
    for (std::size_t i = 0; i < order.size(); ++i)
        if (order[i]->listenerCount_ > 0) rank.emplace(order[i], i);

    std::vector<std::pair<std::size_t, EventListener*>> ranked;
    for (EventListener* l : listeners_) {
        if (!l->registered_ || l->kind_ != kind) continue;
        auto it = rank.find(l->node_);
        if (it != rank.end()) ranked.emplace_back(it->second, l);
    }
    // Top-most drawn first; listeners of one node in the order they were added.
    std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    out.reserve(ranked.size());
    for (auto& [r, l] : ranked) {
        l->retain();
        out.push_back(l);
    }
    return out;
}

// ---- delivery ----

void EventDispatcher::deliverKey(int keyCode) {
    ++dispatching_;
    std::vector<EventListener*> list = ordered(EventListener::Kind::Keyboard);
    Event event(Event::Type::Keyboard);
    for (EventListener* l : list) {
        if (!inputOpen() || event.stopped_) break;
        if (!eligible(l)) continue;
        auto* kl = static_cast<KeyListener*>(l);
        if (!kl->onKeyReleased) continue;
        event.current_ = kl->node_;
        kl->onKeyReleased(keyCode, &event);
    }
    for (EventListener* l : list) l->release();
    --dispatching_;
    if (!dispatching_) compact();
}

void EventDispatcher::deliverTouch(const Raw& raw) {
    const Vec2 location = Director::getInstance()->convertToGL(raw.pixels);
    ++dispatching_;
    if (raw.phase == Phase::Began) {
        // A new touch under an id still held (its end was lost): forget the old one.
        for (EventListener* l : listeners_)
            if (l->kind_ == EventListener::Kind::Touch) {
                auto& c = static_cast<TouchListener*>(l)->claimed_;
                c.erase(std::remove(c.begin(), c.end(), raw.id), c.end());
            }
        RefPtr<Touch> touch(new Touch);
        touch->release();  // the RefPtr holds the only reference
        touch->id_ = raw.id;
        touch->location_ = touch->previous_ = touch->start_ = location;
        touch->locationInView_ = raw.pixels;
        touches_[raw.id] = touch;
        if (inputOpen()) {
            std::vector<EventListener*> list = ordered(EventListener::Kind::Touch);
            Event event(Event::Type::Touch);
            for (EventListener* l : list) {
                if (!inputOpen() || event.stopped_) break;
                if (!eligible(l)) continue;
                auto* tl = static_cast<TouchListener*>(l);
                if (!tl->onTouchBegan) continue;
                event.current_ = tl->node_;
                const bool claimed = tl->onTouchBegan(touch.get(), &event);
                if (claimed && tl->registered_) {
                    tl->claimed_.push_back(raw.id);
                    // Input went off inside the handler: the touch it just claimed ends too.
                    if (!enabled_ || !tl->enabled_) cancelClaims(tl, raw.id);
                    if (tl->swallow_) break;
                }
            }
            for (EventListener* l : list) l->release();
        }
    } else {
        auto found = touches_.find(raw.id);
        if (found != touches_.end()) {
            RefPtr<Touch> touch = found->second;
            touch->previous_ = touch->location_;
            touch->location_ = location;
            touch->locationInView_ = raw.pixels;
            // Input closed (a fade, no scene) with the touch still claimed: it ends as cancelled.
            if (!inputOpen()) cancelClaims(nullptr, raw.id);
            if (inputOpen()) {
                // Claimants in the current draw order, hidden ones included so a claimed touch
                // always hears its end.
                std::vector<EventListener*> list;
                {
                    std::vector<EventListener*> claimants;
                    for (EventListener* l : listeners_)
                        if (l->registered_ && l->kind_ == EventListener::Kind::Touch &&
                            static_cast<TouchListener*>(l)->hasClaimed(raw.id))
                            claimants.push_back(l);
                    if (!claimants.empty()) {
                        std::vector<Node*> order;
                        collectDrawOrder(Director::getInstance()->getRunningScene(), order, false);
                        std::unordered_map<const Node*, std::size_t> rank;
                        for (std::size_t i = 0; i < order.size(); ++i)
                            if (order[i]->listenerCount_ > 0) rank.emplace(order[i], i);
                        std::vector<std::pair<std::size_t, EventListener*>> ranked;
                        for (EventListener* l : claimants) {
                            auto it = rank.find(l->node_);
                            if (it != rank.end()) ranked.emplace_back(it->second, l);
                        }
                        std::stable_sort(ranked.begin(), ranked.end(),
                                         [](const auto& a, const auto& b) { return a.first > b.first; });
                        for (auto& [r, l] : ranked) {
                            l->retain();
                            list.push_back(l);
                        }
                    }
                }
                Event event(Event::Type::Touch);
                for (EventListener* l : list) {
                    if (!inputOpen() || event.stopped_) break;
                    auto* tl = static_cast<TouchListener*>(l);
                    if (!tl->registered_ || !tl->enabled_ || !tl->hasClaimed(raw.id)) continue;
                    event.current_ = tl->node_;
                    const auto& handler = raw.phase == Phase::Moved   ? tl->onTouchMoved
                                          : raw.phase == Phase::Ended ? tl->onTouchEnded
                                                                      : tl->onTouchCancelled;
                    if (handler) handler(touch.get(), &event);
                    if (tl->swallow_) break;
                }
                for (EventListener* l : list) l->release();
            }
            if (raw.phase == Phase::Ended || raw.phase == Phase::Cancelled) {
                touches_.erase(raw.id);
                for (EventListener* l : listeners_)
                    if (l->kind_ == EventListener::Kind::Touch) {
                        auto& c = static_cast<TouchListener*>(l)->claimed_;
                        c.erase(std::remove(c.begin(), c.end(), raw.id), c.end());
                    }
            }
        }
    }
    --dispatching_;
    if (!dispatching_) compact();
}

}  // namespace eng
