// Timing and end state of every screen idiom but the watch-video offer.
#include <climits>

#include "common/Screen.h"
#include "common/ScreenIdioms.h"
#include "engine/runtime/transition.h"
#include "tests/idioms/idioms_fixture.h"

using idioms::BusyTest;

// ---- input gate ----

TEST_F(IdiomsTest, EntryGateKeepsInputOffForItsDelayThenOpensTheSwitchesItClosed) {
    struct Case { float delay; unsigned which; } cases[] = {
        {1.0f, idioms::kBoth}, {0.5f, idioms::kDispatcher}, {1.8f, idioms::kBackKey}};
    for (const auto& c : cases) {
        SetUp();
        layer->setKeypadEnabled(true);
        idioms::gateEntry(layer, c.delay, c.which);
        const bool dispatcherGated = c.which & idioms::kDispatcher;
        const bool keyGated = c.which & idioms::kBackKey;
        EXPECT_TRUE(isPushScene);
        EXPECT_EQ(eng::EventDispatcher::shared().isEnabled(), !dispatcherGated);
        EXPECT_EQ(layer->isKeypadEnabled(), !keyGated);
        frames(static_cast<int>(std::lround(c.delay * 60)) - 1);
        EXPECT_TRUE(isPushScene) << c.delay;
        EXPECT_EQ(eng::EventDispatcher::shared().isEnabled(), !dispatcherGated);
        frames(1);
        EXPECT_FALSE(isPushScene) << c.delay;
        EXPECT_TRUE(eng::EventDispatcher::shared().isEnabled());
        EXPECT_TRUE(layer->isKeypadEnabled());
        TearDown();
    }
}

TEST_F(IdiomsTest, WithTheDispatcherOffNoTouchOrKeyReachesAnyListenerIncludingALaterPopup) {
    struct Keys : eng::Layer {
        int keys = 0;
        void onKeyReleased(int) override { ++keys; }
    };
    int touches = 0;
    idioms::listenTouches(layer, [&](eng::Touch*) { ++touches; return true; });
    auto* popup = eng::createInit<Keys>();
    idioms::inputOff(layer);
    layer->addChild(popup, 500);
    popup->setKeypadEnabled(true);  // a popup that switches only its back key on stays dead
    auto& d = eng::EventDispatcher::shared();
    d.touchDown(0, {10, 10});
    d.touchUp(0, {10, 10});
    d.keyReleased(eng::keycode::kBack);
    frames(2);
    EXPECT_EQ(touches, 0);
    EXPECT_EQ(popup->keys, 0);
    idioms::inputOn(popup, idioms::kDispatcher);
    d.touchDown(1, {10, 10});
    d.keyReleased(eng::keycode::kBack);
    frames(1);
    EXPECT_EQ(touches, 1);
    EXPECT_EQ(popup->keys, 1);
}

TEST_F(IdiomsTest, StoreLocationConvertsThroughASqueezedLayerAndListenersDoNotSwallow) {
    layer->setScale(1.f, 0.76f);
    int below = 0;
    eng::Vec2 seen;
    auto* under = eng::Layer::create();
    scene->addChild(under, -1);
    idioms::listenTouches(under, [&](eng::Touch*) { ++below; return true; });
    idioms::listenTouches(layer, [&](eng::Touch* t) { seen = idioms::storeLocation(layer, t); return true; });
    // Window point (384, 512 + 76) is layer point (384, 612) under a 0.76 squeeze about the centre.
    const eng::Vec2 px = eng::Director::getInstance()->convertToUI({384, 588});
    eng::EventDispatcher::shared().touchDown(0, px);
    frames(1);
    EXPECT_NEAR(seen.x, 384, 1e-3);
    EXPECT_NEAR(seen.y, 612, 1e-3);
    EXPECT_EQ(location, seen);
    EXPECT_EQ(below, 1);
}

// ---- busy opacity ----

