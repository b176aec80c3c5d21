// The watch-video offer: its build, timings, the tap guard, both ways out and the
// one-offer-at-a-time guard.
#include <algorithm>
#include <functional>

#include "common/WatchVideoOffer.h"
#include "engine/platform/task_queue.h"
#include "engine/scene/widgets/menu.h"
#include "services/JavaCalls.h"
#include "services/NativeAdNetwork.h"
#include "services/RewardPoll.h"
#include "tests/idioms/idioms_fixture.h"

using idioms::WatchVideoOffer;

namespace {

idioms::OfferSpec extraTubeSpec() {
    idioms::OfferSpec layout;
    layout.panel = {"unlock_tube_pop.png", {384, 550}};
    layout.panelChildren = {{"unlock_tag_tex.png", {300, 438}}};
    layout.watch = {"u_watch_now_btn.png", {384, 320}};
    layout.close = {"unlock_close_button.png", {670, 800}};
    return idioms::applyNumbers(layout, idioms::kBallSortExtraTube);
}

idioms::OfferSpec freeHintSpec() {
    idioms::OfferSpec layout;
    layout.panel = {"exit_pop.png", {384, 650}};
    layout.watch = {"n_watch_video_btn.png", {384, 530}};
    layout.close = {"close_button.png", {685, 810}};
    return idioms::applyNumbers(layout, idioms::kNumberPuzzleFreeHint);
}

int frameCount(double s) { return static_cast<int>(std::lround(s * 60.0)); }

}  // namespace

class OfferTest : public IdiomsTest {
protected:
    void SetUp() override {
        IdiomsTest::SetUp();
        NativeAdNetwork::resetForTests();
        java_.clear();
        JavaCalls::install(&java_);
    }
    void TearDown() override {
        IdiomsTest::TearDown();
        JavaCalls::install(nullptr);
        NativeAdNetwork::resetForTests();
        eng::TaskQueue::shared().drain();
    }

    // A tap at a window point: down in one frame, up in the next.
    void tapAt(eng::Vec2 design) {
        const eng::Vec2 px = eng::Director::getInstance()->convertToUI(design);
        eng::EventDispatcher::shared().touchDown(0, px);
        frames(1);
        eng::EventDispatcher::shared().touchUp(0, px);
        frames(1);
    }
    void tapNode(const eng::Node* n) { tapAt(n->getParent()->convertToWorldSpace(n->getPosition())); }

    std::shared_ptr<WatchVideoOffer> openOffer(const idioms::OfferSpec& layout, idioms::OfferHandlers h = {}) {
        return WatchVideoOffer::open(layer, layout, std::move(h));
    }

    FakeJavaCalls java_;
};

