#include <string>
#include <vector>

#include "fixture.h"

using namespace eng;
using eng::testing::EngineTest;

namespace {

struct KeyLayer : Layer {
    KeyLayer(std::vector<std::string>* log, std::string name) : log_(log), name_(std::move(name)) {}
    void onKeyReleased(int code) override { log_->push_back(name_ + ":" + std::to_string(code)); }
    std::vector<std::string>* log_;
    std::string name_;
};

}  // namespace

class InputTest : public EngineTest {
protected:
    // A listener on `node` that records its calls and claims when `claim` is set.
    TouchListener* listen(Node* node, const std::string& name, bool claim, bool swallow = false) {
        auto* l = TouchListener::create();
        l->setSwallowTouches(swallow);
        l->onTouchBegan = [this, name, claim](Touch* t, Event*) {
            calls.push_back(name + ":began" + std::to_string(t->getId()));
            return claim;
        };
        l->onTouchMoved = [this, name](Touch* t, Event*) { calls.push_back(name + ":moved" + std::to_string(t->getId())); };
        l->onTouchEnded = [this, name](Touch* t, Event*) { calls.push_back(name + ":ended" + std::to_string(t->getId())); };
        l->onTouchCancelled = [this, name](Touch* t, Event*) {
            calls.push_back(name + ":cancelled" + std::to_string(t->getId()));
        };
        EventDispatcher::shared().addEventListenerWithSceneGraphPriority(l, node);
        return l;
    }
    void tap(int id = 0, Vec2 p = {100, 100}) {
        EventDispatcher::shared().touchDown(id, p);
        EventDispatcher::shared().touchUp(id, p);
        frames(1);
    }
    std::vector<std::string> take() { return std::exchange(calls, {}); }
    std::vector<std::string> calls;
};

TEST_F(InputTest, TopMostDrawnNodeHearsFirstAndClaimsDecideTheRest) {
    Layer* screen = add(Layer::create(), 0);
    Layer* popup = add(Layer::create(), 500);
    Node* menu = Node::create();
    popup->addChild(menu, 250);
    listen(screen, "screen", true);
    listen(popup, "popup", false);
    listen(menu, "menu", true);
    tap();
    // Draw order is screen, popup, menu: the menu first; nobody swallows.
    EXPECT_EQ(take(), (std::vector<std::string>{"menu:began0", "popup:began0", "screen:began0", "menu:ended0",
                                                 "screen:ended0"}));

    // A swallowing claimant keeps the touch from those beneath; one that does not claim passes it on.
    Node* shield = Node::create();
    popup->addChild(shield, 150);
    listen(shield, "shield", false, true);
    TouchListener* top = listen(menu, "menu2", true, true);
    tap();
    EXPECT_EQ(take(), (std::vector<std::string>{"menu:began0", "menu2:began0", "menu:ended0", "menu2:ended0"}));
    top->setEnabled(false);
    tap();
    EXPECT_EQ(take(), (std::vector<std::string>{"menu:began0", "shield:began0", "popup:began0", "screen:began0",
                                                 "menu:ended0", "screen:ended0"}));
}

TEST_F(InputTest, GlobalZOrderAndNegativeZShapeThePriority) {
    Node* strip = add(Node::create(), 0);
    Node* popup = add(Node::create(), 500);
    Node* behind = Node::create();
    popup->addChild(behind, -1);
    strip->setGlobalZOrder(1);
    listen(strip, "strip", false);
    listen(popup, "popup", false);
    listen(behind, "behind", false);
    tap();
    EXPECT_EQ(take(), (std::vector<std::string>{"strip:began0", "popup:began0", "behind:began0"}));
}

TEST_F(InputTest, HiddenPausedAndOffSceneNodesHearNothing) {
    Node* hiddenParent = add(Node::create());
    Node* child = Node::create();
    hiddenParent->addChild(child);
    Node* paused = add(Node::create());
    Node* loose = Node::create();
    loose->retain();
    listen(child, "child", true);
    listen(paused, "paused", true);
    listen(loose, "loose", true);
    hiddenParent->setVisible(false);
    paused->pause();
    tap();
    EXPECT_TRUE(take().empty());
    hiddenParent->setVisible(true);
    paused->resume();
    tap();
    EXPECT_EQ(take().size(), 4u);
    loose->release();
}

