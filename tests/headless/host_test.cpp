// The host core in-process: the fuller dump, the stand-in activity's video answers, the seed
// and the cap on advancing the clock.
#include <gmock/gmock.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/actions/actions.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/runtime/director.h"
#include "engine/runtime/event_dispatcher.h"
#include "engine/scene/label.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "engine/scene/widgets/particle_system.h"
#include "engine/scene/widgets/progress_timer.h"
#include "services/JavaCalls.h"
#include "services/NativeAdNetwork.h"
#include "tests/harness/harness.h"

namespace {

using ::testing::ElementsAreArray;
using ::testing::HasSubstr;

std::string lineWith(const std::string& dump, const std::string& part) {
    for (std::size_t at = 0; at < dump.size();) {
        const std::size_t end = dump.find('\n', at);
        const std::string line = dump.substr(at, end - at);
        if (line.find(part) != std::string::npos) return line;
        if (end == std::string::npos) break;
        at = end + 1;
    }
    return "";
}

// A host of its own, outside the harness, in `dir` and silent.
host::HostOptions quietHost(const harness::TempDir& dir) {
    host::HostOptions options;
    options.dataDir = dir.str();
    options.echoLog = false;
    return options;
}

TEST(HostDump, ShowsSizesAnchorsActionsLabelsBarsAndEmitters) {
    harness::Harness h;
    h.toHomeMenu();
    EXPECT_EQ(h.host().dump().substr(0, h.host().dump().find('\n')),
              "scene MainScreen input=on isPushScene=0 time=7.000");

    eng::Scene* scene = eng::Scene::create();
    auto* layer = eng::Layer::create();
    scene->addChild(layer);
    auto* label = eng::Label::create("LEVEL 12", "calibrib.ttf", 45);
    label->setColor({10, 20, 30});
    layer->addChild(label);
    auto* sprite = eng::Sprite::create("ms_play_btn.png");
    sprite->setAnchorPoint({0, 1});
    sprite->runAction(eng::RotateBy::create(10.f, 90));
    sprite->runAction(eng::ScaleTo::create(5.f, 2.f));
    layer->addChild(sprite);
    auto* bar = eng::ProgressTimer::create(eng::Sprite::create("progress.png"));
    bar->setPercentage(40);
    layer->addChild(bar);
    auto* emitter = eng::ParticleSystemQuad::create("ToolCompleteParticle.plist");
    layer->addChild(emitter);
    eng::Director::getInstance()->replaceScene(scene);
    h.host().stepFrame();
    eng::EventDispatcher::shared().setEnabled(false);

    const std::string dump = h.host().dump();
    EXPECT_EQ(dump.substr(0, dump.find('\n')), "scene Layer input=off isPushScene=0 time=7.017");
    EXPECT_THAT(lineWith(dump, "\"LEVEL 12\""), HasSubstr(" colour=(10,20,30) font=45"));
    const std::string spriteLine = lineWith(dump, "\"ms_play_btn.png\"");
    EXPECT_THAT(spriteLine, HasSubstr(" anchor=(0,1) actions=2"));
    const eng::Size size = sprite->getContentSize();
    EXPECT_THAT(spriteLine, HasSubstr(" size=(" + std::to_string(int(size.width)) + "," + std::to_string(int(size.height)) + ")"));
    EXPECT_THAT(lineWith(dump, "\"progress.png\""), HasSubstr(" percent=40"));
    EXPECT_THAT(lineWith(dump, "\"ToolCompleteParticle.plist\""), HasSubstr(" running=1"));
    emitter->stopSystem();
    EXPECT_THAT(lineWith(h.host().dump(), "\"ToolCompleteParticle.plist\""), HasSubstr(" running=0"));
    eng::EventDispatcher::shared().setEnabled(true);
}

// During a fade the director already answers with the incoming scene; the header names the
// fade, with input off, until it ends.
TEST(HostDump, HeaderNamesARunningFade) {
    harness::Harness h;
    h.toHomeMenu();
    ASSERT_TRUE(h.tapOn("ms_unblock_wook_icon.png"));
    auto header = [&] {
        const std::string dump = h.host().dump();
        return dump.substr(0, dump.find(" isPushScene="));
    };
    h.advance(1.0);
    EXPECT_EQ(header(), "scene TransitionFade(MainScreen -> LevelMainBlockMove) input=off");
    h.advance(3.0);
    EXPECT_EQ(header(), "scene LevelMainBlockMove input=on");
}

// A host that keeps no log (the headless program) keeps no audio or Java record either, so a
// session of any length holds them flat; tests' hosts keep both.
TEST(HostRecords, StayEmptyWithoutKeepLogAndFillWithIt) {
    for (const bool keep : {true, false}) {
        SCOPED_TRACE(keep ? "keepLog" : "no keepLog");
        eng::logs::clear();
        harness::TempDir dir;
        host::HostOptions options = quietHost(dir);
        options.keepLog = keep;
        host::HeadlessHost h(options);
        h.start();
        h.advance(7.0);  // the splash has played music and called Java (initReward)
        for (int i = 0; i < 200; ++i) {
            h.background();
            h.foreground();
            h.tap({384, 512});
        }
        if (keep) {
            EXPECT_GT(h.audio().calls.size(), 0u);
            EXPECT_GT(h.java().count("initReward"), 0u);
        } else {
            EXPECT_TRUE(h.audio().calls.empty());
            EXPECT_TRUE(h.java().calls().empty());
            EXPECT_TRUE(eng::logs::lines().empty());
        }
        h.stop();
    }
    eng::logs::setKeep(true);
}

// The stand-in activity answers as the desktop program's does, 1.5 s of virtual time later.
TEST(HostVideo, AnswersRewardedVideosLikeTheDesktopActivity) {
    const struct {
        host::Video video;
        std::vector<std::string> calls;
        int result;  // 1.5 s after the request
    } cases[] = {
        {host::Video::Earned, {"showRewardAd()Z"}, 1},
        {host::Video::NotCompleted, {"showRewardAd()Z"}, 2},
        {host::Video::None, {"showRewardAd()Z", "ShowrewardUnityAds()V"}, 2},
        {host::Video::Unanswered, {"showRewardAd()Z", "ShowrewardUnityAds()V"}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.video));
        harness::Harness h;
        h.toHomeMenu();  // the splash has started the ad service and handed over
        h.host().setVideo(c.video);
        h.host().java().clear();
        h.host().setVideo(c.video);  // scripts survive a clear only when set again
        NativeAdNetwork* net = NativeAdNetwork::getInstance();
        net->RewardAdShow();
        EXPECT_THAT(h.host().java().names(), ElementsAreArray(c.calls));
        h.advance(1.5 - 1.0 / 60);
        EXPECT_EQ(net->rewardAdResult.load(), 0) << "not before 1.5 s";
        h.advance(1.0 / 60);
        EXPECT_EQ(net->rewardAdResult.load(), c.result);
        h.advance(3.0);
        EXPECT_EQ(net->rewardAdResult.load(), c.result) << "one report only";
    }
}

TEST(HostSeed, SeedsTheRandomFacadeAfterTheLaunch) {
    auto draws = [](std::optional<std::uint64_t> seed) {
        harness::TempDir dir;
        host::HostOptions options = quietHost(dir);
        options.seed = seed;
        host::HeadlessHost h(options);
        h.start();
        std::vector<std::uint64_t> out;
        for (int i = 0; i < 4; ++i) out.push_back(eng::rnd::arc4random());
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint64_t>(eng::rnd::rand()));
        h.stop();
        eng::rnd::usePlatform();
        return out;
    };
    const auto seven = draws(7);
    EXPECT_EQ(seven, draws(7));
    EXPECT_NE(seven, draws(8));
    eng::rnd::useDeterministic(7);
    EXPECT_EQ(seven[0], eng::rnd::arc4random()) << "the seed is the facade's own";
    eng::rnd::usePlatform();
}

TEST(HostClock, RefusesToAdvancePastTheCap) {
    harness::Harness h;
    h.advance(1.0);
    const double before = h.time();
    h.advance(1e17);
    h.advance(-1);
    EXPECT_EQ(h.time(), before);
    EXPECT_TRUE(eng::logs::contains("advance: 1e+17 s refused (0 to 1000000 s)"));
}

}  // namespace
