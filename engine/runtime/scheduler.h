#pragma once
// Timers and per-frame updates, run once per frame by the director after the actions.
//
// A timer belongs to a node (or to no node: target null) and a key; scheduling again
// under the same target and key replaces the timer. A timer fires first after its delay
// (or, without one, after one interval), then every interval (0: every frame), for
// 1 + repeat runs in all (kRepeatForever: without end). Timers and updates of nodes that
// are not active (not running, or paused) do not run and their time does not advance.
// Unscheduling, also from inside the timer's own callback, is safe at any time; timers
// scheduled during this frame's run first count time in the next frame.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace eng {

class Node;

class Scheduler {
public:
    using Callback = std::function<void(float)>;
    static constexpr unsigned kRepeatForever = 0xffffffffu;

    static Scheduler& shared();

    void schedule(Callback callback, Node* target, float interval, unsigned repeat, float delay,
                  const std::string& key);
    void unschedule(const std::string& key, const Node* target);
    bool isScheduled(const std::string& key, const Node* target) const;
    void unscheduleAllForTarget(const Node* target);

    // target->update(dt) every frame, in the order of scheduling, before the timers.
    void scheduleUpdate(Node* target);
    void unscheduleUpdate(Node* target);

    // One frame: per-frame updates, then timers.
    void update(float dt);

    // Forgets every timer and update (tests and engine resets).
    void unscheduleAll();
    std::size_t timerCount() const;

private:
    struct Timer {
        Callback callback;
        Node* target = nullptr;
        std::string key;
        double interval = 0;
        double delay = 0;
        double elapsed = 0;
        std::uint64_t runs = 0;
        unsigned repeat = 0;
        bool waitDelay = false;
        bool dead = false;
    };
    struct UpdateEntry {
        Node* target;
        bool dead;
    };

    Timer* find(const std::string& key, const Node* target) const;
    void kill(Timer& timer);
    void runTimer(Timer& timer, double dt);
    void compact();

    std::vector<std::unique_ptr<Timer>> timers_;
    std::vector<UpdateEntry> updates_;
    int updating_ = 0;
    bool holes_ = false;
};

}  // namespace eng
