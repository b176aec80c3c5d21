#include <functional>

#include "fixture.h"

using namespace eng;
using eng::testing::EngineTest;
using eng::testing::kFrame;

namespace {

// What a progress widget would add on top of the public interval base.
class ProgressTo : public ActionInterval {
public:
    static ProgressTo* create(float d, float to, float* value) { return autoreleased(new ProgressTo(d, to, value)); }
    void startWithTarget(Node* target) override {
        ActionInterval::startWithTarget(target);
        from_ = *value_;
    }
    void update(float t) override { *value_ = t >= 1 ? to_ : from_ + (to_ - from_) * t; }

private:
    ProgressTo(float d, float to, float* value) : ActionInterval(d), to_(to), value_(value) {}
    float from_ = 0, to_;
    float* value_;
};

}  // namespace

using ActionsTest = EngineTest;

TEST_F(ActionsTest, IntervalActionsLandExactlyOnTheirTargets) {
    struct Case {
        const char* name;
        std::function<Action*()> make;
        std::function<void(Node*)> check;
    } cases[] = {
        {"MoveTo", [] { return MoveTo::create(0.3f, {123.4f, 567.8f}); },
         [](Node* n) { EXPECT_EQ(n->getPosition(), Vec2(123.4f, 567.8f)); }},
        {"MoveBy", [] { return MoveBy::create(0.7f, {0.1f, 66}); },
         [](Node* n) { EXPECT_EQ(n->getPosition(), Vec2(100.f + 0.1f, 200.f + 66)); }},
        {"JumpBy in place", [] { return JumpBy::create(0.05f, {0, 0}, 15, 1); },
         [](Node* n) { EXPECT_EQ(n->getPosition(), Vec2(100, 200)); }},
        {"JumpBy", [] { return JumpBy::create(0.2f, {-33.3f, 12}, 40, 3); },
         [](Node* n) { EXPECT_EQ(n->getPosition(), Vec2(100.f - 33.3f, 212)); }},
        {"JumpTo", [] { return JumpTo::create(0.2f, {1, 2}, 40, 2); },
         [](Node* n) { EXPECT_EQ(n->getPosition(), Vec2(1, 2)); }},
        {"ScaleTo", [] { return ScaleTo::create(0.2f, 0.9f); },
         [](Node* n) { EXPECT_EQ(n->getScaleX(), 0.9f); EXPECT_EQ(n->getScaleY(), 0.9f); }},
        {"ScaleTo xy", [] { return ScaleTo::create(0.1f, 1.1f, 0.63f); },
         [](Node* n) { EXPECT_EQ(n->getScaleX(), 1.1f); EXPECT_EQ(n->getScaleY(), 0.63f); }},
        {"ScaleBy", [] { return ScaleBy::create(0.1f, 3); },
         [](Node* n) { EXPECT_EQ(n->getScaleX(), 6.f); }},
        {"FadeTo", [] { return FadeTo::create(0.25f, 254); }, [](Node* n) { EXPECT_EQ(n->getOpacity(), 254); }},
        {"FadeOut", [] { return FadeOut::create(0.5f); }, [](Node* n) { EXPECT_EQ(n->getOpacity(), 0); }},
        {"RotateBy", [] { return RotateBy::create(5, 360); }, [](Node* n) { EXPECT_EQ(n->getRotation(), 370.f); }},
        {"RotateTo", [] { return RotateTo::create(0.3f, -45); }, [](Node* n) { EXPECT_EQ(n->getRotation(), -45.f); }},
        {"EaseBounceInOut", [] { return EaseBounceInOut::create(MoveTo::create(0.6f, {7.7f, 8.8f})); },
         [](Node* n) { EXPECT_EQ(n->getPosition(), Vec2(7.7f, 8.8f)); }},
        {"Tween", [] { return ActionTween::create(0.3f, 0, 77.7f, [](Node* n, float v) { n->setPositionX(v); }); },
         [](Node* n) { EXPECT_EQ(n->getPositionX(), 77.7f); }},
    };
    for (float dt : {kFrame, 0.013f, 0.25f}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " dt=" + std::to_string(dt));
            Node* n = add(Node::create());
            n->setPosition(100, 200);
            n->setScale(2);
            n->setRotation(10);
            Action* a = n->runAction(c.make());
            const int needed = static_cast<int>(a->getDuration() / dt) + 2;
            for (int i = 0; i < needed && n->getNumberOfRunningActions(); ++i) frames(1, dt);
            EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
            c.check(n);
        }
    }
}