TEST_F(IdiomsTest, BusyTestsReadOpacityAndRunningActions) {
    struct Case { std::uint8_t opacity; bool acting; BusyTest test; bool takes; } cases[] = {
        {255, false, BusyTest::Opacity, true},  {254, false, BusyTest::Opacity, false},
        {255, true, BusyTest::Opacity, true},   {255, true, BusyTest::NoAction, false},
        {254, false, BusyTest::NoAction, true}, {255, false, BusyTest::Both, true},
        {254, false, BusyTest::Both, false},    {255, true, BusyTest::Both, false},
    };
    for (const auto& c : cases) {
        eng::Sprite* b = sprite();
        b->setPosition(100, 100);
        b->setOpacity(c.opacity);
        if (c.acting) b->runAction(eng::DelayTime::create(5));
        EXPECT_EQ(idioms::takesTap(b, c.test), c.takes) << int(c.opacity) << c.acting;
        // The box is inclusive: its corner counts, a point just outside does not.
        const eng::Rect box = b->getBoundingBox();
        EXPECT_EQ(idioms::hitButton(b, {box.maxX(), box.maxY()}, c.test), c.takes);
        EXPECT_FALSE(idioms::hitButton(b, {box.maxX() + 0.5f, box.maxY()}, c.test));
    }
    EXPECT_FALSE(idioms::takesTap(nullptr, BusyTest::Opacity));
}

// ---- press animation ----

TEST_F(IdiomsTest, PressAnimationRunsItsStepsInOrderAndLandsExactlyOnItsScales) {
    struct Case { idioms::Press p; } cases[] = {
        {{}},
        {{.busy = true}},
        {{.wait = 0.3f, .busy = true, .sound = false}},
        {{.to = 1.1f, .step = 0.1f, .wait = 0.5f}},
        {{.to = 0.8f, .back = 0.9f, .wait = 1.0f}},
        {{.wait = 0.3f, .busy = true, .sound = false, .atOnce = true}},
    };
    for (const auto& c : cases) {
        SetUp();
        const idioms::Press& p = c.p;
        eng::Sprite* b = sprite();
        int calls = 0;
        float scaleAtCall = -1;
        idioms::press(b, p, [&] { ++calls; scaleAtCall = b->getScale(); });
        EXPECT_EQ(effects(idioms::kTapSound), p.sound ? 1u : 0u);
        EXPECT_EQ(b->getOpacity(), p.busy ? 254 : 255);
        EXPECT_EQ(calls, p.atOnce ? 1 : 0);
        const int step = static_cast<int>(std::lround(p.step * 60));
        frames(step);
        EXPECT_EQ(b->getScale(), p.to);
        EXPECT_EQ(b->getScaleY(), p.to);
        frames(step);
        EXPECT_EQ(b->getScale(), p.back);
        EXPECT_EQ(calls, 1);
        if (!p.atOnce) {
            EXPECT_EQ(scaleAtCall, p.back);  // the callback follows the scale steps
        }
        const int wait = static_cast<int>(std::lround(p.wait * 60));
        if (wait > 0) {
            frames(wait - 1);
            EXPECT_EQ(b->getOpacity(), p.busy ? 254 : 255);
            EXPECT_EQ(b->getNumberOfRunningActions(), 1u);
        }
        frames(1);
        EXPECT_EQ(b->getOpacity(), 255);
        EXPECT_EQ(b->getNumberOfRunningActions(), 0u);
        EXPECT_EQ(b->getScale(), p.back);
        EXPECT_EQ(calls, 1);
        TearDown();
    }
}

TEST_F(IdiomsTest, ASecondTapDuringABusyPressIsRefused) {
    eng::Sprite* b = sprite();
    int calls = 0;
    auto tap = [&] {
        if (idioms::takesTap(b, BusyTest::Opacity)) idioms::press(b, {.busy = true}, [&] { ++calls; });
    };
    tap();
    seconds(0.3);
    tap();
    seconds(0.2);
    EXPECT_EQ(calls, 1);
    tap();
    seconds(0.5);
    EXPECT_EQ(calls, 2);
}

// ---- pop-in, pop-out, stamp ----

