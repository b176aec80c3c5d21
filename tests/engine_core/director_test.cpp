/*
 * Steps the director frame by frame and checks what one frame does, in which order, and when a
 * scene change takes hold. Requests such as replaceScene, pushScene and popScene take effect in
 * the next stepped frame, so the tests step before they look at the result. Tracked scenes write
 * their enter, exit and release into the shared `events` list, and counters ticked by timers show
 * which scenes still receive time. A frame lasts 1/60 s, so a fade of 1.0 s needs 60 more frames
 * after the one that starts it.
 */
#include <string>
#include <vector>

#include "engine/platform/task_queue.h"
#include "fixture.h"

using namespace eng;
using eng::testing::EngineTest;
using eng::testing::kFrame;

namespace {

// Writes to a list it does not own, from the destructor too, so the list must outlive the scene.
// `events` does: TearDown resets the director before the fixture's members are destroyed.
struct TrackedScene : Scene {
    TrackedScene(std::vector<std::string>* log, std::string name) : log_(log), name_(std::move(name)) {}
    ~TrackedScene() override { log_->push_back(name_ + " released"); }
    void onEnter() override {
        Scene::onEnter();
        log_->push_back(name_ + " enter");
    }
    void onExit() override {
        Scene::onExit();
        log_->push_back(name_ + " exit");
    }
    std::vector<std::string>* log_;
    std::string name_;
};

}  // namespace

class DirectorTest : public EngineTest {
protected:
    // The caller gets no reference of its own. Hand the scene to the director before the current
    // frame ends, or it is released with its creation reference.
    TrackedScene* makeScene(const std::string& name) { return createInit<TrackedScene>(&events, name); }
    // Looks for an exact entry anywhere in the list and tells nothing about order.
    bool saw(const std::string& e) const { return std::find(events.begin(), events.end(), e) != events.end(); }
    std::vector<std::string> events;
};

// The work is queued in another order than it must run in, so the recorded list shows the frame's
// own order and not the order of the calls.
TEST_F(DirectorTest, OneFrameRunsItsStepsInOrder) {
    Director* d = Director::getInstance();
    Layer* layer = add(Layer::create());
    auto* listener = TouchListener::create();
    listener->onTouchBegan = [&](Touch*, Event*) {
        events.push_back("input");
        return true;
    };
    EventDispatcher::shared().addEventListenerWithSceneGraphPriority(listener, layer);
    frames(1);
    // Half a frame of delay is used up by a single step, so the call falls into the very next
    // frame, as does the zero-delay timer below.
    layer->runAction(Sequence::create(DelayTime::create(kFrame / 2), CallFunc::create([&] { events.push_back("action"); })));
    layer->scheduleOnce([&](float) { events.push_back("timer"); }, 0.f, "t");
    TaskQueue::shared().post([&] { events.push_back("task"); });
    EventDispatcher::shared().touchDown(0, {100, 100});
    d->replaceScene(makeScene("next"));
    // Drawing comes after the scene change, so the frame that swaps the scenes already draws the
    // new one.
    d->setDrawHook([&] { events.push_back("draw:" + std::string(d->getRunningScene() == scene ? "old" : "new")); });
    frames(1);
    EXPECT_EQ(events, (std::vector<std::string>{"task", "input", "action", "timer", "next enter", "draw:new"}));
    EXPECT_EQ(d->getFrameCount(), 2u);
    EXPECT_DOUBLE_EQ(d->getTotalTime(), 2.0 * kFrame);
}