TEST_F(OfferTest, BuildsShieldPanelAndButtonsAtTheirZOrdersAndTurnsTheBackKeyOff) {
    layer->setKeypadEnabled(true);
    isPushScene = false;
    auto offer = openOffer(extraTubeSpec());
    ASSERT_NE(offer, nullptr);
    EXPECT_EQ(effects(idioms::kPopOpenSound), 1u);
    EXPECT_FALSE(layer->isKeypadEnabled());
    EXPECT_FALSE(isPushScene);  // a running clock keeps running

    eng::Menu* shield = offer->shieldMenu();
    EXPECT_EQ(shield->getParent(), layer);
    EXPECT_EQ(shield->getLocalZOrder(), 150);
    EXPECT_EQ(shield->getPosition(), eng::Vec2(0, 0));
    ASSERT_EQ(shield->getChildrenCount(), 1u);
    auto* shieldItem = dynamic_cast<eng::MenuItemImage*>(shield->getChildren()[0]);
    ASSERT_NE(shieldItem, nullptr);
    EXPECT_EQ(shieldItem->getNormalPicture(), "bg_blank.png");
    EXPECT_EQ(shieldItem->getSelectedPicture(), "bg_blank.png");
    EXPECT_EQ(shieldItem->getPosition(), eng::Vec2(384, 512));
    EXPECT_EQ(shieldItem->getScaleX(), 2.f);
    EXPECT_EQ(shieldItem->getScaleY(), 2.f);

    eng::Sprite* panel = offer->panel();
    EXPECT_EQ(panel->getLocalZOrder(), 150);
    EXPECT_EQ(panel->pictureName(), "unlock_tube_pop.png");
    EXPECT_EQ(panel->getPosition(), eng::Vec2(384, 550));
    EXPECT_EQ(panel->getScale(), 0.f);
    ASSERT_EQ(panel->getChildrenCount(), 1u);
    EXPECT_EQ(panel->getChildren()[0]->getPosition(), eng::Vec2(300, 438));

    EXPECT_EQ(offer->buttonsMenu()->getLocalZOrder(), 250);
    EXPECT_EQ(offer->watchButton()->getParent(), offer->buttonsMenu());
    EXPECT_EQ(offer->closeButton()->getParent(), offer->buttonsMenu());
    EXPECT_EQ(offer->watchButton()->getPosition(), eng::Vec2(384, 320));
    EXPECT_EQ(offer->watchButton()->getSelectedPicture(), "u_watch_now_btn.png");
    EXPECT_EQ(offer->closeButton()->getPosition(), eng::Vec2(670, 800));

    idioms::OfferSpec quiet = freeHintSpec();
    quiet.openSound = false;
    offer->remove(false);
    EXPECT_NE(openOffer(quiet), nullptr);
    EXPECT_EQ(effects(idioms::kPopOpenSound), 1u);
}

TEST_F(OfferTest, PanelAndButtonsPopInAfterTheirDelaysAndTapsMeanwhileDoNothing) {
    struct Case { idioms::OfferSpec layout; float p, b; } cases[] = {{extraTubeSpec(), 0.1f, 0.2f},
                                                                   {freeHintSpec(), 0.1f, 0.3f}};
    for (const auto& c : cases) {
        SetUp();
        int closed = 0;
        auto offer = openOffer(c.layout, {.onClosed = [&] { ++closed; }});
        eng::Sprite* panel = offer->panel();
        eng::MenuItemImage* watch = offer->watchButton();
        eng::MenuItemImage* close = offer->closeButton();
        int t = 0;
        auto to = [&](double s) { frames(frameCount(s) - t); t = frameCount(s); };
        to(c.p - 1.0 / 60);
        EXPECT_EQ(panel->getScale(), 0.f);
        to(c.b - 1.0 / 60);
        EXPECT_EQ(watch->getScale(), 0.f);
        EXPECT_EQ(close->getScale(), 0.f);
        to(c.b + 0.2);  // the panel has settled; the buttons still grow
        EXPECT_EQ(panel->getScale(), c.p + 0.3 <= c.b + 0.2 ? 1.f : panel->getScale());
        EXPECT_FALSE(offer->takesTap());
        watch->activate();
        close->activate();
        EXPECT_FALSE(offer->isClosing());
        to(c.b + 0.3);
        EXPECT_EQ(panel->getScale(), 1.f);
        EXPECT_EQ(watch->getScale(), 1.f);
        EXPECT_EQ(close->getScale(), 1.f);
        EXPECT_TRUE(offer->takesTap());
        frames(60);
        EXPECT_EQ(closed, 0);
        EXPECT_TRUE(WatchVideoOffer::isOpenOn(layer));
        TearDown();
    }
}