TEST_F(InputTest, MovesAndEndsGoOnlyToClaimantsPerTouchId) {
    Node* a = add(Node::create());
    Node* b = add(Node::create());
    listen(a, "a", true);
    auto* lb = TouchListener::create();
    lb->onTouchBegan = [&](Touch* t, Event*) {
        calls.push_back("b:began" + std::to_string(t->getId()));
        return t->getId() == 2;  // only the second finger
    };
    lb->onTouchMoved = [&](Touch* t, Event*) { calls.push_back("b:moved" + std::to_string(t->getId())); };
    lb->onTouchEnded = [&](Touch* t, Event*) { calls.push_back("b:ended" + std::to_string(t->getId())); };
    EventDispatcher::shared().addEventListenerWithSceneGraphPriority(lb, b);
    auto& d = EventDispatcher::shared();
    d.touchDown(1, {10, 10});
    d.touchDown(2, {20, 20});
    d.touchMove(2, {25, 25});
    d.touchUp(1, {10, 10});
    d.touchCancel(2, {25, 25});
    d.touchMove(2, {30, 30});  // after its cancel: nobody
    frames(1);
    EXPECT_EQ(take(), (std::vector<std::string>{"b:began1", "a:began1", "b:began2", "a:began2", "b:moved2", "a:moved2",
                                                 "a:ended1", "a:cancelled2"}));
}

TEST_F(InputTest, TouchCarriesDesignViewAndStartLocations) {
    View* view = View::create("test", {540, 960});
    view->setDesignResolutionSize(768, 1024);
    Director::getInstance()->setView(view);
    Node* n = add(Node::create());
    Vec2 began, moved, start, inView;
    auto* l = TouchListener::create();
    l->onTouchBegan = [&](Touch* t, Event*) { return began = t->getLocation(), true; };
    l->onTouchMoved = [&](Touch* t, Event*) {
        moved = t->getLocation();
        start = t->getStartLocation();
        inView = t->getLocationInView();
    };
    EventDispatcher::shared().addEventListenerWithSceneGraphPriority(l, n);
    EventDispatcher::shared().touchDown(0, {270, 480});
    EventDispatcher::shared().touchMove(0, {0, 960});
    frames(1);
    EXPECT_EQ(began, Vec2(384, 512));
    EXPECT_EQ(moved, Vec2(0, 0));
    EXPECT_EQ(start, Vec2(384, 512));
    EXPECT_EQ(inView, Vec2(0, 960));
}

TEST_F(InputTest, DispatcherSwitchStopsTouchesAndKeysAlikeAtOnce) {
    auto& d = EventDispatcher::shared();
    Node* a = add(Node::create());
    Node* b = add(Node::create());
    listen(a, "a", true);
    auto* lb = TouchListener::create();
    lb->onTouchBegan = [&](Touch*, Event*) {
        calls.push_back("b:off");
        d.setEnabled(false);  // a screen switching input off in its handler
        return true;
    };
    d.addEventListenerWithSceneGraphPriority(lb, b);
    std::vector<std::string> keys;
    auto* layer = add(createInit<KeyLayer>(&keys, "layer"));
    layer->setKeypadEnabled(true);
    tap();
    EXPECT_EQ(take(), (std::vector<std::string>{"b:off"}));
    d.keyReleased(keycode::kBack);
    frames(1);
    EXPECT_TRUE(keys.empty());
    d.setEnabled(true);
    d.keyReleased(keycode::kBack);
    frames(1);
    EXPECT_EQ(keys, (std::vector<std::string>{"layer:6"}));
}

TEST_F(InputTest, ListenersAddedOrRemovedDuringADispatch) {
    Node* top = add(Node::create(), 2);
    Node* middle = add(Node::create(), 1);
    Node* bottom = add(Node::create(), 0);
    TouchListener* victim = listen(bottom, "bottom", true);
    auto* l = TouchListener::create();
    bool first = true;
    l->onTouchBegan = [&](Touch*, Event*) {
        calls.push_back("top");
        if (std::exchange(first, false)) {
            EventDispatcher::shared().removeEventListener(victim);  // released once the dispatch ends
            listen(middle, "late", true);
        }
        return false;
    };
    EventDispatcher::shared().addEventListenerWithSceneGraphPriority(l, top);
    tap();
    EXPECT_EQ(take(), (std::vector<std::string>{"top"}));
    tap();
    EXPECT_EQ(take(), (std::vector<std::string>{"top", "late:began0", "late:ended0"}));
}

TEST_F(InputTest, CleanupRemovesListenersAndRemovalInsideAHandlerIsSafe) {
    Node* button = add(Node::create());
    auto* l = TouchListener::create();
    l->onTouchBegan = [&](Touch*, Event*) {
        calls.push_back("pressed");
        button->removeFromParent();  // the popup closes itself from its handler
        return true;
    };
    EventDispatcher::shared().addEventListenerWithSceneGraphPriority(l, button);
    const auto before = EventDispatcher::shared().listenerCount();
    tap();
    tap();
    EXPECT_EQ(take(), (std::vector<std::string>{"pressed"}));
    EXPECT_EQ(EventDispatcher::shared().listenerCount(), before - 1);
}

