#include "fixture.h"

using namespace eng;
using eng::testing::EngineTest;
using eng::testing::kFrame;

namespace {

struct Board : Layer {
    void setTouchOn(float) { ++touchOn; }
    void keyPadEnable() { ++keyPad; }
    void tick(float dt) {
        ++ticks;
        lastDt = dt;
    }
    void update(float dt) override {
        ++updates;
        lastUpdateDt = dt;
    }
    int touchOn = 0, keyPad = 0, ticks = 0, updates = 0;
    float lastDt = 0, lastUpdateDt = 0;
};

}  // namespace

using SchedulerTest = EngineTest;

TEST_F(SchedulerTest, IntervalOnceEveryFrameAndRepeatCounts) {
    Node* n = add(Node::create());
    int second = 0, once = 0, perFrame = 0, limited = 0, delayed = 0;
    float frameDt = 0;
    n->schedule([&](float) { ++second; }, 1.0f, "clock");
    n->scheduleOnce([&](float) { ++once; }, 0.5f, "once");
    n->schedule([&](float dt) { ++perFrame; frameDt = dt; }, "poll");
    n->schedule([&](float) { ++limited; }, 0.1f, 2, 0.f, "limited");    // 1 + 2 runs
    n->schedule([&](float) { ++delayed; }, 0.5f, Node::kRepeatForever, 2.0f, "delayed");

    frames(29);
    EXPECT_EQ(once, 0);
    frames(1);
    EXPECT_EQ(once, 1);
    EXPECT_EQ(perFrame, 30);
    EXPECT_FLOAT_EQ(frameDt, kFrame);
    EXPECT_EQ(limited, 3);
    frames(29);
    EXPECT_EQ(second, 0);  // first run one interval after scheduling
    frames(1);
    EXPECT_EQ(second, 1);
    frames(60);
    EXPECT_EQ(second, 2);
    EXPECT_EQ(once, 1);
    EXPECT_EQ(limited, 3);
    EXPECT_FALSE(n->isScheduled("limited"));
    EXPECT_FALSE(n->isScheduled("once"));
    EXPECT_EQ(delayed, 1);  // at 2.0 s
    frames(30);
    EXPECT_EQ(delayed, 2);  // then every 0.5 s
}

TEST_F(SchedulerTest, UnscheduleInsideItsCallbackAndReschedulingReplaces) {
    Node* n = add(Node::create());
    int polls = 0, replaced = 0, fresh = 0;
    n->schedule([&](float) {
        if (++polls == 3) n->unschedule("poll");
    }, "poll");
    n->schedule([&](float) { ++replaced; }, 0.5f, "tick");
    frames(10);
    EXPECT_EQ(polls, 3);
    EXPECT_FALSE(n->isScheduled("poll"));

    // Same key again: the old timer is gone and the new one counts from now.
    n->schedule([&](float) { ++fresh; }, 0.5f, "tick");
    frames(29);
    EXPECT_EQ(replaced, 0);
    EXPECT_EQ(fresh, 0);
    frames(1);
    EXPECT_EQ(fresh, 1);

    // A callback that replaces its own timer keeps running the old one to its end only.
    int self = 0;
    n->schedule([&](float) {
        ++self;
        n->schedule([&](float) { self += 100; }, 1.f, "self");
    }, "self");
    frames(1);
    EXPECT_EQ(self, 1);
    frames(60);
    EXPECT_EQ(self, 101);
}

TEST_F(SchedulerTest, MemberFunctionsAndPerFrameUpdate) {
    Board* board = add(createInit<Board>());
    board->scheduleOnce(&Board::setTouchOn, 0.5f);
    board->scheduleOnce(&Board::keyPadEnable, 0.5f);
    board->schedule(&Board::tick, 1.0f);
    board->scheduleUpdate();
    EXPECT_TRUE(board->isScheduled(&Board::tick));
    frames(60);
    EXPECT_EQ(board->touchOn, 1);
    EXPECT_EQ(board->keyPad, 1);
    EXPECT_EQ(board->ticks, 1);
    EXPECT_FLOAT_EQ(board->lastDt, 1.0f);
    EXPECT_EQ(board->updates, 60);
    EXPECT_FLOAT_EQ(board->lastUpdateDt, kFrame);

    board->unschedule(&Board::tick);
    board->unscheduleUpdate();
    frames(60);
    EXPECT_EQ(board->ticks, 1);
    EXPECT_EQ(board->updates, 60);

    board->schedule(&Board::tick, 0.1f);
    board->scheduleUpdate();
    board->unscheduleAllCallbacks();
    frames(30);
    EXPECT_EQ(board->ticks, 1);
    EXPECT_EQ(board->updates, 60);
}

TEST_F(SchedulerTest, TimersWaitWhileTheNodeIsPausedOrNotRunning) {
    // Scheduled while building, before the node joins the running scene.
    Node* n = Node::create();
    n->retain();
    int fired = 0;
    n->scheduleOnce([&](float) { ++fired; }, 0.5f, "entry");
    frames(60);
    EXPECT_EQ(fired, 0);
    add(n);
    n->release();
    frames(29);
    EXPECT_EQ(fired, 0);
    frames(1);
    EXPECT_EQ(fired, 1);

    int ticks = 0;
    n->schedule([&](float) { ++ticks; }, 1.0f, "clock");
    frames(30);
    n->pause();
    frames(120);
    EXPECT_EQ(ticks, 0);
    n->resume();
    frames(29);
    EXPECT_EQ(ticks, 0);
    frames(1);
    EXPECT_EQ(ticks, 1);
}

TEST_F(SchedulerTest, NodeDestroyedByItsOwnTimerIsSafe) {
    Node* n = add(Node::create());
    int after = 0;
    n->schedule([&](float) {
        n->removeFromParent();
        ++after;
    }, "suicide");
    Node* other = add(Node::create());
    other->schedule([&](float) { ++after; }, "other");
    frames(3);
    EXPECT_EQ(after, 1 + 3);
}