TEST_F(OfferTest, TheWatchButtonClosesOnItsTimelineThenRequestsAVideoAndPollsIt) {
    struct Case { idioms::OfferSpec layout; float s, q, u, v, w; } cases[] = {
        {extraTubeSpec(), 0.1f, 0.3f, 0.1f, 0.4f, 0.3f}, {freeHintSpec(), 0.2f, 0.6f, 0.2f, 0.5f, 0.5f}};
    for (const auto& c : cases) {
        SetUp();
        int earned = 0, watchClosed = 0;
        auto offer = openOffer(c.layout, {.onEarned = [&] { ++earned; }, .onWatchClosed = [&] { ++watchClosed; }});
        frames(60);
        eng::Sprite* panel = offer->panel();
        eng::MenuItemImage* watch = offer->watchButton();
        eng::Menu* shield = offer->shieldMenu();
        const std::size_t taps = effects(idioms::kTapSound);
        tapNode(watch);  // the item runs its callback in the tap's second frame
        EXPECT_TRUE(offer->isClosing());
        EXPECT_EQ(effects(idioms::kTapSound), taps + 1);
        // Timeline from the start of the tap's last frame: the callback ran in its input step,
        // so that frame already counted for the actions it started. Checks run in time order.
        const double end = c.q + 0.1 + c.u;
        const double gone = c.v + c.w;
        std::vector<std::pair<double, std::function<void()>>> checks = {
            {c.q, [&] { EXPECT_NEAR(panel->getScale(), 1.f, 1e-4); }},
            {end, [&] {
                 EXPECT_EQ(panel->getScale(), 0.f);
                 EXPECT_EQ(watch->getScale(), 0.f);
             }},
            {c.v - 1.0 / 60, [&] { EXPECT_EQ(effects(idioms::kPopBackSound), 0u); }},
            {c.v, [&] { EXPECT_EQ(effects(idioms::kPopBackSound), 1u); }},
            {gone - 1.0 / 60, [&] {
                 EXPECT_EQ(shield->getParent(), layer);
                 EXPECT_FALSE(layer->isKeypadEnabled());
                 EXPECT_EQ(java_.count("showRewardAd()Z"), 0u);
             }},
        };
        std::stable_sort(checks.begin(), checks.end(), [](auto& a, auto& b) { return a.first < b.first; });
        int t = 1;
        auto to = [&](double s) {
            frames(frameCount(s) - t);
            t = frameCount(s);
        };
        for (auto& [when, check] : checks) {
            to(when);
            check();
        }
        to(gone);
        EXPECT_EQ(panel->getParent(), nullptr);  // the offer holds its panel; the shield is gone
        EXPECT_FALSE(WatchVideoOffer::isOpenOn(layer));
        EXPECT_TRUE(offer->isRemoved());
        EXPECT_EQ(offer->panel(), nullptr);
        EXPECT_TRUE(layer->isKeypadEnabled());
        EXPECT_EQ(watchClosed, 1);
        EXPECT_EQ(java_.count("showRewardAd()Z"), 1u);
        EXPECT_TRUE(RewardPoll::isPolling(layer));
        NativeAdNetwork::getInstance()->rewardAdWatchComplate();
        frames(1);
        EXPECT_EQ(earned, 1);
        EXPECT_FALSE(RewardPoll::isPolling(layer));
        TearDown();
    }
}

TEST_F(OfferTest, TheCloseButtonRemovesTheOfferAndGivesInputBackWithoutAVideo) {
    int closed = 0;
    auto offer = openOffer(extraTubeSpec(), {.onClosed = [&] {
        ++closed;
        EXPECT_TRUE(eng::EventDispatcher::shared().isEnabled());
    }});
    frames(60);
    tapNode(offer->closeButton());
    // The screen switched the dispatcher off meanwhile (a press of its own); the close turns it on.
    eng::EventDispatcher::shared().setEnabled(false);
    frames(frameCount(0.7));
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(WatchVideoOffer::isOpenOn(layer));
    EXPECT_TRUE(eng::EventDispatcher::shared().isEnabled());
    EXPECT_TRUE(layer->isKeypadEnabled());
    EXPECT_EQ(java_.count("showRewardAd()Z"), 0u);
    EXPECT_FALSE(RewardPoll::isPolling(layer));
}

TEST_F(OfferTest, OnceTheCloseHasStartedFurtherTapsDoNothing) {
    int closed = 0, watched = 0;
    auto offer = openOffer(extraTubeSpec(), {.onClosed = [&] { ++closed; }, .onWatchClosed = [&] { ++watched; }});
    frames(60);
    offer->watchButton()->activate();
    frames(frameCount(0.35));  // the panel's pop-out has begun, the buttons are still visible
    offer->closeButton()->activate();
    offer->watchButton()->activate();
    frames(frameCount(1.0));
    EXPECT_EQ(watched, 1);
    EXPECT_EQ(closed, 0);
    EXPECT_EQ(java_.count("showRewardAd()Z"), 1u);
}