TEST_F(InputTest, KeysReachKeypadLayersTopMostFirst) {
    std::vector<std::string> keys;
    auto* screen = add(createInit<KeyLayer>(&keys, "screen"), 0);
    auto* popup = add(createInit<KeyLayer>(&keys, "popup"), 500);
    auto* off = add(createInit<KeyLayer>(&keys, "off"), 600);
    screen->setKeypadEnabled(true);
    popup->setKeypadEnabled(true);
    off->setKeypadEnabled(true);
    off->setKeypadEnabled(false);
    EXPECT_FALSE(off->isKeypadEnabled());
    EventDispatcher::shared().keyReleased(keycode::kBack);
    frames(1);
    EXPECT_EQ(keys, (std::vector<std::string>{"popup:6", "screen:6"}));
}

TEST_F(InputTest, NoInputDuringATransitionAndQueuedInputIsDropped) {
    Director* d = Director::getInstance();
    Scene* next = Scene::create();
    Node* n = Node::create();
    next->addChild(n);
    listen(n, "next", true);
    d->replaceScene(TransitionFade::create(1.0f, next));
    frames(1);
    ASSERT_TRUE(d->isInTransition());
    tap();
    for (int i = 0; i < 58; ++i) tap();
    EXPECT_TRUE(take().empty());
    frames(1);
    EXPECT_FALSE(d->isInTransition());
    tap();
    EXPECT_EQ(take(), (std::vector<std::string>{"next:began0", "next:ended0"}));
}

// Input that goes off with a finger down ends the touch as cancelled for its claimants, once;
// the finger's later moves and lift reach nobody, and the next touch is heard as usual.
TEST_F(InputTest, InputOffWithAFingerDownCancelsTheTouch) {
    struct Case {
        const char* name;
        std::function<void(TouchListener*)> off;  // switches input off while finger 0 is down
        std::function<void(TouchListener*)> on;
    };
    const std::vector<Case> cases = {
        {"dispatcher off between frames", [](TouchListener*) { EventDispatcher::shared().setEnabled(false); },
         [](TouchListener*) { EventDispatcher::shared().setEnabled(true); }},
        {"listener disabled", [](TouchListener* l) { l->setEnabled(false); }, [](TouchListener* l) { l->setEnabled(true); }},
        {"dispatcher off and on again in one frame",
         [](TouchListener*) {
             EventDispatcher::shared().setEnabled(false);
             EventDispatcher::shared().setEnabled(true);
         },
         [](TouchListener*) {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Layer* screen = add(Layer::create(), 0);
        TouchListener* l = listen(screen, "screen", true);
        EventDispatcher::shared().touchDown(0, {100, 100});
        frames(1);
        c.off(l);
        frames(1);
        EXPECT_EQ(take(), (std::vector<std::string>{"screen:began0", "screen:cancelled0"}));
        EventDispatcher::shared().touchMove(0, {120, 100});
        EventDispatcher::shared().touchUp(0, {120, 100});
        frames(1);
        c.on(l);
        EventDispatcher::shared().touchMove(0, {130, 100});
        EventDispatcher::shared().touchUp(0, {130, 100});
        frames(1);
        EXPECT_TRUE(take().empty());
        tap(1);
        EXPECT_EQ(take(), (std::vector<std::string>{"screen:began1", "screen:ended1"}));
        screen->removeFromParent();
        frames(1);
    }
}

// A handler that switches input off mid-dispatch: the claimants hear the cancel once that
// dispatch ends, the claim just made included; a touch not claimed hears nothing.
TEST_F(InputTest, InputOffInsideAHandlerCancelsAfterTheDispatch) {
    Layer* screen = add(Layer::create(), 0);
    Layer* popup = add(Layer::create(), 500);
    listen(screen, "screen", true);
    TouchListener* button = listen(popup, "button", true);
    EventDispatcher::shared().touchDown(0, {100, 100});
    frames(1);
    take();
    button->onTouchBegan = [this](Touch* t, Event*) {
        calls.push_back("button:began" + std::to_string(t->getId()));
        EventDispatcher::shared().setEnabled(false);
        return true;
    };
    EventDispatcher::shared().touchDown(1, {100, 100});
    frames(1);
    EXPECT_EQ(take(), (std::vector<std::string>{"button:began1", "screen:cancelled0", "button:cancelled0",
                                                 "button:cancelled1"}));
    EventDispatcher::shared().setEnabled(true);
    EventDispatcher::shared().touchUp(0, {100, 100});
    EventDispatcher::shared().touchUp(1, {100, 100});
    frames(1);
    EXPECT_TRUE(take().empty());
}