TEST_F(IdiomsTest, PopInWaitsThenOvershootsAndSettlesExactlyOnOne) {
    struct Case { float delay, settle, grow; } cases[] = {{0.1f, 0.2f, 0.1f}, {0.3f, 0.2f, 0.1f}, {1.5f, 0.1f, 0.1f},
                                                          {0.2f, 0.2f, 0.2f}, {0.f, 0.2f, 0.1f}};
    for (const auto& c : cases) {
        eng::Sprite* n = sprite();
        n->setScale(0.7f);
        idioms::popIn(n, c.delay, c.settle, c.grow);
        EXPECT_EQ(n->getScale(), 0.f);  // created at scale 0
        // Frame times are floats: the middle steps land within a hair, the end exactly.
        seconds(c.delay);
        EXPECT_NEAR(n->getScale(), 0.f, 1e-4) << c.delay;
        seconds(c.grow);
        EXPECT_NEAR(n->getScale(), 1.1f, 1e-4);
        seconds(c.settle);
        EXPECT_EQ(n->getScale(), 1.f);
        EXPECT_EQ(n->getScaleY(), 1.f);
        EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
    }
}

TEST_F(IdiomsTest, PopOutWaitsThenOvershootsAndEndsExactlyAtZero) {
    struct Case { float delay, shrink; } cases[] = {{0.15f, 0.2f}, {0.1f, 0.1f}, {0.6f, 0.2f}, {0.3f, 0.1f}};
    for (const auto& c : cases) {
        eng::Sprite* n = sprite();
        idioms::popOut(n, c.delay, c.shrink);
        seconds(c.delay);
        EXPECT_NEAR(n->getScale(), 1.f, 1e-4);
        seconds(0.1);
        EXPECT_NEAR(n->getScale(), 1.1f, 1e-4);
        seconds(c.shrink);
        EXPECT_EQ(n->getScale(), 0.f);
        EXPECT_EQ(n->getScaleY(), 0.f);
        EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
    }
}

TEST_F(IdiomsTest, StampJumpsToItsPeakAtTheDelayAndSettlesOnOne) {
    struct Case { float delay, peak; } cases[] = {{0.3f, 3.f}, {0.f, 3.f}, {1.5f, 2.f}};
    for (const auto& c : cases) {
        eng::Sprite* n = sprite();
        idioms::stamp(n, c.delay, c.peak);
        if (c.delay > 0) {
            EXPECT_EQ(n->getScale(), 0.f);
            frames(static_cast<int>(std::lround(c.delay * 60)) - 1);
            EXPECT_EQ(n->getScale(), 0.f);
            frames(1);
        }
        EXPECT_NEAR(n->getScale(), c.peak, 1e-4) << c.delay;
        seconds(0.1);
        EXPECT_EQ(n->getScale(), 1.f);
        EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
    }
}

// ---- popup construction and close ----

namespace {
struct TestPopup : eng::Layer {
    static inline int built = 0;
    static inline bool fail = false;
    eng::Sprite* dimmer = nullptr;
    eng::Sprite* panel = nullptr;
    eng::Sprite* yes = nullptr;
    eng::Sprite* no = nullptr;
    bool init() override {
        if (fail) return false;
        ++built;
        idioms::beginPopup();
        dimmer = idioms::addDimmer(this);
        panel = eng::Sprite::create("exit_pop.png");
        yes = eng::Sprite::create("yes_button.png");
        no = eng::Sprite::create("no_button.png");
        for (eng::Sprite* s : {panel, yes, no}) {
            addChild(s);
            idioms::popIn(s, 0.3f);
        }
        setKeypadEnabled(true);
        return true;
    }
};
}  // namespace