TEST_F(OfferTest, TheShieldSwallowsEveryTouchOutsideTheButtonsUntilItIsRemoved) {
    int screenTouches = 0;
    idioms::listenTouches(layer, [&](eng::Touch*) { ++screenTouches; return true; });
    auto offer = openOffer(extraTubeSpec());
    frames(60);
    tapAt({100, 100});
    tapAt({700, 1000});
    EXPECT_EQ(screenTouches, 0);
    offer->remove(true);
    frames(1);
    tapAt({100, 100});
    EXPECT_EQ(screenTouches, 1);
}

TEST_F(OfferTest, OnlyOneOfferAtATimeOnAScreenSoNoShieldIsEverOrphaned) {
    // Two opener buttons tapped in quick succession each open an offer 0.4 s later.
    std::vector<std::shared_ptr<WatchVideoOffer>> opened;
    int refused = 0;
    for (int i = 0; i < 2; ++i) {
        layer->runAction(eng::Sequence::create(eng::DelayTime::create(0.4f + 0.05f * i), eng::CallFunc::create([&, i] {
            if (auto o = openOffer(i == 0 ? extraTubeSpec() : freeHintSpec()))
                opened.push_back(o);
            else
                ++refused;
        })));
    }
    frames(60);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(refused, 1);
    EXPECT_TRUE(eng::logs::contains("watch-video offer: one is already open on this screen"));
    std::size_t shields = 0;
    for (eng::Node* n : layer->getChildren()) shields += n->getName() == WatchVideoOffer::kShieldName;
    EXPECT_EQ(shields, 1u);
    opened[0]->closeButton()->activate();
    frames(60);
    for (eng::Node* n : layer->getChildren()) EXPECT_NE(n->getName(), WatchVideoOffer::kShieldName);
    EXPECT_TRUE(layer->getChildren().empty());
    // Another screen may hold its own offer meanwhile, and this one can open again.
    auto* other = eng::Layer::create();
    scene->addChild(other);
    EXPECT_NE(WatchVideoOffer::open(other, freeHintSpec(), {}), nullptr);
    EXPECT_NE(openOffer(extraTubeSpec()), nullptr);
}

TEST_F(OfferTest, CustomTapHandlersTakeTheTapsAndTheOfferStillGuardsAndRemoves) {
    std::shared_ptr<WatchVideoOffer> offer;
    int watchTaps = 0;
    offer = openOffer(freeHintSpec(), {.onWatchTap = [&] {
        ++watchTaps;
        offer->popOutAll(0.5f, 0.2f);
    }});
    frames(60);
    offer->watchButton()->activate();
    EXPECT_EQ(watchTaps, 1);
    EXPECT_FALSE(offer->isClosing());
    offer->watchButton()->activate();  // its pop-out runs: ignored
    EXPECT_EQ(watchTaps, 1);
    frames(60);
    EXPECT_EQ(offer->watchButton()->getScale(), 0.f);
    offer->remove(false);
    EXPECT_FALSE(WatchVideoOffer::isOpenOn(layer));
    EXPECT_EQ(effects(idioms::kTapSound), 0u);
}

TEST_F(OfferTest, AnOfferKeptPastItsScreenReportsItselfGone) {
    auto offer = openOffer(extraTubeSpec());
    frames(10);
    eng::Director::getInstance()->replaceScene(eng::Scene::create());
    frames(3);
    EXPECT_TRUE(offer->isRemoved());
    EXPECT_EQ(offer->shieldMenu(), nullptr);
    EXPECT_EQ(offer->host(), nullptr);
    offer->close(WatchVideoOffer::Button::Watch);  // harmless
    offer->remove(true);
}