TEST_F(ActionsTest, DurationsFinishOnTheExpectedFrame) {
    Node* n = add(Node::create());
    n->runAction(ScaleTo::create(0.2f, 0.9f));
    frames(11);
    EXPECT_EQ(n->getNumberOfRunningActions(), 1u);
    EXPECT_NE(n->getScale(), 0.9f);
    frames(1);  // twelve frames of 1/60 s make 0.2 s
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(n->getScale(), 0.9f);
}

TEST_F(ActionsTest, ConcurrentMovesAddUpExactly) {
    Node* n = add(Node::create());
    n->setPosition(193, 122);
    n->runAction(MoveBy::create(0.1f, {0, 66}));
    n->runAction(MoveBy::create(0.35f, {0.3f, -12.5f}));
    n->runAction(JumpBy::create(0.2f, {17, 0}, 15, 2));
    frames(30);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(n->getPosition(), Vec2(static_cast<float>(193.0 + 0.3f + 17.0), 122.f + 66.f - 12.5f));

    // Back-to-back moves chain from each other's exact end.
    Node* m = add(Node::create());
    m->runAction(Sequence::create(MoveBy::create(0.1f, {0, 66}), MoveBy::create(0.1f, {0, 66}),
                                  MoveBy::create(0.1f, {0, 66})));
    frames(20);
    EXPECT_EQ(m->getPosition(), Vec2(0, 198));
}

