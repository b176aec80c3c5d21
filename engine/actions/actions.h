#pragma once
// The concrete actions. Every create(...) returns an autoreleased action.
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <vector>

#include "engine/actions/action.h"
#include "engine/base/geometry.h"

namespace eng {

// ---- instant ----

class Show : public ActionInstant {
public:
    static Show* create();
protected:
    void execute() override;
};

class Hide : public ActionInstant {
public:
    static Hide* create();
protected:
    void execute() override;
};

class Place : public ActionInstant {
public:
    static Place* create(Vec2 position);
protected:
    explicit Place(Vec2 p) : position_(p) {}
    void execute() override;
private:
    Vec2 position_;
};

class CallFunc : public ActionInstant {
public:
    static CallFunc* create(std::function<void()> fn);
protected:
    explicit CallFunc(std::function<void()> fn) : fn_(std::move(fn)) {}
    void execute() override;
private:
    std::function<void()> fn_;
};

// Like CallFunc, with the node the action runs on.
class CallFuncN : public ActionInstant {
public:
    static CallFuncN* create(std::function<void(Node*)> fn);
protected:
    explicit CallFuncN(std::function<void(Node*)> fn) : fn_(std::move(fn)) {}
    void execute() override;
private:
    std::function<void(Node*)> fn_;
};

// Removes the node from its parent (with cleanup by default, which also ends the sequence it
// runs in); the node lives to the frame's end.
class RemoveSelf : public ActionInstant {
public:
    static RemoveSelf* create(bool cleanup = true);
protected:
    explicit RemoveSelf(bool cleanup) : cleanup_(cleanup) {}
    void execute() override;
private:
    bool cleanup_;
};

// ---- interval ----

class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float duration);
protected:
    using ActionInterval::ActionInterval;
};

class MoveTo : public ActionInterval {
public:
    static MoveTo* create(float duration, Vec2 position);
    void startWithTarget(Node* target) override;
    void update(float t) override;
protected:
    MoveTo(float d, Vec2 p) : ActionInterval(d), end_(p) {}
private:
    Vec2 start_, end_;
};

// Moves by a delta. Several move-bys (and jumps) on one node add up: each applies only
// its own change, and lands on its start (plus what others moved meanwhile) + delta.
class MoveBy : public ActionInterval {
public:
    static MoveBy* create(float duration, Vec2 delta);
    void startWithTarget(Node* target) override;
    void update(float t) override;
protected:
    MoveBy(float d, Vec2 delta) : ActionInterval(d), delta_(delta) {}
    // Offset from the start at fraction t.
    virtual Vec2 offsetAt(float t) const;
    Vec2 delta_;
private:
    double startX_ = 0, startY_ = 0;
    Vec2 previous_;
};

// Hops `jumps` times while moving by `delta`; a jump in place ends where it began.
class JumpBy : public MoveBy {
public:
    static JumpBy* create(float duration, Vec2 delta, float height, int jumps);
protected:
    JumpBy(float d, Vec2 delta, float height, int jumps) : MoveBy(d, delta), height_(height), jumps_(jumps) {}
    Vec2 offsetAt(float t) const override;
private:
    float height_;
    int jumps_;
};

class JumpTo : public ActionInterval {
public:
    static JumpTo* create(float duration, Vec2 position, float height, int jumps);
    void startWithTarget(Node* target) override;
    void update(float t) override;
protected:
    JumpTo(float d, Vec2 p, float h, int j) : ActionInterval(d), end_(p), height_(h), jumps_(j) {}
private:
    Vec2 start_, end_;
    float height_;
    int jumps_;
};

class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(float duration, float scale);
    static ScaleTo* create(float duration, float scaleX, float scaleY);
    void startWithTarget(Node* target) override;
    void update(float t) override;
protected:
    ScaleTo(float d, float sx, float sy) : ActionInterval(d), endX_(sx), endY_(sy) {}
    float startX_ = 1, startY_ = 1, endX_, endY_;
};

// Multiplies the scale at the start by the factors.
class ScaleBy : public ScaleTo {
public:
    static ScaleBy* create(float duration, float scale);
    static ScaleBy* create(float duration, float scaleX, float scaleY);
    void startWithTarget(Node* target) override;
protected:
    ScaleBy(float d, float fx, float fy) : ScaleTo(d, fx, fy), factorX_(fx), factorY_(fy) {}
private:
    float factorX_, factorY_;
};