TEST_F(IdiomsTest, OpenPopupBuildsStoresAndAddsThePopupAtItsZOrder) {
    TestPopup* holder = nullptr;
    TestPopup::built = 0;
    TestPopup* p = idioms::openPopup(layer, 500, holder);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(holder, p);
    EXPECT_EQ(TestPopup::built, 1);
    EXPECT_EQ(p->getParent(), layer);
    EXPECT_EQ(p->getLocalZOrder(), 500);
    EXPECT_TRUE(isPushScene);
    EXPECT_EQ(effects(idioms::kPopOpenSound), 1u);
    EXPECT_EQ(p->dimmer->pictureName(), "bg_blank.png");
    EXPECT_EQ(p->dimmer->getPosition(), eng::Vec2(384, 512));
    EXPECT_EQ(p->dimmer->getScale(), 2.f);

    TestPopup::fail = true;
    TestPopup* none = idioms::openPopup(layer, 500, holder);
    TestPopup::fail = false;
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(holder, nullptr);
    EXPECT_EQ(layer->getChildrenCount(), 1u);
    EXPECT_TRUE(eng::logs::contains("openPopup: the popup failed to build"));
}

// The gate: a screen opens nothing while a popup or offer is open, isPushScene is set or its
// scene is being left; an opener inside a popup may open one from it.
TEST_F(IdiomsTest, PopupGateRefusesASecondPopupAndALeavingScreen) {
    EXPECT_TRUE(idioms::mayOpenPopup(layer, "first"));
    EXPECT_FALSE(idioms::popupOpen());

    TestPopup* holder = nullptr;
    TestPopup* p = idioms::openPopup(layer, 500, holder);
    ASSERT_NE(p, nullptr);
    isPushScene = false;  // the gate sees the open popup itself, not only the flag
    EXPECT_FALSE(idioms::mayOpenPopup(layer, "second"));
    EXPECT_TRUE(eng::logs::contains("second: refused, a popup is open"));
    EXPECT_TRUE(idioms::mayOpenPopup(p->panel, "nested"));  // from inside the open popup
    TestPopup* nestedHolder = nullptr;
    idioms::openPopup(p, 100, nestedHolder);
    EXPECT_EQ(idioms::openPopupsOn(scene), std::vector<eng::Node*>{p});  // the nested one is part of it

    p->removeFromParent();
    isPushScene = true;
    EXPECT_FALSE(idioms::popupOpen());
    EXPECT_FALSE(idioms::mayOpenPopup(layer, "flag"));
    EXPECT_TRUE(eng::logs::contains("flag: refused, isPushScene is set"));
    // Where the opener's own press set the flag at the tap, only the open popups count.
    EXPECT_TRUE(idioms::mayOpenPopup(layer, "own press", idioms::PushSceneFlag::OpenersOwn));
    isPushScene = false;
    EXPECT_TRUE(idioms::mayOpenPopup(layer, "free again"));

    // A scene change asked for: the screen is being left for the whole fade.
    eng::Scene* next = eng::Scene::create();
    next->addChild(eng::Layer::create());
    eng::Director::getInstance()->replaceScene(eng::TransitionFade::create(1.0f, next));
    int started = 0;
    auto step = screen::whenLive(layer, [&] { ++started; }, "overlay");
    EXPECT_FALSE(screen::isLive(layer));
    frames(30);
    EXPECT_TRUE(eng::Director::getInstance()->isInTransition());
    step();
    EXPECT_FALSE(idioms::mayOpenPopup(layer, "leaving"));
    EXPECT_TRUE(eng::logs::contains("leaving: refused, the screen is being left"));
    EXPECT_EQ(started, 0);
    EXPECT_TRUE(eng::logs::contains("overlay: the screen is being left; not started"));
    EXPECT_TRUE(screen::isLive(next->getChildren().front()));
}