TEST_F(ActionsTest, ZeroSecondActionsApplyWhenRun) {
    Node* button = add(Node::create());
    bool called = false;
    button->runAction(Sequence::create(FadeTo::create(0, 254), ScaleTo::create(0, 3), CallFunc::create([&] { called = true; }),
                                       ScaleTo::create(0.1f, 1.0f), FadeTo::create(0, 255)));
    EXPECT_EQ(button->getOpacity(), 254);  // before any frame
    EXPECT_EQ(button->getScale(), 3.f);
    EXPECT_TRUE(called);
    EXPECT_EQ(button->getNumberOfRunningActions(), 1u);
    frames(6);
    EXPECT_EQ(button->getOpacity(), 255);
    EXPECT_EQ(button->getScale(), 1.f);
    EXPECT_EQ(button->getNumberOfRunningActions(), 0u);

    // All instant: done before runAction returns, also on a node outside any scene.
    Node* loose = Node::create();
    loose->runAction(Sequence::create(Hide::create(), Place::create({5, 6}), FadeOut::create(0), nullptr));
    EXPECT_FALSE(loose->isVisible());
    EXPECT_EQ(loose->getPosition(), Vec2(5, 6));
    EXPECT_EQ(loose->getOpacity(), 0);
    EXPECT_EQ(loose->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, OvershootCarriesIntoTheNextActionOfASequence) {
    Node* n = add(Node::create());
    n->runAction(Sequence::create(MoveTo::create(0.1f, {100, 0}), MoveTo::create(0.1f, {100, 100})));
    frames(1, 0.15f);  // 0.1 s for the first move, 0.05 s into the second
    EXPECT_EQ(n->getPositionX(), 100.f);
    EXPECT_NEAR(n->getPositionY(), 50.f, 1e-3);
    int fired = 0;
    Node* m = add(Node::create());
    m->runAction(Sequence::create(DelayTime::create(0.1f), CallFunc::create([&] { ++fired; }), DelayTime::create(0.1f),
                                  CallFunc::create([&] { ++fired; })));
    frames(1, 0.25f);
    EXPECT_EQ(fired, 2);
}

TEST_F(ActionsTest, RepeatCountsAsOneAndHandlesTheLargestCount) {
    Node* n = add(Node::create());
    Repeat* pulse = Repeat::create(Sequence::create(ScaleTo::create(0.3f, 1.1f), ScaleTo::create(0.3f, 1.0f)), 4294967295u);
    n->runAction(pulse);
    EXPECT_GT(pulse->getDuration(), 1e9);
    frames(600);
    EXPECT_EQ(n->getNumberOfRunningActions(), 1u);
    EXPECT_EQ(pulse->getCompleted(), 16u);
    EXPECT_FALSE(pulse->isDone());

    Node* m = add(Node::create());
    m->runAction(Repeat::create(MoveBy::create(0.1f, {10, 0}), 3));
    frames(17);
    EXPECT_EQ(m->getNumberOfRunningActions(), 1u);
    frames(1);
    EXPECT_EQ(m->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(m->getPosition(), Vec2(30, 0));

    int calls = 0;
    m->runAction(Repeat::create(CallFunc::create([&] { ++calls; }), 5));
    EXPECT_EQ(calls, 5);
    m->runAction(Repeat::create(CallFunc::create([&] { ++calls; }), 0));
    EXPECT_EQ(calls, 5);
}

TEST_F(ActionsTest, RepeatForeverOfAnInstantRunsOncePerFrame) {
    Node* n = add(Node::create());
    int calls = 0;
    n->runAction(RepeatForever::create(CallFunc::create([&] { ++calls; })));
    EXPECT_EQ(calls, 1);
    frames(3);
    EXPECT_EQ(calls, 4);
    EXPECT_EQ(n->getNumberOfRunningActions(), 1u);
}

TEST_F(ActionsTest, StoppingFromInsideACallbackIsSafe) {
    Node* n = add(Node::create());
    Node* other = add(Node::create());
    int after = 0;
    n->runAction(Sequence::create(DelayTime::create(0.1f), CallFunc::create([&] {
                                      n->stopAllActions();
                                      other->stopAllActions();
                                  }),
                                  CallFunc::create([&] { ++after; })));
    n->runAction(RepeatForever::create(RotateBy::create(1, 90)));
    Action* tagged = other->runAction(RepeatForever::create(MoveBy::create(1, {1, 1})));
    tagged->setTag(9);
    EXPECT_EQ(other->getActionByTag(9), tagged);
    frames(10);
    EXPECT_EQ(after, 0);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(other->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(other->getActionByTag(9), nullptr);

    Action* spin = n->runAction(RepeatForever::create(RotateBy::create(1, 90)));
    n->stopAction(spin);
    n->stopActionByTag(123);  // no such action
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, RemoveSelfShowHideAndCallFuncN) {
    Node* parent = add(Node::create());
    Node* n = Node::create();
    parent->addChild(n);
    Node* seen = nullptr;
    n->runAction(Sequence::create(Hide::create(), DelayTime::create(0.1f), Show::create(),
                                  CallFuncN::create([&](Node* target) { seen = target; }), RemoveSelf::create()));
    EXPECT_FALSE(n->isVisible());
    frames(6);
    EXPECT_EQ(seen, n);
    EXPECT_EQ(parent->getChildrenCount(), 0u);
}

TEST_F(ActionsTest, PublicIntervalBaseTakesNewActions) {
    float progress = 20;
    Node* bar = add(Node::create());
    bar->runAction(Sequence::create(ProgressTo::create(0.5f, 100, &progress), CallFunc::create([&] { progress += 1; })));
    frames(15);
    EXPECT_GT(progress, 20);
    EXPECT_LT(progress, 100);
    frames(15);
    EXPECT_EQ(progress, 101);
}

TEST_F(ActionsTest, ActionsOfAPausedNodeWait) {
    Node* n = add(Node::create());
    n->runAction(MoveTo::create(0.1f, {10, 10}));
    n->pause();
    frames(10);
    EXPECT_EQ(n->getPosition(), Vec2(0, 0));
    n->resume();
    frames(6);
    EXPECT_EQ(n->getPosition(), Vec2(10, 10));
}

TEST_F(ActionsTest, ActionStartedDuringTheActionStepWaitsForTheNextFrame) {
    Node* a = add(Node::create());
    Node* b = add(Node::create());
    b->runAction(RepeatForever::create(RotateBy::create(1, 60)));  // b is stepped after a
    a->runAction(Sequence::create(DelayTime::create(kFrame / 2), CallFunc::create([&] {
        b->runAction(MoveBy::create(6 * kFrame, {60, 0}));
    })));
    frames(1);
    EXPECT_EQ(b->getNumberOfRunningActions(), 2u);
    EXPECT_EQ(b->getPositionX(), 0.f);
    frames(6);
    EXPECT_EQ(b->getPositionX(), 60.f);
    EXPECT_EQ(b->getNumberOfRunningActions(), 1u);
}