TEST_F(DirectorTest, ReplaceReleasesTheOldSceneAfterTheFrame) {
    Director* d = Director::getInstance();
    TrackedScene* first = makeScene("first");
    d->replaceScene(first);
    EXPECT_EQ(d->getRunningScene(), scene);  // applies at the frame's scene-change step
    frames(1);
    EXPECT_EQ(d->getRunningScene(), first);
    int ticks = 0;
    Node* n = Node::create();
    first->addChild(n);
    n->schedule([&](float) { ++ticks; }, "tick");
    // 0.05 s is three frames. The third runs this action, then the timer, then the scene change,
    // so the timer still reaches 3 in the frame that replaces its scene.
    n->runAction(Sequence::create(DelayTime::create(0.05f), CallFunc::create([&] {
        d->replaceScene(makeScene("second"));
        d->replaceScene(makeScene("third"));  // the later request wins
    })));
    frames(3);
    EXPECT_EQ(d->getRunningScene()->getChildrenCount(), 0u);
    EXPECT_TRUE(saw("first exit"));
    EXPECT_TRUE(saw("first released"));
    // A request that was overridden still has its scene released, though that scene was never
    // entered.
    EXPECT_TRUE(saw("second released"));
    EXPECT_FALSE(saw("second enter"));
    EXPECT_TRUE(saw("third enter"));
    EXPECT_EQ(ticks, 3);
    // The node went with the first scene, so further frames must not tick its timer.
    frames(5);
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(d->getSceneCount(), 1u);
}

TEST_F(DirectorTest, FadeEntersTheNewSceneAtOnceAndReleasesTheOldOneAfter) {
    Director* d = Director::getInstance();
    TrackedScene* home = makeScene("home");
    int entryTimer = 0;
    home->scheduleOnce([&](float) { ++entryTimer; }, 0.5f, "entry");
    d->replaceScene(TransitionFade::create(1.0f, home));
    frames(1);
    ASSERT_TRUE(d->isInTransition());
    EXPECT_TRUE(saw("home enter"));
    EXPECT_EQ(d->getRunningScene(), home);
    EXPECT_EQ(d->getSceneToDraw(), scene);  // first half: the old scene fades out
    // 15 of 60 frames are a quarter of the fade and half of the way to full cover: 255 / 2 is
    // about 128.
    frames(15);
    EXPECT_NEAR(d->getOverlayOpacity(), 128, 2);
    // After 30 fade frames the midpoint is reached: drawing flips to the new scene, and its 0.5 s
    // timer has come due.
    frames(15);
    EXPECT_EQ(d->getSceneToDraw(), home);
    EXPECT_EQ(entryTimer, 1);  // the new scene's timers run during the fade
    // 30 + 29 = 59 fade frames, one short of the end.
    frames(29);
    EXPECT_TRUE(d->isInTransition());
    frames(1);
    EXPECT_FALSE(d->isInTransition());
    EXPECT_EQ(d->getRunningScene(), home);
    EXPECT_EQ(d->getSceneToDraw(), home);
    EXPECT_EQ(d->getOverlayOpacity(), 0);
    EXPECT_EQ(d->getSceneCount(), 1u);
}