// What must not be lost to a popup opened just before it opens at once when nothing is in its
// way, else on the first frame after the popup (and, with the flag, isPushScene) has gone.
TEST_F(IdiomsTest, OpenWhenClearWaitsForThePopupAndTheFlag) {
    int opened = 0;
    idioms::openWhenClear(layer, "wait", "overlay", [&] { ++opened; });
    EXPECT_EQ(opened, 1);

    TestPopup* holder = nullptr;
    TestPopup* p = idioms::openPopup(layer, 500, holder);  // sets isPushScene
    idioms::openWhenClear(layer, "wait", "overlay", [&] { ++opened; });
    idioms::openWhenClear(layer, "wait", "overlay", [&] { ++opened; });  // already waiting: one watcher
    frames(5);
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(eng::logs::contains("overlay: waits for the popup to close"));
    p->removeFromParent();
    frames(5);
    EXPECT_EQ(opened, 1) << "isPushScene is still set";
    isPushScene = false;
    frames(1);
    EXPECT_EQ(opened, 2);
    frames(5);
    EXPECT_EQ(opened, 2);

    // Without the flag only the popup is waited for.
    isPushScene = true;
    idioms::openWhenClear(layer, "wait", "overlay", [&] { ++opened; }, false);
    EXPECT_EQ(opened, 3);
    isPushScene = false;
}

TEST_F(IdiomsTest, PopupBackKeyActsOnlyOnKeySixWhileGatedAndTheDimmerIsIdle) {
    eng::Sprite* dimmer = sprite();
    struct Case { int key; bool gate; std::uint8_t opacity; bool acts; } cases[] = {
        {6, true, 255, true}, {6, true, 254, false}, {6, false, 255, false}, {4, true, 255, false}};
    for (const auto& c : cases) {
        isPushScene = c.gate;
        dimmer->setOpacity(c.opacity);
        EXPECT_EQ(idioms::popupBackAllowed(c.key, dimmer), c.acts) << c.key << c.gate << int(c.opacity);
    }
    EXPECT_FALSE(idioms::popupBackAllowed(6, nullptr));
}

TEST_F(IdiomsTest, PopupCloseFollowsTheReferenceTimelineAndRemovesThePopup) {
    TestPopup* holder = nullptr;
    TestPopup* p = idioms::openPopup(layer, 500, holder);
    p->retain();
    seconds(0.6);  // popped in
    // The first Back marks the dimmer busy and shuts input, as a popup's back key does.
    p->dimmer->setOpacity(idioms::kBusy);
    idioms::inputOff(p);
    int closed = 0;
    idioms::closePopup(p, p->panel, {p->yes, p->no}, {.a = 0.15f, .b = 0.2f, .r = 0.46f}, [&] {
        ++closed;
        // The close callback's own steps come first.
        EXPECT_FALSE(isPushScene);
        EXPECT_TRUE(eng::EventDispatcher::shared().isEnabled());
        EXPECT_TRUE(p->isKeypadEnabled());
    });
    EXPECT_EQ(effects(idioms::kPopBackSound), 1u);
    seconds(0.15);
    EXPECT_EQ(p->panel->getScale(), 1.f);  // the panel still waits
    seconds(0.05);  // buttons: 0.1 wait + 0.1 grow
    EXPECT_NEAR(p->yes->getScale(), 1.1f, 1e-4);
    EXPECT_NEAR(p->no->getScale(), 1.1f, 1e-4);
    seconds(0.05);  // panel: 0.15 wait + 0.1 grow
    EXPECT_NEAR(p->panel->getScale(), 1.1f, 1e-4);
    seconds(0.15);  // buttons shrunk at 0.4
    EXPECT_EQ(p->yes->getScale(), 0.f);
    EXPECT_EQ(p->no->getScale(), 0.f);
    EXPECT_EQ(p->panel->getScale() > 0.f, true);
    EXPECT_EQ(p->getParent(), layer);
    EXPECT_TRUE(isPushScene);
    seconds(0.05);  // 0.45: panel shrunk; the popup waits until 0.46
    EXPECT_EQ(p->panel->getScale(), 0.f);
    EXPECT_EQ(p->getParent(), layer);
    EXPECT_EQ(closed, 0);
    frames(1);  // 0.4667
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(p->getParent(), nullptr);
    EXPECT_FALSE(isPushScene);
    EXPECT_TRUE(eng::EventDispatcher::shared().isEnabled());
    frames(1);
    EXPECT_EQ(closed, 1);
    p->release();
}

// ---- popup pause protocol ----

