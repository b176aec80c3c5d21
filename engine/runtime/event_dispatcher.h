#pragma once
// Touch and key input.
//
// Hosts queue raw input here (view pixels, origin top left) from the engine's thread; the
// director delivers the queue at the input step of the next frame. Input that arrives
// while the dispatcher is switched off, while a scene transition runs or while no scene
// runs is dropped at delivery.
//
// Listeners attach to a node with scene-graph priority: the node drawn top-most gets the
// event first. A listener gets nothing while its node is not active (not in the running
// scene, or paused), hidden (itself or an ancestor), or while the listener is disabled.
// Touch listeners do no hit test: each screen tests the touch point itself.
//
// Touches are one-by-one: onTouchBegan returns true to claim the touch; its moves, end or
// cancel then go only to the listeners that claimed it (also when the node was hidden or
// paused meanwhile, so a pressed widget always hears the end; not once its scene stops
// running or the listener is removed or disabled). A swallowing listener that claims a
// touch keeps it from the listeners below. When input goes off while a touch is held (the
// dispatcher switched off, or the claiming listener disabled), each claimant hears that touch
// cancelled, at the end of the running dispatch or at the next frame's input step, and the
// touch's later moves and end go to nobody: no finger stays held across a popup or a scene
// change. Key releases go to every key listener,
// top-most first. A listener added during a dispatch does not get that event; removing
// or disabling one during a dispatch is safe, and so is switching the dispatcher off,
// which stops the event at once.
#include <functional>
#include <map>
#include <mutex>
#include <vector>

#include "engine/base/geometry.h"
#include "engine/base/ref.h"

namespace eng {

class Node;

namespace keycode {
constexpr int kBack = 6;
}

class Touch : public Ref {
public:
    int getId() const { return id_; }
    Vec2 getLocation() const { return location_; }              // design space, y up
    Vec2 getPreviousLocation() const { return previous_; }
    Vec2 getStartLocation() const { return start_; }
    Vec2 getLocationInView() const { return locationInView_; }  // view pixels, y down
    Vec2 getDelta() const { return location_ - previous_; }

private:
    friend class EventDispatcher;
    int id_ = 0;
    Vec2 location_, previous_, start_, locationInView_;
};

class Event {
public:
    enum class Type { Touch, Keyboard };
    explicit Event(Type type) : type_(type) {}
    Type getType() const { return type_; }
    // The node of the listener being called.
    Node* getCurrentTarget() const { return current_; }
    // No further listener gets this event.
    void stopPropagation() { stopped_ = true; }
    bool isStopped() const { return stopped_; }

private:
    friend class EventDispatcher;
    Type type_;
    Node* current_ = nullptr;
    bool stopped_ = false;
};

class EventListener : public Ref {
public:
    enum class Kind { Touch, Keyboard };
    Kind getKind() const { return kind_; }
    // Disabling a touch listener cancels the touches it holds (see EventDispatcher).
    void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }
    Node* getNode() const { return node_; }
    bool isRegistered() const { return registered_; }

protected:
    explicit EventListener(Kind kind) : kind_(kind) {}

private:
    friend class EventDispatcher;
    Kind kind_;
    Node* node_ = nullptr;
    bool enabled_ = true;
    bool registered_ = false;
};

class TouchListener : public EventListener {
public:
    static TouchListener* create();

    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;

    void setSwallowTouches(bool swallow) { swallow_ = swallow; }
    bool isSwallowTouches() const { return swallow_; }
    bool hasClaimed(int touchId) const;

private:
    friend class EventDispatcher;
    TouchListener() : EventListener(Kind::Touch) {}
    bool swallow_ = false;
    std::vector<int> claimed_;
};

class KeyListener : public EventListener {
public:
    static KeyListener* create();
    std::function<void(int keyCode, Event*)> onKeyReleased;

private:
    KeyListener() : EventListener(Kind::Keyboard) {}
};

class EventDispatcher {
public:
    static EventDispatcher& shared();

    // The one global switch: off stops touches and keys alike, for every listener, and
    // cancels the touches held.
    void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }

    // The listener lives while registered; it is removed when its node is cleaned up.
    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    void removeEventListener(EventListener* listener);
    void removeEventListenersForTarget(const Node* node);
    void removeAllEventListeners();
    std::size_t listenerCount() const;

    // Host entry points (engine thread; other threads go through the task queue).
    void touchDown(int id, Vec2 viewPixels);
    void touchMove(int id, Vec2 viewPixels);
    void touchUp(int id, Vec2 viewPixels);
    void touchCancel(int id, Vec2 viewPixels);
    void keyReleased(int keyCode);
    std::size_t queuedCount() const;

    // The director's input step: delivers (or drops) everything queued.
    void deliverQueued();
    // Drops the queue and every touch in progress.
    void clearInput();

private:
    enum class Phase { Began, Moved, Ended, Cancelled, Key };
    struct Raw {
        Phase phase;
        int id;
        Vec2 pixels;
    };

    void queue(Raw raw);
    bool inputOpen() const;
    void deliverTouch(const Raw& raw);
    void deliverKey(int keyCode);
    // Listeners of `kind` in dispatch order (top-most node first), retained by the caller.
    std::vector<EventListener*> ordered(EventListener::Kind kind) const;
    bool eligible(const EventListener* listener) const;
    void unregister(EventListener* listener);
    void compact();
    // Takes the claims of `only` (every listener's when null) on touch `id` (every touch's
    // when negative) and queues their cancels.
    void cancelClaims(TouchListener* only, int id = -1);
    void deliverCancels();
    friend class EventListener;

    bool enabled_ = true;
    int dispatching_ = 0;
    bool holes_ = false;
    std::vector<EventListener*> listeners_;
    std::map<int, RefPtr<Touch>> touches_;
    struct Cancel {
        RefPtr<TouchListener> listener;
        RefPtr<Touch> touch;
    };
    std::vector<Cancel> cancels_;
    mutable std::mutex queueMutex_;
    std::vector<Raw> queue_;
};

}  // namespace eng