class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float duration, std::uint8_t opacity);
    void startWithTarget(Node* target) override;
    void update(float t) override;
protected:
    FadeTo(float d, std::uint8_t o) : ActionInterval(d), end_(o) {}
private:
    std::uint8_t start_ = 255, end_;
};

// Fade from the current opacity to 255.
class FadeIn : public FadeTo {
public:
    static FadeIn* create(float duration);
protected:
    using FadeTo::FadeTo;
};

// Fade from the current opacity to 0.
class FadeOut : public FadeTo {
public:
    static FadeOut* create(float duration);
protected:
    using FadeTo::FadeTo;
};

class RotateBy : public ActionInterval {
public:
    static RotateBy* create(float duration, float degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;
protected:
    RotateBy(float d, float deg) : ActionInterval(d), delta_(deg) {}
private:
    float start_ = 0, delta_;
};

// Turns the short way round and ends exactly on the given angle.
class RotateTo : public ActionInterval {
public:
    static RotateTo* create(float duration, float degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;
protected:
    RotateTo(float d, float deg) : ActionInterval(d), end_(deg) {}
private:
    float start_ = 0, diff_ = 0, end_;
};

// Drives any float property from `from` to `to`: apply(node, value) is called every step
// and last with exactly `to`. Widgets build their own property actions on it.
class ActionTween : public ActionInterval {
public:
    using Apply = std::function<void(Node*, float)>;
    static ActionTween* create(float duration, float from, float to, Apply apply);
    void update(float t) override;
protected:
    ActionTween(float d, float from, float to, Apply apply)
        : ActionInterval(d), from_(from), to_(to), apply_(std::move(apply)) {}
private:
    float from_, to_;
    Apply apply_;
};

// ---- composites ----

// Runs its actions one after the other. Null entries are skipped, so a trailing nullptr
// is harmless. Easing a sequence moves it forward only.
class Sequence : public ActionInterval {
public:
    template <class... A>
    static Sequence* create(A... actions) {
        std::vector<Action*> list;
        list.reserve(sizeof...(A));
        (append(list, actions), ...);
        return createFrom(list);
    }
    static Sequence* create(const std::vector<Action*>& actions) { return createFrom(actions); }
    static Sequence* createFrom(const std::vector<Action*>& actions);
    void startWithTarget(Node* target) override;
    void stop() override;
    double advance(double dt) override;
    void update(float t) override;
protected:
    explicit Sequence(const std::vector<Action*>& actions);
    ~Sequence() override;
private:
    static void append(std::vector<Action*>& list, Action* action) { if (action) list.push_back(action); }
    static void append(std::vector<Action*>&, std::nullptr_t) {}
    std::vector<Action*> actions_;
    std::size_t index_ = 0;
    bool currentStarted_ = false;
};

// Runs an action `times` times (any unsigned 32-bit count). An inner action of 0 s runs
// all its repetitions at once.
class Repeat : public ActionInterval {
public:
    static Repeat* create(Action* action, std::uint32_t times);
    void startWithTarget(Node* target) override;
    void stop() override;
    double advance(double dt) override;
    void update(float t) override;
    std::uint32_t getTimes() const { return times_; }
    std::uint64_t getCompleted() const { return completed_; }
protected:
    Repeat(Action* action, std::uint32_t times);
    ~Repeat() override;
private:
    Action* inner_;
    std::uint32_t times_;
    std::uint64_t completed_ = 0;
};

// Repeats without end. An inner action of 0 s runs once per frame.
class RepeatForever : public Action {
public:
    static RepeatForever* create(Action* action);
    double getDuration() const override { return std::numeric_limits<double>::infinity(); }
    void startWithTarget(Node* target) override;
    void stop() override;
    double advance(double dt) override;
protected:
    explicit RepeatForever(Action* action);
    ~RepeatForever() override;
private:
    Action* inner_;
};

// Base of the easing wrappers: time runs through ease(t), which starts at 0 and ends at 1.
class ActionEase : public ActionInterval {
public:
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    Action* getInner() const { return inner_; }
protected:
    explicit ActionEase(Action* inner);
    ~ActionEase() override;
    virtual float ease(float t) const = 0;
private:
    Action* inner_;
};

class EaseBounceInOut : public ActionEase {
public:
    static EaseBounceInOut* create(Action* inner);
protected:
    using ActionEase::ActionEase;
    float ease(float t) const override;
};

}  // namespace eng