namespace {
struct ClockScreen : eng::Layer {
    int ticks = 0;
    void tick(float) { ++ticks; }
};
}  // namespace

TEST_F(IdiomsTest, AClockUnderAPopupStandsStillAndResumesOnAFreshOneSecondSchedule) {
    auto* board = eng::createInit<ClockScreen>();
    scene->addChild(board);
    board->schedule(&ClockScreen::tick, 1.0f);
    seconds(2.5);
    EXPECT_EQ(board->ticks, 2);
    idioms::pauseClockForPopup(board, &ClockScreen::tick);
    EXPECT_TRUE(isPushScene);
    EXPECT_FALSE(board->isScheduled(&ClockScreen::tick));
    seconds(3.0);
    EXPECT_EQ(board->ticks, 2);
    // The popup's close callback runs inside an action: the watcher sees it in the same frame.
    board->runAction(eng::Sequence::create(eng::DelayTime::create(0.5f), eng::CallFunc::create([] { isPushScene = false; })));
    seconds(0.5);
    EXPECT_TRUE(board->isScheduled(&ClockScreen::tick));
    EXPECT_FALSE(board->isScheduled("idioms.popupWatch"));
    frames(59);
    EXPECT_EQ(board->ticks, 2);
    frames(1);
    EXPECT_EQ(board->ticks, 3);
}

// ---- reward flight ----

TEST_F(IdiomsTest, RewardFlightTimelineStoresTheStockAndLandsAfterOnePointEightSeconds) {
    auto& store = eng::SettingsStore::shared();
    store.setInt("globleUndo", 0);
    eng::Sprite* button = sprite("b_undo_btn.png");
    button->setPosition(650, 120);
    button->setOpacity(idioms::kBusy);
    eng::Sprite* icon = sprite("plus3.png");
    icon->setPosition(650, 120);
    icon->setVisible(false);
    eng::Sprite* badge = sprite("badge.png");
    badge->setScale(0.f);
    eng::Label* label = eng::Label::create("0", "calibrib.ttf", 30);
    layer->addChild(label);
    int landedWith = -1;
    const std::uint64_t flushes = store.flushCount();

    const int stock = idioms::rewardFlight(
        layer, {.stockButton = button, .icon = icon, .key = "globleUndo", .amount = 3, .badge = badge,
                .label = label, .onLanded = [&](int s) { landedWith = s; }});
    EXPECT_EQ(stock, 3);
    EXPECT_EQ(store.getInt("globleUndo"), 3);
    EXPECT_EQ(store.flushCount(), flushes + 1);
    EXPECT_EQ(icon->getPosition(), eng::Vec2(384, 512));
    EXPECT_TRUE(icon->isVisible());
    const float pulse[] = {1.2f, 1.f, 1.2f, 1.f};
    for (float s : pulse) {
        seconds(0.2);
        EXPECT_EQ(icon->getScale(), s);
    }
    EXPECT_EQ(icon->getPosition(), eng::Vec2(384, 512));
    frames(59);
    EXPECT_TRUE(icon->isVisible());
    EXPECT_EQ(effects(idioms::kCollectSound), 0u);
    EXPECT_EQ(badge->getScale(), 0.f);
    frames(1);  // 1.8 s
    EXPECT_EQ(icon->getPosition(), eng::Vec2(650, 120));
    EXPECT_FALSE(icon->isVisible());
    EXPECT_EQ(badge->getScale(), 1.f);
    EXPECT_EQ(effects(idioms::kCollectSound), 1u);
    EXPECT_EQ(label->getText(), "3");
    EXPECT_EQ(landedWith, 3);
    EXPECT_EQ(button->getOpacity(), idioms::kBusy);  // busy until 2.0 s
    frames(11);
    EXPECT_EQ(button->getOpacity(), idioms::kBusy);
    frames(1);
    EXPECT_EQ(button->getOpacity(), idioms::kIdle);
}