TEST_F(DirectorTest, PushPausesTheCoveredSceneAndPopResumesIt) {
    Director* d = Director::getInstance();
    Node* clock = add(Node::create());
    int ticks = 0;
    clock->schedule([&](float) { ++ticks; }, "tick");
    clock->runAction(RepeatForever::create(MoveBy::create(1, {60, 0})));
    TrackedScene* tips = makeScene("tips");
    d->pushScene(TransitionFade::create(1.0f, tips));
    frames(60);  // the fade starts at the end of the first frame and runs 1.0 s
    EXPECT_TRUE(d->isInTransition());
    frames(1);
    EXPECT_EQ(ticks, 61);  // the covered scene runs until the fade ends
    EXPECT_FALSE(d->isInTransition());
    EXPECT_EQ(d->getSceneCount(), 2u);
    EXPECT_FALSE(scene->isRunning());
    EXPECT_TRUE(clock->isPaused());
    // Compared after the pause because actions must stop along with timers.
    const Vec2 where = clock->getPosition();
    frames(30);
    EXPECT_EQ(ticks, 61);
    EXPECT_EQ(clock->getPosition(), where);

    d->popScene(1.0f);
    // The frame that starts the fade back already makes the covered scene the running one; the
    // popped scene is gone once the fade has ended.
    frames(1);
    EXPECT_TRUE(d->isInTransition());
    EXPECT_EQ(d->getRunningScene(), scene);
    frames(60);
    EXPECT_FALSE(d->isInTransition());
    EXPECT_TRUE(saw("tips exit"));
    EXPECT_TRUE(saw("tips released"));
    EXPECT_EQ(d->getSceneCount(), 1u);
    EXPECT_GT(ticks, 61);
    EXPECT_NE(clock->getPosition(), where);

    // Without a fade, and a pop with nothing beneath.
    d->pushScene(makeScene("plain"));
    frames(1);
    EXPECT_EQ(d->getSceneCount(), 2u);
    d->popScene();
    frames(1);
    EXPECT_EQ(d->getRunningScene(), scene);
    // The last scene cannot be popped: it keeps running and the refusal is logged.
    d->popScene();
    frames(1);
    EXPECT_EQ(d->getRunningScene(), scene);
    EXPECT_TRUE(logs::contains("no scene beneath"));
}

TEST_F(DirectorTest, PauseStopsTimeButNotInputAndAStoppedLoopStepsNothing) {
    Director* d = Director::getInstance();
    Node* n = add(Node::create());
    int ticks = 0, touches = 0, tasks = 0;
    n->schedule([&](float) { ++ticks; }, "tick");
    n->runAction(MoveBy::create(1, {60, 0}));
    auto* listener = TouchListener::create();
    listener->onTouchBegan = [&](Touch*, Event*) { return ++touches, true; };
    n->setContentSize({768, 1024});
    EventDispatcher::shared().addEventListenerWithSceneGraphPriority(listener, n);

    d->pause();
    EventDispatcher::shared().touchDown(0, {10, 10});
    frames(10);
    EXPECT_EQ(ticks, 0);
    EXPECT_EQ(n->getPosition(), Vec2(0, 0));
    EXPECT_EQ(touches, 1);
    d->resume();
    // Paused time is not made up: one tick follows, not eleven.
    frames(1);
    EXPECT_EQ(ticks, 1);

    d->stopAnimation();
    TaskQueue::shared().post([&] { ++tasks; });
    const auto before = d->getFrameCount();
    // While the loop is stopped the frame count stands still and the posted task stays queued, to
    // run in the first frame after startAnimation.
    frames(10);
    EXPECT_EQ(d->getFrameCount(), before);
    EXPECT_EQ(tasks, 0);
    EXPECT_EQ(ticks, 1);
    d->startAnimation();
    frames(1);
    EXPECT_EQ(tasks, 1);
    EXPECT_EQ(ticks, 2);
}

TEST_F(DirectorTest, SettingsAndBadInput) {
    Director* d = Director::getInstance();
    d->setAnimationInterval(1.0 / 60);
    EXPECT_DOUBLE_EQ(d->getAnimationInterval(), 1.0 / 60);
    // A negative interval is refused and the earlier value stays.
    d->setAnimationInterval(-1);
    EXPECT_DOUBLE_EQ(d->getAnimationInterval(), 1.0 / 60);
    d->setDisplayStats(false);
    EXPECT_FALSE(d->isDisplayStats());
    EXPECT_EQ(d->getWinSize(), Size(768, 1024));
    d->replaceScene(nullptr);
    frames(1);
    EXPECT_EQ(d->getRunningScene(), scene);
    Node* n = add(Node::create());
    n->runAction(MoveBy::create(1, {60, 0}));
    // Neither NaN nor a negative step may reach the running move; a coordinate that once became
    // NaN would stay NaN through later additions.
    d->step(std::nanf(""));
    d->step(-5);
    EXPECT_EQ(n->getPosition(), Vec2(0, 0));
}