TEST_F(IdiomsTest, RewardFlightRepairsANegativeStockAndNeverOverflows) {
    auto& store = eng::SettingsStore::shared();
    struct Case { int stored, amount, expected; } cases[] = {{-7, 1, 1}, {INT_MAX - 1, 3, INT_MAX}, {4, 1, 5}};
    for (const auto& c : cases) {
        store.setInt("gHintNum", c.stored);
        EXPECT_EQ(idioms::rewardFlight(layer, {.key = "gHintNum", .amount = c.amount}), c.expected);
        EXPECT_EQ(store.getInt("gHintNum"), c.expected);
    }
    EXPECT_TRUE(eng::logs::contains("rewardFlight: stored gHintNum was -7, counted as 0"));
    seconds(1.8);
    EXPECT_EQ(effects(idioms::kCollectSound), 3u);  // lands without icon, badge or label too
}

// ---- device squeeze and banner strip ----

TEST_F(IdiomsTest, SqueezeStretchAndBannerStripFollowTheDeviceClass) {
    struct Case { bool phone, tall; float y; float bg; float stripH; float stripY; } cases[] = {
        {true, false, 0.76f, 1.1f, 135, -165},
        {false, true, 0.63f, 1.45f, 193, -305},
        {true, true, 0.76f, 1.1f, 135, -165},  // both flags from two launches: the phone wins
        {false, false, 1.f, 1.f, 135, -165},
    };
    for (const auto& c : cases) {
        isIphone = c.phone;
        isIphoneX = c.tall;
        auto* l = eng::Layer::create();
        eng::Sprite* bg = sprite("ms_bg.png", l);
        eng::ColorLayer* strip = idioms::bannerStrip(l);
        idioms::squeeze(l);
        idioms::stretchBackground(bg, 1.1f, 1.45f);
        EXPECT_EQ(l->getScaleX(), 1.f);
        EXPECT_EQ(l->getScaleY(), c.y);
        EXPECT_EQ(bg->getScaleY(), c.bg);
        EXPECT_EQ(bg->getScaleX(), 1.f);
        EXPECT_EQ(strip->getContentSize(), eng::Size(768, c.stripH));
        EXPECT_EQ(strip->getPosition(), eng::Vec2(0, c.stripY));
        EXPECT_EQ(strip->getScaleX(), 2.f);
        EXPECT_EQ(strip->getGlobalZOrder(), 1.f);
        EXPECT_EQ(strip->getFillColor(), eng::Color4B(0, 0, 0, 255));
        EXPECT_EQ(strip->getParent(), l);

        // Multiplying variants, and a hidden Block Move strip with its own offsets.
        l->setScaleY(0.5f);
        bg->setScaleY(2.f);
        idioms::squeeze(l, true);
        idioms::stretchBackground(bg, 1.33f, 1.6f, true);
        EXPECT_FLOAT_EQ(l->getScaleY(), 0.5f * c.y);
        EXPECT_FLOAT_EQ(bg->getScaleY(), 2.f * (c.phone ? 1.33f : c.tall ? 1.6f : 1.f));
        eng::ColorLayer* hidden = idioms::bannerStrip(l, {.globalZ = 15, .shown = false, .dropTall = 300});
        EXPECT_EQ(hidden->getScaleX(), 0.f);
        EXPECT_EQ(hidden->getGlobalZOrder(), 15.f);
        EXPECT_EQ(hidden->getPositionY(), c.tall && !c.phone ? -300.f : -165.f);
    }
}

TEST_F(IdiomsTest, TheBannerStripDrawsAboveAPopupOfGlobalZZero) {
    isIphone = true;
    eng::ColorLayer* strip = idioms::bannerStrip(layer);
    auto* popup = eng::Layer::create();
    layer->addChild(popup, 500);
    eng::Sprite* panel = sprite("exit_pop.png", popup);
    std::vector<eng::Node*> order;
    eng::collectDrawOrder(scene, order, true);
    auto at = [&](eng::Node* n) { return std::find(order.begin(), order.end(), n) - order.begin(); };
    EXPECT_GT(at(strip), at(panel));
    EXPECT_GT(at(strip), at(popup));
}
